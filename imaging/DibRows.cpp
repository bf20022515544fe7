/*
 * Gives top-down access to bottom-up packed DIBs and builds pixel, flip and shading operations on
 * it. A row table is made from the header, used for the work and freed again; it only points into
 * the DIB, so it must not outlive it. Palette-dependent results are kept in file-level tables that
 * are filled on first use and stay valid until ResetColourIndexCache is called. None of this state
 * is locked.
 */
#include "imaging/DibRows.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/ImagingHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

int displayBitsPerPixel = -1;
int vfw110 = 0;

namespace {

bool gProbed = false;

// Marks an empty cache slot. A colour that really maps to 99 is just looked up again on each call,
// with the same result.
constexpr int kColourCacheUnset = 99;
bool gColourCacheReady = false;
std::array<int, 256> gColourCache{};

constexpr int kBevelRings = 10;
// Indexed from the outermost ring to the innermost, in 256ths: 254 barely changes a pixel, 70
// changes it strongly.
constexpr int kBevelFactors[kBevelRings] = {254, 250, 244, 236, 230, 210, 200, 180, 150, 70};
bool gBevelTablesBuilt = false;
BYTE gDarker[kBevelRings][256];
BYTE gLighter[kBevelRings][256];

// Scales towards black: c = 200 with f = 70 gives 14000 >> 8 = 54.
int Darken(int c, int f) { return c * f >> 8; }
// Scales the distance to white instead: c = 200 with f = 70 gives 255 - (3850 >> 8) = 240.
int Lighten(int c, int f) { return 255 - ((255 - c) * f >> 8); }

// Precomputes, for each ring and palette index, the index that the lookup table gives for the
// shaded colour, so 8-bit pixels need one array read. Without a palette it returns false and
// leaves the flag clear, so a later call tries again.
bool BuildBevelTables() {
    if (gBevelTablesBuilt)
        return true;
    const PALETTEENTRY* pal = AppPaletteEntries();
    const BYTE* table = pal ? LoadedPalTable() : nullptr;
    if (!table)
        return false;
    for (int k = 0; k < kBevelRings; ++k) {
        const int f = kBevelFactors[k];
        for (int p = 0; p < 256; ++p) {
            gDarker[k][p] =
                table[PalTableIndex(Darken(pal[p].peRed, f), Darken(pal[p].peGreen, f), Darken(pal[p].peBlue, f))];
            gLighter[k][p] =
                table[PalTableIndex(Lighten(pal[p].peRed, f), Lighten(pal[p].peGreen, f), Lighten(pal[p].peBlue, f))];
        }
    }
    gBevelTablesBuilt = true;
    return true;
}

// Shades one pixel with ring factor k: darker or lighter.
void ShadePixel(const BITMAPINFOHEADER* lpbi, BYTE** rows, int x, int y, int k, bool darker) {
    if (lpbi->biBitCount == 8) {
        BYTE& p = rows[y][x];
        p = darker ? gDarker[k][p] : gLighter[k][p];
        return;
    }
    BYTE* p = rows[y] + 3 * x;
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<BYTE>(darker ? Darken(p[i], kBevelFactors[k]) : Lighten(p[i], kBevelFactors[k]));
}

void Bevel(BITMAPINFOHEADER* lpbi, int x, int y, int w, int h, bool inverse) {
    // The outermost ring lies 9 pixels out, reaching column x + w + 9 and row y + h + 9. The
    // 10-pixel margin keeps both inside the picture, as no later step clips.
    if (!lpbi || x < 10 || y < 10 || x + w > lpbi->biWidth - 10 || y + h > lpbi->biHeight - 10)
        return;
    if (lpbi->biBitCount == 8 && !BuildBevelTables())
        return;
    LinePtrs rows = GetLinePtrs(lpbi);
    if (!rows)
        return;
    // i is the distance from the rectangle and k the factor index, running opposite ways: i = 9
    // uses k = 0, the faintest, and i = 0 uses k = 9, the strongest.
    for (int i = kBevelRings - 1; i >= 0; --i) {
        const int k = kBevelRings - 1 - i;
        const bool topLeftDark = !inverse;
        for (int c = x - i; c <= x + w + i - 1; ++c) {
            ShadePixel(lpbi, rows, c, y - i, k, topLeftDark);
            ShadePixel(lpbi, rows, c, y + h + i, k, !topLeftDark);
        }
        for (int r = y - i; r <= y + h + i - 1; ++r)
            ShadePixel(lpbi, rows, x - i, r, k, topLeftDark);
        for (int r = y - i; r <= y + h + i; ++r)
            ShadePixel(lpbi, rows, x + w + i, r, k, !topLeftDark);
    }
    FreeLinePtrs(rows);
}

} // namespace

void ProbeDisplay() {
    if (gProbed)
        return;
    // Set before measuring, so the probe is never repeated, whatever it finds.
    gProbed = true;
    displayBitsPerPixel = imaging::ScreenBitsPerPixel();
    vfw110 = HIWORD(VideoForWindowsVersion()) == 0x010A ? 1 : 0;
}

void DIBLineStarts(const BITMAPINFOHEADER* lpbi, BYTE** table) {
    const int depth = lpbi->biBitCount;
    if (depth != 4 && depth != 8 && depth != 16 && depth != 24)
        Error(3005, 1, "Unexpected DIB depth in bbits (%d), pretend it was 8?", depth);
    const std::size_t stride = DibStride(lpbi->biWidth, depth);
    BYTE* row = const_cast<BYTE*>(DibBits(lpbi));
    // Memory holds the bottom row first, so the table is filled from its last entry while the
    // pointer climbs. With 3 rows, table[2] gets the first stored row and table[0] the last.
    for (LONG i = lpbi->biHeight - 1; i >= 0; --i, row += stride)
        table[i] = row;
}

LinePtrs GetLinePtrs(const BITMAPINFOHEADER* lpbi) {
    // At least one entry is requested, because malloc(0) may return null and would look like a
    // lack of memory.
    const LONG h = lpbi->biHeight > 0 ? lpbi->biHeight : 1;
    auto table = static_cast<LinePtrs>(std::malloc(sizeof(BYTE*) * static_cast<std::size_t>(h)));
    if (!table) {
        Error(3005, 0, "GetLinePtrs() has been let down by malloc!");
        return nullptr;
    }
    DIBLineStarts(lpbi, table);
    return table;
}

void FreeLinePtrs(LinePtrs table) { std::free(table); }

// Only the pointers move; the pixels stay where they are. ReverseRowOrder does the reverse, moving
// pixels under an unchanged table.
void FlipLineStarts(int n, BYTE** table) {
    for (int i = 0; i < n / 2; ++i)
        std::swap(table[i], table[n - 1 - i]);
}

void ReverseRowOrder(int rowBytes, int n, BYTE** table) {
    if (n < 2 || rowBytes < 1)
        return;
    // Rounds up to whole 4-byte units, so 5 becomes 8. Padding is swapped too, and the rows must
    // really be that long.
    const std::size_t bytes = (static_cast<std::size_t>(rowBytes) + 3) & ~std::size_t{3};
    for (int i = 0; i < n / 2; ++i)
        std::swap_ranges(table[i], table[i] + bytes, table[n - 1 - i]);
}

void CopyRowBlock(BYTE** dstRows, BYTE* const* srcRows, int srcX, int srcY, int nBytes, int nRows, int dstX, int dstY) {
    if (nBytes <= 0)
        return;
    // Going from the last row up lets a block move down within one picture without overwriting
    // source rows still to be copied.
    for (int i = nRows - 1; i >= 0; --i)
        std::memcpy(dstRows[dstY + i] + dstX, srcRows[srcY + i] + srcX, static_cast<std::size_t>(nBytes));
}

void FlipDib8(BITMAPINFOHEADER* lpbi) {
    ProbeDisplay();
    if (!lpbi || lpbi->biBitCount != 8)
        return;
    LinePtrs rows = GetLinePtrs(lpbi);
    if (!rows)
        return;
    // At 8 bits a row's width is also its byte count, so the width can be passed as rowBytes.
    ReverseRowOrder(lpbi->biWidth, lpbi->biHeight, rows);
    FreeLinePtrs(rows);
}

// Pixels below 8 bits are packed from the high bits of each byte: the leftmost pixel of
// a 1-bit byte is bit 7, of a 4-bit byte the high nibble.
int GetDIBPixel(const BITMAPINFOHEADER* lpbi, BYTE* const* rows, int x, int y) {
    const BYTE* row = rows[y];
    switch (lpbi->biBitCount) {
    case 1:
        // For x = 10 this reads byte 1 and shifts by 7 - 2 = 5, as the pixel is the third from the
        // left in that byte.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    case 8:
        return row[x];
    case 24: {
        const BYTE* p = row + 3 * x;
        // The first stored byte, blue, ends up in the low 8 bits; SetDIBPixel writes in the same
        // order, so values pass between the two unchanged.
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    case 32: {
        const BYTE* p = row + 4 * x;
        return static_cast<int>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    }
    default:
        return row[2 * x] | (row[2 * x + 1] << 8);
    }
}

void SetDIBPixel(const BITMAPINFOHEADER* lpbi, BYTE** rows, int x, int y, int value) {
    BYTE* row = rows[y];
    switch (lpbi->biBitCount) {
    case 1: {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        // Only the pixel's own bit changes; its seven neighbours in the byte are kept. Just the
        // low bit of value counts.
        row[x >> 3] = static_cast<BYTE>((value & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        BYTE& b = row[x >> 1];
        // Clears the pixel's nibble before setting it, leaving the other pixel in the byte alone.
        b = static_cast<BYTE>((b & ~(0x0F << shift)) | ((value & 0x0F) << shift));
        break;
    }
    case 8:
        row[x] = static_cast<BYTE>(value);
        break;
    case 24:
        row[3 * x] = static_cast<BYTE>(value);
        row[3 * x + 1] = static_cast<BYTE>(value >> 8);
        row[3 * x + 2] = static_cast<BYTE>(value >> 16);
        break;
    case 32:
        for (int i = 0; i < 4; ++i)
            row[4 * x + i] = static_cast<BYTE>(static_cast<std::uint32_t>(value) >> (8 * i));
        break;
    default:
        row[2 * x] = static_cast<BYTE>(value);
        row[2 * x + 1] = static_cast<BYTE>(value >> 8);
        break;
    }
}

int DibColourForIndex(const BITMAPINFOHEADER* lpbi, int index) {
    const PALETTEENTRY* pal = AppPaletteEntries();
    if (!pal)
        return index;
    if (lpbi->biBitCount != 8) {
        switch (index & 0xFF) {
        // clang-format off
        case 0: return 0x000000;
        case 255: return 0xFFFFFF;
        case 251: return 0x00FFFF;
        case 249: return 0x0000FF;
        case 47: return 0x00FF00;
        default: return index;
            // clang-format on
        }
    }
    // Filled here on first use and again after a reset, since zero-initialised slots would pass
    // for cached index 0.
    if (!gColourCacheReady) {
        gColourCache.fill(kColourCacheUnset);
        gColourCacheReady = true;
    }
    index &= 0xFF;
    if (index == 255)
        return 255;
    if (gColourCache[index] != kColourCacheUnset)
        return gColourCache[index];
    const BYTE* table = LoadedPalTable();
    // The unmapped index is returned without being cached, so the real mapping is found once the
    // table is loaded.
    if (!table)
        return index;
    gColourCache[index] = table[PalTableIndex(pal[index].peRed, pal[index].peGreen, pal[index].peBlue)];
    return gColourCache[index];
}

void FillDibCheckerboard(BITMAPINFOHEADER* lpbi, int sign) {
    if (!lpbi || sign == 0 || lpbi->biBitCount != 8)
        return;
    const BYTE value = sign > 0 ? 0xFF : 0x00;
    LinePtrs rows = GetLinePtrs(lpbi);
    if (!rows)
        return;
    for (LONG y = 0; y < lpbi->biHeight; ++y) {
        // Even rows start at column 1 and odd rows at column 0. With width / 2 writes per row, x
        // never reaches the width.
        int x = (y % 2 == 0) ? 1 : 0;
        for (LONG n = 0; n < lpbi->biWidth / 2; ++n, x += 2)
            rows[y][x] = value;
    }
    FreeLinePtrs(rows);
}

void BevelDibRect(BITMAPINFOHEADER* lpbi, int x, int y, int w, int h) { Bevel(lpbi, x, y, w, h, false); }
void BevelDibRectInverse(BITMAPINFOHEADER* lpbi, int x, int y, int w, int h) { Bevel(lpbi, x, y, w, h, true); }

int RoundToNearest(float value) { return static_cast<int>(std::lround(value)); }

namespace imaging {
// Clears the bevel flag as well, because those tables hold indices of the old palette. Both are
// rebuilt at their next use, so this has to be called after a palette change.
void ResetColourIndexCache() {
    gColourCacheReady = false;
    gBevelTablesBuilt = false;
}
} // namespace imaging
