// The program's life: the choice of the data folder, start-up with its checks, window
// geometry and splash, the main loop, and the exit handler that tears everything down.
#pragma once

#include "platform/win.h"

class TerroxWin;

// Program-wide handles and measures set once during start-up.
// theTerroxWin's window, set only once the window's creation has returned: code that runs
// during the creation (the child controls) asks the object for its handle instead.
extern HWND hMainWindow;
extern HWND hSplashWindow;
extern int screenWidth;
extern int screenHeight;
extern int mainWindowX;
extern int mainWindowY;
extern int mainWindowWidth;
extern int mainWindowHeight;
extern HACCEL accelTable;
extern HBRUSH whiteBrush;
extern HICON appIcon;

// The owner of the program's boxes: the splash window while it exists, else the main window.
HWND GetAppWindow();

// The sizes the window geometry is worked out from.
struct ScreenMetrics {
    int width = 0;
    int height = 0;
    int captionHeight = 0;
    int menuHeight = 0;
    int edgeX = 0; // the larger of the horizontal border and edge sizes
    int edgeY = 0; // the larger of the vertical border and edge sizes
    // The main window's own frame on each side, when it differs from the edges above (0:
    // the edges): the window is sized with it so that its client area is exactly 640x480.
    int frameX = 0;
    int frameY = 0;
};
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int smallScreen = 0;
    int smallScreenOffset = 0;
};
// A 640x480 client area centred on the screen, or a 480-line window at the top of a
// screen at most 480 lines high, whose fixed y positions then move up by the chrome.
WindowGeometry ComputeWindowGeometry(const ScreenMetrics& screen);
ScreenMetrics MeasureScreen();

// Chooses the working folder: kept when ".\tx97_95.log" is there on a drive that is not a
// CD-ROM, else the folder of the registry key TERROX, else the first CD-ROM drive.
void SelectDataFolder();

// Start-up up to the shown main window; false when the program must end, with *exitCode.
bool StartProgram(HINSTANCE instance, HINSTANCE previous, int* exitCode);
// The main loop: the idle step once a turn, then at most one message; waits only when idle.
WPARAM RunMessageLoop(TerroxWin* win);
// After the loop: the colour table freed, the palette use restored.
void FinishProgram();
// The exit handler: removes the font file, deletes the main window object and frees what
// start-up made. Runs once; later calls do nothing.
void StartupCleanup();

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// The splash: the window with its three pictures, shown from start-up until the main window.
bool CreateStartupWindow(HINSTANCE instance);
// Advances the picture sequence; 1 while it runs, 0 once it has ended.
int checkOnFirstImage();
// Plays the start-up movie, shows the main window and destroys the splash.
void finishStartupWindow(HWND splash);
HBITMAP startupLoadImage(const char* name);
void startupBltOntoDC(HDC dc, int left, int top, int right, int bottom, HBITMAP bitmap, int sx, int sy);
// Tiles the picture over the area from its top-left corner, each tile copied whole.
void startupTileOntoDC(HDC dc, const RECT& area, HBITMAP tile);
// True unless one rectangle lies wholly beside the other.
bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);
bool IsCdromDrive(int index);
int FindFirstCdromDrive();
