// Windows bitmap font files: raster fonts in the .FNT layout (version 2.0), several of
// them packed as RT_FONT resources of a 16-bit (NE) module, the .fon file the program
// adds to the system's fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/Bytes.h"

namespace builder {

// One character's picture: width pixels by the font's height, row-major, 1 = ink.
struct Glyph {
  int width = 0;
  std::vector<std::uint8_t> pixels;  // width * height entries
};

struct BitmapFont {
  std::string faceName;  // e.g. "Terrox 10"
  std::string copyright;
  int points = 0;           // nominal size at 96 dots per inch
  int ascent = 0;           // rows above the base line, the base line's row included
  int height = 0;           // rows of every glyph
  int internalLeading = 0;  // rows of the height above the em square (accents)
  int externalLeading = 0;
  int weight = 400;
  bool italic = false;
  std::uint8_t charSet = 0;  // ANSI
  std::uint8_t firstChar = 0x20, lastChar = 0xFF;
  std::uint8_t defaultChar = '?', breakChar = ' ';
  std::vector<Glyph> glyphs;  // firstChar .. lastChar
};

inline constexpr std::size_t kFntHeaderSize = 118;

// The .FNT resource of one font: header, character table (with the closing entry),
// glyph bitmaps in byte-wide columns top to bottom, then the face name. Throws when the
// font does not fit the format's 16-bit offsets or its glyphs disagree with its height.
Bytes EncodeFnt(const BitmapFont& font);

// A .fon module holding the fonts as RT_FONT resources 1..n, their RT_FONTDIR, and the
// "FONTRES 100,96,96 : <module>" description in the non-resident name table.
Bytes EncodeFon(const std::vector<BitmapFont>& fonts, const std::string& moduleName);

}  // namespace builder
