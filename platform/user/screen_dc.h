// The bridge to the drawing layer: DCs on the screen for windows, regions, fills, and
// the screen's pixels for the backend.
#pragma once

#include "platform/backend/backend.h"
#include "platform/user/region.h"

namespace platform::user {

// Makes the drawing layer's screen the backend's size and depth.
void ConfigureScreenFor(const backend::Mode& mode);
// A DC drawing on the screen with its origin at `origin` (screen coordinates) and
// clipped to `clip` (screen coordinates).
HDC OpenScreenDC(POINT origin, const RectRegion& clip);
void CloseScreenDC(HDC hdc);
// The window a DC of GetDC, GetWindowDC or BeginPaint draws into, and its client area (its
// whole area for a window DC) in screen coordinates; null for other DCs.
HWND WindowAndAreaOfDC(HDC hdc, RECT* area);

// The rectangles of a GDI region, and a region set to rectangles.
RectRegion RegionRects(HRGN hrgn);
void SetRegionRects(HRGN hrgn, const RectRegion& region);
// Fills screen rectangles with a colour (the desktop).
void FillScreen(const RectRegion& area, COLORREF colour);
// Fills a rectangle of a DC with a brush, or with a system colour for (HBRUSH)(COLOR_x + 1).
void FillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush);
// The brush and DC colours the default WM_CTLCOLOR* answer uses.
HBRUSH DefaultControlColours(HDC hdc, UINT ctlColorMessage);

// The screen as a 24-bit frame (B, G, R); `buffer` holds the pixels when the screen had
// to be converted (an 8-bit screen goes through the system palette).
backend::Frame ScreenFrame(std::vector<std::uint8_t>& buffer);
// Hands the screen to the backend to show.
void PresentScreen(backend::Backend& backend);

} // namespace platform::user
