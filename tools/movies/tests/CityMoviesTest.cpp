// City movies: the maps drawn from the shorelines and rivers show the water and land
// where they are, every tile of every level is a frame at the place the description's
// numbering gives it, and San Francisco's view frames show the bay and the peninsula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/builder/ColourTables.h"
#include "tools/movies/CityMovies.h"
#include "tools/movies/tests/TestMovies.h"
#include "tools/movies/ScreenPictures.h"

namespace movies {
namespace {

// Found by tile id. The result refers into the list of layouts, so a missing entry throws instead
// of returning a reference to nothing.
const CityMapLayout& London() {
  for (const CityMapLayout& c : CityMapLayouts()) {
    if (c.tileId == 28100) return c;
  }
  throw std::logic_error("no London");
}

// Loaded at the first call and then shared by all tests of this program; the Liberation fonts must
// be installed in this folder.
const ScreenFonts& Fonts() {
  static const ScreenFonts fonts("/usr/share/fonts/truetype/liberation2");
  return fonts;
}

struct Place {
  const char* name;
  double latitude, longitude;
};

// The coast colour counts as water, so a narrow river drawn mostly as coastline is still found.
bool IsWater(builder::Rgb c) { return c == kCityWater || c == kCityCoast; }

// Is there a water pixel within `metres` of the place on the picture?
bool WaterNear(const builder::Picture& p, const GeoArea& area, const Place& place, double metres) {
  const double x = (place.longitude - area.west) / area.spanLongitude * p.width;
  const double y = (area.north - place.latitude) / area.spanLatitude * p.height;
  // The radius in pixels, with 111195 metres to a degree of latitude: on a map of 1 degree over
  // 1000 pixels, 1000 metres are about 9 pixels.
  const double r = metres / (area.spanLatitude * 111195.0 / p.height);
  for (int dy = -static_cast<int>(r); dy <= static_cast<int>(r); ++dy) {
    for (int dx = -static_cast<int>(r); dx <= static_cast<int>(r); ++dx) {
      const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
      // The bounds are tested before the pixel is read, so a circle reaching over the picture's
      // edge is simply cut off there.
      if (dx * dx + dy * dy <= r * r && p.contains(px, py) && IsWater(p.at(px, py))) return true;
    }
  }
  return false;
}

TEST(Shorelines, LevelsAtKnownPlacesAndTheRasterAgreesWithThem) {
  // West, north, then the spans: 122.7 W to 122.1 W and 38.0 N to 37.5 N.
  const GeoArea bay{-122.7, 38.0, 0.6, 0.5};
  const auto bins = ReadShoreBins(std::string(TERROX_SHORELINES) + "/" + kShoreFile, bay);
  ASSERT_FALSE(bins.empty());
  // Uses the same half-open bin edges as the raster, so a point on a shared edge is looked up in
  // the same bin by both.
  auto level = [&](double lat, double lon) {
    for (const ShoreBin& b : bins) {
      if (lat >= b.south && lat < b.south + b.size && lon >= b.west && lon < b.west + b.size) {
        return ShoreLevelAt(b, lat, lon);
      }
    }
    // No bin holds the point; -1 matches no level, so the comparison fails.
    return -1;
  };
  const std::pair<Place, int> cases[] = {
      {{"the Pacific off Ocean Beach", 37.76, -122.56}, 0}, {{"the bay off Oakland", 37.72, -122.33}, 0},
      {{"the Golden Gate", 37.812, -122.478}, 0},          {{"Twin Peaks", 37.754, -122.447}, 1},
      {{"Oakland", 37.80, -122.25}, 1},                    {{"Sausalito's hills", 37.87, -122.51}, 1},
  };
  for (const auto& [place, expected] : cases) EXPECT_EQ(level(place.latitude, place.longitude), expected) << place.name;
  // There is no search here: the place has to lie in the first bin returned, the north-westernmost
  // one that meets the area.
  EXPECT_EQ(ShoreLevelAt(ReadShoreBins(std::string(TERROX_SHORELINES) + "/" + kShoreFile, {-120.2, 39.2, 0.3, 0.3})[0],
                         39.09, -120.03),
            2)
      << "Lake Tahoe";
  // The row-by-row raster gives every pixel the level found by walking to it.
  constexpr int kSide = 120;
  // Latitude falls as y grows, because row 0 is the top. The first centre, at (0.5, 0.5), is about
  // 37.9979 N, 122.6975 W.
  auto at = [&](double x, double y) {
    return LatLong{bay.north - y / kSide * bay.spanLatitude, bay.west + x / kSide * bay.spanLongitude};
  };
  const auto raster = RasteriseShoreLevels(bins, kSide, kSide, at);
  int differ = 0, water = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const LatLong p = at(x + 0.5, y + 0.5);
      // Differences are counted over all 14400 pixels and checked once, which avoids a message for
      // each pixel.
      differ += raster[static_cast<std::size_t>(y * kSide + x)] != level(p.latitude, p.longitude);
      water += IsWaterLevel(raster[static_cast<std::size_t>(y * kSide + x)]);
    }
  }
  EXPECT_EQ(differ, 0);
  // Between 2880 and 11520 water pixels: a raster that was all sea or all land could not pass,
  // even if both methods agreed on it.
  EXPECT_GT(water, kSide * kSide / 5);
  EXPECT_LT(water, kSide * kSide * 4 / 5);
  const std::string bad = test::TempPath("bad.nc");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // reader opens the file.
  std::ofstream(bad) << "not a netCDF file";
  EXPECT_THROW(ReadShoreBins(bad, bay), std::runtime_error);
}

TEST(CityMovies, LondonsDeepestLevelHasTheThamesThroughTheCentreAndItsParksOnLand) {
  const CityMapLayout& london = London();
  const GeoArea area = CityMapArea(london);
  // The map must be centred on the city, which the offsets from the picture's middle below rely
  // on.
  EXPECT_NEAR(area.north - area.spanLatitude / 2, london.latitude, 1e-9);
  EXPECT_NEAR(area.west + area.spanLongitude / 2, london.longitude, 1e-9);
  const CityMapData data = ReadCityMapData(TERROX_SHORELINES, TERROX_MAP_DATA, area, {});
  const builder::Picture deepest = DrawCityLevel(data, london, london.levels.size() - 1, 320, Fonts());
  // Eight tiles of 320 pixels across, 2560 in all. The test stops here if that is wrong, since the
  // pixel checks below depend on the size.
  ASSERT_EQ(deepest.width, 8 * 320);
  // The rivers' course is good to several hundred metres: the river passes within a
  // kilometre of each bridge, and the parks and heights away from it are dry land.
  for (const Place& bridge : {Place{"Westminster Bridge", 51.5008, -0.1218}, Place{"Tower Bridge", 51.5055, -0.0754},
                              Place{"Vauxhall Bridge", 51.4875, -0.1270}, Place{"Putney Bridge", 51.4663, -0.2137},
                              Place{"Greenwich", 51.4836, -0.0098}}) {
    EXPECT_TRUE(WaterNear(deepest, area, bridge, 1000)) << bridge.name;
  }
  for (const Place& park : {Place{"Hyde Park", 51.5073, -0.1657}, Place{"Regent's Park", 51.5313, -0.1570},
                            Place{"Hampstead Heath", 51.5608, -0.1657}, Place{"Crystal Palace", 51.4215, -0.0755}}) {
    EXPECT_FALSE(WaterNear(deepest, area, park, 400)) << park.name;
  }
  // The built-up area covers the centre; the map is more than one colour at every level.
  const int cx = deepest.width / 2;
  // 200 pixels east and 300 north of the middle. The picture is taken as square, so cx serves for
  // the row as well.
  EXPECT_EQ(deepest.at(cx + 200, cx - 300), kCityUrban);
  // Stops before the deepest level, which was drawn and checked above.
  for (std::size_t level = 0; level + 1 < london.levels.size(); ++level) {
    const builder::Picture p = DrawCityLevel(data, london, level, 320, Fonts());
    int water = 0, urban = 0;
    for (const builder::Rgb c : p.pixels) {
      water += IsWater(c);
      urban += c == kCityUrban;
    }
    EXPECT_GT(water, 0) << "level " << level;
    EXPECT_GT(urban, p.width * p.height / 4) << "level " << level;
  }
}

TEST(CityMovies, TheCityLeadsItsPlacesAndEachShowsFromItsLevelAtItsPosition) {
  const CityMapLayout& london = London();
  const GeoArea area = CityMapArea(london);
  // Luton lies north of the map and Croydon on it. London comes last and with rank 1, yet must be
  // returned first with rank 0.
  const std::vector<CityPlace> table = {
      {"Luton", 51.88, -0.42, 1}, {"Croydon", 51.3762, -0.0982, 1}, {"London", 51.50, -0.1167, 1}};
  const std::vector<CityPlace> places = CityPlaces("London", table, area);
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(places[0].name, "London");
  EXPECT_EQ(places[0].rank, 0);
  auto find = [&](const std::string& name) {
    return std::find_if(places.begin(), places.end(), [&](const CityPlace& p) { return p.name == name; });
  };
  EXPECT_EQ(find("Luton"), places.end()) << "outside the map";
  EXPECT_NE(find("Croydon"), places.end());
  // An assertion, because the next line dereferences the result. Hyde Park is not in the table
  // above, so CityPlaces must add it itself.
  ASSERT_NE(find("Hyde Park"), places.end());
  EXPECT_TRUE(find("Hyde Park")->park);
  EXPECT_EQ(find("Golden Gate"), places.end()) << "another city's";
  // Ranks may repeat but must not fall along the list.
  for (std::size_t i = 1; i < places.size(); ++i) EXPECT_LE(places[i - 1].rank, places[i].rank);
  // A red dot at a town, a green one at a park; a place of a deeper rank is not drawn.
  CityMapData data;
  // A bin of 3 degrees with land at every corner and no pieces, laid over the whole map. Without
  // it the raster would be sea, and the undrawn place could not show the land colour.
  data.shore.push_back({area.west - 1, area.north - 2, 3, {1, 1, 1, 1}, {}});
  data.places = {{"Town", 51.40, -0.30, 1, false}, {"Park", 51.60, 0.10, 1, true}, {"Deep", 51.45, 0.20, 3, false}};
  // The last argument is the deepest rank drawn: 2 keeps the places of rank 1 and leaves out the
  // one of rank 3.
  const builder::Picture p = DrawCityMap(data, area, 640, Fonts(), 2);
  auto at = [&](double lat, double lon) {
    return p.at(static_cast<int>((lon - area.west) / area.spanLongitude * 640),
                static_cast<int>((area.north - lat) / area.spanLatitude * 640));
  };
  EXPECT_EQ(at(51.40, -0.30), (builder::Rgb{204, 0, 0}));
  EXPECT_EQ(at(51.60, 0.10), (builder::Rgb{0, 153, 0}));
  EXPECT_EQ(at(51.45, 0.20), kCityLand);
}

TEST(CityMovies, TilesCutFromTheLevelKeepThePalettesColoursAndMoviesReadBack) {
  const CityMapLayout& london = London();
  const builder::Palette palette = builder::BuildAppPalette();
  const auto palTable = builder::BuildPalTable(palette);
  builder::Picture level(640, 640, kCityLand);
  // The patch starts 10 pixels right of and 20 below the corner of tile (1, 1) and is 5 wide, so
  // pixel (12, 22) of the tile is its middle.
  builder::FillRect(level, 320 + 10, 320 + 20, 5, 5, kCityWater);
  const auto tile = CutCityTile(level, 1, 1, 320, palTable);
  // The tile's rows run bottom to top, so row 0 of the picture is the last one stored.
  const auto at = [&](int px, int py) { return palette[tile[static_cast<std::size_t>(319 - py) * 320 + px]]; };
  EXPECT_EQ(at(12, 22), kCityWater);
  EXPECT_EQ(at(0, 0), kCityLand);
  // The map's colours must survive the trip through the 16-bit table to a palette entry unchanged,
  // or flat areas would shift in colour.
  for (builder::Rgb c : {kCityCoast, kCityUrban}) EXPECT_EQ(palette[palTable[builder::Rgb565Index(c)]], c);

  const std::string path = test::TempPath("clondon.avi");
  // Empty map data is enough here, since the checks look at the movie's form and not at what it
  // shows.
  WriteCityMovie(path, CityMapData{}, london, 320, palette, Fonts(), 4);
  test::MovieReader r(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.length(), 85);
  EXPECT_EQ(r.info().rcFrame.bottom - r.info().rcFrame.top, 320);
  std::vector<BYTE> bits;
  // Frames count from 0, so 84 is the last of the 85.
  const BITMAPINFOHEADER h = r.frame(84, bits);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biWidth, 320);
  EXPECT_THROW(WriteCityMovie(path, CityMapData{}, london, 312, palette, Fonts(), 1), std::invalid_argument);
}

TEST(CityMovies, SanFranciscosViewShowsTheBayAsWaterAndThePeninsulaAsLand) {
  const GeoArea area{kSanFranciscoLongitude - 0.6, kSanFranciscoLatitude + 0.5, 1.2, 1.0};
  const CityMapData data = ReadCityMapData(TERROX_SHORELINES, TERROX_MAP_DATA, area, {});
  const GlobeDescription d = MakeGlobeDescription(16104, LayoutSize::Test);
  // A degree of longitude shrinks with the cosine of the latitude, so the span is widened to keep
  // the map square on the ground: about 0.9 / 0.79 = 1.14 degrees, still inside the 1.2 that were
  // read.
  const double spanLat = 0.9, spanLong = spanLat / std::cos(kSanFranciscoLatitude * 3.141592653589793 / 180);
  const GeoArea mapArea{kSanFranciscoLongitude - spanLong / 2, kSanFranciscoLatitude + spanLat / 2, spanLong, spanLat};
  // A rank limit of -1 is below the city's own 0, so no dot covers the colours checked below.
  const builder::Picture map = DrawCityMap(data, mapArea, 1024, Fonts(), -1);
  // From straight above, looking north, at the first level: 60 km across the frame.
  const auto frame = RenderCityViewFrame(map, mapArea, {}, Fonts(), d, 0, 0, 0, 312);
  // 936 bytes divide by 4, so the rows need no padding.
  const std::size_t stride = 312 * 3;
  // Finds the pixel of a place by a flat approximation around the frame's middle, pixel 156. With
  // 60 km over 312 pixels, one pixel is about 192 metres, and 0.1 degrees north is about 58 rows
  // up.
  auto colour = [&](double lat, double lon) {
    const double metresPerPixel = kSanFranciscoSpanMetres / 312;
    const int x = static_cast<int>(156 + (lon - kSanFranciscoLongitude) * 111195 *
                                             std::cos(kSanFranciscoLatitude * 3.141592653589793 / 180) / metresPerPixel);
    const int y = static_cast<int>(156 - (lat - kSanFranciscoLatitude) * 111195 / metresPerPixel);
    // Rows are stored bottom to top and each pixel as blue, green, red, hence the turned row and
    // the order 2, 1, 0 below.
    const std::uint8_t* p = &frame[stride * static_cast<std::size_t>(311 - y) + static_cast<std::size_t>(x) * 3];
    return builder::Rgb{p[2], p[1], p[0]};
  };
  EXPECT_TRUE(IsWater(colour(37.72, -122.33))) << "the bay";
  EXPECT_TRUE(IsWater(colour(37.76, -122.56))) << "the Pacific";
  EXPECT_FALSE(IsWater(colour(37.754, -122.447))) << "Twin Peaks";
  EXPECT_FALSE(IsWater(colour(37.60, -122.40))) << "the peninsula south of the city";
  EXPECT_FALSE(IsWater(colour(37.80, -122.25))) << "Oakland";
  // Every cell of the grid is a frame, from above and from low over the ground.
  const auto low = RenderCityViewFrame(map, mapArea, {}, Fonts(), d, 4, 5, 4, 312);
  // Catches a renderer that ignores the grid position and gives the same picture for every view.
  EXPECT_NE(low, frame);
  const std::string path = test::TempPath("csanfran.avi");
  WriteCityViewMovie(path, data, d, Fonts(), 512, 4);
  test::MovieReader r(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.length(), 400);
}

}  // namespace
}  // namespace movies
