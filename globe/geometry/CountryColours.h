// Colouring the globe frame by country from the click-map movie, whose frames hold the
// click value of the country region in every pixel: the political colours of
// "POLICLUT.STS", the statistics ramp, the 24-bit mix with the relief, the frame
// numbers of the click map per mode and the label point of a highlighted region.
#pragma once

#include "platform/types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct GlobeRecord;

// The colour tables loaded (`colourTablesMode`): the political colours or the statistics ramp.
constexpr int kPoliticalColourTables = 2002;
constexpr int kStatisticsColourTables = 2003;
constexpr std::uint8_t kSeaClickValue = 125;
constexpr std::uint8_t kStatSeaPaletteIndex = 53;
constexpr std::uint8_t kStatNoDataPaletteIndex = 247;
constexpr std::size_t kPoliticalClutMinimumSize = 2056;
constexpr std::uint8_t kBlankFillByte = 90;

using ColourTable = std::array<RGBQUAD, 256>;

// Colours per click value from a colour-table file: an 8-byte header, then 8-byte
// entries of four big-endian 16-bit values {index, red, green, blue} of which the high
// bytes of the colours count. Entry 0 is black. False (with the program's text) when the
// file is shorter than its 256 entries.
bool ReadPoliticalClut(std::span<const std::uint8_t> file, ColourTable& out, std::string& problem);

// The statistics ramp: 0 black, 1 no data (black here, palette index 247), 2-128 white
// to yellow, 129-255 yellow to red.
ColourTable BuildStatisticsRampColours();

// How a globe movie's views map onto the click map's 9 x 16 whole-world grid; the main
// window tells the grid of its mode's movie.
enum class ClickMapGrid {
    WholeWorld,        // the same grid, one frame per view
    TenCells,          // ten cells (the atmosphere and the biosphere)
    FortyCells,        // five runs of eight cells (the continental drift)
    FortyCellsShifted, // those cells a frame earlier (the climate globes)
    EightCellRow,      // one row of eight cells 45 degrees apart (the rotating heads)
};

// The click-map frame showing the same view as globe frame `frame` of a movie on `grid`.
std::int32_t GetClickMapFrame(std::int32_t frame, ClickMapGrid grid, const GlobeRecord* globe);

// Every pixel of the 24-bit globe rows becomes its country's colour scaled by the
// pixel's relief grey level (its first byte).
void ColourMixHQRows(std::uint8_t* const* globeRows, const std::uint8_t* const* clickRows, const ColourTable& colours,
                     int width, int height);

// Where a highlighted region's name goes: from its box in frame pixels (y counted from
// the frame's bottom; an empty box has max.x = -1) to window coordinates of the globe.
POINT LabelPointFromBox(POINT min, POINT max, const RECT& globeRect, int pixelDoubleShift);

// The legend strip's colour of row k (0 = bottom, white, to 290 = top, red).
RGBQUAD LegendStripColour(int k);
constexpr int kLegendStripWidth = 35;
constexpr int kLegendStripHeight = 291;
