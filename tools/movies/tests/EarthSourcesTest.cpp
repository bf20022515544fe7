// The real imagery, when the map data package is installed: every picture reads, the
// climate maps lose their border column, and the looks colour land and sea apart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/tests/TestFolder.h"
#include "tools/movies/EarthLooks.h"

namespace movies {
namespace {

TEST(EarthSources, TheImageryReadsAndTheLooksTellLandFromSea) {
  const std::filesystem::path mapData = TERROX_MAP_DATA;
  if (!std::filesystem::exists(mapData / "maps/earth/srtm/0")) GTEST_SKIP() << "map data not installed";
  ClickValueMap clicks(360, 180);
  clicks.fill({{{0, 10}, {30, 10}, {30, 30}, {0, 30}}}, 3);  // a plain piece of the Sahara
  const EarthSources s = ReadEarthSources(mapData, 0, std::move(clicks));
  EXPECT_EQ(s.trueColour.width(), 2 * s.trueColour.height());
  EXPECT_NEAR(static_cast<double>(s.relief.width()) / s.relief.height(), 2.0, 0.01);
  EXPECT_EQ(s.hillShade.width(), s.relief.width());
  // No dark border column: the first column is its neighbour.
  for (int y = 0; y < s.temperatureJuly.height(); y += 50) {
    EXPECT_EQ(s.temperatureJuly.row(y)[0], s.temperatureJuly.row(y)[s.temperatureJuly.channels()]);
  }
  const RgbF sea = LookColour(s, Look::Physical, 0, -150, 0, 1);
  const RgbF desert = LookColour(s, Look::Physical, 20, 15, 0, 1);
  EXPECT_GT(sea.b, sea.r);
  EXPECT_GT(desert.r, desert.b);
  // The relief's sea level divides the Pacific floor from the desert.
  EXPECT_LT(s.relief.sampleLevel(0, -150), kSeaLevelGrey);
  EXPECT_GT(s.relief.sampleLevel(20, 15), kSeaLevelGrey);
}

// The share of the Earth's surface (sampled every 2 degrees, weighted by area) whose
// colour in the look lies within 40 of `near` (RGB distance).
double ShareNear(const EarthSources& s, Look look, int step, int steps, RgbF near) {
  double within = 0, total = 0;
  for (double lat = -89; lat < 90; lat += 2) {
    const double area = std::cos(lat * 3.141592653589793 / 180.0);
    for (double lon = -179; lon < 180; lon += 2) {
      const RgbF c = LookColour(s, look, lat, lon, step, steps);
      const double d = std::hypot(c.r - near.r, c.g - near.g, c.b - near.b);
      if (d < 40) within += area;
      total += area;
    }
  }
  return within / total;
}

// Each climate globe spreads its colour ramp over its own map's values: both ends of
// the ramp cover a real part of the Earth in July and in December, and the scale's end
// values are those of the maps' legend.
TEST(EarthSources, ClimateGlobesUseTheirRampsFromEndToEnd) {
  const std::filesystem::path mapData = TERROX_MAP_DATA;
  if (!std::filesystem::exists(mapData / "maps/earth/srtm/0")) GTEST_SKIP() << "map data not installed";
  const EarthSources s = ReadEarthSources(mapData, 0, ClickValueMap(360, 180));
  struct Case {
    Look look;
    const Ramp& ramp;
  };
  for (const Case& c : {Case{Look::MeanTemperature, s.temperature}, Case{Look::TemperatureRange, s.temperature},
                        Case{Look::Precipitation, s.precipitation}}) {
    for (int month : {6, 11}) {
      SCOPED_TRACE(testing::Message() << "look " << static_cast<int>(c.look) << " month " << month);
      EXPECT_GT(ShareNear(s, c.look, month, 12, c.ramp.at(0.f)), 0.015);
      EXPECT_GT(ShareNear(s, c.look, month, 12, c.ramp.at(1.f)), 0.015);
    }
  }
  // The spans are real climates: below freezing to hot, dry to wet.
  EXPECT_LT(TemperatureAtLevel(s.temperatureLevels.low), -10.f);
  EXPECT_GT(TemperatureAtLevel(s.temperatureLevels.high), 20.f);
  EXPECT_LT(PrecipitationAtLevel(s.precipitationLevels.low), 20.f);
  EXPECT_GT(PrecipitationAtLevel(s.precipitationLevels.high), 150.f);
  EXPECT_GT(s.temperatureSpread.high, 20.f);
  // The legend's labelled colours.
  EXPECT_FLOAT_EQ(TemperatureAtLevel(255), 42.f);
  EXPECT_FLOAT_EQ(TemperatureAtLevel(0.83f * 255), 23.f);
  EXPECT_FLOAT_EQ(TemperatureAtLevel(0.43f * 255), 1.f);
  EXPECT_FLOAT_EQ(PrecipitationAtLevel(0.5f * 255), 127.f);
}

TEST(EarthSources, RampsReadTheLegendFormatAndInterpolate) {
  const testsupport::TestFolder folder;
  const std::filesystem::path file = folder.path() / "ramp.leg";
  {
    std::FILE* f = std::fopen(file.string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("#ffffff=1.00\n# a comment\n#000080=0\n", f);
    std::fclose(f);
  }
  const Ramp ramp = ReadRamp(file);
  EXPECT_FLOAT_EQ(ramp.at(0.5f).b, (128.f + 255.f) / 2);
  EXPECT_FLOAT_EQ(ramp.at(-1).r, 0.f);
  EXPECT_FLOAT_EQ(ramp.at(2).g, 255.f);
  EXPECT_THROW(ReadRamp(file.string() + ".missing"), std::runtime_error);
}

}  // namespace
}  // namespace movies
