/*
 * Precomputes nearest palette indices as flat byte tables, with one entry for each 5-6-5 colour or
 * pair of palette indices. The blend tables take their shares from MixShareForLevel, which inverts
 * MixLevelForWeight by trying each weight, so a change to the level formula changes the blends
 * too. The political table does no palette search and writes the colours it is given.
 */
#include "tools/builder/ColourTables.h"

#include <cmath>

namespace builder {

std::uint16_t Rgb565Index(Rgb c) {
  return static_cast<std::uint16_t>((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3);
}

Bytes BuildPalTable(const Palette& palette) {
  Bytes table(65536);
  for (int k = 0; k < 65536; ++k) {
    int r5 = k >> 11, g6 = (k >> 5) & 0x3F, b5 = k & 0x1F;
    Rgb c{static_cast<std::uint8_t>(r5 << 3 | r5 >> 2), static_cast<std::uint8_t>(g6 << 2 | g6 >> 4),
          static_cast<std::uint8_t>(b5 << 3 | b5 >> 2)};
    table[k] = NearestPaletteIndex(palette, c);
  }
  return table;
}

int MixLevelForWeight(int w) { return static_cast<int>((w - 1) * 0.04330709) + 1; }

double MixShareForLevel(int level) {
  int sum = 0, count = 0;
  for (int w = 1; w <= 254; ++w) {
    if (MixLevelForWeight(w) == level) {
      sum += w;
      ++count;
    }
  }
  // No weight gives level 0, so its share is 0 and the first table's even half holds the match for
  // the higher colour alone. Level 1 covers weights 1 to 24, whose mean of 12.5 gives a share of
  // about 0.049.
  return count ? sum / (255.0 * count) : 0.0;
}

namespace {

Rgb Mix(Rgb lower, Rgb higher, double lowerShare) {
  auto channel = [&](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a * lowerShare + b * (1.0 - lowerShare)));
  };
  return {channel(lower.r, higher.r), channel(lower.g, higher.g), channel(lower.b, higher.b)};
}

}  // namespace

Bytes BuildBlendTables(const Palette& palette) {
  constexpr int kTables = 6;
  Bytes out(kTables * 65536);
  for (int t = 0; t < kTables; ++t) {
    std::uint8_t* table = out.data() + t * 65536;
    double evenShare = MixShareForLevel(2 * t), oddShare = MixShareForLevel(2 * t + 1);
    for (int i = 0; i < 256; ++i) table[i * 257] = static_cast<std::uint8_t>(i);
    for (int hi = 1; hi < 256; ++hi) {
      for (int lo = 0; lo < hi; ++lo) {
        int at = hi * 256 + lo;
        table[at] = NearestPaletteIndex(palette, Mix(palette[lo], palette[hi], evenShare));
        // The mirrored cell lies above the diagonal, since row 255-hi is less than column 255-lo,
        // so the two levels never overwrite each other.
        table[65535 - at] = NearestPaletteIndex(palette, Mix(palette[lo], palette[hi], oddShare));
      }
    }
  }
  return out;
}

Bytes BuildPoliticalClut(const std::array<Rgb, 256>& colours) {
  Bytes out;
  PutU32BE(out, 0);    // seed
  PutU16BE(out, 0);    // flags
  PutU16BE(out, 255);  // entries - 1
  for (int i = 0; i < 256; ++i) {
    PutU16BE(out, static_cast<std::uint16_t>(i));
    PutU16BE(out, static_cast<std::uint16_t>(colours[i].r * 257));
    PutU16BE(out, static_cast<std::uint16_t>(colours[i].g * 257));
    PutU16BE(out, static_cast<std::uint16_t>(colours[i].b * 257));
  }
  return out;
}

}  // namespace builder
