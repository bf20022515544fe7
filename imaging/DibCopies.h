// Picture operations the screens compose with: part copies of 8-bit DIBs, copies
// through clip regions, DIBs onto bitmaps and DCs, colour tables and their translation,
// frames into DIBs, grey shading, the occupied area of a bitmap, transparent copies and
// the stretch blit that resamples through DIBs. 8-bit pictures carry the application
// palette unless stated.
#pragma once

#include "imaging/AviFrames.h"
#include "imaging/DibTypes.h"

// ---- Part copies: one malloc'd packed DIB (not an HDIB), freed with FreeDIBCopy.
// The pixels left..right-1, top..bottom-1 of an 8-bit DIB with 256 colours. An empty
// rectangle gives null; one that does not lie on the source is reported.
BITMAPINFOHEADER* CreatePartDIBCopy(const BITMAPINFOHEADER* lpbi, int left, int top, int right, int bottom);
BITMAPINFOHEADER* DIBRectLineStartsFromDibFile(const char* path, int left, int top, int right, int bottom);
void FreeDIBCopy(BITMAPINFOHEADER* copy);

// ---- Through regions and onto bitmaps.
// The bitmap 1:1 onto the window's client area over the main window's 640 x 480,
// clipped to the region; the restore variants do nothing without a region.
void CopyBmpRegionOntoWindow(HRGN region, HWND hwnd, HBITMAP hbitmap);
void RestoreRegionOnWindow(HRGN region, HWND hwnd, HBITMAP hbitmap);
// The region's box restored on the bitmap from the same rectangle of a .bmp file, then
// copied onto the window.
void RestoreRegionFromBackgroundFile(HRGN region, HWND hwnd, HBITMAP hbitmap, HPALETTE palette, const char* path);
// The source bitmap onto the destination at the region's box, clipped to the region.
void CopyBmpRegionOntoBmp(HRGN region, HWND hwnd, HBITMAP srcBitmap, HBITMAP dstBitmap);
void CopyDIBOntoBmp(int x, int y, HWND hwnd, HBITMAP dstBitmap, HPALETTE palette, const BITMAPINFOHEADER* lpbi);
void CopyDIBOntoDC(int x, int y, HDC hdc, HPALETTE palette, const BITMAPINFOHEADER* lpbi);
void ClearRegionOfBackgroundFromDIBFile(HRGN region, HWND hwnd, HBITMAP dstBitmap, HPALETTE palette, const char* path);

// ---- Colour tables (colour-table order 0x00RRGGBB, the fourth byte ignored).
int EqualRGB(const RGBQUAD& a, const RGBQUAD& b);
int EqualColourTables(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b);
// Copies b's colour table into a; both must have the same colour count.
void CopyDIBColorTable(BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b);
// The DIB's colours as malloc'd 4-byte records red, green, blue, unset.
BYTE* BuildPaletteEntryOfDIBColorTable(const BITMAPINFOHEADER* lpbi);
// malloc'd: for each colour of the DIB the nearest entry of `palTable` (256 records).
BYTE* BuildDIBColorTranslationTable(const BITMAPINFOHEADER* lpbi, const BYTE* palTable);
void TranslateDIBPixels(BITMAPINFOHEADER* lpbi, const BYTE* clut);
// Mixes two 8-bit pictures in a checkerboard: half of dst's pixels become clut A of the
// source, the other half clut B (bytes 256..511) of the destination.
void RemapRowsCheckerboard(BYTE* const* srcRows, BYTE** dstRows, const BYTE* clut, int width, int nRows);
// Gives the target the master's colour table, keeping its picture.
void ConvertDIBColors(const BITMAPINFOHEADER* master, BITMAPINFOHEADER* target);

// ---- Frames, greys and shading.
void CopyPAVIOntoDIB(AviFrameCursor* cursor, BITMAPINFOHEADER* lpbi, int x, int y);
int FillGreysAndPaletteFromDib(int unused, BYTE* greyTable, BYTE* colourCopy, const BITMAPINFOHEADER* lpbi);
int ShadeFactorAt(const RECT& rect, int x, int y);
struct ShadeRecord {
    RECT pixels;
    RECT factors;
};
void ShadeDIBRects(int unused, BITMAPINFOHEADER* lpbi, int n, const ShadeRecord* records);
void ShadeDIBRect(int unused, BITMAPINFOHEADER* lpbi, const RECT& rect);
void ShadeDIBRectList(int unused, BITMAPINFOHEADER* lpbi, int n, const RECT* rects);
void ShadeDIBRectByRect(int unused, BITMAPINFOHEADER* lpbi, const RECT& pixelRect, const RECT& factorRect);
BITMAPINFOHEADER* MakeGreyDib24(const BITMAPINFOHEADER* lpbi, const BYTE* greyTable);

// ---- Bitmaps.
// The bounding box of the pixels that differ from `background`; 0 (and the whole
// bitmap as the box) when there is no bitmap or every pixel is background.
int FindBitmapContentRect(HBITMAP hbitmap, int* outX, int* outY, int* outW, int* outH, COLORREF background);
// Copies an 8-bit DIB onto one of equal size leaving out key-coloured pixels: of the
// source (sourceKey 1) or writing only where the destination has the key (0).
void TransparentCopyDib(BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD key, int sourceKey);
void TransparentCopyDibSourceKey(BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD key);
void TransparentCopyDibDestKey(BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD key);
// StretchBlt with the palette selected on 8-bit displays, resampling through DIBs when
// the own-stretch switch is on. The source rectangle is clipped to the source bitmap.
BOOL QOR_StretchBlt(HDC hdcDst, int xDst, int yDst, int wDst, int hDst, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                    int hSrc, DWORD rop, HPALETTE palette);
// Nearest-pixel resampling into the whole w x h destination (16.16 steps).
void StretchToDib(int srcX, int srcY, int w, int h, int stepX, int stepY, const BITMAPINFOHEADER* srcLpbi,
                  BYTE* const* srcRows, BITMAPINFOHEADER* dstLpbi, BYTE** dstRows);
