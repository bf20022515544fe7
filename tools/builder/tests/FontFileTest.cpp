#include <ft2build.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/builder/FontFile.h"
#include FT_FREETYPE_H

#include "platform/gdi.h"
#include "tools/builder/FontRaster.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// Two characters, "A" 3 wide and "B" 9 wide (two byte columns), 2 rows.
BitmapFont TinyFont() {
  BitmapFont f;
  f.faceName = "Tiny 2";
  f.points = 2;
  f.ascent = 2;
  f.height = 2;
  f.firstChar = 'A';
  f.lastChar = 'B';
  f.defaultChar = 'A';
  f.breakChar = 'A';
  f.glyphs = {{3, {1, 0, 1, 0, 1, 0}}, {9, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}};
  return f;
}

TEST(EncodeFnt, WritesHeaderTableBitsAndFaceName) {
  Bytes fnt = EncodeFnt(TinyFont());
  EXPECT_EQ(GetU16LE(&fnt[0]), 0x0200);
  EXPECT_EQ(GetU32LE(&fnt[2]), fnt.size());
  EXPECT_EQ(GetU16LE(&fnt[88]), 2);  // pixel height
  EXPECT_EQ(GetU16LE(&fnt[86]), 0);  // variable pitch: no pixel width
  EXPECT_EQ(fnt[90] & 1, 1);
  EXPECT_EQ(fnt[95], 'A');
  EXPECT_EQ(fnt[96], 'B');
  EXPECT_EQ(GetU16LE(&fnt[93]), 9);  // widest glyph
  std::uint32_t face = GetU32LE(&fnt[105]);
  EXPECT_STREQ(reinterpret_cast<const char*>(&fnt[face]), "Tiny 2");
  EXPECT_EQ(face + 7, fnt.size());
  // Table entries {width, offset}: A, B and the closing entry.
  const std::uint8_t* table = &fnt[kFntHeaderSize];
  EXPECT_EQ(GetU16LE(table), 3);
  EXPECT_EQ(GetU16LE(table + 4), 9);
  std::uint16_t a = GetU16LE(table + 2), b = GetU16LE(table + 6);
  EXPECT_EQ(GetU32LE(&fnt[113]), a);
  EXPECT_EQ(b, a + 2);          // one byte column of two rows
  EXPECT_EQ(fnt[a], 0xA0);      // row 0 of A: x.x
  EXPECT_EQ(fnt[a + 1], 0x40);  // row 1: .x.
  EXPECT_EQ(fnt[b], 0x80);      // B's first column, row 0
  EXPECT_EQ(fnt[b + 1], 0x00);
  EXPECT_EQ(fnt[b + 2], 0x00);  // second column: pixel 8 of row 0 is clear ...
  EXPECT_EQ(fnt[b + 3], 0x80);  // ... pixel 8 of row 1 is set
}

TEST(EncodeFnt, RefusesGlyphsThatDoNotFitTheFont) {
  BitmapFont f = TinyFont();
  f.glyphs.pop_back();
  EXPECT_THROW(EncodeFnt(f), std::invalid_argument);
  f = TinyFont();
  f.glyphs[1].pixels.pop_back();
  EXPECT_THROW(EncodeFnt(f), std::invalid_argument);
  f = TinyFont();
  f.defaultChar = 'Z';
  EXPECT_THROW(EncodeFnt(f), std::invalid_argument);
}

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { FT_Init_FreeType(&lib_); }
  ~FreeTypeLibrary() { FT_Done_FreeType(lib_); }
  FT_Library get() const { return lib_; }

 private:
  FT_Library lib_ = nullptr;
};

// The program loads its font file through FreeType: every face must come back with its
// name, its one size and the very pixels rasterised.
TEST(EncodeFon, FreeTypeReadsEveryFaceBack) {
  std::vector<BitmapFont> fonts;
  for (const FaceSpec& wanted : TerroxFaces("/usr/share/fonts/truetype/liberation2"))
    fonts.push_back(RasteriseFace(wanted));
  Bytes fon = EncodeFon(fonts, "TERROXFT");
  FreeTypeLibrary ft;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    SCOPED_TRACE(fonts[i].faceName);
    FT_Face face = nullptr;
    ASSERT_EQ(
        FT_New_Memory_Face(ft.get(), fon.data(), static_cast<FT_Long>(fon.size()), static_cast<FT_Long>(i), &face), 0);
    EXPECT_EQ(face->num_faces, static_cast<FT_Long>(fonts.size()));
    EXPECT_STREQ(face->family_name, fonts[i].faceName.c_str());
    ASSERT_EQ(face->num_fixed_sizes, 1);
    EXPECT_EQ(face->available_sizes[0].height, fonts[i].height);
    ASSERT_EQ(FT_Select_Size(face, 0), 0);
    // The one character map takes the Windows-1252 byte codes as they are.
    ASSERT_EQ(face->num_charmaps, 1);
    ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[0]), 0);
    for (int c : {int{'A'}, int{'g'}, int{'W'}, int{'1'}, 0xE9 /* e acute */}) {
      ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER), 0);
      const Glyph& mine = fonts[i].glyphs[static_cast<std::size_t>(c - fonts[i].firstChar)];
      const FT_Bitmap& bm = face->glyph->bitmap;
      ASSERT_EQ(bm.width, static_cast<unsigned>(mine.width)) << c;
      ASSERT_EQ(bm.rows, static_cast<unsigned>(fonts[i].height)) << c;
      int ink = 0;
      for (unsigned y = 0; y < bm.rows; ++y) {
        for (unsigned x = 0; x < bm.width; ++x) {
          bool on = bm.buffer[y * static_cast<unsigned>(bm.pitch) + x / 8] & (0x80 >> (x % 8));
          EXPECT_EQ(on, mine.pixels[y * bm.width + x] != 0) << c << " at " << x << "," << y;
          ink += on;
        }
      }
      EXPECT_GT(ink, 4) << c;
    }
    FT_Done_Face(face);
  }
  EXPECT_EQ(fon[0], 'M');
  EXPECT_EQ(fon[1], 'Z');
}

// The program adds the generated font file and asks for its faces by name, character
// height and weight: each request must land on that face and that size, not on a
// substitute of the system's.
TEST(EncodeFon, ThePlatformFindsEachFaceAsTheProgramAsksForIt) {
  const DataSet* data = GeneratedData();
  if (!data) GTEST_SKIP() << "sample-data sources not installed";
  auto file = (ScratchFolder("fonts") / "terroxft.fon").string();
  WriteFile(file, data->files.at(kFontFile));
  ASSERT_EQ(AddFontResource(file.c_str()), 4);
  struct Request {
    const char* face;
    int characterHeight, weight;
  };
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  for (Request r : {Request{"Terrox 10", 10, 400}, Request{"Terrox 11", 11, 400}, Request{"TerroxB 11", 11, 700},
                    Request{"TerroxXB 11", 11, 700}}) {
    SCOPED_TRACE(r.face);
    HFONT font = CreateFont(-r.characterHeight, 0, 0, 0, r.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                            VARIABLE_PITCH | FF_SWISS, r.face);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFace(dc, LF_FACESIZE, face);
    EXPECT_STREQ(face, r.face);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, r.characterHeight);
    EXPECT_EQ(tm.tmWeight, r.weight);
    SIZE wide{}, narrow{};
    ASSERT_TRUE(GetTextExtentPoint32(dc, "WWWW", 4, &wide));
    ASSERT_TRUE(GetTextExtentPoint32(dc, "iiii", 4, &narrow));
    EXPECT_GT(wide.cx, narrow.cx) << "variable pitch";
    EXPECT_EQ(wide.cy, tm.tmHeight);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  EXPECT_TRUE(RemoveFontResource(file.c_str()));
}

// Text in each face as the program draws it: white on a black 32-bit picture through
// the platform's text drawing, from the font file the builder writes.
class DrawnFaces : public testing::Test {
 protected:
  static constexpr int kWidth = 2400, kHeight = 16;

  void SetUp() override {
    std::vector<BitmapFont> fonts;
    for (const FaceSpec& wanted : TerroxFaces("/usr/share/fonts/truetype/liberation2")) {
      fonts.push_back(RasteriseFace(wanted));
      faces_.push_back(wanted);
    }
    file_ = (ScratchFolder("drawn-fonts") / "terroxft.fon").string();
    WriteFile(file_, EncodeFon(fonts, "TERROXFT"));
    ASSERT_EQ(AddFontResource(file_.c_str()), 4);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    pixels_ = static_cast<const std::uint32_t*>(bits);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 255));
  }
  void TearDown() override {
    SelectFace(nullptr);
    if (dc_) {
      SelectObject(dc_, oldBitmap_);
      DeleteObject(bitmap_);
      DeleteDC(dc_);
    }
    if (!file_.empty()) RemoveFontResource(file_.c_str());
  }

  void SelectFace(const FaceSpec* face) {
    if (font_) {
      SelectObject(dc_, oldFont_);
      DeleteObject(font_);
      font_ = nullptr;
    }
    if (!face) return;
    font_ = CreateFont(-face->emPixels, 0, 0, 0, face->weight, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, face->faceName.c_str());
    oldFont_ = SelectObject(dc_, font_);
  }
  // Clears the picture and draws `text` with its pen starting at x.
  void Draw(const std::string& text, int x) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc_, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    TextOut(dc_, x, 1, text.data(), static_cast<int>(text.size()));
  }
  bool Ink(int x, int y) const { return (pixels_[y * kWidth + x] & 0xFFFFFF) != 0; }
  int Advance(unsigned char c) {
    INT w = 0;
    GetCharWidth(dc_, c, c, &w);
    return w;
  }

  std::vector<FaceSpec> faces_;
  std::string file_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
  HFONT font_ = nullptr;
  const std::uint32_t* pixels_ = nullptr;
};

// Every printable character of every face, drawn in one run, shows in its own cell the
// very pixels it shows drawn alone at that pen position, and drawn alone it puts no ink
// outside its cell: no glyph runs into its neighbours.
TEST_F(DrawnFaces, EachCharacterOfARunIsItsGlyphAloneInItsOwnCell) {
  std::string all;
  for (int c = 0x21; c <= 0xFF; ++c)
    if (c != 0x7F && c != 0xA0 && c != 0xAD) all += static_cast<char>(c);
  for (const FaceSpec& face : faces_) {
    SCOPED_TRACE(face.faceName);
    SelectFace(&face);
    std::vector<int> pens;
    int pen = 2;
    for (char c : all) {
      pens.push_back(pen);
      pen += Advance(static_cast<unsigned char>(c));
    }
    ASSERT_LT(pen, kWidth);
    Draw(all, 2);
    std::vector<bool> run(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) run[static_cast<std::size_t>(y * kWidth + x)] = Ink(x, y);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(all[i]);
      Draw(std::string(1, all[i]), pens[i]);
      const int right = pens[i] + Advance(c);
      int differ = 0, outside = 0, ink = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const bool alone = Ink(x, y);
          ink += alone;
          if (x < pens[i] || x >= right)
            outside += alone;
          else
            differ += alone != run[static_cast<std::size_t>(y * kWidth + x)];
        }
      EXPECT_GT(ink, 0) << "character " << int{c} << " draws nothing";
      EXPECT_EQ(outside, 0) << "character " << int{c} << " inks outside its cell";
      EXPECT_EQ(differ, 0) << "character " << int{c} << " in the run differs from itself alone";
    }
  }
}

// The round characters have even strokes: every row of "0" and "o" that crosses both sides
// crosses two strokes of one and the same width, the face's stem. Strokes that swell and
// thin inside one glyph are what makes a digit look like two glyphs over each other. The
// extra-bold face is grown by a whole pixel on top of the bold one, which leaves its round
// sides a pixel wider where they stand upright, so it is not asked.
TEST_F(DrawnFaces, RoundCharactersHaveStrokesOfOneWidth) {
  for (const FaceSpec& face : faces_) {
    if (face.emboldenPixels) continue;
    SelectFace(&face);
    for (const char c : {'0', 'o'}) {
      SCOPED_TRACE(face.faceName + " '" + c + "'");
      Draw(std::string(1, c), 2);
      std::set<int> widths;
      std::string picture;
      for (int y = 0; y < kHeight; ++y) {
        std::vector<int> runs;
        for (int x = 0; x < 2 + Advance(static_cast<unsigned char>(c)); ++x) {
          picture += Ink(x, y) ? '#' : '.';
          if (Ink(x, y) && (x == 0 || !Ink(x - 1, y))) runs.push_back(0);
          if (Ink(x, y)) ++runs.back();
        }
        picture += '\n';
        if (runs.size() == 2) widths.insert(runs.begin(), runs.end());
      }
      EXPECT_EQ(widths.size(), 1u) << picture;
    }
  }
}

TEST(RasteriseFace, BoldFacesAreHeavierAndHeightsFollowTheEm) {
  auto faces = TerroxFaces("/usr/share/fonts/truetype/liberation2");
  auto ink = [](const BitmapFont& f) {
    int n = 0;
    for (const Glyph& g : f.glyphs) {
      for (auto p : g.pixels) n += p;
    }
    return n;
  };
  BitmapFont regular = RasteriseFace(faces[1]), bold = RasteriseFace(faces[2]), extra = RasteriseFace(faces[3]);
  EXPECT_LT(ink(regular), ink(bold));
  EXPECT_LT(ink(bold), ink(extra));
  BitmapFont ten = RasteriseFace(faces[0]);
  EXPECT_EQ(ten.height - ten.internalLeading, 10);
  EXPECT_EQ(regular.height - regular.internalLeading, 11);
  EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(Windows1252ToUnicode(0x81), 0u);
  EXPECT_EQ(Windows1252ToUnicode(0xE9), U'\u00E9');
}

}  // namespace
}  // namespace builder
