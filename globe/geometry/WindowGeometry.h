// Small helpers on window points and rectangles. Offsets and sizes are 16-bit values:
// window coordinates never leave that range.
#pragma once

#include "platform/types.h"

#include <cstdint>

void OffsetPoint(POINT& p, std::int16_t dx, std::int16_t dy);
void SetPoint(POINT& p, std::int16_t x, std::int16_t y);
// Halves by arithmetic shift, so odd negative sums round toward minus infinity.
POINT MidPoint(LONG x1, LONG y1, LONG x2, LONG y2);
std::int16_t RectWidth(RECT r);
std::int16_t RectHeight(RECT r);
void InsetRectangle(RECT& r, std::int16_t dx, std::int16_t dy);
RECT& InsetRectBy(RECT& out, const RECT& in, int n);
void SetRectangle(RECT& r, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
// Inside with the right and bottom edges excluded, as window rectangles are.
bool PointInRectangle(const RECT& r, LONG x, LONG y);
