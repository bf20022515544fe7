#include "globe/CursorCalls.h"

#include "platform/user.h"

namespace {
HCURSOR gShown = nullptr;
HWND gCapture = nullptr;
} // namespace

namespace globe {

// The window system shows the cursor; the one asked for last is kept here as well, so
// that the wait cursor's nesting can put it back.
HCURSOR ShowCursorNow(HCURSOR cursor) {
    HCURSOR previous = gShown;
    gShown = cursor;
    SetCursor(cursor);
    return previous;
}
HCURSOR ShownCursor() { return gShown; }
HCURSOR SystemWaitCursor() { return LoadCursor(nullptr, IDC_WAIT); }
void CaptureMouse(HWND window) { gCapture = window; }
void ReleaseMouse() { gCapture = nullptr; }
HWND MouseCaptureWindow() { return gCapture; }

} // namespace globe
