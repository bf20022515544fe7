/*
 * Builds pen and brush objects from their logical descriptions and returns table handles. The
 * short forms fill in a LOGPEN or LOGBRUSH and pass it to the matching Indirect call, where the
 * checks are made. Pattern brushes take a private copy of their pixels.
 */
#include "platform/gdi/dc.h"
#include "platform/gdi/dib_view.h"
#include "platform/gdi/raster.h"

#include <algorithm>

using namespace platform::gdi;

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp)
        return nullptr;
    const UINT style = lp->lopnStyle & PS_STYLE_MASK;
    if (style > PS_INSIDEFRAME)
        return nullptr;
    auto pen = std::make_unique<Pen>();
    pen->log = *lp;
    // Negative widths become 0. The y member carries no meaning for a pen and is cleared, so
    // GetObject reports a settled value.
    pen->log.lopnWidth.x = std::max<LONG>(lp->lopnWidth.x, 0);
    pen->log.lopnWidth.y = 0;
    return AddHandle<HPEN>(std::move(pen));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    const LOGPEN lp{static_cast<UINT>(style), POINT{width, 0}, colour};
    return CreatePenIndirect(&lp);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb)
        return nullptr;
    auto brush = std::make_unique<Brush>();
    brush->log = *lb;
    switch (lb->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
        break;
    case BS_HATCHED:
        // A negative hatch from CreateHatchBrush turns into a huge unsigned number in the cast and
        // is refused here too.
        if (lb->lbHatch > static_cast<ULONG_PTR>(HS_DIAGCROSS))
            return nullptr;
        break;
    case BS_PATTERN: {
        Bitmap* bmp = FindBitmap(reinterpret_cast<HGDIOBJ>(lb->lbHatch));
        if (!bmp)
            return nullptr;
        // Copied, so the bitmap can be changed or deleted without touching the brush.
        brush->pattern = CopySurface(*bmp->surface);
        break;
    }
    case BS_DIBPATTERNPT: {
        // For this style lbHatch carries the address of a packed DIB, not a hatch number.
        auto view = DibView::FromPacked(reinterpret_cast<const void*>(lb->lbHatch), 0, DIB_RGB_COLORS);
        if (!view)
            return nullptr;
        brush->pattern = CopySurface(view->surface);
        break;
    }
    default:
        return nullptr;
    }
    return AddHandle<HBRUSH>(std::move(brush));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    const LOGBRUSH lb{BS_SOLID, colour, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    const LOGBRUSH lb{BS_HATCHED, colour, static_cast<ULONG_PTR>(hatch)};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    const LOGBRUSH lb{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
    return CreateBrushIndirect(&lb);
}
