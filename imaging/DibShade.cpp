// Frames copied into DIBs, grey tables and grey shading of rectangles.
#include "imaging/DibCopies.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/DibRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// x and y count from the destination's top left corner. The frame must fit as a whole, for nothing
// is clipped. Colour indices are copied as they stand, so the two DIBs need matching colour tables
// to look alike; any depth but 8 on either side ends the call without a report.
void CopyPAVIOntoDIB(AviFrameCursor* cursor, BITMAPINFOHEADER* lpbi, int x, int y) {
    if (!cursor) {
        Error(3005, 0, "CopyPAVIOntoDIB - passed NULL pavi.");
        return;
    }
    if (!lpbi) {
        Error(3005, 0, "CopyPAVIOntoDIB - passed NULL lpbi.");
        return;
    }
    if (x < 0 || y < 0 || x > lpbi->biWidth || y > lpbi->biHeight) {
        Error(3005, 0, "CopyPAVIOntoDIB - passed POINT off the destn DIB.");
        return;
    }
    const BITMAPINFOHEADER* f = cursor->frame;
    if (!f || f->biWidth == 0 || f->biHeight == 0) {
        Error(3005, 1, "CopyPAVIOntoDIB - passed PAVI with width or height == 0.");
        return;
    }
    if (x + f->biWidth > lpbi->biWidth || y + f->biHeight > lpbi->biHeight) {
        Error(3005, 0, "CopyPAVIOntoDIB - passed PAVI of pt. and width and height s.t. does not fit on DIB.");
        return;
    }
    if (f->biBitCount != 8 || lpbi->biBitCount != 8)
        return;
    LinePtrs dst = GetLinePtrs(lpbi);
    if (!dst)
        return;
    // The frame's rows are read through a table of their own, top first, so that the
    // cursor's row table is left as it was.
    const std::size_t stride = DibStride(f->biWidth, 8);
    const BYTE* bottom = DibBits(f);
    // Row r from the top lies at biHeight - 1 - r in memory: in a frame of 3 rows, r = 0 reads
    // stored row 2.
    for (LONG r = 0; r < f->biHeight; ++r)
        std::memcpy(dst[y + r] + x, bottom + stride * static_cast<std::size_t>(f->biHeight - 1 - r),
                    static_cast<std::size_t>(f->biWidth));
    FreeLinePtrs(dst);
}

// Either output may be null. A given greyTable needs room for 256 bytes, colourCopy for 1024, of
// which each fourth byte is left untouched. The result is the number of entries filled, 0 when the
// DIB has no colour table.
int FillGreysAndPaletteFromDib(int, BYTE* greyTable, BYTE* colourCopy, const BITMAPINFOHEADER* lpbi) {
    if (!lpbi) {
        Error(3005, 0, "FillGreysAndPaletteFromDib passed NULL lpbi.");
        return 0;
    }
    int n = DibColourCount(lpbi);
    if (n > 256 || (n < 10 && n != 0))
        Error(3005, 1, "FillGreysAndPaletteFromDib -found faulty no. of colors in 16/24 bit.");
    n = std::min(n, 256);
    const BYTE* table = LoadedPalTable();
    for (int g = 0; g < n; ++g) {
        // Level 100 looks up entry 24576 + 800 + 12 = 25388 of the colour table; with no table
        // loaded the level itself serves as the index.
        if (greyTable)
            greyTable[g] = table ? table[PalTableIndex(g, g, g)] : static_cast<BYTE>(g);
        if (colourCopy) {
            const RGBQUAD& c = DibColours(lpbi)[g];
            colourCopy[4 * g] = c.rgbRed;
            colourCopy[4 * g + 1] = c.rgbGreen;
            colourCopy[4 * g + 2] = c.rgbBlue;
        }
    }
    return n;
}

// The result is a multiplier in 256ths, chosen by the distance to the nearest edge: 254 on the
// edge hardly darkens, 85 from 5 pixels inwards leaves about a third. In a rectangle from 0,0 to
// 100,100 the point 3,20 has distance 3 and gets 210.
int ShadeFactorAt(const RECT& rect, int x, int y) {
    const int d = std::min(
        {std::abs(x - rect.left), std::abs(x - rect.right), std::abs(y - rect.top), std::abs(y - rect.bottom)});
    static constexpr int kFactors[] = {254, 245, 230, 210, 160};
    return d < 5 ? kFactors[d] : 85;
}

namespace {

// `pixels` says what is repainted, `factors` where the fade is measured from. The result
// overwrites its own input, so shading the same pixel again darkens it further.
void ShadeOne(BITMAPINFOHEADER* lpbi, BYTE** rows, const BYTE* greys, const BYTE* colours, int n, const RECT& pixels,
              const RECT& factors) {
    const int left = std::max<int>(pixels.left, 0), top = std::max<int>(pixels.top, 0);
    // Right and bottom edges are shaded too, hence the limit of width - 1 and height - 1.
    const int right = std::min<int>(pixels.right, lpbi->biWidth - 1),
              bottom = std::min<int>(pixels.bottom, lpbi->biHeight - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const int c = GetDIBPixel(lpbi, rows, x, y);
            // Only the first n colours were filled in, so an index past them keeps its pixel.
            if (c >= n)
                continue;
            const int brightness = (colours[4 * c] + colours[4 * c + 1] + colours[4 * c + 2]) / 3;
            // Colour 200,100,60 has brightness 120; with factor 85 that is 10200 >> 8 = 39.
            const int level = ShadeFactorAt(factors, x, y) * brightness >> 8;
            // With a 16-colour table level 39 has no grey of its own and takes the last one,
            // greys[15].
            SetDIBPixel(lpbi, rows, x, y, greys[level < n ? level : n - 1]);
        }
}

// The tables and row pointers are made once and serve every rectangle that `each` hands to the
// callback; they are gone when this returns, so the callback must not be kept.
template <typename Each> void Shade(BITMAPINFOHEADER* lpbi, Each each) {
    if (!lpbi || lpbi->biBitCount != 8)
        return;
    BYTE greys[256] = {};
    BYTE colours[256 * 4] = {};
    const int n = FillGreysAndPaletteFromDib(0, greys, colours, lpbi);
    if (n == 0)
        return;
    LinePtrs rows = GetLinePtrs(lpbi);
    if (!rows)
        return;
    each([&](const RECT& pixels, const RECT& factors) { ShadeOne(lpbi, rows, greys, colours, n, pixels, factors); });
    FreeLinePtrs(rows);
}

} // namespace

void ShadeDIBRects(int, BITMAPINFOHEADER* lpbi, int n, const ShadeRecord* records) {
    Shade(lpbi, [&](auto shade) {
        for (int i = 0; i < n; ++i)
            shade(records[i].pixels, records[i].factors);
    });
}

void ShadeDIBRect(int, BITMAPINFOHEADER* lpbi, const RECT& rect) {
    Shade(lpbi, [&](auto shade) { shade(rect, rect); });
}

void ShadeDIBRectList(int, BITMAPINFOHEADER* lpbi, int n, const RECT* rects) {
    Shade(lpbi, [&](auto shade) {
        for (int i = 0; i < n; ++i)
            shade(rects[i], rects[i]);
    });
}

// Lets part of a larger rectangle be shaded with the fade of the whole.
void ShadeDIBRectByRect(int, BITMAPINFOHEADER* lpbi, const RECT& pixelRect, const RECT& factorRect) {
    Shade(lpbi, [&](auto shade) { shade(pixelRect, factorRect); });
}

// The block comes from calloc, so the caller releases it with free, not GlobalFree. greyTable is
// indexed by source pixel and must cover every index that occurs.
BITMAPINFOHEADER* MakeGreyDib24(const BITMAPINFOHEADER* lpbi, const BYTE* greyTable) {
    if (!lpbi || !greyTable || lpbi->biBitCount != 8)
        return nullptr;
    const std::size_t stride = DibStride(lpbi->biWidth, 24);
    auto* grey = static_cast<BITMAPINFOHEADER*>(std::calloc(kDibHeaderSize + stride * lpbi->biHeight, 1));
    if (!grey) {
        Error(3005, 1, "Can't make 24 bit grey equivalent DIB");
        return nullptr;
    }
    *grey = *lpbi;
    grey->biSize = kDibHeaderSize;
    grey->biBitCount = 24;
    // Must be cleared before DibBits(grey) is called: a copied count of 256 would put the bits
    // 1024 bytes further on, beyond the space allotted for them.
    grey->biClrUsed = 0;
    grey->biClrImportant = 0;
    grey->biSizeImage = static_cast<DWORD>(stride * lpbi->biHeight);
    const std::size_t srcStride = DibStride(lpbi->biWidth, 8);
    const BYTE* s = DibBits(lpbi);
    BYTE* d = DibBits(grey);
    for (LONG y = 0; y < lpbi->biHeight; ++y, s += srcStride, d += stride)
        for (LONG x = 0; x < lpbi->biWidth; ++x)
            std::memset(d + 3 * x, greyTable[s[x]], 3);
    return grey;
}
