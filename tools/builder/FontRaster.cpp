/*
 * Turns an outline font into one-bit glyphs for a BitmapFont. RasteriseFace opens the font through
 * FreeType, sets the pixel size, takes ascent and height from the scaled metrics and then renders
 * bytes 0x20 to 0xFF in order, each mapped to Unicode first. The metrics must be stored before the
 * first glyph is drawn, because rendering places and clips every bitmap by them.
 */
#include "tools/builder/FontRaster.h"

#include <ft2build.h>

#include <array>
#include <stdexcept>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace builder {
namespace {

// Indexed by byte minus 0x80; a 0 marks an undefined byte, so 0x80 gives 0x20AC and 0x81 gives 0.
constexpr std::array<char32_t, 32> kHigh1252 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Rounds 1/64 pixel units up to whole pixels: 640 gives 10, 641 gives 11.
int Ceil26_6(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

class FreeTypeFace {
 public:
  // A throwing constructor never reaches the destructor, so the library is released here when the
  // face fails to open.
  explicit FreeTypeFace(const std::filesystem::path& file) {
    if (FT_Init_FreeType(&library_)) throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(library_, file.c_str(), 0, &face_)) {
      FT_Done_FreeType(library_);
      throw std::runtime_error("cannot open font " + file.string());
    }
  }
  ~FreeTypeFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;
  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Each load overwrites the face's one glyph slot, so the pixels are copied out before returning.
// Emboldening has to come between load and render, while the slot still holds an outline.
Glyph RenderGlyph(FT_Face face, char32_t cp, const BitmapFont& font, const FaceSpec& wanted) {
  const int embolden = wanted.emboldenPixels;
  const FT_Int32 hinting = FT_LOAD_TARGET_MONO | (wanted.autoHint ? FT_LOAD_FORCE_AUTOHINT : 0);
  if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | hinting)) throw std::runtime_error("cannot load glyph");
  FT_GlyphSlot slot = face->glyph;
  if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, embolden * 64);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) throw std::runtime_error("cannot render glyph");
  Glyph g;
  // The advance is rounded to nearest and widened by the emboldening, which changes only the
  // outline: 416/64 gives 7, or 8 with one extra pixel.
  g.width = std::max(1, static_cast<int>((slot->advance.x + 32) >> 6) + embolden);
  g.pixels.assign(static_cast<std::size_t>(g.width * font.height), 0);
  const FT_Bitmap& bm = slot->bitmap;
  for (unsigned row = 0; row < bm.rows; ++row) {
    // With ascent 10 and bitmap_top 8, the first bitmap row lands on row 2; ink outside the cell
    // is dropped.
    int y = font.ascent - slot->bitmap_top + static_cast<int>(row);
    if (y < 0 || y >= font.height) continue;
    const unsigned char* line = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
    for (unsigned col = 0; col < bm.width; ++col) {
      int x = slot->bitmap_left + static_cast<int>(col);
      if (x < 0 || x >= g.width) continue;
      if (line[col / 8] & (0x80 >> (col % 8))) g.pixels[static_cast<std::size_t>(y * g.width + x)] = 1;
    }
  }
  return g;
}

}  // namespace

char32_t Windows1252ToUnicode(std::uint8_t c) { return c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : c; }

std::vector<FaceSpec> TerroxFaces(const std::filesystem::path& fontFolder) {
  auto regular = fontFolder / "LiberationSans-Regular.ttf";
  auto bold = fontFolder / "LiberationSans-Bold.ttf";
  return {{"Terrox 10", regular, 10, 400, 0},
          {"Terrox 11", regular, 11, 400, 0},
          {"TerroxB 11", bold, 11, 700, 0, true},
          {"TerroxXB 11", bold, 11, 700, 1}};
}

BitmapFont RasteriseFace(const FaceSpec& wanted) {
  FreeTypeFace ft(wanted.outlineFont);
  FT_Face face = ft.get();
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(wanted.emPixels))) throw std::runtime_error("bad font size");
  BitmapFont font;
  font.faceName = wanted.faceName;
  font.copyright = "Rasterised from Liberation Sans (SIL Open Font License)";
  font.points = (wanted.emPixels * 72 + 48) / 96;
  font.ascent = Ceil26_6(face->size->metrics.ascender);
  font.height = font.ascent + Ceil26_6(-face->size->metrics.descender);
  font.internalLeading = std::max(0, font.height - wanted.emPixels);
  font.weight = wanted.weight;
  // The counter is an int because a byte could never pass 0xFF.
  for (int c = font.firstChar; c <= font.lastChar; ++c) {
    char32_t cp = Windows1252ToUnicode(static_cast<std::uint8_t>(c));
    font.glyphs.push_back(RenderGlyph(face, cp ? cp : font.defaultChar, font, wanted));
  }
  return font;
}

}  // namespace builder
