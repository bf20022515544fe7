// Window DCs before the drawing layer is linked: no DC, nothing drawn.
#include "platform/user/screen_dc.h"

#include "platform/backend/backend.h"

namespace platform::user {

HDC OpenScreenDC(POINT, const RectRegion&) { return nullptr; }
void CloseScreenDC(HDC) {}
RectRegion RegionRects(HRGN) { return RectRegion(); }
void SetRegionRects(HRGN, const RectRegion&) {}
void FillScreen(const RectRegion&, COLORREF) {}
void FillWithBrush(HDC, const RECT&, HBRUSH) {}
HBRUSH DefaultControlColours(HDC, UINT) { return nullptr; }
void PresentScreen(backend::Backend&) {}

} // namespace platform::user

namespace platform {

bool SaveScreenshot(const std::string&) { return false; }
COLORREF ScreenPixel(int, int) { return 0xFFFFFFFF; }

} // namespace platform
