#include "tools/builder/Palette.h"

#include <algorithm>

namespace builder {
namespace {

// The twenty colours every 256-colour display keeps for itself.
constexpr std::array<Rgb, 10> kStaticLow = {{{0, 0, 0},
                                             {128, 0, 0},
                                             {0, 128, 0},
                                             {128, 128, 0},
                                             {0, 0, 128},
                                             {128, 0, 128},
                                             {0, 128, 128},
                                             {192, 192, 192},
                                             {192, 220, 192},
                                             {166, 202, 240}}};
constexpr std::array<Rgb, 10> kStaticHigh = {{{255, 251, 240},
                                              {160, 160, 164},
                                              {128, 128, 128},
                                              {255, 0, 0},
                                              {0, 255, 0},
                                              {255, 255, 0},
                                              {0, 0, 255},
                                              {255, 0, 255},
                                              {0, 255, 255},
                                              {255, 255, 255}}};

constexpr int kCubeFirst = 10;
constexpr int kCubeSize = 216;
// Rotating the cube by this many entries puts its pure green (cube entry 30) on index 47.
constexpr int kCubeRotation = kIndexPureGreen - kCubeFirst - 30;
constexpr Rgb kSeaBlue = {24, 64, 140};

// The cube's corners repeat static colours; their slots take earth and ocean tones
// instead (pure green stays: the cube's copy is index 47, before the static one).
constexpr std::array<Rgb, 7> kCornerReplacements = {
    {{0, 32, 96}, {32, 96, 160}, {96, 128, 64}, {160, 128, 96}, {128, 96, 64}, {224, 208, 160}, {64, 80, 48}}};

}  // namespace

Palette BuildAppPalette() {
  Palette p{};
  for (int i = 0; i < 10; ++i) {
    p[i] = kStaticLow[i];
    p[246 + i] = kStaticHigh[i];
  }
  for (int k = 0; k < kCubeSize; ++k) {
    auto level = [](int v) { return static_cast<std::uint8_t>(v * 51); };
    int index = kCubeFirst + (k + kCubeRotation + kCubeSize) % kCubeSize;
    p[index] = {level(k / 36), level(k / 6 % 6), level(k % 6)};
  }
  std::size_t replaced = 0;
  for (int i = kCubeFirst; i < kCubeFirst + kCubeSize; ++i) {
    bool isStatic = std::find(kStaticLow.begin(), kStaticLow.end(), p[i]) != kStaticLow.end() ||
                    std::find(kStaticHigh.begin(), kStaticHigh.end(), p[i]) != kStaticHigh.end();
    if (isStatic && i != kIndexPureGreen) p[i] = kCornerReplacements.at(replaced++);
  }
  p[kIndexStatsSea] = kSeaBlue;
  // Greys between the cube's six, for relief and shading.
  for (int i = 0; i < 14; ++i) {
    int grey = 17 * (i + 1);
    if (grey % 51 == 0) grey += 8;  // the cube has these already
    p[226 + i] = {static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey)};
  }
  p[kIndexHighlightOrange] = {244, 147, 70};
  p[kIndexLightBlue] = {100, 156, 202};
  // Tones of the white-yellow-red statistics ramp that the cube lacks.
  p[242] = {255, 255, 170};
  p[243] = {255, 255, 85};
  p[244] = {255, 170, 0};
  p[245] = {255, 85, 0};
  return p;
}

std::string PaletteFileText(const Palette& palette) {
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (const Rgb& c : palette) {
    text += std::to_string(c.r) + ' ' + std::to_string(c.g) + ' ' + std::to_string(c.b) + "\r\n";
  }
  return text;
}

std::uint8_t NearestPaletteIndex(const Palette& palette, Rgb colour) {
  std::int32_t best = 0x7FFFFFFF;
  int bestIndex = 0;
  for (int i = 0; i < 256; ++i) {
    int dr = colour.r - palette[i].r, dg = colour.g - palette[i].g, db = colour.b - palette[i].b;
    std::int32_t d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
    if (d < best) {
      best = d;
      bestIndex = i;
      if (d == 0) break;
    }
  }
  return static_cast<std::uint8_t>(bestIndex);
}

}  // namespace builder
