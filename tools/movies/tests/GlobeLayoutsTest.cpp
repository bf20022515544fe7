// The globe and city descriptions: they load through the program's own reader, keep
// the grid the program hard-wires, and promise the frame counts the movies have.
#include <gtest/gtest.h>

#include <set>

#include "globe/geometry/GlobeRecord.h"
#include "tools/movies/GlobeLayouts.h"
#include "tools/movies/GlobeMovies.h"

namespace movies {
namespace {

// Encodes the built description and reads the bytes back with SwapGlobeDescription, so the tests
// look at what a reader gets and not at what the builder made. A failed read is recorded here with
// its message, but the null pointer is still returned, so a caller that goes on to use the result
// must ASSERT it first.
std::unique_ptr<GlobeDescription> Loaded(int tileId, LayoutSize size) {
  const auto bytes = EncodeGlobeDescription(MakeGlobeDescription(tileId, size));
  std::string error;
  auto d = SwapGlobeDescription(bytes, &error);
  EXPECT_TRUE(d) << tileId << ": " << error;
  return d;
}

// Puts four bytes together with the most significant first, whatever the byte order of the
// machine: 02 00 00 00 gives 0x02000000, which is 512 << 16. The caller makes sure that at + 3
// lies inside b.
std::uint32_t GetU32BE(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST(GlobeLayouts, EveryDescriptionLoadsAndHasTheFramesOfItsModes) {
  struct Case {
    int tileId, mode;
    std::size_t quickFrames, fullFrames;
  };
  // Quick and full differ in the first row alone: 288 is two grids of 9 x 16 cells, while the full
  // set has 576 = 4 x 144 plus two grids of 17 x 32 = 544. Tile 16108 stands here twice because
  // the number of frames depends on the mode as well as on the description.
  const Case cases[] = {
      {16100, 2001, 288, 576 + 2 * 544}, {16101, 2104, 144, 144}, {16102, kLocatorGlobeMode, 432, 432},
      {16103, 2101, 10 * 182, 10 * 182}, {16104, 2505, 400, 400}, {16105, 2102, 1640, 1640},
      {16106, 2701, 260, 260},           {16108, 2702, 480, 480}, {16108, 2705, 160, 160},
      {16109, 2707, 192, 192},
  };
  for (const Case& c : cases) {
    for (LayoutSize size : {LayoutSize::Quick, LayoutSize::Full}) {
      auto d = Loaded(c.tileId, size);
      ASSERT_TRUE(d);
      EXPECT_EQ(DescriptionFrames(*d, c.mode).size(), size == LayoutSize::Quick ? c.quickFrames : c.fullFrames)
          << c.tileId << " in mode " << c.mode;
      // The way back from mode to tile must agree too, or a movie would be drawn from another
      // mode's description.
      EXPECT_EQ(GlobeTileIdForMode(c.mode), c.tileId);
    }
  }
}

// A rectangle whose step comes out 0 is damage the program reports each time it looks
// for a cell: every rectangle of every description has steps on both axes.
TEST(GlobeLayouts, EveryRectangleHasStepsOnBothAxes) {
  for (int tileId : {16100, 16101, 16102, 16103, 16104, 16105, 16106, 16108, 16109}) {
    for (LayoutSize size : {LayoutSize::Quick, LayoutSize::Full}) {
      auto d = Loaded(tileId, size);
      ASSERT_TRUE(d);
      for (std::int32_t i = 0; i < d->rectCount(); ++i) {
        GlobeRecord g;
        // The record owns its description, so each round gives it a copy and d stays valid for the
        // loop's own rectCount().
        g.description = std::make_unique<GlobeDescription>(*d);
        SetGlobeRect(&g, i);
        EXPECT_NE(g.latStep, 0u) << tileId << " rectangle " << i;
        EXPECT_NE(g.longStep, 0u) << tileId << " rectangle " << i;
      }
    }
  }
}

// The program reports a grid rectangle whose latitude or longitude step is 0 as damaged:
// the one-row rectangle of the rotating heads has a step all the same.
TEST(GlobeLayouts, TheOneRowGridHasALatitudeStep) {
  GlobeRecord globe;
  InitGlobeRecordFromDescription(globe, Loaded(16109, LayoutSize::Quick), {0, 0, 312, 312}, 2707, 0, 0, 0);
  EXPECT_EQ(globe.rows, 1);
  EXPECT_NE(globe.latStep, 0u);
  EXPECT_NE(globe.longStep, 0u);
}

TEST(GlobeLayouts, MainGlobeLevelZeroIsTheFixedWorldGrid) {
  for (int tileId : {16100, 16101}) {
    for (LayoutSize size : {LayoutSize::Quick, LayoutSize::Full}) {
      const GlobeDescription d = MakeGlobeDescription(tileId, size);
      const GridRect& r = d.rects.at(0);
      EXPECT_EQ(r.frameOffset, 0);
      EXPECT_EQ(r.rows, 9);
      EXPECT_EQ(r.cols, 16);
      // A full turn is 2^32, so the rows start at +90 degrees and span 180: 9 rows are 8 steps of
      // 22.5. The columns start at 0x90000000, which is -157.5 degrees, and span 337.5: 16 columns
      // are 15 steps of 22.5, and the last one lands on +180.
      EXPECT_EQ(static_cast<std::uint32_t>(r.latOrigin), 0x40000000u);
      EXPECT_EQ(r.latExtent, 0x80000000u);
      EXPECT_EQ(static_cast<std::uint32_t>(r.longOrigin), 0x90000000u);
      EXPECT_EQ(r.longExtent, 0xF0000000u);
      EXPECT_EQ(r.east, kNoGridRect);
      EXPECT_EQ(r.west, kNoGridRect);
      EXPECT_EQ(d.zoomTable[0], 500105);
      EXPECT_EQ(d.eyeDistance, 51022000);
    }
  }
  // The locator: three level-0 grids told apart by level, neighbour words 0.
  const GlobeDescription locator = MakeGlobeDescription(16102, LayoutSize::Quick);
  ASSERT_EQ(locator.rects.size(), 3u);
  // Each grid holds 144 cells, so the first frames are 0, 144 and 288. The three zoom entries are
  // equal, which leaves zoomLevel as the mark that tells the grids apart.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(locator.rects[k].frameOffset, 144 * k);
    EXPECT_EQ(locator.rects[k].zoomLevel, k);
    EXPECT_EQ(locator.rects[k].east, 0);
    EXPECT_EQ(locator.zoomTable[k], 500105);
  }
}

TEST(GlobeLayouts, TheProgramsGlobeRecordFindsTheCellsTheMoviesDraw) {
  // Level 0 of the main globe: -170 degrees is nearest column 15 (+180), -168 column 0.
  GlobeRecord globe;
  InitGlobeRecordFromDescription(globe, Loaded(16100, LayoutSize::Quick), {0, 0, 312, 312}, 2001, 0,
                                 DegreesToAngle(-170), 0);
  // The nearest column has to be found across the 180th meridian: -170 is 10 degrees from column
  // 15 at +180 but 12.5 from column 0 at -157.5. At -168 the distances are 12 and 10.5, and column
  // 0 wins.
  EXPECT_EQ(globe.col, 15);
  EXPECT_EQ(globe.frameIndex, GridCellFrameIndex(globe.currentRect(), 15, globe.row, {1, 0}, 0));
  // Continental drift: cell (1, 0) shows frame 81, the last of its 41-frame block.
  GlobeRecord drift;
  InitGlobeRecordFromDescription(drift, Loaded(16105, LayoutSize::Quick), {0, 0, 312, 312}, 2102, kQuarterTurn,
                                 DegreesToAngle(-90), 0);
  // Cell (0, 0) takes frames 0-40 and cell (1, 0) takes 41-81, so its last step, 40, is frame 41 +
  // 40 = 81. The frame list below must give the same answer as the record.
  EXPECT_EQ(GetGlobeFrameIndex(&drift, 1, 0), 81);
  const auto frames = DescriptionFrames(*Loaded(16105, LayoutSize::Quick), 2102);
  EXPECT_EQ(frames[81].col, 1);
  EXPECT_EQ(frames[81].step, 40);
}

TEST(GlobeLayouts, DescriptionFramesRejectsOverlapsAndGaps) {
  GlobeDescription d = MakeGlobeDescription(16102, LayoutSize::Quick);
  // The rectangles hold 144 frames each. Starting the second at 100 makes it claim frames 100-143,
  // which belong to the first.
  d.rects[1].frameOffset = 100;  // overlaps the first rectangle
  EXPECT_THROW(DescriptionFrames(d, kLocatorGlobeMode), std::runtime_error);
  d.rects[1].frameOffset = 144;
  d.rects[2].frameOffset = 300;  // frames 288-299 would show nothing
  EXPECT_THROW(DescriptionFrames(d, kLocatorGlobeMode), std::runtime_error);
  // With the offsets back at 0, 144 and 288 the same description passes, which shows that the
  // moved offsets alone caused the two throws. Each offset is put back before the next check for
  // the same reason.
  d.rects[2].frameOffset = 288;
  EXPECT_EQ(DescriptionFrames(d, kLocatorGlobeMode).size(), 432u);
}

TEST(GlobeLayouts, MainGlobeLevelsLinkInAndOut) {
  const GlobeDescription d = MakeGlobeDescription(16100, LayoutSize::Full);
  ASSERT_EQ(d.zoomLevelCount, 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(d.rects[k].zoomLevel, k);
    // The levels form a chain through their rectangle numbers: in goes to k + 1, out to k - 1, and
    // the two ends carry kNoGridRect.
    EXPECT_EQ(d.rects[k].zoomIn, k == 5 ? kNoGridRect : k + 1);
    EXPECT_EQ(d.rects[k].zoomOut, k == 0 ? kNoGridRect : k - 1);
    // The table holds fixed-point numbers with 16 fraction bits: 500105 / 65536 is 7.631. Each
    // level multiplies by the square root of 2, so two levels double the value and level 2 is
    // about 15.262.
    EXPECT_NEAR(d.zoomTable[k] / 65536.0, 7.631 * std::pow(std::sqrt(2.0), k), 0.002);
  }
  // The 11.25-degree levels end on the 180th meridian.
  const GridRect& r = d.rects[4];
  EXPECT_EQ(GridCellLatLong(r, 31, 0).lon, kHalfTurn);
  EXPECT_EQ(GridCellLatLong(r, 0, 16).lat, -kQuarterTurn);
}

TEST(CityLayouts, ZmCyResourcesHoldTheLevelsAndTheirFirstFrames) {
  struct Case {
    int tileId;
    std::vector<std::int32_t> first;
    std::int32_t frames;
  };
  // A level runs from its first frame to the next level's, and the last one to the total: {0, 1,
  // 5} with 30 frames means levels of 1, 4 and 25 frames, and {0, 1, 5, 21} with 85 means 1, 4, 16
  // and 64.
  const Case cases[] = {{28100, {0, 1, 5, 21}, 85},
                        {28101, {0, 1, 5}, 30},
                        {28102, {0, 1, 5}, 21},
                        {28103, {0, 1}, 10},
                        {28104, {0, 1, 5}, 21}};
  std::set<int> seen;
  for (const CityMapLayout& city : CityMapLayouts()) seen.insert(city.tileId);
  EXPECT_EQ(seen, (std::set<int>{28100, 28101, 28102, 28103, 28104}));
  for (const Case& c : cases) {
    // The pointer is used after the search loop, so CityMapLayouts() has to return a list that
    // outlives the loop.
    const CityMapLayout* city = nullptr;
    for (const CityMapLayout& l : CityMapLayouts()) {
      if (l.tileId == c.tileId) city = &l;
    }
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->frameCount(), c.frames);
    const auto b = EncodeCityDescription(*city);
    // A header of 80 bytes is followed by 40 bytes for each level, so three levels make 200. The
    // size is asserted first because the reads below index straight into the bytes.
    ASSERT_EQ(b.size(), 80 + 40 * c.first.size());
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "ZmCy");
    EXPECT_EQ(GetU32BE(b, 16), c.first.size());
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      const std::size_t at = 80 + 40 * i;
      EXPECT_EQ(GetU32BE(b, at + 8), 512u << 16);
      // The links are read as signed numbers because the ends of the chain are stored as -1. Level
      // 1 of a three-level city has 2 at offset 24, 0 at 28, its first frame 1 at 32 and its own
      // index 1 at 36.
      EXPECT_EQ(static_cast<std::int32_t>(GetU32BE(b, at + 24)), i + 1 < c.first.size() ? int(i + 1) : -1);
      EXPECT_EQ(static_cast<std::int32_t>(GetU32BE(b, at + 28)), i > 0 ? int(i - 1) : -1);
      EXPECT_EQ(static_cast<std::int32_t>(GetU32BE(b, at + 32)), c.first[i]);
      EXPECT_EQ(GetU32BE(b, at + 36), i);
    }
  }
  EXPECT_GT(CityTileSize(LayoutSize::Quick), 312);
  EXPECT_LE(CityTileSize(LayoutSize::Full), 484);
}

TEST(GlobeLayouts, LayoutResourcesCarryEveryTileOnce) {
  std::set<int> ids;
  for (const LayoutResource& r : LayoutResources(LayoutSize::Quick)) {
    EXPECT_TRUE(ids.insert(r.id).second) << r.id;
  }
  // Since no id came twice, equal counts mean that no tile is left out, and also that globe ids
  // and city ids do not overlap.
  EXPECT_EQ(ids.size(), std::size(kGlobeTileIds) + CityMapLayouts().size());
}

}  // namespace
}  // namespace movies
