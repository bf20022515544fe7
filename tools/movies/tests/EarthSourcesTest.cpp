// The real imagery, when the map data package is installed: every picture reads, the
// climate maps lose their border column, and the looks colour land and sea apart.
#include <gtest/gtest.h>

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
