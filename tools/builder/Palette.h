// The application palette: 256 colours every 8-bit picture of the program shares, and
// the nearest-colour search the lookup tables are built with.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace builder {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// Indices the program uses by value.
inline constexpr int kIndexBlack = 0;
inline constexpr int kIndexPureGreen = 47;  // the cross-hair green of 24-bit frames
inline constexpr int kIndexStatsSea = 53;   // sea on the 8-bit statistics globe
inline constexpr int kIndexNoData = 247;    // statistics ramp entry 1
inline constexpr int kIndexRed = 249;
inline constexpr int kIndexYellow = 251;
inline constexpr int kIndexMagenta = 253;  // transparent key of the mini icons
inline constexpr int kIndexWhite = 255;
inline constexpr int kIndexHighlightOrange = 240;  // selected Display menu items (244,147,70)
inline constexpr int kIndexLightBlue = 241;        // (100,156,202)

// The palette: the twenty static colours at 0-9 and 246-255, a 6x6x6 colour cube
// rotated so that pure green falls on index 47, the sea blue at 53, a grey ramp and a
// few ramp tones at 226-245.
Palette BuildAppPalette();

// The palette file: "JASC-PAL", "0100", "256", then one "R G B" line per entry.
std::string PaletteFileText(const Palette& palette);

// Weighted distance 2*dr^2 + 4*dg^2 + 3*db^2; ties keep the lower index, an exact match
// ends the search.
std::uint8_t NearestPaletteIndex(const Palette& palette, Rgb colour);

}  // namespace builder
