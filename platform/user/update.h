// Update regions: what of each window needs painting, and painting it.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

// Invalidates or validates (RDW_ flags) `area` (client coordinates; null for the whole
// client) of the window and, as the flags and WS_CLIPCHILDREN say, of its children.
// `skip` and its descendants are left alone.
void ChangeUpdate(Window& w, const RectRegion* area, UINT flags, HWND skip = nullptr);
// Invalidates what lies under a screen rectangle, in every shown window but `skip`'s
// subtree, and on the desktop: used when a window moves away or hides.
void InvalidateScreenArea(const RECT& screen, HWND skip);
bool NeedsPaint(const Window& w);
// Sends WM_NCPAINT now when the frame needs drawing.
void PaintFrameIfNeeded(Window& w);
// Paints the window (and its children unless `withChildren` is false) at once.
void PaintNow(HWND hwnd, bool withChildren, bool eraseOnly);

// A DC on the window's client area (or whole window), clipped to what of it shows and
// further to `restrictTo` (screen coordinates) when given.
HDC OpenWindowDC(HWND hwnd, const RectRegion* restrictTo, bool wholeWindow, bool forceClipChildren);

// Fills the desktop's update region with its background colour and validates it.
void PaintDesktop();

// The parts of a window that show on the screen, in screen coordinates: its client area
// (or whole window), cut by its ancestors and the siblings above it as WS_CLIPSIBLINGS
// says, and by its children when `clipChildren`.
RectRegion VisibleRegion(const Window& w, bool wholeWindow, bool clipChildren);

} // namespace platform::user
