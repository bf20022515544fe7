#include "globe/CursorCalls.h"

namespace {
constexpr std::uintptr_t kIdcWait = 32514;
HCURSOR gShown = nullptr;
HWND gCapture = nullptr;
} // namespace

namespace globe {

HCURSOR ShowCursorNow(HCURSOR cursor) {
    HCURSOR previous = gShown;
    gShown = cursor;
    return previous;
}
HCURSOR ShownCursor() { return gShown; }
HCURSOR SystemWaitCursor() { return HandleFromIndex<HCURSOR>(kIdcWait); }
void CaptureMouse(HWND window) { gCapture = window; }
void ReleaseMouse() { gCapture = nullptr; }
HWND MouseCaptureWindow() { return gCapture; }

} // namespace globe
