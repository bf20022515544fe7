// The desktop: the backend that shows it and feeds it input.
#pragma once

#include "platform/backend/backend.h"
#include "platform/user/window.h"

namespace platform::user {

// The backend, chosen and opened on first use.
backend::Backend& TheBackend();
bool HaveBackend();
// Whether the desktop is (or, not yet opened, will be) headless; opens nothing.
bool DesktopIsHeadless();
// The active window's caption changed: the desktop window's title follows it when the
// window is one of the program's main windows.
void TitleChanged(HWND hwnd);
// A window became active: when it is one of the program's main windows (unowned, with a
// caption) the desktop window takes its title and its class's icon.
void ShowTaskOf(HWND hwnd);
// Turns one backend event into messages; true when it queued any.
bool HandleDesktopEvent(const backend::Event& event);
// A top-level window was minimized: when no window of the program shows any more, the
// desktop window is minimized too, as the program's task would be.
void MinimizeDesktopIfAllIconic();
void ResetDesktopChoice();
void ResetMouseRouting();
void ResetClipboard();
// Files dropped at a screen point: WM_DROPFILES is posted to the window there that
// accepts files (or its nearest ancestor that does). False when none takes them.
bool DeliverDroppedFiles(POINT screen, const std::vector<std::string>& hostPaths);
void ResetDrops();
void ResetHelp();

} // namespace platform::user
