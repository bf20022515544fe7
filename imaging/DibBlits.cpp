// DIBs onto bitmaps and device contexts, the occupied area of a bitmap, transparent
// copies and the resampling stretch blit.
#include "imaging/DibCopies.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/ScreenDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A device bitmap of the DIB compatible with `dc` (the screen or a real target: a memory
// DC alone would give the 1 x 1 monochrome bitmap it holds), made with the palette
// selected (and realized on an 8-bit display).
HBITMAP DeviceBitmapOf(HDC dc, const BITMAPINFOHEADER* lpbi, HPALETTE palette) {
    HPALETTE old = nullptr;
    if (palette) {
        old = SelectPalette(dc, palette, FALSE);
        if (displayBitsPerPixel == 8)
            RealizePalette(dc);
    }
    HBITMAP bitmap =
        CreateDIBitmap(dc, lpbi, CBM_INIT, DibBits(lpbi), reinterpret_cast<const BITMAPINFO*>(lpbi), DIB_RGB_COLORS);
    if (palette)
        SelectPalette(dc, old, FALSE);
    return bitmap;
}

} // namespace

void CopyDIBOntoBmp(int x, int y, HWND, HBITMAP dstBitmap, HPALETTE palette, const BITMAPINFOHEADER* lpbi) {
    if (!lpbi || !dstBitmap)
        return;
    ScreenDCLock screen;
    if (!screen.get()) {
        Error(3005, 0, "CopyDIBOntoBmp - returned NULL DC from screen.");
        return;
    }
    HDC mem = CreateCompatibleDC(screen.get());
    if (!mem) {
        Error(3005, 0, "CopyDIBOntoBmp - returned NULL compat DC.");
        return;
    }
    HBITMAP picture = DeviceBitmapOf(screen.get(), lpbi, palette);
    if (!picture) {
        Error(3005, 0, "CopyDIBOntoBmp - produced NULL for theNewBitmap.");
        DeleteDC(mem);
        return;
    }
    HDC dst = CreateCompatibleDC(screen.get());
    HGDIOBJ oldPicture = SelectObject(mem, picture);
    HGDIOBJ oldDst = SelectObject(dst, dstBitmap);
    HRGN clip = CreateRectRgn(x, y, x + lpbi->biWidth, y + lpbi->biHeight);
    SelectClipRgn(dst, clip);
    BitBlt(dst, x, y, lpbi->biWidth, lpbi->biHeight, mem, 0, 0, SRCCOPY);
    SelectClipRgn(dst, nullptr);
    DeleteObject(clip);
    SelectObject(dst, oldDst);
    SelectObject(mem, oldPicture);
    DeleteObject(picture);
    DeleteDC(dst);
    DeleteDC(mem);
}

void CopyDIBOntoDC(int x, int y, HDC hdc, HPALETTE palette, const BITMAPINFOHEADER* lpbi) {
    if (!lpbi || !hdc)
        return;
    const int w = lpbi->biWidth, h = lpbi->biHeight, d = lpbi->biBitCount;
    HDC mem = CreateCompatibleDC(hdc);
    if (!mem) {
        Error(3005, 0, "CopyDIBOntoDC - NULL compat DC. (%dx%dx%d)", w, h, d);
        return;
    }
    HBITMAP picture = DeviceBitmapOf(hdc, lpbi, palette);
    if (!picture) {
        Error(3005, 0, "CopyDIBOntoDC - NULL theNewBitmap (%dx%dx%d).", w, h, d);
        DeleteDC(mem);
        return;
    }
    HGDIOBJ old = SelectObject(mem, picture);
    BitBlt(hdc, x, y, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(picture);
    DeleteDC(mem);
}

int FindBitmapContentRect(HBITMAP hbitmap, int* outX, int* outY, int* outW, int* outH, COLORREF background) {
    BITMAP bm{};
    if (!hbitmap || !GetObject(hbitmap, sizeof bm, &bm))
        return 0;
    const int width = bm.bmWidth, height = bm.bmHeight;
    *outX = 0;
    *outY = 0;
    *outW = width;
    *outH = height;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return 0;
    HGDIOBJ old = SelectObject(dc, hbitmap);
    const int depth = bm.bmPlanes * bm.bmBitsPixel;
    // Colour reads of other depths drop the low bits of each channel.
    const COLORREF mask = (depth == 8 || depth == 24) ? 0xFFFFFF : 0xF8F8F8;
    background &= mask;
    auto content = [&](int x, int y) { return (GetPixel(dc, x, y) & mask) != background; };

    int left = width, right = -1, top = height, bottom = -1;
    for (int x = 0; x < width && left == width; ++x)
        for (int y = 0; y < height; ++y)
            if (content(x, y)) {
                left = x;
                break;
            }
    if (left < width) {
        for (int x = width - 1; x >= left && right < 0; --x)
            for (int y = 0; y < height; ++y)
                if (content(x, y)) {
                    right = x;
                    break;
                }
        for (int y = 0; y < height && top == height; ++y)
            for (int x = left; x <= right; ++x)
                if (content(x, y)) {
                    top = y;
                    break;
                }
        for (int y = height - 1; y >= top && bottom < 0; --y)
            for (int x = left; x <= right; ++x)
                if (content(x, y)) {
                    bottom = y;
                    break;
                }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    if (left == width)
        return 0; // background only: there is no content rectangle
    *outX = left;
    *outY = top;
    *outW = right - left + 1;
    *outH = bottom - top + 1;
    return 1;
}

void TransparentCopyDib(BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD key, int sourceKey) {
    if (!dst) {
        Error(3005, 0, "TransparentCopyDib - passed a NULL destn. DIB.");
        return;
    }
    if (!src)
        return;
    if (dst->biWidth != src->biWidth || dst->biHeight != src->biHeight) {
        Error(3005, 0, "TransparentCopyDib - passed DIB's of unequal dimensions.");
        return;
    }
    if (dst->biBitCount != 8 || src->biBitCount != 8)
        return;
    const RGBQUAD keyColour{static_cast<BYTE>(key), static_cast<BYTE>(key >> 8), static_cast<BYTE>(key >> 16), 0};
    const int srcColours = std::min(DibColourCount(src), 256), dstColours = std::min(DibColourCount(dst), 256);
    const BITMAPINFOHEADER* keyed = sourceKey ? src : dst;
    const int keyedColours = sourceKey ? srcColours : dstColours;
    bool isKey[256] = {};
    bool tablesEqual = srcColours == dstColours;
    BYTE remap[256];
    const BYTE* table = nullptr;
    for (int i = 0; i < 256; ++i) {
        isKey[i] = i < keyedColours && EqualRGB(DibColours(keyed)[i], keyColour);
        if (i < srcColours && i < dstColours && !EqualRGB(DibColours(src)[i], DibColours(dst)[i]))
            tablesEqual = false;
    }
    if (!tablesEqual)
        table = LoadedPalTable();
    for (int i = 0; i < 256; ++i) {
        remap[i] = static_cast<BYTE>(i);
        if (!tablesEqual && table && i < srcColours) {
            const RGBQUAD& c = DibColours(src)[i];
            remap[i] = table[PalTableIndex(c.rgbRed, c.rgbGreen, c.rgbBlue)];
        }
    }
    const std::size_t stride = DibStride(src->biWidth, 8);
    const BYTE* s = DibBits(src);
    BYTE* d = DibBits(dst);
    for (LONG y = 0; y < src->biHeight; ++y, s += stride, d += stride)
        for (LONG x = 0; x < src->biWidth; ++x) {
            const bool copy = sourceKey ? !isKey[s[x]] : isKey[d[x]];
            if (copy)
                d[x] = remap[s[x]];
        }
}

void TransparentCopyDibSourceKey(BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD key) {
    TransparentCopyDib(dst, src, key, 1);
}
void TransparentCopyDibDestKey(BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD key) {
    TransparentCopyDib(dst, src, key, 0);
}

namespace {

// Resampling with 16.16 source origins.
void Resample(std::int64_t fx0, std::int64_t fy0, int w, int h, std::int64_t stepX, std::int64_t stepY,
              const BITMAPINFOHEADER* srcLpbi, BYTE* const* srcRows, BITMAPINFOHEADER* dstLpbi, BYTE** dstRows) {
    const int depth = srcLpbi->biBitCount;
    const bool same = depth == dstLpbi->biBitCount;
    const int bytes = same && depth == 8 ? 1 : same && (depth == 15 || depth == 16) ? 2 : same && depth == 24 ? 3 : 0;
    for (int i = 0; i < h; ++i) {
        const int sy = static_cast<int>((fy0 + i * stepY) >> 16);
        const BYTE* s = srcRows[sy];
        BYTE* d = dstRows[i];
        std::int64_t fx = fx0;
        for (int j = 0; j < w; ++j, fx += stepX) {
            const int sx = static_cast<int>(fx >> 16);
            if (bytes)
                std::memcpy(d + bytes * j, s + bytes * sx, static_cast<std::size_t>(bytes));
            else
                SetDIBPixel(dstLpbi, dstRows, j, i, GetDIBPixel(srcLpbi, srcRows, sx, sy));
        }
    }
}

// The destination range [first, last) whose samples fall inside 0..size-1.
void ValidRange(std::int64_t origin, std::int64_t step, int count, int size, int& first, int& last) {
    first = 0;
    while (first < count && ((origin + first * step) >> 16) < 0)
        ++first;
    last = first;
    while (last < count && ((origin + last * step) >> 16) < size)
        ++last;
}

BOOL OwnStretch(HDC hdcDst, int xDst, int yDst, int wDst, int hDst, HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop, HPALETTE palette) {
    if (wDst <= 0 || hDst <= 0 || wSrc <= 0 || hSrc <= 0)
        return FALSE;
    const int depth = displayBitsPerPixel == 8 ? 8 : 24;
    const auto stepX = static_cast<std::int64_t>(static_cast<double>(wSrc) / wDst * 65536.0);
    const auto stepY = static_cast<std::int64_t>(static_cast<double>(hSrc) / hDst * 65536.0);

    HBITMAP placeholder = CreateCompatibleBitmap(hdcSrc, 1, 1);
    HBITMAP source = reinterpret_cast<HBITMAP>(SelectObject(hdcSrc, placeholder));
    HDIB srcDib = DibFromBitmap(source, BI_RGB, depth, palette, DIB_RGB_COLORS);
    BOOL result = FALSE;
    if (!srcDib) {
        Error(3005, 0, "QOR_StretchBlt could not create DIB");
    } else {
        DibLock src(srcDib);
        // Only the part of the destination whose samples lie on the source is drawn.
        int j0, j1, i0, i1;
        ValidRange(static_cast<std::int64_t>(xSrc) << 16, stepX, wDst, src->biWidth, j0, j1);
        ValidRange(static_cast<std::int64_t>(ySrc) << 16, stepY, hDst, src->biHeight, i0, i1);
        HDIB dstDib = (j1 > j0 && i1 > i0) ? CreateDib(depth, j1 - j0, i1 - i0) : nullptr;
        if (dstDib) {
            DibLock dst(dstDib);
            if (depth == 8)
                std::memcpy(DibColours(dst.get()), DibColours(src.get()),
                            4 * static_cast<std::size_t>(std::min(DibColourCount(src.get()), 256)));
            LinePtrs srcRows = GetLinePtrs(src.get());
            LinePtrs dstRows = GetLinePtrs(dst.get());
            if (srcRows && dstRows)
                Resample((static_cast<std::int64_t>(xSrc) << 16) + j0 * stepX,
                         (static_cast<std::int64_t>(ySrc) << 16) + i0 * stepY, j1 - j0, i1 - i0, stepX, stepY,
                         src.get(), srcRows, dst.get(), dstRows);
            FreeLinePtrs(srcRows);
            FreeLinePtrs(dstRows);
            HBITMAP picture = BitmapFromLockedDib(dst.get(), palette, DIB_RGB_COLORS, 0);
            HDC mem = CreateCompatibleDC(hdcDst);
            if (picture && mem) {
                HGDIOBJ old = SelectObject(mem, picture);
                result = BitBlt(hdcDst, xDst + j0, yDst + i0, j1 - j0, i1 - i0, mem, 0, 0, rop);
                SelectObject(mem, old);
            }
            if (mem)
                DeleteDC(mem);
            if (picture)
                DeleteObject(picture);
        }
        if (dstDib)
            GlobalFree(dstDib);
    }
    if (srcDib)
        GlobalFree(srcDib);
    SelectObject(hdcSrc, source);
    if (placeholder)
        DeleteObject(placeholder);
    return result;
}

} // namespace

void StretchToDib(int srcX, int srcY, int w, int h, int stepX, int stepY, const BITMAPINFOHEADER* srcLpbi,
                  BYTE* const* srcRows, BITMAPINFOHEADER* dstLpbi, BYTE** dstRows) {
    Resample(static_cast<std::int64_t>(srcX) << 16, static_cast<std::int64_t>(srcY) << 16, w, h, stepX, stepY, srcLpbi,
             srcRows, dstLpbi, dstRows);
}

BOOL QOR_StretchBlt(HDC hdcDst, int xDst, int yDst, int wDst, int hDst, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                    int hSrc, DWORD rop, HPALETTE palette) {
    HPALETTE oldDst = nullptr, oldSrc = nullptr;
    const bool palettes = displayBitsPerPixel == 8 && palette;
    if (palettes) {
        oldDst = SelectPalette(hdcDst, palette, FALSE);
        oldSrc = SelectPalette(hdcSrc, palette, FALSE);
    }
    BOOL result;
    if (!imaging::OwnStretch())
        result = StretchBlt(hdcDst, xDst, yDst, wDst, hDst, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
    else if (wDst == wSrc && hDst == hSrc)
        result = BitBlt(hdcDst, xDst, yDst, wDst, hDst, hdcSrc, xSrc, ySrc, rop);
    else
        result = OwnStretch(hdcDst, xDst, yDst, wDst, hDst, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, palette);
    if (palettes && oldDst && oldSrc) {
        SelectPalette(hdcDst, oldDst, FALSE);
        SelectPalette(hdcSrc, oldSrc, FALSE);
    }
    return result;
}
