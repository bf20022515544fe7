/*
 * Cuts a piece out of the background picture and greys bar shadows on it. GetShadedDibRectBits
 * joins the steps: it takes the copy from GameDIBRectBitsFromDib, gets the rectangles from
 * GetGameShadeStructs and hands both to ShadeDIBRects. The picture itself is only read.
 */
#include "game/GameShade.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"

#include <algorithm>
#include <cstdlib>

namespace game {

BITMAPINFOHEADER* GameDIBRectBitsFromDib(int left, int top, int right, int bottom, const BITMAPINFOHEADER* picture) {
    if (!picture) {
        Error(3005, 1, "LPBITMAPINFOHEADER - returned NULL lpbi by CreatePartDIBCopy.");
        return nullptr;
    }
    // The shift must come before the cut, because the limits below are in the picture's
    // coordinates.
    if (smallScreen) {
        top += smallScreenOffset;
        bottom += smallScreenOffset;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min<int>(right, picture->biWidth);
    // biHeight is negative for a top-down bitmap, so its absolute value is the number of rows.
    bottom = std::min<int>(bottom, std::abs(picture->biHeight));
    BITMAPINFOHEADER* copy =
        left < right && top < bottom ? CreatePartDIBCopy(picture, left, top, right, bottom) : nullptr;
    if (!copy)
        Error(3005, 1, "LPBITMAPINFOHEADER - returned NULL lpbi by CreatePartDIBCopy.");
    return copy;
}

std::vector<ShadeRecord> GetGameShadeStructs(const std::vector<POINT>& points, const std::vector<int>& widths,
                                             int height, int offset) {
    std::vector<ShadeRecord> records;
    // Points without a width, or widths without a point, are ignored.
    const std::size_t count = std::min(points.size(), widths.size());
    records.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const LONG x = points[i].x;
        const LONG y = points[i].y;
        const LONG w = widths[i];
        // A bar 100 wide and 30 high at (10, 20) with offset 4 gives under {14, 50, 114, 54} and
        // bar {14, 24, 114, 54}.
        const RECT under{x + offset, y + height, x + w + offset, y + height + offset};
        const RECT bar{x + offset, y + offset, x + w + offset, y + height + offset};
        records.push_back({under, under});
        records.push_back({bar, bar});
    }
    return records;
}

BITMAPINFOHEADER* GetShadedDibRectBits(const RECT& rect, const BITMAPINFOHEADER* picture,
                                       const std::vector<POINT>& points, const std::vector<int>& widths, int height,
                                       int offset) {
    BITMAPINFOHEADER* copy = GameDIBRectBitsFromDib(rect.left, rect.top, rect.right, rect.bottom, picture);
    if (!copy) {
        // The copy has already reported its own failure, so this adds a second report naming the
        // caller.
        Error(3005, 1, "GetShadedDibRectBits - retrieved NULL from GameDIBRectBitsFromDib.");
        return nullptr;
    }
    const std::vector<ShadeRecord> records = GetGameShadeStructs(points, widths, height, offset);
    ShadeDIBRects(0, copy, static_cast<int>(records.size()), records.data());
    return copy;
}

} // namespace game
