// The start-up splash: a full-screen window tiled with stars, showing three pictures in
// turn (each revealed top-down in 15 strips, at least 500 ms apart) while start-up
// works, then the start-up movie, after which the main window takes over.
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/Startup.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/Pumps.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "media/player/SoundPlayer.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/vfw.h"

#include <cstring>
#include <string>

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
// The count must divide the picture height evenly: 240 / 15 gives strips of 16 rows. With a
// remainder, RevealPicture would leave the last rows undrawn.
constexpr int kRevealStrips = 15;
constexpr DWORD kStripDelayMs = 40;
constexpr DWORD kPictureIntervalMs = 500;
constexpr const char* kCreditLines[] = {
    "Terrox '97 - an interactive atlas of the world",
    "Maps and imagery: Natural Earth, NASA Blue Marble and Earth's City Lights, SRTM30 relief",
    "Country facts: the World Factbook (public domain); flags: public domain",
    "Fonts: Liberation and DejaVu",
};

HBITMAP splashPicture = nullptr;
HBITMAP splashStars = nullptr;
HFONT splashFont = nullptr;
RECT splashPictureRect{};
RECT creditsRect{};
// Taken after a picture is fully drawn, so the 500 ms count from the finished picture, not from
// its first strip.
DWORD splashTick = 0;
// 1 is the picture CreateStartupWindow loads itself; checkOnFirstImage raises the index to 2 and 3
// for the other two, and from 4 on the sequence is over.
int splashPictureIndex = 1;
bool splashReady = false;
HCURSOR savedSplashCursor = nullptr;

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

// Centres the picture and puts the credits 16 pixels below it. In a client area of 800 by 600 the
// picture is (240, 180, 560, 420) and the credits run from y 436 to 508. The 4 * 18 is four lines
// at the 18-pixel step of PaintSplash, so another credit line needs a taller rectangle.
void layoutStartupWindow(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int cx = (client.right - client.left) / 2;
    const int cy = (client.bottom - client.top) / 2;
    splashPictureRect =
        RECT{cx - kPictureWidth / 2, cy - kPictureHeight / 2, cx + kPictureWidth / 2, cy + kPictureHeight / 2};
    creditsRect = RECT{splashPictureRect.left, splashPictureRect.bottom + 16, client.right - 8,
                       splashPictureRect.bottom + 16 + 4 * 18};
}

void PaintSplash(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const RECT& r = ps.rcPaint;
    if (splashStars)
        startupTileOntoDC(dc, r, splashStars);
    RECT picture;
    // Only the invalid part is copied, with the source moved by the same amount: if the picture
    // starts at x 240 and the invalid area at 300, copying starts at bitmap column 60.
    if (splashPicture && IntersectRect(&picture, &r, &splashPictureRect))
        startupBltOntoDC(dc, picture.left, picture.top, picture.right, picture.bottom, splashPicture,
                         picture.left - splashPictureRect.left, picture.top - splashPictureRect.top);
    RECT credits;
    if (IntersectRect(&credits, &r, &creditsRect)) {
        HGDIOBJ old = SelectObject(dc, splashFont);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        int y = creditsRect.top;
        for (const char* line : kCreditLines) {
            TextOut(dc, creditsRect.left, y, line, static_cast<int>(std::strlen(line)));
            y += 18;
        }
        SelectObject(dc, old);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK StartupWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        // The first request raises splashReady, which the loop in CreateStartupWindow waits for.
        // Later requests leave the cursor alone, and returning 1 keeps the default handling from
        // changing it.
        if (!splashReady) {
            savedSplashCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
            splashReady = true;
        }
        return 1;
    case WM_PAINT:
        PaintSplash(window);
        return 0;
    default:
        return DefWindowProc(window, msg, wParam, lParam);
    }
}

// Shows the next picture of the sequence, revealed in strips from the top.
void RevealPicture(HBITMAP picture) {
    // splashPicture owns its bitmap, so the old one is freed here. The new handle is stored before
    // the strips are drawn, so a WM_PAINT from then on uses the new picture.
    if (splashPicture)
        DeleteObject(splashPicture);
    splashPicture = picture;
    HDC dc = GetDC(hSplashWindow);
    if (!dc) {
        Error(3005, 0, "checkOnFirstImage - failed to get the stratup windows DC.");
        return;
    }
    const int strip = kPictureHeight / kRevealStrips;
    for (int i = 0; i < kRevealStrips; ++i) {
        // Strip 3, for example, copies bitmap rows 48 to 63. Fifteen pauses of 40 ms make the
        // whole reveal last about 600 ms, during which the caller waits.
        const int top = splashPictureRect.top + i * strip;
        startupBltOntoDC(dc, splashPictureRect.left, top, splashPictureRect.right, top + strip, splashPicture, 0,
                         i * strip);
        WaitMilliseconds(kStripDelayMs);
    }
    ReleaseDC(hSplashWindow, dc);
}

bool KeyOrClick(const MSG& msg) {
    return msg.message == WM_KEYDOWN || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
}

// The start-up movie in place over the splash picture, until it ends or a key or click.
void PlayStartupMovie(HWND splash) {
    const std::string path = DataPath("startup.avi");
    // No error dialog is asked for, so a movie that cannot be opened or played is passed over and
    // start-up goes on.
    HWND movie = MCIWndCreate(splash, GetAppInstance(),
                              WS_CHILD | WS_VISIBLE | MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOAUTOSIZEWINDOW |
                                  MCIWNDF_NOERRORDLG,
                              path.c_str());
    if (!movie)
        return;
    MoveWindow(movie, splashPictureRect.left, splashPictureRect.top, kPictureWidth, kPictureHeight, TRUE);
    if (MCIWndGetError(movie) == 0 && MCIWndPlay(movie) == 0) {
        for (;;) {
            char mode[32] = {};
            MCIWndGetMode(movie, mode, sizeof mode);
            if (std::strcmp(mode, "playing") != 0)
                break;
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // PeekMessage has already taken the quit out of the queue, so it is posted
                    // again for RunMessageLoop to find.
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    break;
                }
                if (KeyOrClick(msg))
                    break;
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            } else {
                WaitMessage();
            }
        }
        MCIWndStop(movie);
    }
    MCIWndDestroy(movie);
}

} // namespace

// Copies without stretching: the target rectangle sets the width and height, and (sx, sy) is the
// bitmap pixel that lands in its top left corner. The caller still owns dc and bitmap.
void startupBltOntoDC(HDC dc, int left, int top, int right, int bottom, HBITMAP bitmap, int sx, int sy) {
    if (!bitmap) {
        Error(3005, 0, "startupBltOntoDC passed a NULL HBITMAP.");
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) {
        Error(3005, 0, "startupBltOntoDC passed a NULL dc.");
        return;
    }
    HPALETTE oldTarget = nullptr;
    HPALETTE oldMemory = nullptr;
    // A 256-colour screen draws through a palette. Both contexts get the same one, and it must be
    // realized before the copy for the colours to come out right.
    if (screenBitsPerPixel == 8 && AppPaletteHandle()) {
        oldMemory = SelectPalette(memory, AppPaletteHandle(), FALSE);
        oldTarget = SelectPalette(dc, AppPaletteHandle(), FALSE);
        RealizePalette(dc);
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, left, top, right - left, bottom - top, memory, sx, sy, SRCCOPY);
    // A bitmap still selected into a context cannot be deleted by its owner. The palettes go back
    // only if the branch above replaced them.
    SelectObject(memory, old);
    if (oldMemory)
        SelectPalette(memory, oldMemory, FALSE);
    if (oldTarget)
        SelectPalette(dc, oldTarget, FALSE);
    DeleteDC(memory);
}

void startupTileOntoDC(HDC dc, const RECT& area, HBITMAP tile) {
    const SIZE size = BitmapSize(tile);
    // A bitmap that cannot be measured has size 0, which would divide by zero below.
    if (size.cx <= 0 || size.cy <= 0)
        return;
    // The extra tile covers what the division drops: an area 640 wide with tiles of 100 gives 6 +
    // 1 columns, reaching 700.
    const int columns = (area.right - area.left) / size.cx + 1;
    const int rows = (area.bottom - area.top) / size.cy + 1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x = area.left + column * size.cx;
            const int y = area.top + row * size.cy;
            startupBltOntoDC(dc, x, y, x + size.cx, y + size.cy, tile, 0, 0);
        }
    }
}

// Returns a bitmap the caller must free with DeleteObject, or null after a report.
HBITMAP startupLoadImage(const char* name) {
    if (!name) {
        Error(3005, 0, "startupLoadImage - passed a NULL filename.");
        return nullptr;
    }
    const std::string path = DataPath(name);
    HDIB dib = ReadPicture(path);
    if (!dib) {
        Error(3006, 0, path.c_str());
        return nullptr;
    }
    HBITMAP bitmap = BitmapFromDib(dib, AppPaletteHandle(), DIB_RGB_COLORS, 0);
    GlobalFree(dib);
    if (!bitmap)
        Error(3005, 0, "startupLoadImage cannot create HBITMAP from DIB");
    return bitmap;
}

// Creates the splash hidden, shows it and returns true only after its first paint. The pictures
// are loaded and the layout is computed before it shows, because PaintSplash needs both.
bool CreateStartupWindow(HINSTANCE instance) {
    if (!instance) {
        Error(3005, 0, "startupWindow passed a NULL window.");
        return false;
    }
    splashPictureIndex = 1;
    splashReady = false;
    splashPicture = startupLoadImage("qblogo.bmp");
    splashStars = startupLoadImage("stars.bmp");
    WNDCLASS wc{};
    wc.lpfnWndProc = &StartupWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
    wc.lpszClassName = "startup";
    if (!RegisterClass(&wc)) {
        Error(3005, 0, "Failed to register window class.");
        return false;
    }
    hSplashWindow = CreateWindow("startup", "Startup window", WS_POPUP, 0, 0, screenWidth, screenHeight, nullptr,
                                 nullptr, instance, nullptr);
    if (!hSplashWindow) {
        Error(3005, 0, "Startup window failed to create.");
        return false;
    }
    ErrorSetWindow(hSplashWindow);
    SetWindowPos(hSplashWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    splashFont =
        CreateFont(-14, 5, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    layoutStartupWindow(hSplashWindow);

    ShowWindow(hSplashWindow, SW_SHOW);
    // The pictures start once the window shows and has asked for its cursor.
    SendMessage(hSplashWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(hSplashWindow), HTCLIENT);
    // SendMessage ran StartupWndProc directly, so splashReady is normally set by now. Only the
    // splash's own messages are taken here; those for other windows stay queued.
    while (!IsWindowVisible(hSplashWindow) || !splashReady) {
        MSG msg;
        if (PeekMessage(&msg, hSplashWindow, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        else
            WaitMessage();
    }
    // UpdateWindow paints before it returns, so the first picture's 500 ms begin when it is on the
    // screen.
    InvalidateRect(hSplashWindow, nullptr, FALSE);
    UpdateWindow(hSplashWindow);
    splashTick = GetTickCount();
    return true;
}

// Shows the next picture when it is due. Returns 1 while the sequence goes on, even if this call
// came too early and drew nothing, and 0 once it is over or there is no splash window.
int checkOnFirstImage() {
    if (!hSplashWindow)
        return 0;
    // Comparing the difference keeps this right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 512, so the picture is due.
    if (static_cast<std::int32_t>(GetTickCount() - splashTick) < static_cast<std::int32_t>(kPictureIntervalMs))
        return 1;
    ++splashPictureIndex;
    const char* name = nullptr;
    if (splashPictureIndex == 2)
        name = screenBitsPerPixel == 8 ? "zvnspl.bmp" : "zvnspl24.bmp";
    else if (splashPictureIndex == 3)
        name = "qorlogo.bmp";
    else
        return 0;
    RevealPicture(startupLoadImage(name));
    splashTick = GetTickCount();
    return 1;
}

void finishStartupWindow(HWND splash) {
    // Each turn shows the next picture once its 500 ms have passed; the waits move the
    // clock on, which a virtual clock needs.
    while (checkOnFirstImage())
        WaitUntilTick(splashTick + kPictureIntervalMs);
    WaitUntilTick(splashTick + kPictureIntervalMs);
    // A key or click left over from the pictures would end the movie at once, since
    // PlayStartupMovie stops at the first one it reads.
    FlushInputMessages();

    const int savedVolume = soundPlayer.volume;
    const int savedNarration = soundPlayer.narrationOff;
    const int savedSounds = soundPlayer.soundsOff;
    // A volume of 0 is raised to 4 for the movie only and put back afterwards; any other volume
    // stays as it is.
    if (savedVolume == 0)
        soundPlayer.setVolume(4);
    soundPlayer.setSoundsOn(1);
    PlayStartupMovie(splash);
    if (savedVolume == 0)
        soundPlayer.setVolume(0);
    // The saved fields mean "off" and the setters take "on", hence the negation: a saved soundsOff
    // of 1 becomes setSoundsOn(0).
    soundPlayer.setNarrationOn(!savedNarration);
    soundPlayer.setSoundsOn(!savedSounds);

    ValidateRect(splash, nullptr);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    FlushInputMessages();
    // The main window is shown while the topmost splash still covers it, so the desktop does not
    // appear between the two.
    ShowWindow(hMainWindow, SW_SHOW);
    if (theTerroxWin) {
        theTerroxWin->noteShownInForeground();
        theTerroxWin->showBackdrop();
        theTerroxWin->resumePiconTimer();
        theTerroxWin->refresh();
    }
    ErrorSetWindow(hMainWindow);
    DestroyWindow(splash);
    // The main window is shown and active: the search field takes the focus, and with it
    // the Edit menu's items (the menus were set while the field was not yet on the screen).
    if (theTerroxWin) {
        FocusSearchField(theTerroxWin);
        theTerroxWin->resetEditMenus();
    }
    // PaintSplash uses these until the window is destroyed, so they can be freed only after
    // DestroyWindow.
    for (HGDIOBJ* object : {reinterpret_cast<HGDIOBJ*>(&splashPicture), reinterpret_cast<HGDIOBJ*>(&splashStars),
                            reinterpret_cast<HGDIOBJ*>(&splashFont)}) {
        if (*object)
            DeleteObject(*object);
        *object = nullptr;
    }
}
