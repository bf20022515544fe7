// Z-order and linking of windows into their parents.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

// Puts the window at the front of its siblings (behind topmost windows unless it is one).
void BringToFront(Window& w);
// Links a new window into its parent's child list at the front.
void LinkIntoParent(Window& w);
void UnlinkFromParent(Window& w);
// The default maximized placement and tracking limits for a window.
MINMAXINFO DefaultMinMaxInfo(const Window& w);
// Asks the window (WM_GETMINMAXINFO) for its limits, starting from the defaults.
MINMAXINFO QueryMinMaxInfo(Window& w);

} // namespace platform::user
