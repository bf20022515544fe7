#include "globe/geometry/CityView.h"

#include "TestCityTiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CityTiles, ReadBackAndDamagedResources) {
    const std::vector<std::uint8_t> bytes = WriteCityTiles(testdata::LondonTiles());
    ASSERT_EQ(bytes.size(), kCityTileHeaderSize + 4 * kCityZoomLevelSize);
    CityTiles read;
    std::string problem;
    ASSERT_TRUE(ParseCityTiles(bytes, read, problem)) << problem;
    ASSERT_EQ(read.levels.size(), 4u);
    EXPECT_EQ(read.levels[3].cols, 8);
    EXPECT_EQ(read.levels[3].firstFrame, 21);
    EXPECT_EQ(read.levels[3].zoomIn, -1);
    EXPECT_EQ(read.levels[2].zoomOut, 1);

    // Cut short, no levels, a level without tiles, a link past the levels.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(ParseCityTiles(cut, read, problem));
    EXPECT_FALSE(ParseCityTiles(std::span(bytes).first(40), read, problem));
    CityTiles none = testdata::LondonTiles();
    none.levels.clear();
    EXPECT_FALSE(ParseCityTiles(WriteCityTiles(none), read, problem));
    CityTiles empty = testdata::LondonTiles();
    empty.levels[1].cols = 0;
    EXPECT_FALSE(ParseCityTiles(WriteCityTiles(empty), read, problem));
    CityTiles farLink = testdata::LondonTiles();
    farLink.levels[3].zoomIn = 9;
    ASSERT_TRUE(ParseCityTiles(WriteCityTiles(farLink), read, problem));
    EXPECT_EQ(read.levels[3].zoomIn, -1);
    EXPECT_EQ(read.levels[0].rows, 1); // what was read before a failure is kept
}

TEST(CityTiles, ModesAndFiles) {
    bool known = false;
    EXPECT_STREQ(CityFilesForMode(2504, known).movie, "cnewyork.avi");
    EXPECT_TRUE(known);
    EXPECT_EQ(CityFilesForMode(2501, known).tileId, 28104);
    const CityModeFiles fallback = CityFilesForMode(2505, known);
    EXPECT_FALSE(known);
    EXPECT_STREQ(fallback.movie, "clondon.avi");
}

// Tiles as large as the map area: one tile's span is in view, and the mosaic of four
// tiles is cut to that span around the view's centre.
constexpr int kTile = 312;

TEST(CityView, ZoomKeepsTheCentreAndStopsAtTheEnds) {
    CityView v(testdata::LondonTiles(), kTile);
    EXPECT_DOUBLE_EQ(v.viewWidth, 1.0);
    EXPECT_FALSE(v.zoomOut());
    EXPECT_EQ(v.currentLevel, 0);
    ASSERT_TRUE(v.zoomIn());
    ASSERT_TRUE(v.zoomIn()); // level 2: 4 x 4 tiles
    EXPECT_DOUBLE_EQ(v.viewWidth, 0.25);
    v.viewLeft = v.viewTop = 0.375;
    ASSERT_TRUE(v.zoomIn());
    EXPECT_DOUBLE_EQ(v.viewWidth, 0.125);
    EXPECT_DOUBLE_EQ(v.viewLeft + v.viewWidth / 2, 0.5);
    EXPECT_DOUBLE_EQ(v.viewTop + v.viewHeight / 2, 0.5);
    const double left = v.viewLeft;
    EXPECT_FALSE(v.zoomIn());
    EXPECT_EQ(v.currentLevel, 3);
    EXPECT_DOUBLE_EQ(v.viewLeft, left);

    ASSERT_TRUE(v.zoomOut());
    EXPECT_EQ(v.currentLevel, 2);
    EXPECT_DOUBLE_EQ(v.viewLeft, 0.375); // less half the old width
}

TEST(CityView, TheMosaicHoldsTheFourTilesAroundTheViewCentre) {
    CityView v(testdata::LondonTiles(), kTile);
    v.zoomIn();
    v.zoomIn();
    v.zoomIn();
    v.viewLeft = v.viewTop = 0.4375;
    const CityMosaic m = v.assemble();
    // Centre 0.5: half a tile's span either side reaches columns and rows 3 and 4.
    EXPECT_EQ(m.topLeft, 21 + 8 * 3 + 3);
    EXPECT_EQ(m.topRight, 21 + 8 * 3 + 4);
    EXPECT_EQ(m.bottomLeft, 21 + 8 * 4 + 3);
    EXPECT_EQ(m.bottomRight, 21 + 8 * 4 + 4);
    EXPECT_EQ(m.offsetX, kTile - (1092 % kTile));
    EXPECT_EQ(m.offsetY, kTile - (1092 % kTile));
    EXPECT_FALSE(v.needsAssembly());
    // Any drag away from the assembled span needs a new mosaic.
    v.dragBy(-3, 0);
    EXPECT_TRUE(v.needsAssembly());
    v.assemble();
    EXPECT_FALSE(v.needsAssembly());

    POINT offset{};
    EXPECT_EQ(v.frameAtPoint(0.5, 0.5, &offset), 21 + 8 * 4 + 4);
    EXPECT_EQ(offset.x, 0);
    double point[2];
    v.pointAtTilePixel(point, 78, 0);
    EXPECT_DOUBLE_EQ(point[0], v.tilesLeft + 78.0 / (kTile * 8));
}

TEST(CityView, TheViewStaysOnTheMap) {
    CityView v(testdata::LondonTiles(), kTile);
    v.zoomIn();
    v.zoomIn();
    v.viewLeft = v.viewTop = 0;
    v.assemble();
    // Scrolling left at the left border keeps the view there and needs no rebuild.
    v.scroll(-1, 0);
    v.clampView();
    EXPECT_DOUBLE_EQ(v.viewLeft, 0.0);
    EXPECT_FALSE(v.needsAssembly());
    // Far past the right and bottom borders: back to the last position with a step spare.
    v.scroll(100000, 100000);
    v.clampView();
    EXPECT_DOUBLE_EQ(v.viewLeft, 1 - v.viewWidth - v.stepX);
    EXPECT_DOUBLE_EQ(v.viewTop, 1 - v.viewHeight - v.stepY);
    v.assemble();
    EXPECT_LT(v.mosaic.bottomRight, 21); // still a tile of level 2
    EXPECT_FALSE(v.needsAssembly());     // resting at the border rebuilds nothing

    // A map as large as the area (level 0) never moves off zero.
    CityView whole(testdata::LondonTiles(), kTile);
    whole.scroll(5, 5);
    whole.clampView();
    EXPECT_DOUBLE_EQ(whole.viewLeft, 0.0);
}

TEST(CityView, TheMosaicIsDrawnToFillTheMapArea) {
    CityView v(testdata::LondonTiles(), kTile);
    v.zoomIn();
    v.zoomIn();
    v.zoomIn();
    v.viewLeft = v.viewTop = 0.4;
    v.assemble();
    v.dragBy(-20, -20);
    const POINT p = v.drawOrigin(kTile, kTile, 109);
    EXPECT_LE(p.x, kCityMapLeft);
    EXPECT_LE(p.y, 109);
    EXPECT_GE(p.x + kTile, kCityMapLeft + kCityMapSize);
    EXPECT_GE(p.y + kTile, 109 + kCityMapSize);
}

// The data builder writes tiles larger than the map area: the view is the area's share of
// a tile, so it is never empty and still scrolls and zooms.
TEST(CityView, TilesLargerThanTheMapAreaGiveAViewThatMoves) {
    for (const int tile : {320, 480}) {
        SCOPED_TRACE(tile);
        CityView v(testdata::LondonTiles(), tile);
        EXPECT_DOUBLE_EQ(v.viewWidth, 312.0 / tile);
        EXPECT_DOUBLE_EQ(v.viewHeight, 312.0 / tile);
        EXPECT_GT(v.stepX, 0.0);
        ASSERT_TRUE(v.zoomIn());
        ASSERT_TRUE(v.zoomIn()); // 4 x 4 tiles
        EXPECT_DOUBLE_EQ(v.viewWidth, 312.0 / tile / 4);
        v.viewLeft = v.viewTop = 0.3;
        v.assemble();
        v.scroll(1, 1);
        v.clampView();
        EXPECT_GT(v.viewLeft, 0.3);
        EXPECT_GT(v.viewTop, 0.3);
        v.scroll(100000, 0);
        v.clampView();
        EXPECT_DOUBLE_EQ(v.viewLeft, 1 - v.viewWidth - v.stepX);
        const POINT p = v.drawOrigin(tile, tile, 109);
        EXPECT_LE(p.x, kCityMapLeft);
    }
}

TEST(CityView, TestPointsOnTheFirstLevels) {
    CityView v(testdata::LondonTiles(), kTile);
    POINT pixel{};
    EXPECT_TRUE(v.testPointInView(&pixel)); // level 0 shows the whole map
    EXPECT_EQ(pixel.x, static_cast<LONG>(kTile * 0.28));
    v.testPoints[0] = {0, 0};
    EXPECT_FALSE(v.testPointInView(nullptr));
}

} // namespace
