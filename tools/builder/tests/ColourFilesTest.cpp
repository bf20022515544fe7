// The generated colour files read through the program's own readers: the world clock's
// mix tables and the political colour table.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "globe/geometry/WorldClock.h"
#include "globe/geometry/CountryColours.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/DataSet.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/Palette.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

using ColourFiles = GeneratedDataTest;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Twilight pixels mix a day and a night index by the night's weight: white over black
// darkens steadily with the weight, from nearly white to nearly black.
TEST_F(ColourFiles, TheWorldClockMixesWithTheGeneratedBlendTables) {
  auto file = ScratchFolder("blends") / "blends.sts";
  WriteFile(file, data_->files.at(kBlendFile));
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.string().c_str(), "rb"));
  ASSERT_TRUE(in);
  BlendTables tables;
  std::string problem;
  ASSERT_TRUE(tables.load(in.get(), problem)) << problem;
  const Palette palette = BuildAppPalette();
  int previous = 256;
  for (int weight = 1; weight <= 254; ++weight) {
    // The lower index (black) carries `weight` of 255.
    int grey = palette[tables.mix(kIndexWhite, kIndexBlack, BlendLevel(weight))].g;
    EXPECT_LE(grey, previous) << "weight " << weight;
    EXPECT_NEAR(grey, 255 - weight, 40) << "weight " << weight;
    previous = grey;
  }
  // Two colours of the palette's blue and yellow mix halfway to a colour between them.
  const int blue = NearestPaletteIndex(palette, Rgb{0, 0, 255}), yellow = kIndexYellow;
  Rgb half = palette[tables.mix(static_cast<std::uint8_t>(std::max(blue, yellow)),
                                static_cast<std::uint8_t>(std::min(blue, yellow)), BlendLevel(128))];
  EXPECT_GT(half.r, 40);
  EXPECT_LT(half.r, 215);
  EXPECT_GT(half.b, 40);
  EXPECT_LT(half.b, 215);
}

TEST_F(ColourFiles, ThePoliticalColoursSetNeighboursApart) {
  ColourTable colours{};
  std::string problem;
  ASSERT_TRUE(ReadPoliticalClut(data_->files.at(kPoliticalClutFile), colours, problem)) << problem;
  auto rgb = [&](int v) { return Rgb{colours[v].rgbRed, colours[v].rgbGreen, colours[v].rgbBlue}; };
  Rgb sea = rgb(kSeaClickValue);
  EXPECT_GT(sea.b, sea.r) << "the sea is blue";
  EXPECT_NE(rgb(kSmallIslandId), sea);
  std::map<std::string, int> id;
  for (const FamilyEntry& e : ReadCountryFamily(std::filesystem::path(TERROX_DATA_FACTS) / "countryfamily.tsv")) {
    if (e.kind == FamilyKind::Region) id[e.code] = e.id;
  }
  const std::pair<const char*, const char*> borders[] = {
      {"FRA", "ESP"}, {"ESP", "PRT"}, {"BRA", "ARG"},   {"IND", "CHN"},   {"EGY", "LBY"},
      {"KEN", "TZA"}, {"RUS", "MNG"}, {"MEX", "US-TX"}, {"CAN", "US-WA"}, {"RUS", "CHN"}};
  for (auto [a, b] : borders) {
    ASSERT_TRUE(id.count(a) && id.count(b)) << a << " " << b;
    EXPECT_NE(rgb(id[a]), rgb(id[b])) << a << " and " << b << " share a border and a colour";
    EXPECT_NE(rgb(id[a]), sea) << a;
  }
}

}  // namespace
}  // namespace builder
