#include <gtest/gtest.h>

#include "tools/builder/Bytes.h"
#include "tools/builder/ColourTables.h"

namespace builder {
namespace {

class ColourTables : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    palette_ = BuildAppPalette();
    palTable_ = BuildPalTable(palette_);
    blends_ = BuildBlendTables(palette_);
  }
  static Palette palette_;
  static Bytes palTable_, blends_;
};
Palette ColourTables::palette_;
Bytes ColourTables::palTable_, ColourTables::blends_;

TEST_F(ColourTables, PalTableMapsFiveSixFiveColoursToNearEntries) {
  ASSERT_EQ(palTable_.size(), 65536u);
  EXPECT_EQ(Rgb565Index({255, 255, 255}), 65535);
  EXPECT_EQ(Rgb565Index({0, 255, 0}), 2016);
  EXPECT_EQ(palTable_[65535], kIndexWhite);
  EXPECT_EQ(palTable_[0], kIndexBlack);
  EXPECT_EQ(palTable_[2016], kIndexPureGreen);
  EXPECT_EQ(palTable_[Rgb565Index({255, 0, 0})], kIndexRed);
  EXPECT_EQ(palTable_[Rgb565Index({255, 255, 0})], kIndexYellow);
  // Every palette colour comes back to an entry of exactly that colour, within the
  // precision of 5-6-5.
  for (int i = 0; i < 256; ++i) {
    Rgb c = palette_[i];
    Rgb back = palette_[palTable_[Rgb565Index(c)]];
    EXPECT_LE(std::abs(back.r - c.r), 8) << i;
    EXPECT_LE(std::abs(back.g - c.g), 4) << i;
    EXPECT_LE(std::abs(back.b - c.b), 8) << i;
  }
}

TEST_F(ColourTables, MixLevelsRunFromOneToEleven) {
  EXPECT_EQ(MixLevelForWeight(1), 1);
  EXPECT_EQ(MixLevelForWeight(254), 11);
  double previous = 0;
  for (int level = 1; level <= 11; ++level) {
    EXPECT_GT(MixShareForLevel(level), previous);
    previous = MixShareForLevel(level);
  }
  EXPECT_LT(MixShareForLevel(1), 0.1);
  EXPECT_GT(MixShareForLevel(11), 0.9);
}

// The day/night mix: look up the level's table and half as the world clock does.
std::uint8_t MixLookup(const Bytes& blends, int level, int a, int b) {
  int hi = std::max(a, b), lo = std::min(a, b);
  const std::uint8_t* table = blends.data() + level / 2 * 65536;
  return level % 2 == 0 ? table[hi * 256 + lo] : table[65535 - (hi * 256 + lo)];
}

TEST_F(ColourTables, BlendTablesMixTowardTheLowerIndexAsTheLevelRises) {
  ASSERT_EQ(blends_.size(), 6u * 65536u);
  // Black is index 0 and white 255: level 1 is nearly white, level 11 nearly black.
  Rgb light = palette_[MixLookup(blends_, 1, kIndexBlack, kIndexWhite)];
  Rgb dark = palette_[MixLookup(blends_, 11, kIndexBlack, kIndexWhite)];
  EXPECT_GT(light.r, 200);
  EXPECT_LT(dark.r, 50);
  int previous = 256;
  for (int level = 1; level <= 11; ++level) {
    int grey = palette_[MixLookup(blends_, level, kIndexBlack, kIndexWhite)].g;
    EXPECT_LE(grey, previous) << "level " << level;
    previous = grey;
  }
  // A colour mixed with itself stays itself.
  for (int t = 0; t < 6; ++t) {
    for (int i : {0, 47, 128, 255}) EXPECT_EQ(blends_[t * 65536 + i * 257], i);
  }
}

TEST(PoliticalClut, HoldsBigEndianEntriesAfterAnEightByteHeader) {
  std::array<Rgb, 256> colours{};
  colours[125] = {102, 153, 204};
  colours[1] = {255, 204, 153};
  Bytes clut = BuildPoliticalClut(colours);
  ASSERT_EQ(clut.size(), 2056u);
  const std::uint8_t* e125 = clut.data() + 8 + 125 * 8;
  EXPECT_EQ(GetU16BE(e125), 125);
  EXPECT_EQ(e125[2], 102);  // the reader keeps the high byte of each component
  EXPECT_EQ(e125[4], 153);
  EXPECT_EQ(e125[6], 204);
  EXPECT_EQ(clut[8 + 1 * 8 + 2], 255);
}

}  // namespace
}  // namespace builder
