// Bringing a new picture (a device bitmap) onto a device context in steps: a
// pseudo-random dissolve in square blocks, and staged fades that replace a growing share
// of the old picture's pixels with the new one's. Each returns 1, or 0 when an argument
// is null or a context, bitmap or buffer cannot be made (nothing is reported).
#pragma once

#include "platform/win.h"

#include <cstdint>

// Copies the bitmap onto (0, 0) of the DC in blocks of 2^shift pixels, in the order a
// maximal-length shift register walks the block grid.
int DissolveBlt(HDC hdc, HBITMAP hbitmap, int shift);
// Fades from oldBitmap (null: the DC's current contents) to newBitmap in five stages;
// StagedFadeBlt4 in four. Both pictures have the same size and depth.
int StagedFadeBlt(HDC hdc, HBITMAP newBitmap, HBITMAP oldBitmap);
int StagedFadeBlt4(HDC hdc, HBITMAP newBitmap, HBITMAP oldBitmap);
// out = old ^ ((old ^ new) & mask) over `rows` rows of `groups` 4-byte groups, masks[0]
// and masks[1] taken alternately from the start of each row, then (oddWord set) one
// 16-bit word with the low half of the next mask.
void MergeRowsMasked(const BYTE* oldBits, const BYTE* newBits, BYTE* out, int groups, int oddWord, int rows,
                     const std::uint32_t* masks);
// A new bitmap compatible with the DC holding its area (0, 0)-(w, h); null when it
// cannot be made.
HBITMAP CaptureDCBitmap(HDC hdc, int w, int h);

namespace imaging {
// The feedback mask of an n-bit maximal-length shift register (2 <= n <= 32), 0 otherwise.
std::uint32_t DissolveMask(int n);
} // namespace imaging

// A 1-pixel outline of the rectangle (left, top)-(right, bottom) in the colour, not filled.
void DrawRectOutline(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// Animates a black rectangle with a four-line shadow growing from `from` to `to` over the
// target's area (x, y, w, h), in |steps| steps of `ms` milliseconds each, and puts the area
// back as it was. Rectangles are relative to (x, y). 0 when a context or bitmap cannot be
// made (the area is left alone).
int ExpandRectangle(HWND target, int x, int y, int w, int h, RECT from, RECT to, int steps, int ms);
