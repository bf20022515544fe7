/*
 * Draws straight into true-colour pictures, reads PNG files into them and scales them. The shape,
 * text and paste steps write through Picture::set, which drops pixels outside the picture, so
 * callers may place things partly or wholly off the edge. Reading is different: at() has no bounds
 * check, so the loops that read a source picture keep to its own size. Text measuring and text
 * drawing share one glyph lookup, which keeps the measured and drawn widths equal.
 */
#include "tools/builder/Picture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace builder {

void FillRect(Picture& p, int x, int y, int w, int h, Rgb c) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) p.set(i, j, c);
  }
}

void FrameRect(Picture& p, int x, int y, int w, int h, Rgb c) {
  for (int i = x; i < x + w; ++i) {
    p.set(i, y, c);
    p.set(i, y + h - 1, c);
  }
  for (int j = y; j < y + h; ++j) {
    p.set(x, j, c);
    p.set(x + w - 1, j, c);
  }
}

// Tests pixel centres, hence the 0.5. The extra 0.25 lets in pixels just past the radius: diameter
// 4 loses its four corners only (1.5² + 1.5² = 4.5 > 4.25), while diameter 3 fills its whole
// square (2 <= 2.5).
void FillDisc(Picture& p, int x, int y, int diameter, Rgb c) {
  double r = diameter / 2.0;
  for (int j = 0; j < diameter; ++j) {
    for (int i = 0; i < diameter; ++i) {
      double dx = i + 0.5 - r, dy = j + 0.5 - r;
      if (dx * dx + dy * dy <= r * r + 0.25) p.set(x + i, y + j, c);
    }
  }
}

void FillTriangle(Picture& p, int apexX, int top, int halfBase, int h, Rgb c, bool pointingDown) {
  for (int row = 0; row < h; ++row) {
    // Adding (h - 1) / 2 rounds the half width to nearest: halfBase 3 and h 3 give 0, 2, 3. A
    // single row would divide by zero, so it takes the full base.
    int half = h > 1 ? (halfBase * row + (h - 1) / 2) / (h - 1) : halfBase;
    int y = pointingDown ? top + h - 1 - row : top + row;
    for (int x = apexX - half; x <= apexX + half; ++x) p.set(x, y, c);
  }
}

void DrawLine(Picture& p, int x0, int y0, int x1, int y1, Rgb c) {
  // Bresenham's line in all directions. dy is kept negative, so err weighs both axes in one
  // number, and both end points are drawn.
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    p.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

namespace {

const Glyph* GlyphOf(const BitmapFont& font, char ch) {
  // Unsigned, so that bytes above 127 index the upper glyphs instead of turning negative.
  auto c = static_cast<unsigned char>(ch);
  if (c < font.firstChar || c > font.lastChar) return nullptr;
  return &font.glyphs[c - font.firstChar];
}

}  // namespace

int TextWidth(const BitmapFont& font, const std::string& text) {
  int w = 0;
  for (char ch : text) {
    if (const Glyph* g = GlyphOf(font, ch)) w += g->width;
  }
  return w;
}

int DrawText(Picture& p, const BitmapFont& font, const std::string& text, int x, int y, Rgb c) {
  int start = x;
  for (char ch : text) {
    const Glyph* g = GlyphOf(font, ch);
    if (!g) continue;
    for (int row = 0; row < font.height; ++row) {
      for (int col = 0; col < g->width; ++col) {
        if (g->pixels[static_cast<std::size_t>(row * g->width + col)]) p.set(x + col, y + row, c);
      }
    }
    x += g->width;
  }
  return x - start;
}

void Paste(Picture& dst, const Picture& src, int x, int y) {
  for (int j = 0; j < src.height; ++j) {
    for (int i = 0; i < src.width; ++i) dst.set(x + i, y + j, src.at(i, j));
  }
}

void PasteKeyed(Picture& dst, const Picture& src, int x, int y, Rgb key) {
  for (int j = 0; j < src.height; ++j) {
    for (int i = 0; i < src.width; ++i) {
      if (!(src.at(i, j) == key)) dst.set(x + i, y + j, src.at(i, j));
    }
  }
}

Picture ReadPng(const std::filesystem::path& file, Rgb background) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) throw std::runtime_error("cannot read " + file.string());
  // The format must be set before PNG_IMAGE_SIZE, which depends on it. Having no alpha channel, it
  // makes libpng blend transparent pixels onto bg.
  image.format = PNG_FORMAT_RGB;
  png_color bg{background.r, background.g, background.b};
  std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, &bg, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error("cannot decode " + file.string());
  }
  Picture p(static_cast<int>(image.width), static_cast<int>(image.height), background);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = {buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]};
  return p;
}

Picture Resample(const Picture& src, int w, int h) {
  Picture out(w, h, {});
  for (int y = 0; y < h; ++y) {
    // The max keeps at least one source row, so n is never zero. Shrinking 10 to 4 averages 0-1,
    // 2-4, 5-6 and 7-9; enlarging 2 to 4 reads 0, 0, 1, 1.
    int y0 = y * src.height / h, y1 = std::max(y0 + 1, (y + 1) * src.height / h);
    for (int x = 0; x < w; ++x) {
      int x0 = x * src.width / w, x1 = std::max(x0 + 1, (x + 1) * src.width / w);
      long r = 0, g = 0, b = 0, n = 0;
      for (int j = y0; j < y1; ++j) {
        for (int i = x0; i < x1; ++i) {
          Rgb c = src.at(i, j);
          r += c.r;
          g += c.g;
          b += c.b;
          ++n;
        }
      }
      out.at(x, y) = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                      static_cast<std::uint8_t>(b / n)};
    }
  }
  return out;
}

}  // namespace builder
