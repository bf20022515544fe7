// Blend buttons: bitmap buttons whose faces are made at run time by blending a picture
// through an 8-bit alpha mask onto the piece of the window background the button covers,
// so buttons of any shape sit on the artwork. The masks also decide where a press counts.
// Pictures and masks are named in the string table (three each: normal, pressed,
// disabled) and read from image chunks below a button URL, or from data files.
#pragma once

#include "framework/widgets/Buttons.h"
#include "imaging/DibTypes.h"

#include <string>

class ChunkManager;

// A private 8-bit copy of a mask with its row table, top row first.
struct HitMask {
    BITMAPINFOHEADER* dib = nullptr;
    LinePtrs rows = nullptr;
};

class BlendButton : public BitmapButton {
public:
    BlendButton(int id, ChunkManager* manager, const char* url, int pictureId, int maskId, HBITMAP background, int x,
                int y, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance, int wholeRectangle,
                int keepPictures);
    // The same with a trailing value that is not read, as some creators pass it.
    BlendButton(int id, ChunkManager* manager, const char* url, int pictureId, int maskId, HBITMAP background, int x,
                int y, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance, int wholeRectangle,
                int keepPictures, int spare)
        : BlendButton(id, manager, url, pictureId, maskId, background, x, y, palette, backgroundWindow, instance,
                      wholeRectangle, keepPictures) {
        (void)spare;
    }
    BlendButton(int id, int pictureId, int maskId, HBITMAP background, int x, int y, HPALETTE palette,
                HWND backgroundWindow, HINSTANCE instance, int wholeRectangle, int keepPictures);
    ~BlendButton() override;

    LRESULT ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;

    virtual void onSetState(int state);
    virtual void onEnable(int enabled);
    virtual LRESULT onHit(WPARAM wParam, LPARAM lParam);
    virtual void onMiss();

    // 1 when all four are non-null, else the first null one is reported and 0.
    int check(HBITMAP background, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance);
    BOOL CreateW(HWND parent, DWORD style, int x, int y);
    using BitmapButton::CreateW;
    void swapFaces();
    void rebuild(ChunkManager* manager, const char* url, int pictureId, int maskId, HBITMAP background, int x, int y,
                 HPALETTE palette, HWND backgroundWindow, HINSTANCE instance);
    void rebuild(int pictureId, int maskId, HBITMAP background, int x, int y, HPALETTE palette, HWND backgroundWindow,
                 HINSTANCE instance);
    // Construction's reading and blending again without deleting first.
    void buildFromChunks(ChunkManager* manager, const char* url, int pictureId, int maskId, HBITMAP background, int x,
                         int y, HPALETTE palette, HWND backgroundWindow);
    void buildFromFiles(int pictureId, int maskId, HBITMAP background, int x, int y, HPALETTE palette,
                        HWND backgroundWindow);
    void sendState(int state);

    // Whether the point (client coordinates) lies on the live area of the current mask.
    bool isLive(int x, int y) const;
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const HitMask& currentHitMask() const { return current; }
    const HitMask& hitMask(int i) const { return hitMasks[i]; }

    // Helpers that also stand on their own.
    static bool DibSize(HDIB dib, int* w, int* h);
    static HitMask HitMaskCopy(HDIB mask);
    static HDIB DibFromDataFile(const char* name);

protected:
    void freeHitMasks();
    void freePictures();
    // Names from the string table; false when a string is missing.
    bool readNames(int pictureId, int maskId);
    bool readChunks(ChunkManager* manager, const char* url);
    bool readFiles();
    // Faces from the pictures over the background at (x, y); false when a blend fails.
    bool makeFaces(HBITMAP background, int x, int y, HPALETTE palette, HWND backgroundWindow);
    void makeHitMasks();

    int width = 0;
    int height = 0;
    HitMask hitMasks[3];
    HitMask current;
    HINSTANCE instance = nullptr;
    int wholeRectangle = 0;
    int keepPictures = 0;
    int pictureShared[3] = {0, 0, 0};
    int maskShared[3] = {0, 0, 0};
    HDIB pictures[3] = {nullptr, nullptr, nullptr};
    HDIB masks[3] = {nullptr, nullptr, nullptr};
    std::string pictureNames[3];
    std::string maskNames[3];
};

class BlendToggleButton : public BlendButton {
public:
    BlendToggleButton(int initialState, int id, ChunkManager* manager, const char* url, int pictureId, int maskId,
                      HBITMAP background, int x, int y, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance,
                      int wholeRectangle, int keepPictures);
    BlendToggleButton(int initialState, int id, int pictureId, int maskId, HBITMAP background, int x, int y,
                      HPALETTE palette, HWND backgroundWindow, HINSTANCE instance, int wholeRectangle,
                      int keepPictures);
    ~BlendToggleButton() override = default;

    BOOL drawItem(DRAWITEMSTRUCT* item) override;
    void onSetState(int state) override;
    LRESULT onHit(WPARAM wParam, LPARAM lParam) override;
    void onMiss() override {}

    int getState() const { return state; }
    void setState(int on);
    HBITMAP currentFace() const { return currentFace_; }

private:
    HBITMAP currentFace_ = nullptr;
    int state = 0;
};
