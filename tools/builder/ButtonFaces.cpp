/*
 * Draws small interface pictures from rectangles, lines and symbols and encodes them as DIB bytes.
 * AddDibResources adds the numbered resources to the caller's list; the chart buttons and the
 * stripe come back as bytes for separate files. An Art value names a symbol once, so ButtonFace
 * and MenuIcon can put the same symbol on a bevelled button or on a transparent ground. Within a
 * picture the later painting covers the earlier, so borders come last.
 */
#include "tools/builder/ButtonFaces.h"

#include <map>

#include "tools/builder/DibFile.h"
#include "tools/builder/IconArt.h"
#include "tools/builder/Picture.h"

namespace builder {
namespace {

constexpr Rgb kFace{192, 192, 192}, kLight{255, 255, 255}, kShadow{128, 128, 128}, kInk{0, 0, 0};
constexpr Rgb kMenuKey{255, 0, 255};     // transparent in the Display menu's icons
constexpr Rgb kThumbKey{255, 255, 255};  // transparent in the thumbs
constexpr Rgb kOrange{244, 147, 70}, kDarkOrange{160, 80, 0}, kRed{255, 0, 0};
constexpr int kFaceSize = 16;

// The command symbols the feature symbols lack.
void CommandSymbol(Picture& p, const std::string& what, const BitmapFont& font) {
  if (what == "close") {
    DrawLine(p, 4, 4, 11, 11, kInk);
    DrawLine(p, 11, 4, 4, 11, kInk);
    // The second pair of lines repeats the cross one pixel to the right, which makes its strokes
    // thicker.
    DrawLine(p, 5, 4, 12, 11, kInk);
    DrawLine(p, 12, 4, 5, 11, kInk);
  } else if (what == "in") {
    FillRect(p, 3, 7, 10, 2, kInk);
    FillRect(p, 7, 3, 2, 10, kInk);
  } else if (what == "out") {
    FillRect(p, 3, 7, 10, 2, kInk);
  } else if (what == "forward") {
    // Five columns shrink from 10 pixels to 2, so the right end is two pixels high rather than a
    // point.
    for (int i = 0; i < 5; ++i) FillRect(p, 5 + i, 3 + i, 1, 10 - 2 * i, kInk);
  } else if (what == "superplay") {
    for (int i = 0; i < 5; ++i) {
      FillRect(p, 2 + i, 3 + i, 1, 10 - 2 * i, kInk);
      FillRect(p, 8 + i, 3 + i, 1, 10 - 2 * i, kInk);
    }
  } else if (what == "globe") {
    DrawSymbol(p, 313, font);
    FillRect(p, 4, 5, 4, 3, Rgb{0, 153, 0});
    FillRect(p, 8, 9, 3, 3, Rgb{0, 153, 0});
  } else if (what == "grid") {
    // Lines at 3, 6, 9 and 12 in both directions.
    for (int k = 3; k <= 12; k += 3) {
      FillRect(p, k, 2, 1, 12, kInk);
      FillRect(p, 2, k, 12, 1, kInk);
    }
  }
}

// A feature's symbol: a mini-icon id, or a command symbol by name.
struct Art {
  // A nonzero iconId wins and command may then be null. With iconId 0, command must be a real
  // string, because DrawArt turns it into a std::string.
  int iconId;
  const char* command;
};

void DrawArt(Picture& p, const Art& art, const BitmapFont& font) {
  if (art.iconId) {
    DrawSymbol(p, art.iconId, font);
  } else {
    CommandSymbol(p, art.command, font);
  }
}

Picture ButtonFace(const Art& art, bool down, const BitmapFont& font) {
  Picture p(kFaceSize, kFaceSize, kFace);
  // The symbol gets its own face-coloured picture so that it can be shifted as a whole without
  // moving the border.
  Picture symbol(kFaceSize, kFaceSize, kFace);
  DrawArt(symbol, art, font);
  Paste(p, symbol, down ? 1 : 0, down ? 1 : 0);
  // Swapping the light and dark edges makes the button look sunken instead of raised.
  Rgb topLeft = down ? kShadow : kLight, bottomRight = down ? kLight : kShadow;
  FillRect(p, 0, 0, kFaceSize, 1, topLeft);
  FillRect(p, 0, 0, 1, kFaceSize, topLeft);
  // Painted after the top and left edges, so the corners they share at top right and bottom left
  // take this colour.
  FillRect(p, 0, kFaceSize - 1, kFaceSize, 1, bottomRight);
  FillRect(p, kFaceSize - 1, 0, 1, kFaceSize, bottomRight);
  return p;
}

Picture MenuIcon(const Art& art, const BitmapFont& font) {
  // The ground stays in the key colour, and there is no bevel or pressed form.
  Picture p(kFaceSize, kFaceSize, kMenuKey);
  DrawArt(p, art, font);
  return p;
}

// An orange pointer, tip up: the tip spans the width, the stem half of it.
void Pointer(Picture& p, int width, int tipRows, int stemBottom) {
  int centre = width / 2 - 1;
  FillTriangle(p, centre, 0, width / 2 - 1, tipRows, kOrange);
  // For a width of 32 the stem covers columns 8 to 23. When stemBottom equals tipRows its height
  // is zero and only the tip remains.
  FillRect(p, width / 4, tipRows, width / 2, stemBottom - tipRows, kOrange);
}

}  // namespace

void AddDibResources(ResourceList& out, const BitmapFont& font, const Palette& palette) {
  auto add = [&](std::uint16_t id, const Picture& p) {
    // Each picture goes in as a complete 8-bit file under the text type and a numeric id.
    out.add(ResourceKey::Text(kDibType), ResourceKey::Number(id), EncodeDib8(p, palette));
  };
  // The doubled view's buttons: (up, down) faces.
  const std::map<std::pair<int, int>, Art> buttons = {
      {{250, 251}, {0, "close"}},   {{256, 254}, {0, "in"}},      {{252, 253}, {0, "out"}},
      {{257, 255}, {0, "forward"}}, {{258, 259}, {0, "globe"}},   {{260, 261}, {0, "grid"}},
      {{262, 263}, {302, nullptr}}, {{264, 265}, {308, nullptr}}, {{275, 266}, {303, nullptr}},
      {{267, 268}, {304, nullptr}}, {{269, 270}, {305, nullptr}}, {{271, 272}, {313, nullptr}},
      {{273, 274}, {306, nullptr}}};
  // The pairs are explicit because the two ids need not be neighbours or in rising order: "in" is
  // 256 up and 254 down. Together they use each id from 250 to 275 once.
  for (const auto& [ids, art] : buttons) {
    add(static_cast<std::uint16_t>(ids.first), ButtonFace(art, false, font));
    add(static_cast<std::uint16_t>(ids.second), ButtonFace(art, true, font));
  }
  // The Display menu's icons, 276-287, in the menu's order.
  const Art menu[] = {{0, "globe"},   {0, "grid"},    {302, nullptr}, {308, nullptr},   {303, nullptr}, {304, nullptr},
                      {305, nullptr}, {313, nullptr}, {306, nullptr}, {0, "superplay"}, {0, "in"},      {0, "out"}};
  // The array position fixes the id, so entry 0 is 276 and entry 11 is 287. Reordering the array
  // would give the ids other pictures.
  for (int i = 0; i < 12; ++i) add(static_cast<std::uint16_t>(276 + i), MenuIcon(menu[i], font));
  // Thumbs: 288 pointer over a box that holds a text, 289 narrow pointer, 290 red disc.
  Picture wide(32, 32, kThumbKey);
  // Tip only, in rows 0 to 7; the box below starts at row 8.
  Pointer(wide, 32, 8, 8);
  FillRect(wide, 0, 8, 32, 24, kOrange);
  FrameRect(wide, 0, 8, 32, 24, kDarkOrange);
  add(288, wide);
  Picture narrow(16, 32, kThumbKey);
  // Ten rows of tip, then a stem in columns 4 to 11 down to the last row.
  Pointer(narrow, 16, 10, 32);
  add(289, narrow);
  Picture disc(16, 16, kThumbKey);
  FillDisc(disc, 1, 1, 14, kRed);
  add(290, disc);
}

namespace {

Picture Stripe() {
  // Dark grey with a lighter left column and a black right column, the same in each row.
  Picture p(kStripeWidth, kStripeHeight, Rgb{64, 64, 64});
  FillRect(p, 0, 0, 1, kStripeHeight, Rgb{128, 128, 128});
  FillRect(p, kStripeWidth - 1, 0, 1, kStripeHeight, Rgb{0, 0, 0});
  return p;
}

}  // namespace

namespace {

constexpr Rgb kSea{0, 64, 192}, kLand{0, 153, 0}, kLineA{255, 0, 0}, kLineB{0, 0, 255}, kPaper{255, 255, 255};

// A chart kind's picture on the button's paper square, 17 x 17 at (x, y).
void ChartSymbol(Picture& p, int kind, int x, int y) {
  FillRect(p, x, y, 17, 17, kPaper);
  if (kind == 1) {
    // The globe returns early because it has no axes.
    FillDisc(p, x + 1, y + 1, 15, kSea);
    FillRect(p, x + 4, y + 4, 4, 5, kLand);
    FillRect(p, x + 9, y + 8, 4, 5, kLand);
    FillRect(p, x + 7, y + 3, 3, 2, kOrange);
    return;
  }
  // The axes of the other three.
  FillRect(p, x + 2, y + 1, 1, 14, kInk);
  FillRect(p, x + 2, y + 14, 14, 1, kInk);
  if (kind == 2) {
    DrawLine(p, x + 3, y + 11, x + 7, y + 6, kLineA);
    DrawLine(p, x + 7, y + 6, x + 10, y + 9, kLineA);
    DrawLine(p, x + 10, y + 9, x + 15, y + 3, kLineA);
    DrawLine(p, x + 3, y + 13, x + 8, y + 11, kLineB);
    DrawLine(p, x + 8, y + 11, x + 15, y + 10, kLineB);
  } else if (kind == 3) {
    const int dots[][2] = {{4, 11}, {6, 9}, {8, 10}, {9, 6}, {11, 7}, {13, 3}, {12, 5}};
    // Dots right of offset 9 take the first line colour, the others the second.
    for (const auto& d : dots) FillRect(p, x + d[0], y + d[1], 2, 2, d[0] > 9 ? kLineA : kLineB);
  } else {
    // Four bars of 12, 9, 6 and 3 pixels, the longest in the other colour. Any kind but 1 to 3
    // ends up here.
    for (int row = 0; row < 4; ++row) FillRect(p, x + 3, y + 2 + row * 3, 12 - row * 3, 2, row ? kLineB : kLineA);
  }
}

// A raised (released) or sunken (pressed) button with the chart's picture, which moves one
// pixel down and right when pressed; the pressed face has an orange rim.
Picture ChartButton(int kind, bool pressed) {
  constexpr int n = kChartButtonSize;
  Picture p(n, n, pressed ? kOrange : kFace);
  // The 17-pixel picture covers 3 to 19 when released, just inside the frame. Pressed, it covers 4
  // to 20.
  ChartSymbol(p, kind, pressed ? 4 : 3, pressed ? 4 : 3);
  const Rgb topLeft = pressed ? kShadow : kLight, bottomRight = pressed ? kLight : kShadow;
  FillRect(p, 0, 0, n, 1, topLeft);
  FillRect(p, 0, 0, 1, n, topLeft);
  FillRect(p, 0, n - 1, n, 1, bottomRight);
  FillRect(p, n - 1, 0, 1, n, bottomRight);
  // Drawn after the picture, because the frame runs from 2 to 20 and must cover the last row and
  // column of a shifted one.
  FrameRect(p, 2, 2, n - 4, n - 4, pressed ? kDarkOrange : kShadow);
  return p;
}

}  // namespace

std::map<std::string, Bytes> BuildChartButtonFaces(const Palette& palette) {
  std::map<std::string, Bytes> out;
  for (int kind = 1; kind <= 4; ++kind) {
    // The stem is part of the data-file name: kind 1 gives "dibs/stat1_a.bmp" and
    // "dibs/stat1_b.bmp".
    const std::string stem = "dibs/stat" + std::to_string(kind);
    out[stem + "_a.bmp"] = EncodeDib8(ChartButton(kind, false), palette);
    out[stem + "_b.bmp"] = EncodeDib8(ChartButton(kind, true), palette);
  }
  return out;
}

// Both depths encode the same picture, so the two files differ only in how the colours are stored.
Bytes BuildStripe8(const Palette& palette) { return EncodeDib8(Stripe(), palette); }
Bytes BuildStripe24() { return EncodeDib24(Stripe()); }

}  // namespace builder
