#include "tools/demo/demo.h"

#include <cstdio>
#include <cstring>

namespace demo {

namespace {

Result g_state;
HWND g_button = nullptr;

constexpr int kButtonId = 1;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT_PTR kCloseTimerId = 2;
unsigned g_closeAfterMs = 0;

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ++g_state.clicks;
        InvalidateRect(hwnd, nullptr, TRUE);
        InvalidateRect(GetParent(hwnd), nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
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
    RECT bar{kButtonRect.left, kBarTop, kButtonRect.left + kBarStep * g_state.ticks, kBarTop + kBarHeight};
    HBRUSH brush = CreateSolidBrush(kBarColour);
    FillRect(hdc, &bar, brush);
    DeleteObject(brush);
    char line[96];
    std::snprintf(line, sizeof line, "Clicks: %d   Keys: %d   Last: %c   Ticks: %d", g_state.clicks, g_state.keys,
                  g_state.lastChar ? g_state.lastChar : '-', g_state.ticks);
    SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
    TextOut(hdc, kButtonRect.left, kBarTop + kBarHeight + 10, line, static_cast<int>(std::strlen(line)));
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        g_button = CreateWindowEx(0, "DemoButton", "", WS_CHILD | WS_VISIBLE, kButtonRect.left, kButtonRect.top,
                                  kButtonRect.right - kButtonRect.left, kButtonRect.bottom - kButtonRect.top, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kButtonId)), nullptr, nullptr);
        SetTimer(hwnd, kTimerId, kTimerPeriod, nullptr);
        if (g_closeAfterMs)
            SetTimer(hwnd, kCloseTimerId, g_closeAfterMs, nullptr);
        return g_button ? 0 : -1;
    case WM_TIMER:
        if (wParam == kCloseTimerId) {
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        if (wParam == kTimerId && g_state.ticks < 30) {
            ++g_state.ticks;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            DestroyWindow(hwnd);
            return 0;
        }
        ++g_state.keys;
        return 0;
    case WM_CHAR:
        if (wParam >= ' ' && wParam < 0x7F) {
            g_state.lastChar = static_cast<char>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT:
        PaintFrame(hwnd);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kTimerId);
        KillTimer(hwnd, kCloseTimerId);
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
    ClientToScreen(frame, &p);
    platform::ScriptClick(p.x, p.y, 50);
    platform::ScriptKeyPress('D', 50);
    platform::ScriptMouseMove(p.x + 200, p.y, 400);
}

} // namespace

Result Run(const Options& options) {
    g_state = Result{};
    g_closeAfterMs = options.closeAfterMs;
    if (options.headless)
        platform::UseHeadlessDesktop();
    if (!RegisterClasses())
        return g_state;
    HWND frame = CreateWindowEx(0, "DemoFrame", "Terrox platform demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kFrameX,
                                kFrameY, kFrameWidth, kFrameHeight, nullptr, nullptr, nullptr, nullptr);
    if (!frame)
        return g_state;
    const bool headless = platform::IsHeadless();
    if (headless)
        ScriptHeadlessRun(frame);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (headless && platform::PendingScriptedInput() == 0 && IsWindow(frame)) {
            // The script is done: let everything paint, record the screen, and close.
            UpdateWindow(frame);
            if (!options.screenshot.empty())
                platform::SaveScreenshot(options.screenshot);
            DestroyWindow(frame);
        }
    }
    return g_state;
}

} // namespace demo
