/*
 * Checks the arithmetic behind the country colours without a window or a movie: mapping a globe
 * frame to a click-map frame, reading and building colour tables, mixing a colour into the relief,
 * and placing labels and legend colours. The inputs are small records and byte vectors built in
 * place, so each expected number can be worked out by hand.
 */
#include "globe/geometry/CountryColours.h"

#include "globe/geometry/GlobeRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The caller owns the returned record, which in turn owns the description holding the one grid
// rectangle. The eight-cell lookup needs both that rectangle and framesPerCell.
std::unique_ptr<GlobeRecord> GlobeWithRect(GridRect rect, std::int16_t framesPerCell) {
    auto g = std::make_unique<GlobeRecord>();
    g->description = std::make_unique<GlobeDescription>();
    g->description->rects.push_back(rect);
    g->framesPerCell = framesPerCell;
    return g;
}

TEST(ClickMapFrame, MoviesWithTheirOwnGrids) {
    GlobeRecord one;
    one.framesPerCell = 1;
    GlobeRecord continents;
    continents.framesPerCell = 41;
    GlobeRecord climate;
    climate.framesPerCell = 12;
    GlobeRecord biosphere;
    biosphere.framesPerCell = 26;
    // Whole division by framesPerCell gives the cell: 45 / 41 is cell 1 and 45 / 12 is cell 3.
    // These land on country frames 3 and 6 of their two differently placed grids.
    EXPECT_EQ(GetClickMapFrame(45, ClickMapGrid::FortyCells, &continents), 3);
    EXPECT_EQ(GetClickMapFrame(45, ClickMapGrid::FortyCellsShifted, &climate), 6);
    EXPECT_EQ(GetClickMapFrame(45, ClickMapGrid::WholeWorld, &one), 45);
    // Frame 234 opens the tenth and last cell, index 9. Frame 260 is one cell past it and counts
    // as cell 0 again.
    EXPECT_EQ(GetClickMapFrame(26 * 9, ClickMapGrid::TenCells, &biosphere), 138);
    EXPECT_EQ(GetClickMapFrame(26 * 10, ClickMapGrid::TenCells, &biosphere), 13); // wraps
    EXPECT_EQ(GetClickMapFrame(7, ClickMapGrid::WholeWorld, nullptr), 7);
    GlobeRecord none;
    none.framesPerCell = 0; // taken as one frame per cell
    EXPECT_EQ(GetClickMapFrame(9, ClickMapGrid::WholeWorld, &none), 9);
}

TEST(ClickMapFrame, TheEightCellRowFollowsItsOwnCells) {
    // One row of eight cells on the equator, 45 degrees apart from -157.5.
    GridRect row;
    row.rows = 1;
    row.cols = 8;
    row.latOrigin = 0;
    row.longOrigin = DegreesToAngle(-157.5);
    row.latExtent = 0;
    // 315 degrees is seven steps of 45, from the first cell to the last, so the eighth cell sits
    // at 157.5. The extent exceeds a half turn, hence the unsigned type.
    row.longExtent = static_cast<std::uint32_t>(DegreesToAngle(315.0));
    // The + 5 below picks a frame inside a cell, which must round down to the cell. Row 4 starts
    // at 4 * 16 = 64 and 45 degrees is two columns, so cell 3 gives 64 + 6 = 70.
    auto g = GlobeWithRect(row, 24);
    // Country frames on the 9 x 16 grid: row 4 is the equator, columns 22.5 degrees apart.
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_EQ(GetClickMapFrame(cell * 24 + 5, ClickMapGrid::EightCellRow, g.get()), 64 + 2 * cell) << cell;
    // Frame 192 is past the eighth cell and wraps to the first.
    EXPECT_EQ(GetClickMapFrame(8 * 24, ClickMapGrid::EightCellRow, g.get()), 64);
}

TEST(CountryColours, PoliticalColoursFromTheColourTableFile) {
    std::vector<std::uint8_t> file(kPoliticalClutMinimumSize, 0);
    // Entries follow an 8-byte header and take 8 bytes each, so entry 1 starts at 16 with red at
    // 18, green at 20 and blue at 22. The 0x77 after red must not affect the colour read.
    auto entry = [&](int i, int r, int g, int b) {
        const std::size_t at = 8 + 8 * static_cast<std::size_t>(i);
        file[at + 2] = static_cast<std::uint8_t>(r), file[at + 3] = 0x77;
        file[at + 4] = static_cast<std::uint8_t>(g);
        file[at + 6] = static_cast<std::uint8_t>(b);
    };
    entry(0, 9, 9, 9);
    entry(1, 200, 100, 50);
    entry(255, 1, 2, 3);
    ColourTable colours{};
    std::string problem;
    ASSERT_TRUE(ReadPoliticalClut(file, colours, problem));
    EXPECT_EQ(colours[0].rgbRed, 0); // colour 0 is black whatever the file says
    EXPECT_EQ(colours[1].rgbRed, 200);
    EXPECT_EQ(colours[1].rgbGreen, 100);
    EXPECT_EQ(colours[1].rgbBlue, 50);
    EXPECT_EQ(colours[255].rgbBlue, 3);

    // The file was exactly the smallest accepted size, so dropping one byte must make it fail.
    file.pop_back();
    EXPECT_FALSE(ReadPoliticalClut(file, colours, problem));
    EXPECT_EQ(problem, "Political map CLUT is corrupt");
}

TEST(CountryColours, TheStatisticsRampRunsWhiteYellowRed) {
    const ColourTable ramp = BuildStatisticsRampColours();
    // Indices 0 and 1 are black and stand outside the ramp. From 2 to 128 blue falls by 2 a step,
    // 252 to 0; from 129 to 255 green does the same, 254 to 2.
    EXPECT_EQ(ramp[0].rgbRed, 0);
    EXPECT_EQ(ramp[1].rgbRed, 0);
    EXPECT_EQ(ramp[2].rgbBlue, 252);
    EXPECT_EQ(ramp[128].rgbBlue, 0);
    EXPECT_EQ(ramp[128].rgbGreen, 255);
    EXPECT_EQ(ramp[129].rgbGreen, 254);
    EXPECT_EQ(ramp[255].rgbGreen, 2);
    for (int i = 2; i < 256; ++i)
        EXPECT_EQ(ramp[static_cast<std::size_t>(i)].rgbRed, 255);
}

TEST(CountryColours, TheHighQualityMixScalesTheCountryColourByTheRelief) {
    ColourTable colours{};
    // RGBQUAD order is blue, green, red, so this is blue 40, green 80, red 200. The first globe
    // pixel has relief 128 in its first byte only, and that halves all three parts to 20, 40 and
    // 100.
    colours[7] = {40, 80, 200, 0};
    std::vector<std::uint8_t> globe = {128, 0, 0, 255, 9, 9};
    std::vector<std::uint8_t> clicks = {7, 0};
    std::uint8_t* globeRows[] = {globe.data()};
    const std::uint8_t* clickRows[] = {clicks.data()};
    ColourMixHQRows(globeRows, clickRows, colours, 2, 1);
    EXPECT_EQ(globe[0], 20);
    EXPECT_EQ(globe[1], 40);
    EXPECT_EQ(globe[2], 100);
    EXPECT_EQ(globe[3], 0); // click value 0: black
}

TEST(CountryColours, LabelPoints) {
    const RECT globeRect{44, 108, 356, 420};
    // A box whose lowest corner lies beyond its highest holds no pixels; x = -1 tells the caller
    // there is nowhere to put a label.
    EXPECT_EQ(LabelPointFromBox({312, 312}, {-1, -1}, globeRect, 0).x, -1);
    // A large country: the centre of its box.
    POINT p = LabelPointFromBox({100, 100}, {200, 180}, globeRect, 0);
    // The centre is (150, 140) in the frame. Frame y counts from the bottom and screen y from the
    // top, so y becomes 420 - 140 = 280.
    EXPECT_EQ(p.x, 44 + 150);
    EXPECT_EQ(p.y, 108 + 312 - 140);
    // A small one high in the frame (y from the bottom): 9 pixels below it on screen.
    p = LabelPointFromBox({50, 250}, {51, 250}, globeRect, 0);
    EXPECT_EQ(p.y, 108 + 312 - 241);
    // Low in the frame: 9 pixels above it.
    p = LabelPointFromBox({50, 20}, {51, 20}, globeRect, 0);
    EXPECT_EQ(p.y, 108 + 312 - 29);
    // The pixel-doubled view doubles the frame position.
    p = LabelPointFromBox({100, 100}, {200, 180}, RECT{0, 0, 624, 624}, 1);
    // The frame centre (150, 140) doubles to (300, 280) before y is turned over.
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 624 - 280);
}

TEST(CountryColours, LegendStrip) {
    // The strip runs over positions 0 to 290 with its middle at 145: white, yellow, then red, in
    // the same direction as the statistics ramp.
    EXPECT_EQ(LegendStripColour(0).rgbBlue, 255);
    EXPECT_EQ(LegendStripColour(0).rgbGreen, 255);
    EXPECT_EQ(LegendStripColour(145).rgbBlue, 0);
    EXPECT_EQ(LegendStripColour(145).rgbGreen, 255);
    EXPECT_EQ(LegendStripColour(290).rgbGreen, 0);
    EXPECT_EQ(LegendStripColour(290).rgbRed, 255);
}

} // namespace
