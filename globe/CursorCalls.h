// The few window-system calls the wait cursor and the nested capture make. While the
// platform's cursor and capture calls are not linked in they keep the state here, so
// the nesting rules above them can be used and tested headless.
#pragma once

#include "platform/types.h"

namespace globe {

// Shows the cursor and returns the one showing before.
HCURSOR ShowCursorNow(HCURSOR cursor);
HCURSOR ShownCursor();
// The system's hourglass.
HCURSOR SystemWaitCursor();
void CaptureMouse(HWND window);
void ReleaseMouse();
HWND MouseCaptureWindow();

} // namespace globe
