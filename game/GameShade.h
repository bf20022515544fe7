// Copies of parts of the game's background, and bars shaded on them as dropped shadows.
#pragma once

#include "imaging/DibCopies.h"
#include "platform/win.h"

#include <vector>

namespace game {

// A new copy (malloc'd) of the window rectangle of the background picture: on a small
// screen the rectangle lies lower on the picture by the screen's offset, and it is cut to
// the picture. Null, after a report, when nothing can be copied.
BITMAPINFOHEADER* GameDIBRectBitsFromDib(int left, int top, int right, int bottom, const BITMAPINFOHEADER* picture);

// The shadow of each bar of widths[i] by `height` at points[i], cast `offset` pixels down
// and right: the strip of the offset's height under the bar, shifted right, and the bar
// itself shifted down and right. Two records per point.
std::vector<ShadeRecord> GetGameShadeStructs(const std::vector<POINT>& points, const std::vector<int>& widths,
                                             int height, int offset);

// A copy of the window rectangle of the picture with the shadows of the bars greyed on it
// (the points in the copy's own coordinates); null, after a report, when the copy fails.
BITMAPINFOHEADER* GetShadedDibRectBits(const RECT& rect, const BITMAPINFOHEADER* picture,
                                       const std::vector<POINT>& points, const std::vector<int>& widths, int height,
                                       int offset);

} // namespace game
