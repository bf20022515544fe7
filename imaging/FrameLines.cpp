// Pixels and lines drawn into the frame of an AVI frame cursor.
#include "imaging/AviFrames.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMaxLineWidth = 10;

} // namespace

// Points outside the frame are dropped, which lets lines run over its edges. y is mirrored: with
// 100 rows, y = 0 addresses rows[99]. A missing row table is not built here.
void PutFramePixel(AviFrameCursor* cursor, int x, int y, int colour) {
    if (!cursor || !cursor->frame || !cursor->rows)
        return;
    if (x < 0 || x >= cursor->rowsWidth || y < 0 || y >= cursor->rowsHeight)
        return;
    BYTE* row = cursor->rows[cursor->frame->biHeight - 1 - y];
    if (cursor->frame->biBitCount == 8) {
        row[x] = static_cast<BYTE>(colour);
        return;
    }
    BYTE* p = row + 3 * x; // COLORREF 0x00BBGGRR into blue, green, red bytes
    p[0] = static_cast<BYTE>(colour >> 16);
    p[1] = static_cast<BYTE>(colour >> 8);
    p[2] = static_cast<BYTE>(colour);
}

// Builds the row table when it is missing or its size differs from the frame's. The 0 returned for
// a point outside can't be told from a pixel of value 0.
int GetFramePixel(AviFrameCursor* cursor, int x, int y) {
    if (!cursor || !cursor->frame)
        return 0;
    if (!cursor->rows || cursor->rowsWidth != cursor->frame->biWidth || cursor->rowsHeight != cursor->frame->biHeight)
        BuildFrameRows(cursor);
    if (!cursor->rows || x < 0 || x >= cursor->rowsWidth || y < 0 || y >= cursor->rowsHeight)
        return 0;
    const BYTE* row = cursor->rows[cursor->frame->biHeight - 1 - y];
    if (cursor->frame->biBitCount == 8)
        return row[x];
    const BYTE* p = row + 3 * x;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// Steps one pixel along the longer axis in 16.16 fixed point and leaves out the end point. From
// 0,0 to 4,2 the minor step is 32768, giving 0,0 1,0 2,1 3,1; the last of these is returned. A
// segment of no length draws nothing.
POINT DrawLineSegment(AviFrameCursor* cursor, int x0, int y0, int x1, int y1, int colour) {
    const int dx = x1 - x0, dy = y1 - y0;
    POINT last{x0, y0};
    if (dx == 0 && dy == 0)
        return last;
    invalidateAVIFrame(cursor);
    const bool xMajor = std::abs(dy) <= std::abs(dx);
    const int steps = xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t majorStep = (xMajor ? dx : dy) > 0 ? 65536 : -65536;
    // steps is at least 1 here, since equal end points have already returned.
    const std::int64_t minorStep = static_cast<std::int64_t>(xMajor ? dy : dx) * 65536 / steps;
    std::int64_t fx = static_cast<std::int64_t>(x0) * 65536, fy = static_cast<std::int64_t>(y0) * 65536;
    const std::int64_t stepX = xMajor ? majorStep : minorStep;
    const std::int64_t stepY = xMajor ? minorStep : majorStep;
    for (int i = 0; i < steps; ++i) {
        last = POINT{static_cast<LONG>(fx >> 16), static_cast<LONG>(fy >> 16)};
        PutFramePixel(cursor, last.x, last.y, colour);
        fx += stepX;
        fy += stepY;
    }
    return last;
}

// Draws parallel segments side by side; width 4 uses offsets 2, 1, 0, -1. Offset 0 always occurs,
// so the result is the last point of the unshifted segment.
POINT DrawThickLine(AviFrameCursor* cursor, POINT from, int x1, int y1, int colour, int width) {
    const int dx = x1 - from.x, dy = y1 - from.y;
    if (dx == 0 && dy == 0)
        return from;
    width = std::clamp(width, 1, kMaxLineWidth);
    const int half = width / 2;
    const bool xMajor = std::abs(dy) <= std::abs(dx);
    POINT centre = from;
    for (int k = 0; k < width; ++k) {
        const int offset = half - k;
        // Shifting across the longer axis puts the segments on adjoining pixels.
        const int ox = xMajor ? 0 : offset, oy = xMajor ? offset : 0;
        const POINT end = DrawLineSegment(cursor, from.x + ox, from.y + oy, x1 + ox, y1 + oy, colour);
        if (offset == 0)
            centre = end;
    }
    return centre;
}

// Draws nothing; the result can be passed as `from` to DrawThickLine.
POINT MoveToPoint(AviFrameCursor*, POINT, int x, int y) { return POINT{x, y}; }
