/*
 * Mixes pictures and text onto bitmaps through alpha masks. Blend checks the mask and picks the
 * 8-bit or 24-bit path by screen depth; each path reads the blend bitmap as background, mixes the
 * picon over a copy and blits that copy onto the destination bitmap, so the blend bitmap keeps its
 * pixels. DrawBlendedText clamps the requested rows, builds a strip of background and text in a
 * work DIB and draws it in place. On 8-bit screens mixed colours become palette indices through
 * the table from LoadedPalTable. Text tables and products are cached in file-level globals until
 * FreeTextBlendTables.
 */
#include "imaging/BLEND.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/ScreenDC.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kSource = "BLEND";

// One cached table per text colour, indexed by background index * 16 + mask level. The bytes sit
// behind a pointer, so addresses handed out survive growth of the vector.
struct TextTable {
    int colour;
    std::unique_ptr<BYTE[]> table; // 4,096 bytes
};
std::vector<TextTable> gTextTables;
std::unique_ptr<std::uint16_t[]> gProducts; // v x k for v 0..255, k 0..15

const std::uint16_t* Products() {
    if (!gProducts) {
        gProducts = std::make_unique<std::uint16_t[]>(256 * 16);
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 16; ++k)
                gProducts[v * 16 + k] = static_cast<std::uint16_t>(v * k);
    }
    return gProducts.get();
}

bool SameRgb(int a, int b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// The weights sum to 255 but the shift divides by 256: p 200, u 100, a 128 gives 38,300 >> 8 =
// 149, and two equal inputs of 200 give 199. Callers therefore copy nearly opaque pixels and skip
// nearly clear ones instead of mixing them.
int Mix(int p, int u, int a) { return (p * a + u * (255 - a)) >> 8; }

} // namespace

int checkMaskDepth(const BITMAPINFOHEADER* mask) {
    if (!mask) {
        Error(3005, 1, "checkMaskDepth found a null mask lpbi.");
        return 0;
    }
    if (mask->biBitCount != 8) {
        Error(3005, 1, "checkMaskDepth found a mask with non-8bit depth.");
        return 0;
    }
    return 1;
}

int Blend(HDIB picon, HDIB mask, HWND hwnd, HPALETTE palette, HBITMAP destBitmap, HBITMAP blendBitmap, int x, int y,
          int rows) {
    if (!picon || !mask)
        return 0;
    DibLock p(picon);
    DibLock m(mask);
    if (!checkMaskDepth(m.get()))
        return 0;
    if (imaging::ScreenBitsPerPixel() == 8)
        BlendIn8Bit(palette, blendBitmap, hwnd, p.get(), m.get(), destBitmap, x, y, rows);
    else
        BlendIn24Bit(palette, blendBitmap, hwnd, p.get(), m.get(), destBitmap, x, y, rows);
    // 1 means a path was chosen; both paths return nothing, so a failure inside them does not show
    // here.
    return 1;
}

namespace {

// The argument checks both blend paths share; false after a fatal report.
bool CheckBlendArguments(const char* who, HPALETTE palette, HBITMAP blendBitmap, HWND hwnd, HBITMAP destBitmap,
                         const BITMAPINFOHEADER* picon) {
    // The first missing argument is reported and ends the check. The mask is not among them: Blend
    // has tested it with checkMaskDepth, and a direct caller must do the same.
    if (!palette)
        Error(3005, 0, "%s passed a NULL palette.", who);
    else if (!blendBitmap)
        Error(3005, 0, "%s passed a NULL blend bitmap.", who);
    else if (!hwnd)
        Error(3005, 0, "%s passed a NULL blend hwnd.", who);
    else if (!destBitmap)
        Error(3005, 0, "%s passed a NULL blend background bitmap.", who);
    else if (!picon)
        Error(3005, 0, "BlendIn24Bit passed a NULL picon lpbi.");
    else
        return true;
    return false;
}

// Copies a w x h bitmap made from `pixels` into destBitmap at (x, y).
void PutOntoBitmap(HBITMAP destBitmap, HBITMAP picture, int x, int y, int w, int h) {
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    // GDI allows a bitmap in one DC at a time, so destBitmap must not be selected elsewhere when
    // this is called.
    HGDIOBJ oldSrc = SelectObject(src, picture);
    HGDIOBJ oldDst = SelectObject(dst, destBitmap);
    BitBlt(dst, x, y, w, h, src, 0, 0, SRCCOPY);
    // Both bitmaps leave the DCs first; BlendIn8Bit and BlendIn24Bit delete `picture` right after
    // this call, which fails while it is selected.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
}

} // namespace

void BlendIn8Bit(HPALETTE palette, HBITMAP blendBitmap, HWND hwnd, const BITMAPINFOHEADER* picon,
                 const BITMAPINFOHEADER* mask, HBITMAP destBitmap, int x, int y, int rows) {
    if (!CheckBlendArguments("BlendIn8Bit", palette, blendBitmap, hwnd, destBitmap, picon))
        return;
    if (picon->biBitCount != 8) {
        Error(3005, 1, "BlendIn8Bit passed a non8bit picon. Only 8to8bit blend supported.");
        return;
    }
    PALETTEENTRY system[256] = {};
    {
        ScreenDCLock screen;
        HPALETTE old = SelectPalette(screen.get(), palette, FALSE);
        // Realizing comes before the read so that `system` reflects this palette's mapping; the
        // blend bitmap's bytes are looked up in it as background colours.
        RealizePalette(screen.get());
        GetSystemPaletteEntries(screen.get(), 0, 256, system);
        SelectPalette(screen.get(), old, FALSE);
    }
    BITMAP bm{};
    if (!GetObject(blendBitmap, sizeof bm, &bm) || bm.bmBitsPixel != 8)
        return;
    const int w = std::min<int>({picon->biWidth, mask->biWidth, bm.bmWidth});
    const int h = std::min<int>({picon->biHeight, mask->biHeight, bm.bmHeight});
    if (w <= 0 || h <= 0)
        return;
    std::vector<BYTE> buffer(static_cast<std::size_t>(bm.bmWidthBytes) * bm.bmHeight);
    if (GetBitmapBits(blendBitmap, static_cast<LONG>(buffer.size()), buffer.data()) == 0)
        return;
    const BYTE* table = LoadedPalTable();
    if (!table)
        return;
    const RGBQUAD* colours = DibColours(picon);
    const int piconColours = std::min(DibColourCount(picon), 256);
    // Maps each picon colour once, so opaque pixels need no table lookup by colour in the loop.
    // Indices past the colour table stay 0.
    BYTE piconIndex[256] = {};
    for (int i = 0; i < piconColours; ++i)
        piconIndex[i] = table[PalTableIndex(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue)];

    const std::size_t piconStride = DibStride(picon->biWidth, 8), maskStride = DibStride(mask->biWidth, 8);
    for (int i = 0; i < h; ++i) { // i counts memory rows of the picon, bottom first
        const BYTE* pr = DibBits(picon) + piconStride * i;
        const BYTE* mr = DibBits(mask) + maskStride * i;
        // The bitmap's rows run from the top while the DIB's run from the bottom. The expression
        // comes to h - 1 - i: with h = 40, i = 0 writes row 39 and i = 39 writes row 0.
        BYTE* br =
            buffer.data() + static_cast<std::size_t>(bm.bmWidthBytes) * (bm.bmHeight - 1 - i - (bm.bmHeight - h));
        for (int j = 0; j < w; ++j) {
            const int a = mr[j];
            // The bitmap keeps its byte for mask values up to 7, the picon replaces it from 250,
            // and 8 to 249 are mixed.
            if (a <= 7)
                continue;
            const int pi = pr[j];
            if (a >= 250) {
                br[j] = piconIndex[pi];
                continue;
            }
            const RGBQUAD& pc = colours[pi < piconColours ? pi : 0];
            const PALETTEENTRY& uc = system[br[j]];
            br[j] = table[PalTableIndex(Mix(pc.rgbRed, uc.peRed, a), Mix(pc.rgbGreen, uc.peGreen, a),
                                        Mix(pc.rgbBlue, uc.peBlue, a))];
        }
    }
    ScreenDCLock screen;
    HBITMAP picture = CreateCompatibleBitmap(screen.get(), bm.bmWidth, bm.bmHeight);
    if (!picture)
        return;
    // Raw bytes are copied without conversion, so the screen must really be 8 bits deep; Blend
    // takes this path only then.
    SetBitmapBits(picture, static_cast<DWORD>(buffer.size()), buffer.data());
    PutOntoBitmap(destBitmap, picture, x, y, w, rows > 0 ? std::min(rows, h) : h);
    DeleteObject(picture);
}

void BlendIn24Bit(HPALETTE palette, HBITMAP blendBitmap, HWND hwnd, const BITMAPINFOHEADER* picon,
                  const BITMAPINFOHEADER* mask, HBITMAP destBitmap, int x, int y, int rows) {
    if (!CheckBlendArguments("BlendIn24Bit", palette, blendBitmap, hwnd, destBitmap, picon))
        return;
    if (picon->biBitCount != 8 && picon->biBitCount != 24)
        return;
    HDIB under = DibFromBitmap(blendBitmap, BI_RGB, 24, palette, DIB_RGB_COLORS);
    if (!under)
        return;
    {
        DibLock u(under);
        const int w = std::min<int>({picon->biWidth, mask->biWidth, u->biWidth});
        const int h = std::min<int>({picon->biHeight, mask->biHeight, u->biHeight});
        LinePtrs pr = GetLinePtrs(picon), mr = GetLinePtrs(mask), ur = GetLinePtrs(u.get());
        const int piconColours = std::min(DibColourCount(picon), 256);
        const RGBQUAD* colours = DibColours(picon);
        if (pr && mr && ur)
            for (int yy = 0; yy < h; ++yy) {
                // Rows from the top of each picture; the pictures share their top-left corner.
                const BYTE* p = pr[yy];
                const BYTE* m = mr[yy];
                BYTE* d = ur[yy];
                for (int j = 0; j < w; ++j, d += 3) {
                    const int a = m[j];
                    // The bounds sit one lower than in BlendIn8Bit: up to 6 is skipped, and from
                    // 249 the picon is copied.
                    if (a <= 6)
                        continue;
                    BYTE px[3];
                    if (picon->biBitCount == 8) {
                        const RGBQUAD& c = colours[p[j] < piconColours ? p[j] : 0];
                        px[0] = c.rgbBlue;
                        px[1] = c.rgbGreen;
                        px[2] = c.rgbRed;
                    } else {
                        px[0] = p[3 * j];
                        px[1] = p[3 * j + 1];
                        px[2] = p[3 * j + 2];
                    }
                    for (int c = 0; c < 3; ++c)
                        d[c] = static_cast<BYTE>(a >= 249 ? px[c] : Mix(px[c], d[c], a));
                }
            }
        FreeLinePtrs(pr);
        FreeLinePtrs(mr);
        FreeLinePtrs(ur);
        ScreenDCLock screen;
        HBITMAP picture = CreateCompatibleBitmap(screen.get(), u->biWidth, u->biHeight);
        if (picture) {
            SetDIBits(screen.get(), picture, 0, static_cast<UINT>(u->biHeight), DibBits(u.get()),
                      reinterpret_cast<const BITMAPINFO*>(u.get()), DIB_RGB_COLORS);
            // The copy covers the full width of the blend bitmap, not just the overlap with the
            // picon, so unmixed background around the picon is carried along. BlendIn8Bit copies
            // only the overlap.
            PutOntoBitmap(destBitmap, picture, x, y, u->biWidth,
                          rows > 0 ? std::min<int>(rows, u->biHeight) : u->biHeight);
            DeleteObject(picture);
        }
    }
    GlobalFree(under);
}

// Tables are found by colour alone and the palette is read only when one is built, so a table made
// with one palette is served until it is released, whatever palette is passed later. A failure
// returns null and caches nothing, so the next call tries again.
const BYTE* GetTextBlendTable(HPALETTE palette, int colour) {
    for (const TextTable& t : gTextTables)
        if (SameRgb(t.colour, colour))
            return t.table.get();
    PALETTEENTRY entries[256] = {};
    if (!palette || GetPaletteEntries(palette, 0, 256, entries) == 0)
        return nullptr;
    const BYTE* lookup = LoadedPalTable();
    if (!lookup)
        return nullptr;
    auto table = std::make_unique<BYTE[]>(4096);
    const int tr = (colour >> 16) & 0xFF, tg = (colour >> 8) & 0xFF, tb = colour & 0xFF;
    for (int p = 0; p < 256; ++p)
        for (int j = 0; j < 16; ++j) {
            // Level j weighs the text against the background in fifteenths, then the sum is
            // divided by 16: text 200 over 40 at level 8 gives (1,600 + 280) >> 4 = 117.
            const int r = (j * tr + (15 - j) * entries[p].peRed) >> 4;
            const int g = (j * tg + (15 - j) * entries[p].peGreen) >> 4;
            const int b = (j * tb + (15 - j) * entries[p].peBlue) >> 4;
            table[p * 16 + j] = lookup[PalTableIndex(r, g, b)];
        }
    gTextTables.push_back(TextTable{colour, std::move(table)});
    return gTextTables.back().table.get();
}

void ReleaseTextBlendTable(int colour) {
    auto it = std::find_if(gTextTables.begin(), gTextTables.end(),
                           [&](const TextTable& t) { return SameRgb(t.colour, colour); });
    if (it == gTextTables.end()) {
        ErrorReport(kSource, 412, "Couldn't find rgb value (%d,%d,%d) in lookup table", (colour >> 16) & 0xFF,
                    (colour >> 8) & 0xFF, colour & 0xFF);
        return;
    }
    gTextTables.erase(it);
}

void FreeTextBlendTables() {
    gTextTables.clear();
    gProducts.reset();
}

namespace {

// Mixes the text rows into the work DIB and draws it onto the destination bitmap.
void DrawTextRows(HDC hdc, int colour, const BITMAPINFOHEADER* textMask, HBITMAP destBitmap,
                  const BITMAPINFOHEADER* background, HPALETTE palette, int x, int y, int firstRow, int rowCount,
                  int width, HDIB work, const BYTE* table) {
    DibLock w(work);
    if (!w)
        return;
    const bool eight = w->biBitCount == 8;
    const int depth = w->biBitCount;
    // The work DIB gets the background's colour table, so copied background indices keep their
    // colours.
    if (eight)
        std::memcpy(DibColours(w.get()), DibColours(background),
                    4 * static_cast<std::size_t>(std::min(DibColourCount(background), 256)));
    LinePtrs maskRows = GetLinePtrs(textMask), bgRows = GetLinePtrs(background), workRows = GetLinePtrs(w.get());
    const std::uint16_t* prod = Products();
    const int t[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}; // blue, green, red
    if (maskRows && bgRows && workRows) {
        for (int r = 0; r < rowCount; ++r) {
            const BYTE* m = maskRows[firstRow + r];
            const BYTE* u = bgRows[firstRow + r];
            BYTE* d = workRows[r];
            // Clears the whole row first: where the mask is wider than the background, the columns
            // past `width` are never written but are still drawn.
            std::memset(d, 0, DibStride(textMask->biWidth, depth));
            for (int px = 0; px < width; ++px) {
                // Two pixels share a byte, the left one in the high half: 0xA3 gives level 10,
                // then 3.
                const int level = (px % 2 == 0) ? m[px / 2] >> 4 : m[px / 2] & 0x0F;
                // An odd last pixel has no partner in the mask's pairs: it keeps the background.
                const bool drawn = level != 0 && px < (width & ~1);
                if (eight) {
                    d[px] = (drawn && table) ? table[u[px] * 16 + level] : u[px];
                } else {
                    for (int c = 0; c < 3; ++c) {
                        const int under = u[3 * px + c];
                        // Background 100 and text 220 at level 5 give (100 * 10 + 220 * 5) >> 4 =
                        // 131. Undrawn pixels are copied as they are, since the formula at level 0
                        // would darken them: 100 would become 93.
                        d[3 * px + c] =
                            drawn ? static_cast<BYTE>((prod[under * 16 + (15 - level)] + prod[t[c] * 16 + level]) >> 4)
                                  : static_cast<BYTE>(under);
                    }
                }
            }
        }
        // x and y place the whole text, so the strip goes down by firstRow.
        StretchDibOntoBitmap(hdc, destBitmap, w.get(), x, y + firstRow, textMask->biWidth, rowCount, palette);
    }
    FreeLinePtrs(maskRows);
    FreeLinePtrs(bgRows);
    FreeLinePtrs(workRows);
}

} // namespace

int DrawBlendedText(HDC hdc, int colour, const BITMAPINFOHEADER* textMask, HBITMAP destBitmap,
                    const BITMAPINFOHEADER* background, HPALETTE palette, int x, int y, int firstRow, int rowCount) {
    if (!textMask) {
        ErrorReport(kSource, 286, "NULL mask_lpbi in DrawBlendedText");
        return 0;
    }
    if (textMask->biBitCount != 4) {
        ErrorReport(kSource, 291, "DrawBlendedText expects alpha with depth 4. Got %d", textMask->biBitCount);
        return 0;
    }
    const int h = textMask->biHeight;
    if (firstRow < 0)
        firstRow = 0;
    // With h = 20, firstRow 25 becomes row 19 alone, and firstRow 15 with rowCount 10 is cut to 5
    // rows.
    if (firstRow > h) {
        firstRow = h - 1;
        rowCount = 1;
    } else if (firstRow + rowCount > h) {
        rowCount = h - firstRow;
    }
    const bool eight = imaging::ScreenBitsPerPixel() == 8;
    const int depth = eight ? 8 : 24;
    if (!background || background->biBitCount != depth) {
        ErrorReport(kSource, 305, "DrawBlendedText needs a %d-bit background", depth);
        return 0;
    }
    const int width = std::min<int>(textMask->biWidth, background->biWidth);
    rowCount = std::min(rowCount, static_cast<int>(background->biHeight) - firstRow);
    if (rowCount <= 0 || width <= 0)
        return 1;
    const BYTE* table = nullptr;
    // A missing table is reported but does not stop the call; DrawTextRows then gets null and
    // draws the background without the text.
    if (eight && !(table = GetTextBlendTable(palette, colour)))
        ErrorReport(kSource, 322, "Failed to create lookup table in DrawBlendedTextIn8Bit");

    HDIB work = CreateDib(depth, textMask->biWidth, rowCount);
    if (!work)
        return 0;
    DrawTextRows(hdc, colour, textMask, destBitmap, background, palette, x, y, firstRow, rowCount, width, work, table);
    GlobalFree(work);
    return 1;
}
