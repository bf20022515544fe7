// Colour tables of 8-bit DIBs and their translation onto other tables.
#include "imaging/DibCopies.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/DibRows.h"

#include <cstdlib>
#include <cstring>

int EqualRGB(const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// A NULL DIB is reported and counts as unequal. Tables of different length are unequal without
// comparing colours, so the loop never reads past the shorter one.
int EqualColourTables(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
    if (!a) {
        Error(3005, 0, "EqualColourTables passed a NULL DIB for parameter a.");
        return 0;
    }
    if (!b) {
        Error(3005, 0, "EqualColourTables passed a NULL DIB for parameter b.");
        return 0;
    }
    const int n = DibColourCount(a);
    if (n != DibColourCount(b))
        return 0;
    for (int i = 0; i < n; ++i)
        if (!EqualRGB(DibColours(a)[i], DibColours(b)[i]))
            return 0;
    return 1;
}

// Only the table changes: the pixel indices of a stay as they are and now show b's colours. To
// keep the picture's look, translate the pixels first, as ConvertDIBColors does.
void CopyDIBColorTable(BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
    if (!a) {
        Error(3005, 0, "CopyDIBColorTable passed a NULL DIB for parameter a.");
        return;
    }
    if (!b) {
        Error(3005, 0, "CopyDIBColorTable passed a NULL DIB for parameter b.");
        return;
    }
    if (DibColourCount(a) != DibColourCount(b)) {
        Error(3005, 0, "CopyDIBColorTable - passed two DIBS with unequal color table sizes.");
        return;
    }
    std::memcpy(DibColours(a), DibColours(b), 4 * static_cast<std::size_t>(DibColourCount(b)));
}

BYTE* BuildPaletteEntryOfDIBColorTable(const BITMAPINFOHEADER* lpbi) {
    if (!lpbi) {
        Error(3005, 0, "BuildPaletteEntryOfDIBColorTable passed a NULL DIB for parameter a.");
        return nullptr;
    }
    const int n = DibColourCount(lpbi);
    // Room for at least one record, since malloc(0) may return null and would then look like a
    // failure. The caller releases the table with free.
    auto* table = static_cast<BYTE*>(std::malloc(4 * static_cast<std::size_t>(n > 0 ? n : 1)));
    if (!table) {
        Error(3005, 0, "BuildPaletteEntryOfDIBColorTable failed to create palTable.");
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        const RGBQUAD& c = DibColours(lpbi)[i];
        // RGBQUAD stores blue first, while these records start with red, so the bytes are placed
        // one by one: a quad with bytes 10, 20, 30 becomes 30, 20, 10, 0.
        table[4 * i] = c.rgbRed;
        table[4 * i + 1] = c.rgbGreen;
        table[4 * i + 2] = c.rgbBlue;
        table[4 * i + 3] = 0;
    }
    return table;
}

BYTE* BuildDIBColorTranslationTable(const BITMAPINFOHEADER* lpbi, const BYTE* palTable) {
    if (!lpbi) {
        Error(3005, 0, "BuildDIBColorTranslationTable passed a NULL DIB for parameter a.");
        return nullptr;
    }
    if (!palTable) {
        Error(3005, 0, "BuildDIBColorTranslationTable passed a NULL PALETTEENTRY\t*pal parameter.");
        return nullptr;
    }
    const int n = DibColourCount(lpbi);
    // 256 entries whatever the colour count, so that any 8-bit pixel indexes the table.
    auto* clut = static_cast<BYTE*>(std::calloc(256, 1));
    if (!clut) {
        Error(3005, 0, "BuildDIBColorTranslationTable - failed to build clut.");
        return nullptr;
    }
    // With 16 colours only entries 0 to 15 are searched for; the rest keep the zero from calloc,
    // so a pixel of 200 would translate to index 0.
    for (int i = 0; i < n && i < 256; ++i)
        clut[i] = NearestPaletteIndex(reinterpret_cast<const BYTE*>(&DibColours(lpbi)[i]), palTable);
    return clut;
}

// Works in place, so a second call with the same table translates the already translated indices
// again. DIBs of other depths are left unchanged without a report.
void TranslateDIBPixels(BITMAPINFOHEADER* lpbi, const BYTE* clut) {
    if (!lpbi) {
        Error(3005, 0, "TranslateDIBPixels passed a NULL DIB for parameter a.");
        return;
    }
    if (!clut) {
        Error(3005, 0, "TranslateDIBPixels passed a NULL BYTE* clut parameter.");
        return;
    }
    if (lpbi->biBitCount != 8)
        return;
    const std::size_t stride = DibStride(lpbi->biWidth, 8);
    BYTE* row = DibBits(lpbi);
    // Rows advance by the stride, not the width, because DIB rows are padded to four bytes: a
    // 5-pixel row takes 8 bytes, and the last 3 are not translated.
    for (LONG y = 0; y < lpbi->biHeight; ++y, row += stride)
        for (LONG x = 0; x < lpbi->biWidth; ++x)
            row[x] = clut[row[x]];
}

void RemapRowsCheckerboard(BYTE* const* srcRows, BYTE** dstRows, const BYTE* clut, int width, int nRows) {
    const BYTE* a = clut;
    const BYTE* b = clut + 256;
    // k counts down to 1, so the pattern is anchored to the last row, not the first. With nRows 2,
    // row 0 takes its even columns from the source and row 1 its odd columns; with nRows 3, row 0
    // starts with the odd ones.
    for (int r = 0, k = nRows; k >= 1; ++r, --k) {
        const BYTE* s = srcRows[r];
        BYTE* d = dstRows[r];
        // Pixels are handled in pairs, so with an odd width the last column of dst stays as it
        // was: for width 5, j is 0 and 2, and column 4 is skipped.
        for (int j = 0; j + 1 < width; j += 2) {
            if (k % 2 == 0) {
                d[j] = a[s[j]];
                d[j + 1] = b[d[j + 1]];
            } else {
                d[j] = b[d[j]];
                d[j + 1] = a[s[j + 1]];
            }
        }
    }
}

// The order matters: the translation table is built from the target's old colours, then the pixels
// are translated, and only then is the colour table replaced. Replacing it earlier would lose the
// colours the search has to match.
void ConvertDIBColors(const BITMAPINFOHEADER* master, BITMAPINFOHEADER* target) {
    if (!master) {
        Error(3005, 0, "ConvertDIBColors - passed a NULL 'master' parameter DIB.");
        return;
    }
    if (!target) {
        Error(3005, 0, "ConvertDIBColors - passed a NULL 'target' parameter DIB.");
        return;
    }
    if (EqualColourTables(master, target))
        return;
    // The nearest-colour search runs over 256 entries: a smaller master is padded black.
    BYTE palette[256 * 4] = {};
    BYTE* masterTable = BuildPaletteEntryOfDIBColorTable(master);
    if (!masterTable)
        return;
    const int masterColours = DibColourCount(master);
    std::memcpy(palette, masterTable, 4 * static_cast<std::size_t>(masterColours < 256 ? masterColours : 256));
    BYTE* clut = BuildDIBColorTranslationTable(target, palette);
    if (clut) {
        TranslateDIBPixels(target, clut);
        // CopyDIBColorTable refuses tables of unequal length, so those are copied here up to the
        // shorter one: a 16-colour master replaces the first 16 entries of a 256-colour target and
        // leaves the other 240.
        if (DibColourCount(target) == masterColours)
            CopyDIBColorTable(target, master);
        else
            std::memcpy(DibColours(target), DibColours(master),
                        4 * static_cast<std::size_t>(std::min(DibColourCount(target), masterColours)));
    }
    std::free(clut);
    std::free(masterTable);
}
