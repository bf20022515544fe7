// The few window-system calls the wait cursor and the nested capture make. The cursor
// goes to the window system; the capture is kept here, so that the nesting rules above
// them can be used and tested headless.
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
