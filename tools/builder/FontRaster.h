// Rasterises a TrueType font with FreeType into the bitmap faces of the program's own
// font file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/builder/FontFile.h"

namespace builder {

struct FaceSpec {
  std::string faceName;
  std::filesystem::path outlineFont;  // a .ttf
  int emPixels = 0;                   // the character height the program asks for
  int weight = 400;
  int emboldenPixels = 0;  // extra stroke width on top of the outline font's
  // Hint with FreeType's own auto-hinter instead of the font's instructions: Liberation
  // Sans Bold's instructions, in one-bit rendering at 11 pixels, leave its stems one pixel
  // wide and let round sides swell to two, so that "0" and "5" look like two glyphs drawn
  // over each other; the auto-hinter snaps every stem to the same two pixels. (Grown by
  // a further pixel, its two-pixel stems would close the counters of "0" and "o".)
  bool autoHint = false;
};

// The faces the program creates by name: "Terrox 10", "Terrox 11", "TerroxB 11" and
// "TerroxXB 11", from Liberation Sans in `fontFolder`.
std::vector<FaceSpec> TerroxFaces(const std::filesystem::path& fontFolder);

// Hinted one-bit glyphs of characters 0x20-0xFF of Windows-1252, each as wide as its
// advance; characters the code page leaves undefined draw as the default character.
BitmapFont RasteriseFace(const FaceSpec& wanted);

// Unicode of a Windows-1252 byte; 0 for the five bytes the code page leaves undefined.
char32_t Windows1252ToUnicode(std::uint8_t c);

}  // namespace builder
