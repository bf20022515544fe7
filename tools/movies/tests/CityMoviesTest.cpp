// City movies: every tile of every level is a frame at the place the description's
// numbering gives it, and the movies read back as 8-bit square tiles.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/builder/ColourTables.h"
#include "tools/movies/CityMovies.h"
#include "tools/movies/tests/TestMovies.h"

namespace movies {
namespace {

const CityMapLayout& London() {
  for (const CityMapLayout& c : CityMapLayouts()) {
    if (c.tileId == 28100) return c;
  }
  throw std::logic_error("no London");
}

TEST(CityMovies, ALandmarkShowsInTheTileAndPixelTheLevelsNumberingGive) {
  const CityMapLayout& london = London();
  constexpr int kTile = 320;
  const EarthSources s = test::PlainSources();
  const GeoArea area = CityMapArea(london);
  EXPECT_NEAR(area.north - area.spanLatitude / 2, london.latitude, 1e-9);
  EXPECT_NEAR(area.west + area.spanLongitude / 2, london.longitude, 1e-9);
  // All sea but a small island near the map's north-east.
  ClickValueMap land(400, 400, area);
  const double lat = london.latitude + 0.17, lon = london.longitude + 0.2;
  land.fill(
      {{{lon - 0.01, lat - 0.005}, {lon + 0.01, lat - 0.005}, {lon + 0.01, lat + 0.005}, {lon - 0.01, lat + 0.005}}},
      7);
  const auto palTable = builder::BuildPalTable(builder::BuildAppPalette());
  for (std::size_t level = 0; level < london.levels.size(); ++level) {
    const int across = london.levels[level].cols;
    // The island's map pixel at this level, from the inverse of the map's layout.
    const double side = static_cast<double>(across) * kTile;
    const double spanLong = area.spanLongitude;
    const int x = static_cast<int>((lon - area.west) / spanLong * side);
    const int y = static_cast<int>((area.north - lat) / area.spanLatitude * side);
    const int col = x / kTile, row = y / kTile;
    const auto tile = RenderCityTile(s, land, london, level, col, row, kTile, palTable);
    const auto at = [&](int px, int py) { return tile[static_cast<std::size_t>(kTile - 1 - py) * kTile + px]; };
    const std::uint8_t island = at(x % kTile, y % kTile);
    // The tile's opposite corner is open sea, a different colour.
    const std::uint8_t sea = at(x % kTile < kTile / 2 ? kTile - 1 : 0, y % kTile < kTile / 2 ? kTile - 1 : 0);
    EXPECT_NE(island, sea) << "level " << level;
    const MapPoint p = CityMapPoint(london, across, kTile, x + 0.5, y + 0.5);
    EXPECT_NEAR(p.latitude, lat, area.spanLatitude / side * 1.01);
    EXPECT_NEAR(p.longitude, lon, spanLong / side * 1.01);
  }
}

TEST(CityMovies, MoviesReadBackWithEveryTileAFrame) {
  const CityMapLayout& london = London();
  const EarthSources s = test::PlainSources();
  const ClickValueMap land(64, 64, CityMapArea(london));
  const std::string path = test::TempPath("clondon.avi");
  WriteCityMovie(path, s, land, london, 320, builder::BuildAppPalette(), 4);
  test::MovieReader r(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.length(), 85);
  EXPECT_EQ(r.info().rcFrame.bottom - r.info().rcFrame.top, 320);
  std::vector<BYTE> bits;
  const BITMAPINFOHEADER h = r.frame(84, bits);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biWidth, 320);
  EXPECT_THROW(WriteCityMovie(path, s, land, london, 312, builder::BuildAppPalette(), 1), std::invalid_argument);
}

}  // namespace
}  // namespace movies
