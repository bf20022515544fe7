// Row tables, row-block copies and pixel access on packed DIBs, logical colour indices,
// the display probe, and the small in-place effects (checkerboard, bevel bands).
//
// Pixel values: 8-bit DIBs give and take palette indices; 24-bit DIBs 0x00RRGGBB; other
// depths the 16-bit word at x. Coordinates through a LinePtrs count y from the top.
#pragma once

#include "imaging/DibTypes.h"

// Display bits per pixel once ProbeDisplay ran, -1 before (counted as "not 8").
extern int displayBitsPerPixel;
// 1 when the video library reports version 1.10.
extern int vfw110;
// Measures the display and the video library version once per run.
void ProbeDisplay();

// ---- Row tables and block copies.
// Fills table[0 .. biHeight-1] with the row starts, table[0] the top row. A depth other
// than 4, 8, 16 or 24 is reported; the rows are still laid out at the DIB's own stride.
void DIBLineStarts(const BITMAPINFOHEADER* lpbi, BYTE** table);
// A malloc'd row table (free it with FreeLinePtrs); null after a report when out of memory.
LinePtrs GetLinePtrs(const BITMAPINFOHEADER* lpbi);
void FreeLinePtrs(LinePtrs table);
// Reverses the n entries of a row table in place.
void FlipLineStarts(int n, BYTE** table);
// Swaps the contents of rows i and n-1-i; rowBytes is rounded up to 4.
void ReverseRowOrder(int rowBytes, int n, BYTE** table);
// Copies nBytes of nRows rows from (srcX, srcY) to (dstX, dstY), byte offsets, from the
// last row to the first. No clipping: the caller keeps both inside their pictures.
void CopyRowBlock(BYTE** dstRows, BYTE* const* srcRows, int srcX, int srcY, int nBytes, int nRows, int dstX, int dstY);
// Turns an 8-bit DIB upside down in place; other depths are left alone.
void FlipDib8(BITMAPINFOHEADER* lpbi);

// ---- Pixels.
int GetDIBPixel(const BITMAPINFOHEADER* lpbi, BYTE* const* rows, int x, int y);
void SetDIBPixel(const BITMAPINFOHEADER* lpbi, BYTE** rows, int x, int y, int value);
// The value to write for logical colour `index` (an application-palette index) into the
// DIB: for 8-bit DIBs the palette index of that colour through the lookup table (cached
// per index); for deeper DIBs the COLORREF of black 0, white 255, yellow 251, red 249 and
// green 47, other indices unchanged. Unchanged while the palette is not loaded.
int DibColourForIndex(const BITMAPINFOHEADER* lpbi, int index);

// ---- Effects.
// Every second pixel of an 8-bit DIB, alternating by row: 0xFF for sign > 0, 0 for < 0.
void FillDibCheckerboard(BITMAPINFOHEADER* lpbi, int sign);
// A 10-pixel shaded band around a rectangle (x, y from the top-left): darker above and
// to the left, lighter below and to the right; the inverse the other way round.
void BevelDibRect(BITMAPINFOHEADER* lpbi, int x, int y, int w, int h);
void BevelDibRectInverse(BITMAPINFOHEADER* lpbi, int x, int y, int w, int h);
// Rounds halves away from zero.
int RoundToNearest(float value);

namespace imaging {
// Forgets the logical colour cache (the palette changed).
void ResetColourIndexCache();
} // namespace imaging
