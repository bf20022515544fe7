// Soft-edged pictures drawn through an 8-bit alpha mask, and anti-aliased caption text
// held as a 4-bit coverage mask, mixed with what lies under them. On 8-bit screens the
// mixture goes back to a palette index through the colour lookup table.
#pragma once

#include "imaging/DibTypes.h"

// Blends the picon through its mask over the blend bitmap into destBitmap at (x, y);
// rows 0 means the picon's full height. 0 when either DIB is missing or the mask is not
// 8-bit, else 1.
int Blend(HDIB picon, HDIB mask, HWND hwnd, HPALETTE palette, HBITMAP destBitmap, HBITMAP blendBitmap, int x, int y,
          int rows);
int checkMaskDepth(const BITMAPINFOHEADER* mask);
void BlendIn8Bit(HPALETTE palette, HBITMAP blendBitmap, HWND hwnd, const BITMAPINFOHEADER* picon,
                 const BITMAPINFOHEADER* mask, HBITMAP destBitmap, int x, int y, int rows);
void BlendIn24Bit(HPALETTE palette, HBITMAP blendBitmap, HWND hwnd, const BITMAPINFOHEADER* picon,
                  const BITMAPINFOHEADER* mask, HBITMAP destBitmap, int x, int y, int rows);

// Draws rows firstRow .. firstRow+rowCount-1 of the 4-bit text mask in `colour`
// (0x00RRGGBB) over the same rows of `background` (the destination's pixels: 8-bit on
// 8-bit screens, else 24-bit) into destBitmap at (x, y + firstRow). 1, or 0 after a report.
int DrawBlendedText(HDC hdc, int colour, const BITMAPINFOHEADER* textMask, HBITMAP destBitmap,
                    const BITMAPINFOHEADER* background, HPALETTE palette, int x, int y, int firstRow, int rowCount);
// The 4,096-byte mixing table of a text colour (palette index x 16 + level), cached.
const BYTE* GetTextBlendTable(HPALETTE palette, int colour);
void ReleaseTextBlendTable(int colour);
void FreeTextBlendTables();
