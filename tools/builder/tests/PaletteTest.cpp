#include <gtest/gtest.h>

#include <sstream>

#include "tools/builder/Palette.h"

namespace builder {
namespace {

TEST(AppPalette, FixedIndicesHoldTheirColours) {
  Palette p = BuildAppPalette();
  struct Case {
    int index;
    Rgb colour;
  } cases[] = {{kIndexBlack, {0, 0, 0}},
               {kIndexWhite, {255, 255, 255}},
               {kIndexRed, {255, 0, 0}},
               {kIndexYellow, {255, 255, 0}},
               {kIndexPureGreen, {0, 255, 0}},
               {kIndexMagenta, {255, 0, 255}},
               {kIndexHighlightOrange, {244, 147, 70}},
               {kIndexLightBlue, {100, 156, 202}},
               {kIndexNoData, {160, 160, 164}},
               {7, {192, 192, 192}}};
  for (const Case& c : cases) EXPECT_EQ(p[c.index], c.colour) << "index " << c.index;
}

TEST(AppPalette, TheFixedColoursAreTheirOwnNearestEntries) {
  // The program draws with these indices and also looks their colours up: a lookup must
  // come back to the same index, so no earlier entry may repeat the colour.
  Palette p = BuildAppPalette();
  for (int index : {kIndexBlack, kIndexWhite, kIndexRed, kIndexYellow, kIndexPureGreen, kIndexMagenta, kIndexStatsSea,
                    kIndexNoData, kIndexHighlightOrange, kIndexLightBlue}) {
    EXPECT_EQ(NearestPaletteIndex(p, p[index]), index);
  }
}

TEST(AppPalette, HasAGreyRampAndTheStatisticsRampTones) {
  Palette p = BuildAppPalette();
  int greys = 0;
  for (const Rgb& c : p) greys += c.r == c.g && c.g == c.b;
  EXPECT_GE(greys, 20);
  for (Rgb tone : {Rgb{255, 255, 170}, Rgb{255, 170, 0}, Rgb{255, 85, 0}}) {
    EXPECT_EQ(p[NearestPaletteIndex(p, tone)], tone);
  }
}

TEST(PaletteFile, IsJascTextWithOneLinePerEntry) {
  Palette p = BuildAppPalette();
  std::istringstream in(PaletteFileText(p));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "JASC-PAL\r");
  std::getline(in, line);
  EXPECT_EQ(line, "0100\r");
  std::getline(in, line);
  EXPECT_EQ(line, "256\r");
  for (int i = 0; i < 256; ++i) {
    int r = -1, g = -1, b = -1;
    ASSERT_TRUE(in >> r >> g >> b) << "entry " << i;
    EXPECT_EQ((Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)}), p[i]);
  }
  EXPECT_FALSE(in >> line);
}

TEST(NearestPaletteIndex, WeighsGreenMostAndKeepsTheLowerIndexOnTies) {
  Palette p{};
  p.fill({255, 255, 255});
  p[3] = {20, 0, 0};
  p[4] = {0, 15, 0};
  p[7] = {90, 90, 90};
  p[200] = {90, 90, 90};
  // Red 20 away costs 2 * 400, green 15 away 4 * 225: the smaller green step loses.
  EXPECT_EQ(NearestPaletteIndex(p, {0, 0, 0}), 3);
  // Blue weighs 3: 10 away in blue (300) is farther than 10 away in red (200).
  p[5] = {0, 0, 10};
  p[6] = {10, 0, 0};
  EXPECT_EQ(NearestPaletteIndex(p, {0, 0, 0}), 6);
  EXPECT_EQ(NearestPaletteIndex(p, {90, 90, 90}), 7);
  EXPECT_EQ(NearestPaletteIndex(p, {91, 90, 90}), 7);
}

}  // namespace
}  // namespace builder
