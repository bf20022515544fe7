// A true-colour picture the builder draws into before it is reduced to the palette,
// with the few drawing steps the icons and button faces need.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/builder/FontFile.h"
#include "tools/builder/Palette.h"

namespace builder {

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row-major, top row first

  Picture() = default;
  Picture(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
  Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void set(int x, int y, Rgb c) {
    if (contains(x, y)) at(x, y) = c;
  }
};

void FillRect(Picture& p, int x, int y, int w, int h, Rgb c);
void FrameRect(Picture& p, int x, int y, int w, int h, Rgb c);
// A filled disc of the given diameter with its bounding box at (x, y).
void FillDisc(Picture& p, int x, int y, int diameter, Rgb c);
// A filled triangle with the apex at (apexX, top) and the base on row top + h - 1.
void FillTriangle(Picture& p, int apexX, int top, int halfBase, int h, Rgb c, bool pointingDown = false);
void DrawLine(Picture& p, int x0, int y0, int x1, int y1, Rgb c);
// Draws text in a bitmap font with its top-left corner at (x, y); returns its width.
int DrawText(Picture& p, const BitmapFont& font, const std::string& text, int x, int y, Rgb c);
int TextWidth(const BitmapFont& font, const std::string& text);
// Copies `src` into `dst` with its top-left corner at (x, y), clipped.
void Paste(Picture& dst, const Picture& src, int x, int y);
// The same, leaving out the pixels of the key colour.
void PasteKeyed(Picture& dst, const Picture& src, int x, int y, Rgb key);

// Reads a PNG file (any colour type), its transparent parts laid over `background`.
Picture ReadPng(const std::filesystem::path& file, Rgb background);
// Averages areas of `src` down (or repeats pixels up) to w x h.
Picture Resample(const Picture& src, int w, int h);

}  // namespace builder
