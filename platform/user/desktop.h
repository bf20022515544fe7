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
// The active window's caption changed: the desktop window's title follows it.
void TitleChanged(HWND hwnd);
// Turns one backend event into messages; true when it queued any.
bool HandleDesktopEvent(const backend::Event& event);
void ResetDesktopChoice();
void ResetMouseRouting();
void ResetClipboard();
// Files dropped at a screen point: WM_DROPFILES is posted to the window there that
// accepts files (or its nearest ancestor that does). False when none takes them.
bool DeliverDroppedFiles(POINT screen, const std::vector<std::string>& hostPaths);
void ResetDrops();
void ResetHelp();

} // namespace platform::user
