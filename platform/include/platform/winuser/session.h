// The layer's own controls over the screen it shows: which backend and desktop size,
// scripted input and message-box answers for headless runs, and screenshots.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace platform {

// ---- The desktop. The backend is chosen on first use of a window or of the screen:
// TERROX_BACKEND ("sdl" or "headless") when set, headless when TERROX_HEADLESS is set
// (the tests set it) or no display is reachable, SDL otherwise. TERROX_SCREEN gives the
// size and depth ("800x600", "640x480", "800x600x8"); the default is 800x600, 24 bits.
struct DesktopMode {
    int width = 800;
    int height = 600;
    int bitsPerPixel = 24; // 24, or 8 for a palette display
};
// Must come before the desktop is first used; later calls are ignored and give false.
bool SetDesktopMode(const DesktopMode& mode);
bool UseHeadlessDesktop();
bool UseSdlDesktop();
DesktopMode CurrentDesktopMode();
bool IsHeadless();
// Tears every window, timer and queued message down and forgets the backend, so the next
// use starts a fresh desktop (tests, and a clean quit).
void ResetDesktop();

// ---- Scripted input for the headless desktop. Each event is due `afterMs` after the
// previous scripted one (or after now); waiting code on the virtual clock jumps to it.
// Buttons: 0 left, 1 right, 2 middle.
void ScriptMouseMove(int x, int y, DWORD afterMs = 0);
void ScriptMouseButton(int button, bool down, int x, int y, DWORD afterMs = 0);
void ScriptClick(int x, int y, DWORD afterMs = 0);
void ScriptKey(int virtualKey, bool down, DWORD afterMs = 0);
void ScriptKeyPress(int virtualKey, DWORD afterMs = 0);
// A key press for which the desktop's keyboard layout makes `character` (Windows-1252),
// as a non-US layout does; virtualKey 0 gives the character alone, as a composed one comes.
void ScriptTypedKey(int virtualKey, BYTE character, DWORD afterMs = 0);
// Files (host paths) dragged onto the desktop and let go at (x, y).
void ScriptFileDrop(const std::vector<std::string>& hostPaths, int x, int y, DWORD afterMs = 0);
// The desktop's close request, as when the user closes the SDL window.
void ScriptCloseRequest(DWORD afterMs = 0);
// The user minimizes the desktop window, as a program's task is minimized on the task bar.
void ScriptDesktopMinimize(DWORD afterMs = 0);
// The user brings the desktop window back after every window of the program was
// minimized (and the desktop window with them).
void ScriptDesktopRestore(DWORD afterMs = 0);
// Scripted events not yet delivered.
std::size_t PendingScriptedInput();

// ---- The screen.
// Writes the whole screen as a 24-bit PNG file. False when it cannot be written.
bool SaveScreenshot(const std::string& path);
// The colour shown at a screen point (through the palette on an 8-bit display);
// 0xFFFFFFFF outside the screen.
COLORREF ScreenPixel(int x, int y);

// ---- The text on the screen, for tests that check how it is laid out. While recording,
// every run of text drawn is kept with its ink's box, follows its pixels when they are
// copied (a bitmap drawn on the screen) and is dropped where later painting covers it.
struct DrawnText {
    HWND window = nullptr; // the window it was drawn or copied into; null: none
    std::string text;
    RECT box{};  // the part of its ink that shows, screen coordinates
    RECT ink{};  // all of its ink, shown or not
    RECT room{}; // where it may show: its window's client area, and the rectangle it was drawn in
};
// Switching on or off forgets what was recorded.
void RecordDrawnText(bool on);
// The texts showing on the screen now, in the order they were drawn.
std::vector<DrawnText> DrawnTextOnScreen();

// ---- Message boxes in headless runs.
struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};
// Each box takes the next queued answer; with none queued it takes its default button.
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxScript();
const std::vector<MessageBoxRecord>& MessageBoxLog();
void ClearMessageBoxLog();
// Headless boxes show as windows too, answered by scripted input instead of the
// answer script (for testing the box itself).
void ShowMessageBoxWindowsHeadless(bool on);

// The instance the layer's own windows (message boxes, menus) report in GWL_HINSTANCE.
HINSTANCE SystemInstance();

} // namespace platform
