// Device contexts on the screen for windows: the bridge to the drawing layer.
#pragma once

#include "platform/user/region.h"

namespace platform::user {

// A DC drawing on the screen with its origin at `origin` (screen coordinates) and
// clipped to `clip` (screen coordinates).
HDC OpenScreenDC(POINT origin, const RectRegion& clip);
void CloseScreenDC(HDC hdc);

} // namespace platform::user

namespace platform::user {

// The rectangles of a GDI region, and a region set to rectangles.
RectRegion RegionRects(HRGN hrgn);
void SetRegionRects(HRGN hrgn, const RectRegion& region);
// Fills screen rectangles with a system colour (the desktop, frames).
void FillScreen(const RectRegion& area, COLORREF colour);

} // namespace platform::user

namespace platform::user {

// Fills a rectangle of a DC with a brush, or with a system colour for (HBRUSH)(COLOR_x + 1).
void FillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush);
// The brush and DC colours the default WM_CTLCOLOR* answer uses.
HBRUSH DefaultControlColours(HDC hdc, UINT ctlColorMessage);

} // namespace platform::user

namespace platform::backend {
class Backend;
}

namespace platform::user {

// Hands the screen to the backend to show.
void PresentScreen(backend::Backend& backend);

} // namespace platform::user
