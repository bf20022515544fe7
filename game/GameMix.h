// The game globe's disc table, "gamemix.sts": for each row of the 312-pixel globe square
// the column where the disc begins and how many of its pixels the row holds, so that
// the background can be put round the disc of a game globe frame.
#pragma once

#include "globe/geometry/GlobeRecord.h"
#include "imaging/AviFrames.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct GlobeMixRow {
    int first = -1; // -1 for a row the disc does not touch
    int count = -1;
};

struct GlobeMixTable {
    int extra = 0; // the header's second number, kept with the table
    std::vector<GlobeMixRow> rows;
};

// The globe square's place on the screen.
constexpr int kGlobeSquareX = 44;
constexpr int kGlobeSquareY = 108;

// Reads the table: a line "rows extra", then a line "first count" per row. A file that
// cannot be opened, is cut short or holds more rows than any globe square is reported
// and gives nothing.
std::optional<GlobeMixTable> LoadGameMixFile(const std::string& path);
// Every pixel of the 8-bit frame outside the disc takes the background's pixel at the
// same place of the screen; false (after a report) when the table's rows do not match
// the frame's height.
bool AddBkgrdToGameGlobeFrameByMixTable(AviFrameCursor* frames, const BITMAPINFOHEADER* background,
                                        const GlobeMixTable& table);

// The globe square's size.
constexpr int kGlobeSquareSize = 312;

// Measures the disc of the globe square: each row r is screen line 108 + r (raised by
// `screenOffset`), its columns j tested at screen x 44 + j. A row keeps its last run of
// pixels on the disc (a run still open at the row's end ends at 312); a row with none is
// -1 -1.
GlobeMixTable CreateGlobeMixLookupTable(const std::function<bool(int x, int y)>& onGlobe, int screenOffset);
GlobeMixTable CreateGlobeMixLookupTable(GlobeRecord* globe, int screenOffset);
// Measures the table and writes it to the file, as LoadGameMixFile reads it back; nothing
// (after a report) when the file cannot be written.
std::optional<GlobeMixTable>
CreateAndWriteGameMixFile(const std::string& path, const std::function<bool(int x, int y)>& onGlobe, int screenOffset);

// Matches 8-bit game globe frames to the background's colours, as an 8-bit screen needs:
// the first frame builds the translation from the frames' colours to the nearest of the
// background's, and the table is kept for every frame after it.
class GlobeColourTable {
public:
    // Translates the frame's pixels and gives it the background's colour table; false,
    // with the frame untouched, unless both are 8-bit with colour tables of one size.
    bool match(BITMAPINFOHEADER* frame, const BITMAPINFOHEADER* background);
    bool built() const { return !table.empty(); }

private:
    std::vector<BYTE> table;
};

} // namespace game
