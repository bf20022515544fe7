// The backdrop behind the 640 x 480 main window: a disabled pop-up window as large as the
// screen, tiled with the stars picture (plain black without it), so that the desktop does
// not show around the program.
#pragma once

#include "platform/types.h"

class TerroxWin;

class BlackOutWindow {
public:
    BlackOutWindow(HINSTANCE instance, TerroxWin* mainWindow);
    ~BlackOutWindow();
    BlackOutWindow(const BlackOutWindow&) = delete;
    BlackOutWindow& operator=(const BlackOutWindow&) = delete;

    // Loads the stars picture and creates the (hidden, disabled) window; 1.
    int CreateW();
    // 1 when the picture was loaded; a missing one leaves the backdrop black.
    int loadPicture(const char* fileName);
    // Tiles the picture over the paint rectangle, from its top-left corner.
    void paint(HDC dc, const RECT& area);
    // 1 shows the window and makes the main window active again; 0 hides it.
    void show(int on);
    void showWindow();
    void hideWindow();

    HWND getHwnd() const { return window; }
    HBITMAP starsPicture() const { return starsBitmap; }

private:
    HINSTANCE instance;
    TerroxWin* mainWindow;
    HWND window = nullptr;
    HBITMAP starsBitmap = nullptr;
};

// Paints only the frame of the window (outside its client area) with the brush.
void PaintWindowFrame(HWND window, HBRUSH brush, int dialogFrame);
