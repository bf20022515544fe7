/*
 * Puts a still background round the disc of a globe frame, row by row, from a table of pixel runs,
 * and brings frames to the background's colours. The table is either measured by asking a test
 * function about the square's pixels or read from a text file. Blending then needs no globe test,
 * only a look at each row's run. Colour matching stands apart and keeps its translation between
 * calls.
 */
#include "game/GameMix.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DibCopies.h"
#include "imaging/DibTypes.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game {

namespace {

// No globe square is anywhere near this tall; a bigger count is a damaged file.
constexpr int kMaxMixRows = 4096;

// The 8-bit pixel at (x, y from the top) of a packed DIB, or -1 outside it.
int BackgroundPixel(const BITMAPINFOHEADER* lpbi, int x, int y) {
    const int width = lpbi->biWidth;
    const int height = std::abs(lpbi->biHeight);
    if (lpbi->biBitCount != 8 || x < 0 || y < 0 || x >= width || y >= height)
        return -1;
    // A biClrUsed of 0 stands for the full 256 entries of four bytes; the pixels begin right after
    // them.
    const int colours = lpbi->biClrUsed ? static_cast<int>(lpbi->biClrUsed) : 256;
    const auto* bits = reinterpret_cast<const BYTE*>(lpbi) + lpbi->biSize + static_cast<std::size_t>(colours) * 4;
    // Rows are padded to a multiple of four bytes: a width of 318 gives a stride of 320.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    // A positive biHeight means the bottom row is stored first, so of 480 rows the top line, y 0,
    // is stored row 479.
    const int row = lpbi->biHeight > 0 ? height - 1 - y : y;
    return bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)];
}

} // namespace

std::optional<GlobeMixTable> LoadGameMixFile(const std::string& path) {
    std::FILE* file = platform::WinFopen(path.c_str(), "r");
    if (!file) {
        Error(3005, 1, "LoadGameMixFile - failed to open : %s", path.c_str());
        return std::nullopt;
    }
    GlobeMixTable table;
    int rows = 0;
    // The count is checked before the resize, where a negative one would turn into a huge size_t.
    if (std::fscanf(file, "%i %i\n", &rows, &table.extra) != 2 || rows < 0 || rows > kMaxMixRows) {
        std::fclose(file);
        Error(3005, 1, "LoadGameMixFile - fscanf on first line found EOF.");
        return std::nullopt;
    }
    table.rows.resize(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        GlobeMixRow& row = table.rows[static_cast<std::size_t>(i)];
        if (std::fscanf(file, "%i %i\n", &row.first, &row.count) != 2) {
            std::fclose(file);
            Error(3005, 1, "LoadGameMixFile - fscanf on line : %d found EOF.", i);
            return std::nullopt;
        }
    }
    std::fclose(file);
    return table;
}

bool AddBkgrdToGameGlobeFrameByMixTable(AviFrameCursor* frames, const BITMAPINFOHEADER* background,
                                        const GlobeMixTable& table) {
    if (!frames || !frames->frame || !background)
        return false;
    const int width = frames->frame->biWidth;
    const int height = std::abs(frames->frame->biHeight);
    // The loop indexes the table by y without a further check, so the two heights must be equal.
    if (height != static_cast<int>(table.rows.size())) {
        Error(3005, 1, "GameObject::addBkgrdToGameGlobeFrame - globeMixLookupTable unequal in height to globe.");
        return false;
    }
    for (int y = 0; y < height; ++y) {
        // A row of first 100 and count 112 keeps columns 100 to 211; with first -1 the whole row
        // takes the background.
        const GlobeMixRow& row = table.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            // Measured from the run's start, so a run as long as the int's range cannot overflow.
            const bool onDisc = row.first >= 0 && x >= row.first && x - row.first < row.count;
            if (onDisc)
                continue;
            // Where the background does not reach, the frame keeps its own pixel.
            const int pixel = BackgroundPixel(background, kGlobeSquareX + x, kGlobeSquareY + y);
            if (pixel >= 0)
                PutFramePixel(frames, x, y, pixel);
        }
    }
    return true;
}

GlobeMixTable CreateGlobeMixLookupTable(const std::function<bool(int x, int y)>& onGlobe, int screenOffset) {
    GlobeMixTable table;
    table.rows.resize(kGlobeSquareSize);
    for (int r = 0; r < kGlobeSquareSize; ++r) {
        const int y = kGlobeSquareY + r - screenOffset;
        GlobeMixRow& row = table.rows[static_cast<std::size_t>(r)];
        int first = -1;
        // One pass beyond the last column, made without asking onGlobe, closes a run that reaches
        // the edge. A run over columns 100 to 211 closes at j 212 as {100, 112}.
        for (int j = 0; j <= kGlobeSquareSize; ++j) {
            const bool on = j < kGlobeSquareSize && onGlobe(kGlobeSquareX + j, y);
            if (on && first < 0)
                first = j;
            else if (!on && first >= 0) {
                row = {first, j - first};
                first = -1;
            }
        }
    }
    return table;
}

GlobeMixTable CreateGlobeMixLookupTable(GlobeRecord* globe, int screenOffset) {
    return CreateGlobeMixLookupTable([globe](int x, int y) { return globe && IsPixelOnGlobe(globe, x, y) != 0; },
                                     screenOffset);
}

std::optional<GlobeMixTable>
CreateAndWriteGameMixFile(const std::string& path, const std::function<bool(int x, int y)>& onGlobe, int screenOffset) {
    GlobeMixTable table = CreateGlobeMixLookupTable(onGlobe, screenOffset);
    std::FILE* file = platform::WinFopen(path.c_str(), "w");
    if (!file) {
        Error(3005, 1, "CreateAndWriteGameMixFile - failed to open : %s", path.c_str());
        return std::nullopt;
    }
    bool written = std::fprintf(file, "%i %i\n", static_cast<int>(table.rows.size()), table.extra) > 0;
    for (const GlobeMixRow& row : table.rows)
        written = std::fprintf(file, "%i %i\n", row.first, row.count) > 0 && written;
    // Buffered output may fail only when the close flushes it, so its result counts too. The close
    // stands left of the && so that it also happens after a failed print.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        Error(3005, 1, "CreateAndWriteGameMixFile - failed to open : %s", path.c_str());
        return std::nullopt;
    }
    return table;
}

bool GlobeColourTable::match(BITMAPINFOHEADER* frame, const BITMAPINFOHEADER* background) {
    if (!frame || !background || frame->biBitCount != 8 || background->biBitCount != 8 ||
        DibColourCount(frame) != DibColourCount(background))
        return false;
    // Only the first frame builds the table; later frames are translated by it unchanged, so they
    // must share that frame's colours and background.
    if (table.empty()) {
        // The nearest-colour search reads 256 records: a smaller table is padded black.
        BYTE colours[256 * 4] = {};
        BYTE* own = BuildPaletteEntryOfDIBColorTable(background);
        if (!own)
            return false;
        std::memcpy(colours, own, 4 * static_cast<std::size_t>(std::min(DibColourCount(background), 256)));
        std::free(own);
        BYTE* clut = BuildDIBColorTranslationTable(frame, colours);
        if (!clut)
            return false;
        table.assign(clut, clut + 256);
        std::free(clut);
    }
    // The colour table is replaced last because the translation is built from the frame's own
    // colours. Each call translates the pixels again, so a decoded frame should pass through once.
    TranslateDIBPixels(frame, table.data());
    if (!EqualColourTables(frame, background))
        CopyDIBColorTable(frame, background);
    return true;
}

} // namespace game
