/*
 * Draws a 16 x 16 symbol chosen by icon id. DrawSymbol first tries the letter, pin shape and
 * category ranges, then the individually drawn ids, and falls back to a numbered badge, so an id
 * without its own case still gets a picture. Shapes are painted back to front, later ones covering
 * earlier ones, which makes the order of calls part of each drawing.
 */
#include "tools/builder/IconArt.h"

#include <array>
#include <map>
#include <string>

namespace builder {
namespace {

constexpr int kCell = 16;

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kDarkGrey{64, 64, 64},
    kYellow{255, 255, 0}, kGreen{0, 153, 0}, kBrown{153, 102, 51}, kSea{51, 102, 204};

constexpr std::array<Rgb, 7> kShapeColours = {
    {{255, 0, 0}, {0, 153, 0}, {0, 0, 255}, {255, 204, 0}, {255, 102, 0}, {153, 0, 204}, {0, 204, 204}}};

// Centres the text by its measured width and the font's full height; a width of 9 starts at column
// 3, the odd pixel going to the right.
void Letter(Picture& p, const BitmapFont& font, const std::string& text, Rgb background, Rgb ink) {
  FillDisc(p, 1, 1, 14, background);
  int w = TextWidth(font, text);
  DrawText(p, font, text, (kCell - w) / 2, (kCell - font.height) / 2, ink);
}

void Badge(Picture& p, const BitmapFont& font, const std::string& text, Rgb background) {
  FillRect(p, 1, 1, 14, 14, background);
  FrameRect(p, 1, 1, 14, 14, kDarkGrey);
  int w = TextWidth(font, text);
  DrawText(p, font, text, (kCell - w) / 2, (kCell - font.height) / 2, kWhite);
}

// 21 pin shapes: discs, squares and diamonds in seven colours.
void Shape(Picture& p, int n) {
  // The remainder picks the colour and the quotient the form: n = 9 is the third colour, blue, as
  // a square.
  Rgb c = kShapeColours[static_cast<std::size_t>(n % 7)];
  switch (n / 7) {
    case 0:
      FillDisc(p, 2, 2, 12, c);
      break;
    case 1:
      FillRect(p, 3, 3, 10, 10, c);
      FrameRect(p, 3, 3, 10, 10, kBlack);
      break;
    default:
      FillTriangle(p, 7, 1, 6, 7, c);
      FillTriangle(p, 7, 8, 6, 7, c, true);
      break;
  }
}

}  // namespace

void DrawSymbol(Picture& p, int id, const BitmapFont& font) {
  static const std::map<int, std::string> kCategoryLetters = {{315, "W"}, {316, "A"}, {317, "$"}, {318, "E"},
                                                              {319, "P"}, {320, "N"}, {321, "T"}, {322, "F"}};
  // Ids 196 to 221 map onto 'A' to 'Z' in order.
  if (id >= 196 && id <= 221) return Letter(p, font, std::string(1, static_cast<char>('A' + id - 196)), kBlue, kWhite);
  if (id >= 325 && id <= 345) return Shape(p, id - 325);
  if (auto it = kCategoryLetters.find(id); it != kCategoryLetters.end()) {
    // Eight categories share seven colours, so 322 wraps round to the red of 315 and only the
    // letter tells them apart.
    return Badge(p, font, it->second, kShapeColours[static_cast<std::size_t>(id - 315) % 7]);
  }
  switch (id) {
    case 300:  // town: 6 x 6
      FillRect(p, 5, 5, 6, 6, kWhite);
      FrameRect(p, 5, 5, 6, 6, kBlack);
      break;
    case 301:  // city: 6 x 8
      FillRect(p, 5, 4, 6, 8, kRed);
      FrameRect(p, 5, 4, 6, 8, kBlack);
      break;
    case 302:  // capital
      // Each smaller disc leaves a ring two pixels wide of the one beneath.
      FillDisc(p, 2, 2, 12, kBlack);
      FillDisc(p, 4, 4, 8, kRed);
      FillDisc(p, 6, 6, 4, kWhite);
      break;
    case 303:  // mountain
      FillTriangle(p, 7, 2, 7, 13, kBrown);
      FillTriangle(p, 7, 2, 2, 4, kWhite);
      break;
    case 304:  // ocean depth
      FillTriangle(p, 7, 2, 7, 12, kSea, true);
      break;
    case 305:  // river
      for (int x = 0; x < 16; ++x) {
        // The offset runs 0, 1, 2, 3, 3, 2, 1, 0, so the top of the three-pixel band moves between
        // rows 6 and 9 and the wave repeats after eight columns.
        int y = 7 + (x % 8 < 4 ? x % 4 : 3 - x % 4) - 1;
        FillRect(p, x, y, 1, 3, kSea);
      }
      break;
    case 306:  // volcano: 14 x 12
      FillTriangle(p, 7, 5, 6, 9, kBrown);
      FillRect(p, 6, 4, 3, 3, kRed);
      FillRect(p, 7, 2, 1, 2, kDarkGrey);
      break;
    case 308:  // plain pin: 10 x 10
      FillDisc(p, 0, 0, 10, kBlack);
      FillDisc(p, 1, 1, 8, kYellow);
      break;
    case 313:  // sea or lake
      FillDisc(p, 1, 1, 14, kSea);
      break;
    case 2304:  // rainforest
      // The trunk comes first so that the crown covers its upper end.
      FillRect(p, 7, 10, 2, 6, kBrown);
      FillDisc(p, 2, 1, 12, kGreen);
      break;
    default:  // other symbols and pins: a numbered badge
      // Id 307 shows "7" on the seventh colour; ids 70 apart look the same.
      Badge(p, font, std::to_string(id % 10), kShapeColours[static_cast<std::size_t>(id) % 7]);
      break;
  }
}

}  // namespace builder
