/*
 * Moves, insets, measures and tests window rectangles and points, changing the caller's object in
 * place where it is passed by plain reference.
 */
#include "globe/geometry/WindowGeometry.h"

void OffsetPoint(POINT& p, std::int16_t dx, std::int16_t dy) {
    p.x += dx;
    p.y += dy;
}

void SetPoint(POINT& p, std::int16_t x, std::int16_t y) {
    p.x = x;
    p.y = y;
}

// Widening to 64 bits before adding keeps large coordinates from overflowing; -3 and 0 give -2.
POINT MidPoint(LONG x1, LONG y1, LONG x2, LONG y2) {
    return {static_cast<LONG>((static_cast<std::int64_t>(x1) + x2) >> 1),
            static_cast<LONG>((static_cast<std::int64_t>(y1) + y2) >> 1)};
}

std::int16_t RectWidth(RECT r) { return static_cast<std::int16_t>(r.right - r.left); }
std::int16_t RectHeight(RECT r) { return static_cast<std::int16_t>(r.bottom - r.top); }

void InsetRectangle(RECT& r, std::int16_t dx, std::int16_t dy) {
    r.left += dx;
    r.right -= dx;
    r.top += dy;
    r.bottom -= dy;
}

RECT& InsetRectBy(RECT& out, const RECT& in, int n) {
    // The new rectangle is built whole before it is assigned, so out and in may be the same
    // object.
    out = {in.left + n, in.top + n, in.right - n, in.bottom - n};
    return out;
}

void SetRectangle(RECT& r, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    r = {left, top, right, bottom};
}

bool PointInRectangle(const RECT& r, LONG x, LONG y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
