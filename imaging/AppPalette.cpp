/*
 * Loads the 256-colour palette and the 65,536-byte lookup table from their data files, keeps both
 * in file-level globals and hands out pointers into them. The two load independently and in either
 * order: each successful load calls ShareColourTableWithMovies, which acts once both are present.
 * The palette is tried once until UnloadAppPalette, while the table is retried on each request
 * until a read succeeds. Readers see the table only through the published pointer, which is set
 * after a complete read. FreePalTable, ReloadPalTable and UnloadAppPalette can end pointers handed
 * out earlier, so callers must fetch them again afterwards.
 */
#include "imaging/AppPalette.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPaletteEntries = 256;
// Version and count take 2 bytes each, then 4 bytes follow for each entry. LOGPALETTE itself
// declares room for one entry, so its sizeof would be too small.
constexpr std::size_t kLogPaletteBytes = 4 + 4 * kPaletteEntries; // 1,028

bool gPaletteLoadTried = false;
std::vector<BYTE> gLogPalette; // the LOGPALETTE buffer once made
HPALETTE gAppPalette = nullptr;

HGLOBAL gPalTableBlock = nullptr;
BYTE* gPalTableBytes = nullptr;           // set when the block is allocated
const BYTE* gPalTablePublished = nullptr; // set only after the whole file was read

LOGPALETTE* LogPalette() { return gLogPalette.empty() ? nullptr : reinterpret_cast<LOGPALETTE*>(gLogPalette.data()); }

BYTE StaticFlags(int i) { return (i >= 10 && i <= 245) ? PC_RESERVED : 0; }

// One line without its line end; false at the end of the file.
bool ReadLine(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    // A last line without a newline still counts, and so does an empty one, because `any` is set
    // by the first character read, the newline included.
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Hands the table and the palette to the movie decoders for 24 to 8-bit frames.
void ShareColourTableWithMovies() {
    const PALETTEENTRY* entries = AppPaletteEntries();
    if (!entries || !gPalTablePublished)
        return;
    RGBQUAD quads[kPaletteEntries];
    for (int i = 0; i < kPaletteEntries; ++i)
        quads[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    platform::SetFrameColourTable(gPalTablePublished, quads);
}

// Reads the lookup table file into `dest`; the failure text, or null on success.
const char* ReadPalTableFile(BYTE* dest) {
    const std::string path = imaging::DataFileName("paltable.sts");
    FilePtr f(platform::WinFopen(path.c_str(), "rb"));
    if (!f)
        return "Error opening lookup table";
    // Counts 16,384 items of 4 bytes, so a file shorter than 65,536 bytes fails. By then `dest`
    // may be partly overwritten, which is why callers take it into use only after success.
    if (std::fread(dest, 4, kPalTableSize / 4, f.get()) != kPalTableSize / 4)
        return "Error reading lookup table";
    return nullptr;
}

HGLOBAL AllocatePalTableBlock(BYTE** bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPalTableSize);
    *bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!*bytes) {
        if (block)
            GlobalFree(block);
        Error(3001, 0);
        return nullptr;
    }
    return block;
}

} // namespace

PaletteFileStatus ReadJascPalette(const char* path, std::array<PALETTEENTRY, 256>& entries) {
    FilePtr f(platform::WinFopen(path, "r"));
    if (!f)
        return PaletteFileStatus::CannotOpen;
    std::string line;
    for (const char* expected : {"JASC-PAL", "0100", "256"}) {
        if (!ReadLine(f.get(), line) || line.size() > 80 || line != expected)
            return PaletteFileStatus::Corrupt;
    }
    // Kept outside the loop so that a line with fewer numbers leaves the rest from the line
    // before: "10 20 30" followed by "40" gives 40, 20, 30.
    int rgb[3] = {0, 0, 0};
    for (int i = 0; i < kPaletteEntries; ++i) {
        if (!ReadLine(f.get(), line))
            return PaletteFileStatus::Short;
        // An empty line or one starting with a word converts nothing and ends the read as Short;
        // entries stored before it stay in the caller's array.
        if (std::sscanf(line.c_str(), "%d %d %d", &rgb[0], &rgb[1], &rgb[2]) < 1)
            return PaletteFileStatus::Short;
        entries[i] = PALETTEENTRY{static_cast<BYTE>(rgb[0] & 0xFF), static_cast<BYTE>(rgb[1] & 0xFF),
                                  static_cast<BYTE>(rgb[2] & 0xFF), StaticFlags(i)};
    }
    return PaletteFileStatus::Ok;
}

HPALETTE ReadPaletteFile(LOGPALETTE* buffer) {
    const std::string path = imaging::DataFileName("terroxpal.sts");
    std::array<PALETTEENTRY, 256> entries{};
    switch (ReadJascPalette(path.c_str(), entries)) {
    case PaletteFileStatus::Ok:
        break;
    case PaletteFileStatus::Corrupt:
        Error(3005, 0, "Corrupt palette file");
        return nullptr;
    case PaletteFileStatus::CannotOpen:
    case PaletteFileStatus::Short:
        Error(3006, 0, path.c_str());
        return nullptr;
    }
    buffer->palVersion = 0x300;
    buffer->palNumEntries = kPaletteEntries;
    std::memcpy(buffer->palPalEntry, entries.data(), sizeof(PALETTEENTRY) * kPaletteEntries);
    HPALETTE palette = CreatePalette(buffer);
    if (!palette)
        Error(3005, 0, "Cannot create the palette");
    return palette;
}

void LoadAppPalette() {
    if (gPaletteLoadTried)
        return;
    // Set before reading, so a failed load is not repeated, and reported again, on every later
    // call.
    gPaletteLoadTried = true;
    std::vector<BYTE> buffer(kLogPaletteBytes);
    HPALETTE palette = ReadPaletteFile(reinterpret_cast<LOGPALETTE*>(buffer.data()));
    if (!palette)
        return; // no partial palette is ever used
    gLogPalette = std::move(buffer);
    gAppPalette = palette;
    ShareColourTableWithMovies();
}

HPALETTE AppPaletteHandle() { return gAppPalette; }

const PALETTEENTRY* AppPaletteEntries() {
    LOGPALETTE* lp = LogPalette();
    return lp && gAppPalette ? lp->palPalEntry : nullptr;
}

void RealizeAppPalette(HDC hdc) {
    if (!hdc || !gAppPalette)
        return;
    HPALETTE old = SelectPalette(hdc, gAppPalette, FALSE);
    if (displayBitsPerPixel == 8)
        RealizePalette(hdc);
    // Leaves the DC without the application palette, which matters because UnloadAppPalette
    // deletes it and a palette should not be deleted while selected.
    SelectPalette(hdc, old, FALSE);
}

int GetAppPaletteColours(int start, int count, BYTE* out) {
    const PALETTEENTRY* entries = AppPaletteEntries();
    if (start < 0 || start > 255 || !entries || !out)
        return 0;
    // start 250 with count 10 is cut to 6. A negative count passes through, skips the loop and
    // returns 0.
    if (count > kPaletteEntries - start)
        count = kPaletteEntries - start;
    for (int i = 0; i < count; ++i) {
        out[4 * i] = entries[start + i].peRed;
        out[4 * i + 1] = entries[start + i].peGreen;
        out[4 * i + 2] = entries[start + i].peBlue;
    }
    return count < 0 ? 0 : count;
}

void SetAppPaletteColour(int index, BYTE red, BYTE green, BYTE blue) {
    LOGPALETTE* lp = LogPalette();
    if (!lp || index < 0 || index > 255)
        return;
    // The flags become PC_RESERVED for whichever index is written, the static ones included.
    // AppPaletteEntries and GetAppPaletteColours show the new colour at once, as they read this
    // buffer.
    lp->palPalEntry[index] = PALETTEENTRY{red, green, blue, PC_RESERVED};
}

void LoadPalTable() {
    if (gPalTablePublished)
        return;
    if (!gPalTableBlock) {
        gPalTableBlock = AllocatePalTableBlock(&gPalTableBytes);
        if (!gPalTableBlock)
            return;
    }
    // On failure the block is kept unpublished, and the next call reads into it again.
    if (const char* failure = ReadPalTableFile(gPalTableBytes)) {
        Error(3005, 0, failure);
        return;
    }
    gPalTablePublished = gPalTableBytes;
    ShareColourTableWithMovies();
}

void ReloadPalTable() {
    BYTE* bytes = nullptr;
    // The file goes into a block of its own, so a failed read leaves the current table and its
    // pointers untouched.
    HGLOBAL block = AllocatePalTableBlock(&bytes);
    if (!block)
        return;
    if (const char* failure = ReadPalTableFile(bytes)) {
        GlobalUnlock(block);
        GlobalFree(block);
        Error(3005, 0, failure);
        return;
    }
    if (gPalTableBlock && gPalTableBlock != block) {
        const bool wasPublished = gPalTablePublished != nullptr;
        GlobalUnlock(gPalTableBlock);
        GlobalFree(gPalTableBlock);
        gPalTableBlock = block;
        gPalTableBytes = bytes;
        // The published pointer must not outlive the block it pointed into.
        gPalTablePublished = wasPublished ? bytes : nullptr;
        ShareColourTableWithMovies();
    } else {
        // With no earlier block the new one is only held; PalTable stays null until LoadPalTable
        // reads the file into it and publishes it.
        gPalTableBlock = block;
        gPalTableBytes = bytes;
    }
}

void FreePalTable() {
    if (gPalTableBlock) {
        GlobalUnlock(gPalTableBlock);
        GlobalFree(gPalTableBlock);
    }
    if (gPalTablePublished)
        platform::ClearFrameColourTable();
    gPalTableBlock = nullptr;
    gPalTableBytes = nullptr;
    gPalTablePublished = nullptr;
}

const BYTE* PalTable() { return gPalTablePublished; }

const BYTE* LoadedPalTable() {
    if (!gPalTablePublished)
        LoadPalTable();
    return gPalTablePublished;
}

BYTE NearestPaletteIndex(const BYTE* colour, const BYTE* table) {
    static const auto squares = [] {
        std::array<int, 256> s{};
        for (int i = 0; i < 256; ++i)
            s[i] = i * i;
        return s;
    }();
    const int b = colour[0], g = colour[1], r = colour[2];
    int best = 0x7FFFFFFF;
    BYTE bestIndex = 0;
    for (int i = 0; i < kPaletteEntries; ++i) {
        const BYTE* e = table + 4 * i;
        // Red, green, blue 10, 0, 0 against 7, 2, 1 gives 2*9 + 4*4 + 3*1 = 37. The largest sum is
        // 9 * 65,025 = 585,225, well inside an int.
        const int d =
            2 * squares[std::abs(r - e[0])] + 4 * squares[std::abs(g - e[1])] + 3 * squares[std::abs(b - e[2])];
        if (d < best) {
            best = d;
            bestIndex = static_cast<BYTE>(i);
            if (d == 0)
                break;
        }
    }
    return bestIndex;
}

namespace imaging {
void UnloadAppPalette() {
    FreePalTable();
    if (gAppPalette)
        DeleteObject(gAppPalette);
    gAppPalette = nullptr;
    gLogPalette.clear();
    gPaletteLoadTried = false;
}
} // namespace imaging
