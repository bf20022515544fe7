// The click-value raster: shapes fill the pixels they enclose, across the 180th
// meridian and around a pole too, and the real country maps give each place its
// country's click value, with the lakes as water.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "globe/geometry/GlobeCamera.h"
#include "globe/geometry/GlobeRecord.h"
#include "tools/builder/FactTables.h"
#include "tools/movies/ClickValueMap.h"
#include "tools/movies/EarthLooks.h"
#include "tools/movies/GlobeMovies.h"
#include "tools/movies/tests/TestMovies.h"

namespace movies {
namespace {

Ring Box(double west, double south, double east, double north) {
  return {{west, south}, {east, south}, {east, north}, {west, north}};
}

TEST(ClickValueMap, ShapesFillWhatTheyEncloseAndLeaveTheirHoles) {
  ClickValueMap map(360, 180);
  map.fill({Box(10, 10, 30, 30), Box(15, 15, 20, 20)}, 7);
  EXPECT_EQ(map.valueAt(25, 25), 7);
  EXPECT_EQ(map.valueAt(17.5, 17.5), kClickSea);  // the hole
  EXPECT_EQ(map.valueAt(35, 25), kClickSea);
  EXPECT_EQ(map.valueAt(10.5, 10.5), 7);
  EXPECT_EQ(map.valueAt(9.5, 10.5), kClickSea);
}

TEST(ClickValueMap, ShapesCrossingTheDateLineAndRoundAPoleFillTheRightSide) {
  ClickValueMap map(360, 180);
  // An island from 170 E to 170 W, its ring jumping across the meridian.
  map.fill({{{170, 60}, {-170, 60}, {-170, 70}, {170, 70}}}, 3);
  EXPECT_EQ(map.valueAt(65, 175), 3);
  EXPECT_EQ(map.valueAt(65, -175), 3);
  EXPECT_EQ(map.valueAt(65, 0), kClickSea);
  // A coast that goes once around the Earth, closed over the south pole.
  Ring coast;
  for (int lon = -180; lon < 180; lon += 10) coast.emplace_back(lon, lon % 20 == 0 ? -70 : -72);
  map.fill({coast}, 5);
  EXPECT_EQ(map.valueAt(-89, 45), 5);
  EXPECT_EQ(map.valueAt(-75, -120), 5);
  EXPECT_EQ(map.valueAt(-65, -120), kClickSea);
}

TEST(ClickValueMap, APartOfTheWorldHasItsOwnPixelsAndClampsAtItsEdges) {
  ClickValueMap map(100, 100, GeoArea{0, 1, 1, 1});  // 0-1 E, 0-1 N at 0.01 degrees
  map.fill({Box(-5, 0.5, 0.25, 0.75)}, 9);           // reaches beyond the area's west edge
  EXPECT_EQ(map.valueAt(0.6, 0.1), 9);
  EXPECT_EQ(map.valueAt(0.6, 0.3), kClickSea);
  EXPECT_EQ(map.valueAt(0.6, -3), 9);  // beyond the edge: the edge pixel
  map.split(9, {{0.6, 0.0, 11}, {0.6, 0.25, 12}});
  EXPECT_EQ(map.valueAt(0.6, 0.02), 11);
  EXPECT_EQ(map.valueAt(0.6, 0.23), 12);
}

TEST(ClickValueMap, TopoJsonRingsFollowArcsBothWays) {
  // Two squares sharing arc 1 (their border), the second using it reversed.
  const auto topology = nlohmann::json::parse(R"({
    "type": "Topology", "transform": {"scale": [1, 1], "translate": [0, 0]},
    "arcs": [[[0, 0], [10, 0]], [[10, 0], [0, 10]], [[10, 10], [-10, 0], [0, -10]],
             [[10, 0], [10, 0], [0, 10], [-10, 0]]],
    "objects": {"countries": {"type": "GeometryCollection", "geometries": [
      {"type": "Polygon", "id": "1", "arcs": [[0, 1, 2]]},
      {"type": "MultiPolygon", "id": "2", "arcs": [[[3, -2]]]},
      {"type": "Polygon", "properties": {}, "arcs": [[0]]}]}}})");
  const auto shapes = TopoJsonRings(topology, "countries");
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[1].first, "2");
  ClickValueMap map(360, 180);
  map.fill(shapes[0].second, 1);
  map.fill(shapes[1].second, 2);
  EXPECT_EQ(map.valueAt(5, 5), 1);
  EXPECT_EQ(map.valueAt(5, 15), 2);
  EXPECT_EQ(map.valueAt(5, 25), kClickSea);
  EXPECT_EQ(map.valueAt(-5, 5), kClickSea);
}

// A polygon file made byte by byte: a lake with an island, a line, and two rings of one
// placemark as several pieces.
std::vector<std::uint8_t> PolygonFileBytes() {
  std::vector<std::uint8_t> b;
  auto put = [&](std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // A node at (lat, lon) in degrees, with relative steps in half arc-minutes.
  auto node = [&](double lat, double lon, std::vector<std::pair<int, int>> steps) {
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(lat * 120)), 2);
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(lon * 120)), 2);
    put(static_cast<std::uint32_t>(steps.size()), 2);
    for (auto [dLat, dLon] : steps) {
      put(static_cast<std::uint8_t>(static_cast<std::int8_t>(dLat)), 1);
      put(static_cast<std::uint8_t>(static_cast<std::int8_t>(dLon)), 1);
    }
  };
  put(2, 1);  // version
  put(5, 4);  // pieces
  put(0, 1);  // no colours
  // Lake 1: an outer ring 10-20 N, 10-20 E from two absolute nodes with steps, a hole.
  put(2, 1), put(1, 4), put(4, 4);
  node(10, 10, {{0, 60}});  // and (10, 10.5)
  node(10, 20, {});
  node(20, 20, {{0, -60}});  // and (20, 19.5)
  node(20, 10, {});
  put(3, 1), put(1, 4), put(4, 4);
  node(14, 14, {}), node(14, 16, {}), node(16, 16, {}), node(16, 14, {});
  put(0, 1), put(2, 4), put(2, 4);  // a line: not a shape
  node(0, 0, {}), node(1, 1, {});
  // Lake 3 of two pieces.
  put(4, 1), put(3, 4), put(2, 1);
  put(2, 1), put(3, 4), put(3, 4);
  node(-10, -10, {}), node(-10, -5, {}), node(-5, -5, {});
  put(1, 1), put(3, 4), put(3, 4);
  node(-30, -30, {}), node(-30, -25, {{-1, 2}}), node(-25, -25, {});
  return b;
}

TEST(PolygonFile, ReadsRingsHolesAndPiecesInHalfArcMinutes) {
  const auto folder = std::filesystem::temp_directory_path() / ("terrox-polygons-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "lakes.pn2";
  auto write = [&](const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  const auto bytes = PolygonFileBytes();
  write(bytes);
  const auto shapes = ReadPolygonFile(file);
  ASSERT_EQ(shapes.size(), 3u);
  ASSERT_EQ(shapes[0].size(), 2u) << "the island is a hole of its lake";
  ASSERT_EQ(shapes[0][0].size(), 6u);
  EXPECT_DOUBLE_EQ(shapes[0][0][1].first, 10.5);  // longitude first
  EXPECT_DOUBLE_EQ(shapes[0][0][1].second, 10.0);
  EXPECT_DOUBLE_EQ(shapes[0][0][4].first, 19.5);
  EXPECT_DOUBLE_EQ(shapes[0][0][4].second, 20.0);
  EXPECT_EQ(shapes[2][0].size(), 4u);
  EXPECT_NEAR(shapes[2][0][2].second, -30 - 1 / 120.0, 1e-12);
  ClickValueMap map(360, 180);
  for (const auto& lake : shapes) map.fill(lake, 9);
  EXPECT_EQ(map.valueAt(12, 12), 9);
  EXPECT_EQ(map.valueAt(15, 15), kClickSea) << "the island";
  EXPECT_EQ(map.valueAt(-9, -6), 9);

  write({bytes.begin(), bytes.begin() + 40});
  EXPECT_THROW(ReadPolygonFile(file), std::runtime_error);
  write({1, 0, 0, 0, 0, 0});
  EXPECT_THROW(ReadPolygonFile(file), std::runtime_error);
  EXPECT_THROW(ReadPolygonFile(folder / "missing.pn2"), std::runtime_error);
  std::filesystem::remove_all(folder);
}

// The real maps, when the builder's sources are installed.
class RealClickValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path sources = TERROX_DATA_SOURCES;
    if (!std::filesystem::exists(sources / "world-atlas")) return;
    family_ = new std::vector<builder::FamilyEntry>(builder::ReadCountryFamily(TERROX_DATA_FACTS "/countryfamily.tsv"));
    const std::filesystem::path lakes = std::filesystem::path(TERROX_MAP_DATA) / kLakeFile;
    if (!std::filesystem::exists(lakes)) return;
    map_ =
        new ClickValueMap(BuildClickValueMap(*family_, builder::Sources(sources), ReadPolygonFile(lakes), 4096, 2048));
  }
  static void TearDownTestSuite() {
    delete map_;
    delete family_;
    map_ = nullptr;
    family_ = nullptr;
  }
  void SetUp() override {
    if (!map_) GTEST_SKIP() << "sample-data sources or map data not installed";
  }
  static int IdOf(const std::string& code) {
    for (const auto& e : *family_) {
      if (e.code == code) return e.id;
    }
    ADD_FAILURE() << "no region " << code;
    return -1;
  }
  // A position and the click value expected there.
  struct Place {
    const char* what;
    double lat, lon;
    int value;
  };
  static void ExpectValues(const std::vector<Place>& places) {
    for (const Place& p : places) EXPECT_EQ(map_->valueAt(p.lat, p.lon), p.value) << p.what;
  }
  static std::vector<builder::FamilyEntry>* family_;
  static ClickValueMap* map_;
};
std::vector<builder::FamilyEntry>* RealClickValues::family_ = nullptr;
ClickValueMap* RealClickValues::map_ = nullptr;

TEST_F(RealClickValues, PlacesGetTheirCountrysClickValue) {
  ExpectValues({
      {"Paris", 48.86, 2.35, IdOf("FRA")},
      {"Nairobi", -1.29, 36.82, IdOf("KEN")},
      {"Brasilia", -15.79, -47.88, IdOf("BRA")},
      {"Chukotka", 66.0, -172.0, IdOf("RUS")},
      {"Chita", 52.0, 113.5, IdOf("RUS")},
      {"South Pole", -89.5, 0.0, IdOf("ATA")},
      {"Birmingham", 52.48, -1.9, IdOf("UK-ENG")},
      {"Inverness", 57.48, -4.22, IdOf("UK-SCT")},
      {"Austin", 30.27, -97.74, IdOf("US-TX")},
      {"Sacramento", 38.58, -121.49, IdOf("US-CA")},
      {"mid-Pacific", 0.0, -150.0, kClickSea},
      {"mid-Atlantic", 30.0, -40.0, kClickSea},
  });
}

TEST_F(RealClickValues, LakesAreWaterAndTheirShoresLand) {
  ExpectValues({
      {"Lake Michigan", 43.5, -87.0, kClickSea},
      {"Lake Superior, US part", 47.3, -87.0, kClickSea},
      {"Lake Erie, US part", 41.8, -81.8, kClickSea},
      {"Lake Superior, Canadian part", 48.2, -87.5, kClickSea},
      {"Lake Victoria", -1.0, 33.0, kClickSea},
      {"Lake Tanganyika", -6.0, 29.5, kClickSea},
      {"Lake Baikal", 53.5, 108.0, kClickSea},
      {"Great Bear Lake", 66.0, -121.0, kClickSea},
      {"Chicago", 41.85, -87.75, IdOf("US-IL")},
      {"Kampala", 0.35, 32.6, IdOf("UGA")},
  });
}

// The fact tables' positions against the map: seas, lakes and ocean depths on water,
// mountains and the chosen points of rivers on land, which catches a slip of sign or
// digit. The 1:50m lakes leave out Lake Vostok (under the ice) and Lake Eyre (a salt
// flat most years).
TEST_F(RealClickValues, TheFactTablesPlacesLieOnWaterOrLand) {
  struct Table {
    const char* file;
    bool water;
    int fewest;
  } tables[] = {{"seaslakes.tsv", true, 171},
                {"oceandepths.tsv", true, 27},
                {"mountains.tsv", false, 175},
                {"rivers.tsv", false, 404}};
  for (const Table& t : tables) {
    const auto places = builder::ReadFactTable(std::string(TERROX_DATA_FACTS "/") + t.file, 0);
    EXPECT_GE(places.size(), static_cast<std::size_t>(t.fewest)) << t.file;
    for (const auto& p : places) {
      if (p.name == "Lake Vostok" || p.name == "Lake Eyre") continue;
      EXPECT_EQ(map_->valueAt(p.latitude, p.longitude) == kClickSea, t.water) << t.file << ": " << p.name;
    }
  }
}

TEST_F(RealClickValues, ThePhysicalAndShadedLooksDrawLakesAsWater) {
  const std::filesystem::path mapData = TERROX_MAP_DATA;
  if (!std::filesystem::exists(mapData / "maps/earth/srtm/0")) GTEST_SKIP() << "map data not installed";
  const EarthSources s = ReadEarthSources(mapData, 0, *map_);
  for (auto [lat, lon] : {std::pair{-1.0, 33.0}, std::pair{43.5, -87.0}}) {
    const RgbF physical = LookColour(s, Look::Physical, lat, lon, 0, 1);
    EXPECT_GT(physical.b, physical.r + 20) << lat << "," << lon;
    const RgbF shaded = LookColour(s, Look::ShadedRelief, lat, lon, 0, 1);
    EXPECT_NEAR(shaded.r, 0.55f * s.hillShade.sampleLevel(lat, lon) + 60.f, 0.01f) << lat << "," << lon;
  }
}

TEST_F(RealClickValues, ACountryIdFrameAgreesWithTheProjectionAtEveryPixel) {
  EarthSources s = test::PlainSources();
  s.clicks = *map_;
  const GlobeDescription d = MakeGlobeDescription(16100, LayoutSize::Quick);
  const auto frames = DescriptionFrames(d, 2000);
  const CellFrame f = frames.at(16 * 2 + 8);  // over Europe and Africa
  const auto dib = RenderGlobeFrame(s, d, f, 312, {{}, true});
  GlobeCamera camera;
  SetupGridCellCamera(camera, d, f.rect, f.col, f.row, 312, 312);
  int countries = 0;
  for (int y = 0; y < 312; ++y) {
    for (int x = 0; x < 312; ++x) {
      BinaryAngle lat = 0, lon = 0;
      const std::uint8_t v = dib[static_cast<std::size_t>(311 - y) * 312 + static_cast<std::size_t>(x)];
      if (CameraPixelToLatLong(camera, x, y, lat, lon) != 0) {
        ASSERT_EQ(v, 0);
      } else {
        ASSERT_EQ(v, map_->valueAt(AngleToDegrees(lat), AngleToDegrees(lon)));
        countries += v != kClickSea;
      }
    }
  }
  EXPECT_GT(countries, 10000);
  std::int32_t px = 0, py = 0;
  ASSERT_TRUE(CameraLatLongToPixel(camera, DegreesToAngle(48.86), DegreesToAngle(2.35), px, py));
  EXPECT_EQ(dib[static_cast<std::size_t>(311 - py) * 312 + static_cast<std::size_t>(px)], IdOf("FRA"));
}

}  // namespace
}  // namespace movies
