/*
 * Supplies the colours and click-map lookups used to tint the globe by country. The click-map
 * frame chosen by GetClickMapFrame gives a click value per pixel; ColourMixHQRows uses that value
 * as an index into a table from ReadPoliticalClut or BuildStatisticsRampColours and scales the
 * colour by the relief already in the globe rows. RGBQUAD initialisers here run blue, green, red,
 * so yellow is {0, 255, 255}.
 */
#include "globe/geometry/CountryColours.h"

#include "globe/geometry/GlobeRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Click-map frames of the modes whose movies use other grids than the country movie's
// 9 x 16 whole-world grid (frame = column + 16 x row).
constexpr std::int32_t kT10[10] = {13, 35, 39, 43, 47, 83, 87, 91, 95, 138};
// Five runs land on rows 0, 2, 4, 6 and 8 of the 16-column grid, at the odd columns. Entry 10 is
// run 1, cell 2: 1 + 32 + 4 = 37.
constexpr std::array<std::int32_t, 40> kT40 = [] {
    std::array<std::int32_t, 40> t{};
    for (int run = 0; run < 5; ++run)
        for (int i = 0; i < 8; ++i)
            t[static_cast<std::size_t>(run * 8 + i)] = 1 + 32 * run + 2 * i;
    return t;
}();

constexpr int kCountryGridCols = 16;
constexpr int kCountryGridRows = 9;
constexpr double kCountryGridStep = 22.5;

std::uint8_t High(std::span<const std::uint8_t> file, std::size_t at) { return file[at]; }

// The country-movie frame of the grid cell k of the globe's current rectangle: the
// nearest cell of the 9 x 16 whole-world grid.
std::int32_t CountryFrameOfCell(const GlobeRecord& globe, std::int32_t k) {
    const GridRect& rect = globe.currentRect();
    const std::int32_t cells = std::max(1, rect.rows * rect.cols);
    k %= cells;
    const std::int32_t col = k % rect.cols, row = k / rect.cols;
    // Rows and columns include both ends of the extent, so there is one step fewer than cells; a
    // single row or column has no step.
    const double latStep = rect.rows > 1 ? rect.latExtent / double(rect.rows - 1) : 0.0;
    const double longStep = rect.cols > 1 ? rect.longExtent / double(rect.cols - 1) : 0.0;
    const double lat = AngleToDegrees(rect.latOrigin) - row * latStep * kDegreesPerAngleUnit;
    const double lon = AngleToDegrees(rect.longOrigin) + col * longStep * kDegreesPerAngleUnit;
    // Row 0 is latitude 90 and row 4 the equator; the clamp holds rounding within the nine rows.
    const int gridRow =
        std::clamp(static_cast<int>(std::lround((90.0 - lat) / kCountryGridStep)), 0, kCountryGridRows - 1);
    // Column 0 is longitude -157.5 and column 7 is 0, so latitude 0, longitude 0 is frame 7 + 16 x
    // 4 = 71.
    int gridCol = static_cast<int>(std::lround((lon + 157.5) / kCountryGridStep)) % kCountryGridCols;
    // The remainder keeps the sign: -180 gives -1, which wraps to column 15, the same as +180.
    if (gridCol < 0)
        gridCol += kCountryGridCols;
    return gridCol + kCountryGridCols * gridRow;
}

} // namespace

bool ReadPoliticalClut(std::span<const std::uint8_t> file, ColourTable& out, std::string& problem) {
    // The minimum of 2056 bytes is 8 + 256 x 8, so the highest byte read, at 2054, is inside. A
    // short file leaves the table untouched.
    if (file.size() < kPoliticalClutMinimumSize) {
        problem = "Political map CLUT is corrupt";
        return false;
    }
    out[0] = {0, 0, 0, 0};
    for (std::size_t i = 1; i < 256; ++i) {
        // The entries follow an 8-byte header; entry i is read after skipping entry 0.
        const std::size_t at = 8 + 8 * i;
        out[i] = {High(file, at + 6), High(file, at + 4), High(file, at + 2), 0};
    }
    return true;
}

ColourTable BuildStatisticsRampColours() {
    ColourTable ramp{};
    for (int i = 2; i <= 128; ++i)
        ramp[static_cast<std::size_t>(i)] = {static_cast<BYTE>((256 - 2 * i) % 256), 255, 255, 0};
    // The subtraction is negative here and the mask wraps it: 129 gives green 254, 255 gives 2, so
    // the ramp stops just short of pure red.
    for (int i = 129; i <= 255; ++i)
        ramp[static_cast<std::size_t>(i)] = {0, static_cast<BYTE>((256 - 2 * i) & 0xFF), 255, 0};
    return ramp;
}

// The frame must not be negative, because its remainder indexes the tables. With 3 frames per
// cell, frame 32 is cell 10: frame 13 for TenCells, 37 for FortyCells and 36 for the shifted grid.
std::int32_t GetClickMapFrame(std::int32_t frame, ClickMapGrid grid, const GlobeRecord* globe) {
    const std::int32_t perCell = globe && globe->framesPerCell > 0 ? globe->framesPerCell : 1;
    const std::int32_t k = frame / perCell;
    switch (grid) {
    case ClickMapGrid::TenCells:
        return kT10[k % 10];
    case ClickMapGrid::FortyCells:
        return kT40[static_cast<std::size_t>(k % 40)];
    case ClickMapGrid::FortyCellsShifted:
        return kT40[static_cast<std::size_t>(k % 40)] - 1;
    case ClickMapGrid::EightCellRow:
        // One row of eight cells 45 degrees apart: each maps to the country frame of
        // its own position.
        if (globe && globe->description && !globe->description->rects.empty())
            return CountryFrameOfCell(*globe, k);
        // Without a rectangle to compute from, the cells take every second column of the equator
        // row, frames 64 to 78.
        return kCountryGridCols * 4 + 2 * (k % 8);
    case ClickMapGrid::WholeWorld:
        break;
    }
    return k;
}

void ColourMixHQRows(std::uint8_t* const* globeRows, const std::uint8_t* const* clickRows, const ColourTable& colours,
                     int width, int height) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* g = globeRows[y];
        const std::uint8_t* c = clickRows[y];
        for (int x = 0; x < width; ++x) {
            // The grey must be read before the first byte is overwritten. Mixing the same rows
            // twice would take the tinted blue as relief.
            const int grey = g[3 * x];
            const RGBQUAD& colour = colours[c[x]];
            g[3 * x] = static_cast<std::uint8_t>(colour.rgbBlue * grey >> 8);
            g[3 * x + 1] = static_cast<std::uint8_t>(colour.rgbGreen * grey >> 8);
            g[3 * x + 2] = static_cast<std::uint8_t>(colour.rgbRed * grey >> 8);
        }
    }
}

POINT LabelPointFromBox(POINT min, POINT max, const RECT& globeRect, int shift) {
    if (max.x == -1)
        return {-1, -1};
    LONG x = (min.x + max.x) / 2;
    LONG y;
    // A box over 32 pixels both ways holds the name at its centre; otherwise the name goes 9
    // pixels below a box starting in the upper half, or above a lower one.
    if (max.x - min.x > 32 && max.y - min.y > 32)
        y = (min.y + max.y) / 2;
    else if (min.y >= 156)
        y = min.y - 9;
    else
        y = max.y + 9;
    x <<= shift;
    y <<= shift;
    // Turns y from bottom-up to top-down, using the rectangle's width as its height, so the globe
    // must be square. In a 312-wide rectangle y = 191 lands 121 below the top.
    return {globeRect.left + x, globeRect.top + ((globeRect.right - globeRect.left) - y)};
}

RGBQUAD LegendStripColour(int k) {
    const int j = 256 * k;
    // 37120 is 256 x 145, so the halves meet at row 145. Row 144 has blue 255 - 254 = 1, and row
    // 145 starts with full green.
    if (j < 37120)
        return {static_cast<BYTE>(255 - j / 145), 255, 255, 0};
    // The top row would come out at -1: it stays red instead of wrapping to yellow.
    return {0, static_cast<BYTE>(std::max(0, 255 - (j - 37120) / 145)), 255, 0};
}
