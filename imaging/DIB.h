// Pictures between their stored forms (.bmp files, "DIB" resources, image chunks) and
// the forms the program draws with: packed DIBs (HDIB) and device bitmaps (HBITMAP).
// Conversions to device bitmaps use the palette the caller passes, selected and
// realized only on 8-bit screens.
#pragma once

#include "imaging/DibTypes.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

// ---- Reading. Files are untrusted: a picture whose headers do not fit its data is
// refused with a report ("Error" box) and null; a file that cannot be opened or is cut
// short gives null without a report, and the caller decides.
HDIB DibFromFile(const char* path);
// One picture from the current position of an open file (a whole .bmp, or a "WBMP"
// chunk payload); at most `limit` bytes are read.
HDIB DibFromFilePtr(std::FILE* file);
HDIB DibFromFilePtrLimited(std::FILE* file, std::uint64_t limit);
// One picture from bytes in memory (with or without the 14-byte file header).
HDIB DibFromMemory(std::span<const BYTE> bytes);
// The header and colour table of the picture at the file's position, bits left unread.
HDIB ReadDibHeader(std::FILE* file);
// An uncompressed DIB unchanged; a compressed one decompressed (the old one freed).
HDIB DecompressDib(HDIB hdib);

// ---- Writing: 1 when the whole file was written. A failed write is reported and leaves
// no file behind (paths) or returns 0 (open files).
int DibToFile(const char* path, HDIB hdib);
int DibToFile(std::FILE* file, HDIB hdib);
// The .bmp bytes of a packed DIB: file header, info header, colour table, bits.
std::vector<BYTE> DibFileBytes(const BITMAPINFOHEADER* lpbi);
// Writes a packed DIB as a .bmp file; false with `error` set when it cannot.
bool WriteDibFile(const std::string& path, const BITMAPINFOHEADER* lpbi, std::string* error = nullptr);

// ---- Creating and copying.
// A new DIB with uninitialised bits and the 16 VGA colours repeated through its table.
HDIB CreateDib(int depth, int width, int height);
// A new DIB of the same depth holding the w x h rectangle at (x, y), y from the top.
HDIB CopyDibRect(HDIB hdib, int x, int y, int w, int h);
HDIB CopyDib(HDIB hdib);

// ---- Resources ("DIB" resources hold a complete .bmp file).
HBITMAP BitmapFromDibResource(HINSTANCE instance, int id, HPALETTE palette, UINT usage, int skipRows);
HBITMAP BitmapFromDibResourceData(HGLOBAL resource, HPALETTE palette, UINT usage, int skipRows);
// The resource as a new packed DIB, checked like a file; null when missing or damaged.
HDIB DibFromDibResource(HINSTANCE instance, LPCSTR name);

// ---- DIBs and bitmaps.
// A device bitmap of the DIB leaving out its top `skipRows` rows; null for a null DIB.
HBITMAP BitmapFromLockedDib(const BITMAPINFOHEADER* lpbi, HPALETTE palette, UINT usage, int skipRows);
HBITMAP BitmapFromDib(HDIB hdib, HPALETTE palette, UINT usage, int skipRows);
// A DIB of the bitmap at `depth` bits (0: the bitmap's own).
HDIB DibFromBitmap(HBITMAP hbitmap, DWORD compression, int depth, HPALETTE palette, UINT usage);
HPALETTE PaletteFromDib(const BITMAPINFOHEADER* lpbi);
int SetDibColorsFromPalette(HDIB hdib, HPALETTE palette, UINT usage);

// ---- Drawing.
void StretchDibOntoBitmap(HDC hdcRef, HBITMAP hbitmap, const BITMAPINFOHEADER* lpbi, int x, int y, int w, int h,
                          HPALETTE palette);
int StretchDibOntoDC(HDC hdc, int x, int y, int w, int h, HDIB hdib, HPALETTE palette, int srcX, int srcY, int srcW,
                     int srcH, DWORD rop, UINT usage);
void DibFastSlapUpOnTheScreen(const BITMAPINFOHEADER* lpbi);
HBITMAP CopyBitmap(HBITMAP hbitmap);
HBITMAP CopyBitmapRect(HBITMAP hbitmap, int x, int y, int w, int h);
int BltBitmapOntoBitmap(HBITMAP hbmDst, HBITMAP hbmSrc, int x, int y);
