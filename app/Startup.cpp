/*
 * Carries the program from WinMain through its message loop to the final tear-down.
 * SelectDataFolder makes the data folder current, which must happen first because the settings
 * path is relative; StartProgram then measures the screen, loads the shared resources and builds
 * the splash and the main window. RunMessageLoop runs until WM_QUIT, after which FinishProgram
 * gives back the system palette and StartupCleanup frees the rest. The steps share the window
 * handles, sizes and drawing objects defined here as globals, and StartProgram calls
 * checkOnFirstImage between its own steps to keep the splash pictures moving.
 */
#include "app/Startup.h"

#include "Generic/Chunk/URLRes.h"
#include "Generic/Utils/CLASSLIB/Units.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/AppLink.h"
#include "app/Settings.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/Buttons.h"
#include "framework/Dispatch.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/WidgetHelpers.h"
#include "globe/WaitCursor.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/minicons/minicons.h"
#include "imaging/AppPalette.h"
#include "imaging/BLEND.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

HWND hMainWindow = nullptr;
// Set by CreateStartupWindow and cleared once finishStartupWindow has destroyed the window. While
// it is set, GetAppWindow answers with the splash instead of the main window.
HWND hSplashWindow = nullptr;
int screenWidth = 0;
int screenHeight = 0;
int mainWindowX = 0;
int mainWindowY = 0;
int mainWindowWidth = 0;
int mainWindowHeight = 0;
HACCEL accelTable = nullptr;
HBRUSH whiteBrush = nullptr;
HICON appIcon = nullptr;

namespace {

constexpr const char* kProductName = "Terrox '97";
constexpr const char* kFontFile = "terroxft.fon";
constexpr const char* kDataResourceFile = "terrox97.res";
constexpr int kAcceleratorTable = 136;
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
constexpr std::int16_t kUnitList[] = {15, 31};

bool cleanedUp = false;

void FinderBox(const char* text) { MessageBox(nullptr, text, kProductName, MB_OK); }

// Makes the first CD-ROM drive current; false when there is none.
bool ChangeToCdromDrive(bool reportMissing) {
    // Drive indexes here count from 0 while _getdrive and _chdrive count from 1, so D is index 3
    // but drive 4. A failed change shows a box and still returns true, since a drive was found.
    const int drive = FindFirstCdromDrive();
    if (drive < 0) {
        if (reportMissing)
            FinderBox("Can't find CD drive");
        return false;
    }
    if (_getdrive() != drive + 1 && _chdrive(drive + 1) != 0)
        FinderBox("Cannot change drive to find .ini file");
    return true;
}

// The queued mouse messages go before the main window exists; a quit among them ends
// the program.
bool DrainMouseMessages() {
    MSG msg;
    // PeekMessage hands over WM_QUIT whatever the message range, so the quit test works despite
    // the mouse filter.
    while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return false;
        // At start-up hMainWindow is still null, so accelerators are skipped and the message is
        // dispatched directly.
        if (!hMainWindow || !TranslateAccelerator(hMainWindow, accelTable, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return true;
}

} // namespace

HWND GetAppWindow() { return hSplashWindow ? hSplashWindow : hMainWindow; }

// Takes 0 to 25 for A to Z. Anything else is false, which covers the -1 that SelectDataFolder
// passes if _getdrive returns 0.
bool IsCdromDrive(int index) {
    if (index < 0 || index > 25)
        return false;
    char root[] = "A:\\";
    root[0] = static_cast<char>('A' + index);
    return GetDriveType(root) == DRIVE_CDROM;
}

int FindFirstCdromDrive() {
    for (int i = 0; i < 26; ++i) {
        if (IsCdromDrive(i))
            return i;
    }
    return -1;
}

// Edges that merely touch count as overlapping: (0, 0, 10, 10) and (10, 0, 20, 10) give true,
// because 10 < 10 is false.
bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2) {
    return !(r1 < l2 || r2 < l1 || b1 < t2 || b2 < t1);
}

// Stays put if the settings file is here and the current drive is not a CD-ROM. Otherwise it tries
// the folder registered under TERROX, and falls back to the first CD-ROM drive if there is none or
// it cannot be made current.
void SelectDataFolder() {
    if (_access(kSettingsFile, 0) == 0 && !IsCdromDrive(_getdrive() - 1))
        return;
    char folder[MAX_PATH] = {};
    LONG size = sizeof folder;
    if (RegQueryValue(HKEY_CLASSES_ROOT, "TERROX", folder, &size) != ERROR_SUCCESS || !folder[0]) {
        ChangeToCdromDrive(false);
        return;
    }
    // The registered folder is expected to start with its drive letter: "E:\X" gives _chdrive(5).
    // Any other first character, or a drive that cannot be selected, leads to the CD-ROM drive.
    const int letter = std::toupper(static_cast<unsigned char>(folder[0]));
    if (letter < 'A' || letter > 'Z' || _chdrive(letter - 'A' + 1) != 0) {
        if (!ChangeToCdromDrive(true))
            return;
    }
    if (SetCurrentDirectory(folder))
        return;
    const int drive = FindFirstCdromDrive();
    if (drive < 0) {
        FinderBox("Can't find CD drive");
        return;
    }
    char root[] = "A:";
    root[0] = static_cast<char>('A' + drive);
    if (!SetCurrentDirectory(root))
        FinderBox("Cannot change directory to find .ini file");
}

ScreenMetrics MeasureScreen() {
    ScreenMetrics m;
    m.width = GetSystemMetrics(SM_CXSCREEN);
    m.height = GetSystemMetrics(SM_CYSCREEN);
    m.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    m.menuHeight = GetSystemMetrics(SM_CYMENU);
    m.edgeX = std::max(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CXEDGE));
    m.edgeY = std::max(GetSystemMetrics(SM_CYBORDER), GetSystemMetrics(SM_CYEDGE));
    // The frame the system draws round the main window, so that its client area is
    // exactly 640x480 on a large screen. A top-level window always has a caption,
    // whatever its style says.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&frame, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, TRUE);
    // What remains after taking off the client area, caption and menu is the frame on both sides.
    // With a caption and a menu of 19 each, an outer size of 646 by 524 gives 3 for frameX and 3
    // for frameY.
    m.frameX = ((frame.right - frame.left) - kClientWidth) / 2;
    m.frameY = ((frame.bottom - frame.top) - kClientHeight - m.captionHeight - m.menuHeight) / 2;
    return m;
}

// Works only from the metrics passed in. On a 1024 by 768 screen with a caption and a menu of 19
// and a frame of 3, the window is 646 by 524 at (189, 122).
WindowGeometry ComputeWindowGeometry(const ScreenMetrics& screen) {
    WindowGeometry g;
    // On a small screen the fixed layout moves up by the caption, the menu and one edge.
    const int chrome = screen.captionHeight + screen.menuHeight + screen.edgeY;
    const int frameX = screen.frameX ? screen.frameX : screen.edgeX;
    const int frameHeight = screen.frameY ? 2 * screen.frameY : screen.edgeY;
    g.width = std::min(kClientWidth + 2 * frameX, screen.width);
    if (screen.height > kClientHeight) {
        g.height = kClientHeight + screen.captionHeight + screen.menuHeight + frameHeight;
        g.x = screen.width / 2 - g.width / 2;
        g.y = screen.height / 2 - g.height / 2;
    } else {
        // A screen of 480 lines or fewer has no room for caption and menu around the full client
        // area, so the height stays 480 and the layout is shifted instead, by 40 for 19 + 19 + 2.
        g.smallScreen = 1;
        g.height = kClientHeight;
        g.smallScreenOffset = chrome;
    }
    return g;
}

// Returns true once the main window is up. On false WinMain ends with *exitCode, which is 1 for
// too few colours or a declined Large Fonts question and 0 otherwise.
bool StartProgram(HINSTANCE instance, HINSTANCE previous, int* exitCode) {
    *exitCode = 0;
    cleanedUp = false;
    BeginWait();
    ErrorInit(instance);
    ErrorSetNoExit(0);
    // The data resources (places, globe descriptions, pictures) sit beside the settings.
    platform::LoadResourceFile(kDataResourceFile);

    // This is the first folder lookup in this function. It makes ReadInstallPaths read and check
    // the install folders, so an unreachable folder can end the program here.
    char chunkFolder[MAX_PATH] = {};
    FolderForExtension(".chk", chunkFolder);
    URLInit(instance, "terrox97", chunkFolder, 0, kFileHierarchyResource);
    InitUnits(instance, 0, nullptr);
    ReadNumberSeparators();
    SetUnitList(kUnitList, 2);

    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    const int colours = GetDeviceCaps(screen, NUMCOLORS);
    ReleaseDC(nullptr, screen);
    // An 8-bit screen that reports 1 to 16 colours is refused too; the test for more than 0 leaves
    // out a negative count.
    if (bits < 8 || (bits == 8 && colours > 0 && colours <= 16)) {
        MessageBox(nullptr, "Try changing your screen depth to 256 colors.",
                   "Terrox '97 does not run in less than 256 colors.", MB_OK | MB_TASKMODAL);
        *exitCode = 1;
        return false;
    }
    screenBitsPerPixel = bits;
    const ScreenMetrics metrics = MeasureScreen();
    screenWidth = metrics.width;
    screenHeight = metrics.height;
    const WindowGeometry geometry = ComputeWindowGeometry(metrics);
    mainWindowX = geometry.x;
    mainWindowY = geometry.y;
    mainWindowWidth = geometry.width;
    mainWindowHeight = geometry.height;
    smallScreen = geometry.smallScreen;
    smallScreenOffset = geometry.smallScreenOffset;
    InstallProgramLinks();
    SetMessageQueue(20);

    if (smallScreen) {
        if (framework::SystemFontHeight() >= 18 &&
            MessageBox(nullptr,
                       "Terrox '97 will not run at its best using Large Fonts at this resolution.\nDo you want to "
                       "continue loading Terrox '97?",
                       kProductName, MB_YESNO | MB_ICONQUESTION) == IDNO) {
            *exitCode = 1;
            return false;
        }
    }
    // Frees most of the system's fixed colours for the program's own palette. FinishProgram undoes
    // this with SYSPAL_STATIC, as the setting affects the whole screen.
    if (screenBitsPerPixel == 8) {
        HDC dc = GetDC(nullptr);
        SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
        ReleaseDC(nullptr, dc);
    }
    if (AddFontResource(kFontFile))
        SendMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    else
        Error(3005, 1, "Cannot load font resource %s", kFontFile);
    appIcon = LoadIcon(instance, MAKEINTRESOURCE(1));
    if (!appIcon)
        Error(3005, 1, "Error opening application icon");
    if (previous)
        return false;

    // The palette must be loaded before the splash, because startupLoadImage passes its handle to
    // BitmapFromDib.
    LoadAppPalette();
    SetTransparentKeyPalette(&GetAppPalette);
    appInstance = instance;
    if (!CreateStartupWindow(instance))
        return false;

    // The results of these calls can be ignored: one that comes too early returns at once, and
    // finishStartupWindow shows whatever pictures are left.
    checkOnFirstImage();
    checkOnFirstImage();
    whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    checkOnFirstImage();
    if (!RegisterWObjClass() || !RegisterChildClass() || !RegisterBitmapButtonClass())
        return false;
    checkOnFirstImage();
    if (!DrainMouseMessages())
        return false;
    accelTable = LoadAccelerators(instance, MAKEINTRESOURCE(kAcceleratorTable));
    checkOnFirstImage();
    auto* win = new TerroxWin();
    checkOnFirstImage();
    if (!win->isComplete()) {
        Error(3005, 0, "The main window could not be built.");
        return false;
    }
    LoadMiniIcons();
    win->openDlg(WindowRect(mainWindowX, mainWindowY, mainWindowWidth, mainWindowHeight), whiteBrush,
                 win->terrox10Font(), RGB(0, 0, 0), RGB(255, 255, 255));
    checkOnFirstImage();
    // Must be set before finishStartupWindow, which shows this window and directs error reports to
    // it.
    hMainWindow = win->getHwnd();
    if (!hMainWindow) {
        // A program without its window has nothing to show and no way to be closed.
        Error(3005, 0, "The main window could not be created.");
        return false;
    }
    InstallWindowHandleLinks(win);
    SetWindowText(hMainWindow, kProductName);
    finishStartupWindow(hSplashWindow);
    hSplashWindow = nullptr;
    EndWait();
    win->startModeSound();
    return true;
}

// Runs LoopFunction before each look at the queue and handles one message per turn. It sleeps only
// when the queue is empty and no idle work is needed, and returns the value carried by WM_QUIT.
WPARAM RunMessageLoop(TerroxWin* win) {
    for (;;) {
        win->LoopFunction();
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return msg.wParam;
            if (!TranslateAccelerator(hMainWindow, accelTable, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        // Held on the globe, or in the quiz, the idle step must keep running.
        if (!win->isButtonHeld() && win->currentMode() != kQuizMode)
            WaitMessage();
    }
}

void FinishProgram() {
    FreePalTable();
    if (screenBitsPerPixel == 8) {
        HDC dc = GetDC(nullptr);
        SetSystemPaletteUse(dc, SYSPAL_STATIC);
        ReleaseDC(nullptr, dc);
    }
    // The main window may already be destroyed when the loop ends, so the handle is tested first.
    if (IsWindow(hMainWindow))
        SetActiveWindow(hMainWindow);
}

// Does its work once per start: cleanedUp turns later calls into no-ops until StartProgram clears
// it.
void StartupCleanup() {
    if (cleanedUp)
        return;
    cleanedUp = true;
    if (RemoveFontResource(kFontFile))
        SendMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    // A window still open (the program ended some other way than by closing it) goes
    // before its object, so that no message reaches a deleted object.
    if (theTerroxWin && IsWindow(theTerroxWin->getHwnd()))
        theTerroxWin->DestroyW();
    delete theTerroxWin;
    theTerroxWin = nullptr;
    hMainWindow = nullptr;
    // The main window was opened with this brush, so the brush is freed only after the window is
    // gone.
    if (whiteBrush)
        DeleteObject(whiteBrush);
    whiteBrush = nullptr;
    FreeMiniIcons();
    if (appIcon)
        DestroyIcon(appIcon);
    appIcon = nullptr;
    FreeTextBlendTables();
    URLTerm();
    ErrorStackDestroy();
    FreeUnits();
    ClearProgramLinks();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
    SelectDataFolder();
    int exitCode = 0;
    if (!StartProgram(instance, previous, &exitCode))
        return exitCode;
    RunMessageLoop(theTerroxWin);
    FinishProgram();
    // The tear-down runs here rather than from the runtime's exit list: by then the
    // platform's own tables may be gone. A program ended by a fatal report leaves it to
    // the system.
    StartupCleanup();
    return 0;
}
