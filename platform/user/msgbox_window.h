// The message box as a modal window: its layout, buttons and loop.
#pragma once

#include "platform/user.h"

#include <string>

namespace platform::user {

// Shows the box, runs its loop until a button answers, and returns the button's id.
// A WM_QUIT taken meanwhile ends the box with `fallback` and is posted again.
int RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type, int fallback);

} // namespace platform::user
