/*
 * Decodes JPEG pictures of the whole world into a byte raster and reads that raster back at a
 * latitude and longitude. Both sampling methods get four neighbouring pixels and two weights from
 * TapsAt, blend along x in two rows, then blend the rows. A tiled picture is read one tile at a
 * time through the plain JPEG reader and copied into a raster sized from the first tile. Rows are
 * packed without padding, so pixel x starts at byte x * channels of its row.
 */
#include "tools/movies/EarthImage.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace movies {

EarthImage::EarthImage(int width, int height, int channels)
    : width_(width),
      height_(height),
      channels_(channels),
      pixels_(static_cast<std::size_t>(width) * height * channels, 0) {
  if (width <= 0 || height <= 0 || (channels != 1 && channels != 3)) throw std::invalid_argument("bad picture size");
}

namespace {

struct Taps {
  int x0, x1, y0, y1;
  float fx, fy;
};

// Columns wrap and rows clamp. With width 360, longitude -180 gives x = -0.5, so the taps are
// columns 359 and 0 at half weight each. The width must not be 0, as it is the divisor of the
// column remainder.
Taps TapsAt(int width, int height, double latitude, double longitude) {
  // Pixel centres sit at half steps.
  double x = (longitude + 180.0) / 360.0 * width - 0.5;
  double y = (90.0 - latitude) / 180.0 * height - 0.5;
  // floor, not a cast, because x and y can be negative: a cast would turn -0.5 into 0 and leave a
  // negative weight.
  double xf = std::floor(x), yf = std::floor(y);
  Taps t;
  t.fx = static_cast<float>(x - xf);
  t.fy = static_cast<float>(y - yf);
  // The remainder keeps the sign of its left side, so one addition of the width is enough to bring
  // it into range.
  long xi = static_cast<long>(xf) % width;
  if (xi < 0) xi += width;
  t.x0 = static_cast<int>(xi);
  t.x1 = t.x0 + 1 == width ? 0 : t.x0 + 1;
  long yi = static_cast<long>(yf);
  // Beyond the centre of the first or last row both taps land on the same row, and fy no longer
  // matters.
  t.y0 = static_cast<int>(std::clamp<long>(yi, 0, height - 1));
  t.y1 = static_cast<int>(std::clamp<long>(yi + 1, 0, height - 1));
  return t;
}

}  // namespace

RgbF EarthImage::sample(double latitude, double longitude) const {
  const Taps t = TapsAt(width_, height_, latitude, longitude);
  float out[3] = {};
  const std::uint8_t* r0 = row(t.y0);
  const std::uint8_t* r1 = row(t.y1);
  for (int c = 0; c < channels_; ++c) {
    float top = r0[t.x0 * channels_ + c] * (1 - t.fx) + r0[t.x1 * channels_ + c] * t.fx;
    float bottom = r1[t.x0 * channels_ + c] * (1 - t.fx) + r1[t.x1 * channels_ + c] * t.fx;
    out[c] = top * (1 - t.fy) + bottom * t.fy;
  }
  if (channels_ == 1) return {out[0], out[0], out[0]};
  return {out[0], out[1], out[2]};
}

float EarthImage::sampleLevel(double latitude, double longitude) const {
  const Taps t = TapsAt(width_, height_, latitude, longitude);
  const std::uint8_t* r0 = row(t.y0);
  const std::uint8_t* r1 = row(t.y1);
  float top = r0[t.x0 * channels_] * (1 - t.fx) + r0[t.x1 * channels_] * t.fx;
  float bottom = r1[t.x0 * channels_] * (1 - t.fx) + r1[t.x1 * channels_] * t.fx;
  return top * (1 - t.fy) + bottom * t.fy;
}

// An odd last column or row is dropped: 5 x 5 becomes 2 x 2. A side of 1 would become 0, which the
// constructor rejects.
EarthImage EarthImage::halved() const {
  EarthImage out(width_ / 2, height_ / 2, channels_);
  for (int y = 0; y < out.height(); ++y) {
    const std::uint8_t* a = row(2 * y);
    const std::uint8_t* b = row(2 * y + 1);
    std::uint8_t* dst = out.row(y);
    for (int x = 0; x < out.width(); ++x) {
      for (int c = 0; c < channels_; ++c) {
        const int i = 2 * x * channels_ + c, j = i + channels_;
        // Adding 2 before the division rounds to nearest: 1, 1, 2, 2 gives 8 / 4 = 2.
        dst[x * channels_ + c] = static_cast<std::uint8_t>((a[i] + a[j] + b[i] + b[j] + 2) / 4);
      }
    }
  }
  return out;
}

void EarthImage::repeatSecondColumn() {
  if (width_ < 2) return;
  for (int y = 0; y < height_; ++y) std::copy_n(row(y) + channels_, channels_, row(y));
}

namespace {

// mgr must stay the first member, since OnJpegError casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg expects error_exit not to return, so control jumps back to the setjmp in ReadJpegImage.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

EarthImage ReadJpegImage(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.string().c_str(), "rb"));
  if (!f) throw std::runtime_error("cannot open " + file.string());
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  // Everything the jump can skip lives outside this frame: the picture is made after
  // the header is read, and libjpeg's own state is released on both paths.
  EarthImage image;
  // Set before the first libjpeg call that can fail; zero on the direct call, 1 when OnJpegError
  // jumps here.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    throw std::runtime_error("damaged JPEG picture " + file.string());
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f.get());
  jpeg_read_header(&info, TRUE);
  // The output colour space has to be chosen between reading the header and starting the
  // decompression.
  info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
  const int channels = info.output_components;
  image = EarthImage(width, height, channels);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rowPointer = image.row(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &rowPointer, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

EarthImage ReadTiledJpegImage(const std::filesystem::path& folder, int rows, int cols) {
  EarthImage out;
  int tileW = 0, tileH = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      char name[64];
      std::snprintf(name, sizeof name, "%06d/%06d_%06d.jpg", r, r, c);
      EarthImage tile = ReadJpegImage(folder / name);
      if (out.empty()) {
        tileW = tile.width();
        tileH = tile.height();
        out = EarthImage(tileW * cols, tileH * rows, tile.channels());
      }
      // Checked before copying, because the loop below takes tileW and tileH as this tile's size.
      if (tile.width() != tileW || tile.height() != tileH || tile.channels() != out.channels()) {
        throw std::runtime_error("tile " + (folder / name).string() + " differs in size from the others");
      }
      const std::size_t rowBytes = static_cast<std::size_t>(tileW) * tile.channels();
      for (int y = 0; y < tileH; ++y) {
        std::copy_n(tile.row(y), rowBytes, out.row(r * tileH + y) + static_cast<std::size_t>(c) * rowBytes);
      }
    }
  }
  return out;
}

}  // namespace movies
