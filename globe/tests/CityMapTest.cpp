/*
 * Runs a CityMap on a generated tile layout and a movie whose pixels hold their frame number, so
 * one pixel of the assembled picture tells which tile it came from. The fixture registers the
 * layout and writes the movie before each test. The tests then zoom, scroll and open maps with a
 * part missing, watching the rebuild count and the reports.
 */
#include "globe/city/CityMap.h"

#include "imaging/tests/ImagingTestSupport.h"
#include "platform/kernel.h"
#include "platform/media/avi_writer.h"

#include "TestCityTiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace imgtest;

constexpr int kTile = 312;

// Every tile is filled with its own frame number.
std::string WriteCityMovie() {
    const std::string path = TempPath("clondon.avi");
    platform::AviWriter writer;
    platform::AviVideoSettings v;
    v.width = v.height = kTile;
    v.bitsPerPixel = 8;
    v.codec = platform::AviCodec::Rle8;
    for (int i = 0; i < 256; ++i)
        v.palette[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    EXPECT_TRUE(writer.open(path, v)) << writer.error();
    // One frame for each tile of the four levels: 1 + 4 + 16 + 64 = 85.
    for (int f = 0; f < 85; ++f) {
        // A row of 312 one-byte pixels is already a multiple of 4 bytes, so it needs no bitmap
        // padding.
        const Bytes px(static_cast<std::size_t>(kTile) * kTile, static_cast<BYTE>(f));
        writer.addFrame(px.data());
    }
    EXPECT_TRUE(writer.close()) << writer.error();
    return path;
}

class CityMapTest : public ImagingFixture {
protected:
    void SetUp() override {
        ImagingFixture::SetUp();
        // Balanced by AVIFileExit in TearDown, which runs before the base fixture is taken down.
        AVIFileInit();
        platform::RegisterResource("TILE", MAKEINTRESOURCE(28100), WriteCityTiles(testdata::LondonTiles()));
        movie = WriteCityMovie();
    }
    void TearDown() override {
        AVIFileExit();
        ImagingFixture::TearDown();
    }
    std::string movie;
};

TEST_F(CityMapTest, TheMosaicIsMadeOfTheTilesAroundTheView) {
    CityMap map(28100, movie.c_str());
    ASSERT_TRUE(map.ready());
    EXPECT_EQ(map.assemblies(), 1);
    EXPECT_EQ(GetFramePixel(map.frames(), 100, 100), 0); // level 0: the one tile
    EXPECT_EQ(map.zoomOut(), 0);

    ASSERT_EQ(map.zoomIn(), 1);
    // Level 1, view centred: a quarter of each of the four tiles 1..4.
    AviFrameCursor* f = map.frames();
    // The samples at 10 and 300 lie on either side of the middle, 156, where the tiles meet.
    EXPECT_EQ(GetFramePixel(f, 10, 10), 1);
    EXPECT_EQ(GetFramePixel(f, 300, 10), 2);
    EXPECT_EQ(GetFramePixel(f, 10, 300), 3);
    EXPECT_EQ(GetFramePixel(f, 300, 300), 4);

    ASSERT_EQ(map.zoomIn(), 1);
    ASSERT_EQ(map.zoomIn(), 1);
    EXPECT_EQ(map.zoomIn(), 0); // the deepest level
    EXPECT_EQ(map.view()->currentLevel, 3);
}

TEST_F(CityMapTest, ScrollingRebuildsOnlyWhenTheViewLeavesTheMosaic) {
    CityMap map(28100, movie.c_str());
    ASSERT_TRUE(map.ready());
    map.zoomIn();
    // The view is moved by hand, so the mosaic must be assembled again before the count is taken
    // as a baseline.
    map.view()->viewLeft = map.view()->viewTop = 0;
    map.view()->assemble();
    const int before = map.assemblies();
    map.scrollLeft(); // at the border: nothing to rebuild
    EXPECT_EQ(map.assemblies(), before);
    map.scrollRight();
    map.scrollRight();
    // Only at least one rebuild over the two steps is required, not which step causes it.
    EXPECT_GT(map.assemblies(), before);
}

TEST_F(CityMapTest, MissingPartsAreReported) {
    CityMap noMovie(28100, TempPath("missing.avi").c_str());
    EXPECT_FALSE(noMovie.ready());
    EXPECT_EQ(noMovie.zoomIn(), 0);
    // The fixture registers no layout under 28199, so this map has its movie but no tiles.
    CityMap noTiles(28199, movie.c_str());
    EXPECT_FALSE(noTiles.ready());
    EXPECT_GE(Reports().size(), 2u);
}

} // namespace
