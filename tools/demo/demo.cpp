/*
 * Runs a window with a clickable child, a key counter and a timer bar until it closes, and returns
 * what was counted. Run resets the shared globals, creates the frame and pumps messages; the
 * window procedures change g_state and request repaints, which draw from it. Ways of closing lead
 * through Finish, which takes the screenshot while the window still exists. In a headless run a
 * script supplies the input, and the message loop posts the close once that script is used up.
 */
#include "tools/demo/demo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace demo {

namespace {

// The window procedures and Run share this, so one run at a time can use it.
Result g_state;
HWND g_button = nullptr;

constexpr int kButtonId = 1;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT_PTR kCloseTimerId = 2;
unsigned g_closeAfterMs = 0;
// Borrowed from Run's caller and null outside a run; Say and Finish dereference it without a test,
// so they may be called only during one.
const Options* g_options = nullptr;
bool g_finished = false;

// The format may hold at most one %s, for the text. Each line is flushed so that it can be read
// while the run goes on.
void Say(const char* format, const std::string& text = {}) {
    if (g_options->log) {
        std::fprintf(g_options->log, format, text.c_str());
        std::fflush(g_options->log);
    }
}

// The window is about to close: let everything paint, then record the screen once.
void Finish(HWND frame) {
    // A second closing message must not replace the first picture, so later calls return here.
    if (g_finished)
        return;
    g_finished = true;
    UpdateWindow(frame);
    if (g_options->screenshot.empty())
        return;
    g_state.screenshotSaved = platform::SaveScreenshot(g_options->screenshot);
    Say(g_state.screenshotSaved ? "terrox_demo: screenshot written to %s\n"
                                : "terrox_demo: could not write the screenshot to %s\n",
        g_options->screenshot);
}

// Why the run has no window, for the line that says so.
std::string HeadlessReason(bool asked) {
    // The tests below go from the explicit option to the environment, and the missing display is
    // what remains. An empty TERROX_HEADLESS counts as not set.
    const char* backend = std::getenv("TERROX_BACKEND");
    const char* headless = std::getenv("TERROX_HEADLESS");
    if (asked)
        return "--headless was given";
    if (backend && std::strcmp(backend, "headless") == 0)
        return "TERROX_BACKEND=headless";
    if (headless && *headless)
        return "TERROX_HEADLESS is set";
    return "no display: DISPLAY and WAYLAND_DISPLAY are not set; TERROX_BACKEND=sdl insists on a window";
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as this message;
    // without the case it would not be counted.
    case WM_LBUTTONDBLCLK:
        ++g_state.clicks;
        InvalidateRect(hwnd, nullptr, TRUE);
        // The frame shows the count, so it must repaint as well as the child.
        InvalidateRect(GetParent(hwnd), nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // Odd counts show the clicked colour and even ones the idle colour, so a second click
        // turns it back.
        HBRUSH brush = CreateSolidBrush(g_state.clicks % 2 ? kClickedColour : kIdleColour);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(255, 255, 255));
        DrawText(hdc, "Click me", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void PaintFrame(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // Ten pixels per tick: at 0 ticks the bar is empty, at 30 it runs from 20 to 320.
    RECT bar{kButtonRect.left, kBarTop, kButtonRect.left + kBarStep * g_state.ticks, kBarTop + kBarHeight};
    HBRUSH brush = CreateSolidBrush(kBarColour);
    FillRect(hdc, &bar, brush);
    DeleteObject(brush);
    char line[96];
    std::snprintf(line, sizeof line, "Clicks: %d   Keys: %d   Last: %c   Ticks: %d", g_state.clicks, g_state.keys,
                  g_state.lastChar ? g_state.lastChar : '-', g_state.ticks);
    // Text is drawn on an opaque background here, which covers the old line when a click repaints
    // the frame without erasing.
    SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
    TextOut(hdc, kButtonRect.left, kBarTop + kBarHeight + 10, line, static_cast<int>(std::strlen(line)));
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        // For a child window the menu argument carries the child's identifier.
        g_button = CreateWindowEx(0, "DemoButton", "", WS_CHILD | WS_VISIBLE, kButtonRect.left, kButtonRect.top,
                                  kButtonRect.right - kButtonRect.left, kButtonRect.bottom - kButtonRect.top, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kButtonId)), nullptr, nullptr);
        SetTimer(hwnd, kTimerId, kTimerPeriod, nullptr);
        if (g_closeAfterMs)
            SetTimer(hwnd, kCloseTimerId, g_closeAfterMs, nullptr);
        // Returning -1 makes CreateWindowEx fail, and Run then returns without entering its loop.
        return g_button ? 0 : -1;
    case WM_TIMER:
        if (wParam == kCloseTimerId) {
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        // Counting stops at 30 ticks, about three seconds at 100 ms each, which bounds the bar's
        // length.
        if (wParam == kTimerId && g_state.ticks < 30) {
            ++g_state.ticks;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Finish(hwnd);
            DestroyWindow(hwnd);
            return 0;
        }
        // No repaint is asked for here; the new count appears with the next character, tick or
        // click.
        ++g_state.keys;
        return 0;
    case WM_CHAR:
        // Printable ASCII only, so Enter or Backspace leaves the last character as it was.
        if (wParam >= ' ' && wParam < 0x7F) {
            g_state.lastChar = static_cast<char>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT:
        PaintFrame(hwnd);
        return 0;
    case WM_CLOSE:
        Finish(hwnd);
        DestroyWindow(hwnd);
        return 0;
    case WM_ENDSESSION: // the desktop window was closed: the platform destroys this one next
        if (wParam)
            Finish(hwnd);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kTimerId);
        KillTimer(hwnd, kCloseTimerId);
        // Makes GetMessage return 0, which ends the loop in Run.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

bool RegisterClasses() {
    WNDCLASS frame{};
    frame.lpfnWndProc = &FrameProc;
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frame.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1));
    frame.lpszClassName = "DemoFrame";
    // No background brush is set, as ButtonProc fills its whole client area.
    WNDCLASS button{};
    button.style = CS_DBLCLKS;
    button.lpfnWndProc = &ButtonProc;
    button.hCursor = LoadCursor(nullptr, IDC_CROSS);
    button.lpszClassName = "DemoButton";
    return RegisterClass(&frame) && RegisterClass(&button);
}

// The headless script: a click on the child, a typed key, then time for the timer.
void ScriptHeadlessRun(HWND frame) {
    POINT p{(kButtonRect.left + kButtonRect.right) / 2, (kButtonRect.top + kButtonRect.bottom) / 2};
    // The script works in screen coordinates, while the centre of the child, (100, 70), is in the
    // frame's client area.
    ClientToScreen(frame, &p);
    platform::ScriptClick(p.x, p.y, 50);
    platform::ScriptKeyPress('D', 50);
    platform::ScriptMouseMove(p.x + 200, p.y, 400);
}

} // namespace

Result Run(const Options& options) {
    g_state = Result{};
    // Must be set before the window is created: WM_CREATE arrives inside CreateWindowEx and reads
    // it.
    g_closeAfterMs = options.closeAfterMs;
    g_options = &options;
    g_finished = false;
    if (options.headless)
        platform::UseHeadlessDesktop();
    if (!RegisterClasses())
        return g_state;
    HWND frame = CreateWindowEx(0, "DemoFrame", "Terrox platform demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kFrameX,
                                kFrameY, kFrameWidth, kFrameHeight, nullptr, nullptr, nullptr, nullptr);
    if (!frame)
        return g_state;
    // Can be true although the option was not given, which is why HeadlessReason looks at the
    // environment.
    const bool headless = platform::IsHeadless();
    g_state.headless = headless;
    if (headless) {
        Say("terrox_demo: running headless (%s): a script clicks the box, types a key and lets the timer "
            "run, then the window closes by itself\n",
            HeadlessReason(options.headless));
        ScriptHeadlessRun(frame);
    } else {
        Say("terrox_demo: running in a window: click the box and type; Esc or closing the window ends the "
            "demo%s\n",
            options.screenshot.empty() ? "" : " and writes the screenshot");
    }
    bool closing = false;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        // The flag keeps the close from being posted twice, and IsWindow covers a window that the
        // close timer has already destroyed.
        if (headless && !closing && platform::PendingScriptedInput() == 0 && IsWindow(frame)) {
            // The script is done: close the window as the user would.
            PostMessage(frame, WM_CLOSE, 0, 0);
            closing = true;
        }
    }
    // The options belong to the caller and may not outlive this call.
    g_options = nullptr;
    return g_state;
}

} // namespace demo
