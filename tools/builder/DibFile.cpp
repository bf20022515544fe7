/*
 * Turns pictures into complete bitmap files in memory, at 8, 24 or 4 bits per pixel. Each encoder
 * first has the shared header code write sizes and offsets, then appends the colour table, if any,
 * and the rows from last to first. The colour count given to the headers must match the table
 * written after them, because the pixel offset is computed from it.
 */
#include "tools/builder/DibFile.h"

#include <algorithm>
#include <stdexcept>

#include "platform/types.h"

namespace builder {
namespace {

// Rounds a row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes.
int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// The platform's own header records, filled and then written field by field in little-endian
// order, whatever the host's order.
void Headers(Bytes& out, int width, int height, int bits, std::uint32_t colours) {
  // Zero-initialised, so the fields not set here, such as biClrImportant, are written as 0.
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(BITMAPINFOHEADER);
  info.biWidth = width;
  info.biHeight = height;  // positive: bottom-up
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bits);
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(RowBytes(width, bits) * height);
  info.biXPelsPerMeter = 2835;  // 72 dots per inch
  info.biYPelsPerMeter = 2835;
  info.biClrUsed = colours;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // Pixels start after both headers and the table: 14 + 40 + 256 * 4 = 1078 for 8 bits, and 54 for
  // 24 bits, which has no table.
  file.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info.biSize + colours * sizeof(RGBQUAD));
  file.bfSize = file.bfOffBits + info.biSizeImage;

  PutU16LE(out, file.bfType);
  PutU32LE(out, file.bfSize);
  PutU16LE(out, file.bfReserved1);
  PutU16LE(out, file.bfReserved2);
  PutU32LE(out, file.bfOffBits);
  PutU32LE(out, info.biSize);
  PutI32LE(out, info.biWidth);
  PutI32LE(out, info.biHeight);
  PutU16LE(out, info.biPlanes);
  PutU16LE(out, info.biBitCount);
  PutU32LE(out, info.biCompression);
  PutU32LE(out, info.biSizeImage);
  PutI32LE(out, info.biXPelsPerMeter);
  PutI32LE(out, info.biYPelsPerMeter);
  PutU32LE(out, info.biClrUsed);
  PutU32LE(out, info.biClrImportant);
}

}  // namespace

Bytes EncodeDib8Indices(int width, int height, const std::vector<std::uint8_t>& indices, const Palette& palette) {
  if (width <= 0 || height <= 0 || indices.size() != static_cast<std::size_t>(width * height)) {
    throw std::invalid_argument("picture size does not match its pixels");
  }
  Bytes out;
  Headers(out, width, height, 8, 256);
  // Table entries are stored blue, green, red and a zero byte. The palette has to supply 256 of
  // them, as announced to Headers.
  for (const Rgb& c : palette) {
    PutU8(out, c.b);
    PutU8(out, c.g);
    PutU8(out, c.r);
    PutU8(out, 0);
  }
  // From 0 to 3 bytes; a width of 10 gives 12 - 10 = 2.
  int pad = RowBytes(width, 8) - width;
  for (int y = height - 1; y >= 0; --y) {
    out.insert(out.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    out.insert(out.end(), static_cast<std::size_t>(pad), 0);
  }
  return out;
}

// A picture whose pixel count disagrees with its size is rejected by EncodeDib8Indices.
Bytes EncodeDib8(const Picture& picture, const Palette& palette) {
  std::vector<std::uint8_t> indices;
  indices.reserve(picture.pixels.size());
  for (const Rgb& c : picture.pixels) indices.push_back(NearestPaletteIndex(palette, c));
  return EncodeDib8Indices(picture.width, picture.height, indices, palette);
}

Bytes EncodeDib24(const Picture& picture) {
  Bytes out;
  Headers(out, picture.width, picture.height, 24, 0);
  int pad = RowBytes(picture.width, 24) - picture.width * 3;
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      Rgb c = picture.at(x, y);
      PutU8(out, c.b);
      PutU8(out, c.g);
      PutU8(out, c.r);
    }
    out.insert(out.end(), static_cast<std::size_t>(pad), 0);
  }
  return out;
}

}  // namespace builder

namespace builder {

Bytes EncodeDib4Coverage(int width, int height, const std::vector<std::uint8_t>& levels) {
  if (width <= 0 || height <= 0 || levels.size() != static_cast<std::size_t>(width * height)) {
    throw std::invalid_argument("picture size does not match its pixels");
  }
  Bytes out;
  Headers(out, width, height, 4, 16);
  for (int i = 0; i < 16; ++i) {
    // 17 spreads the 16 levels over the full byte: 0 gives 0, 8 gives 136 and 15 gives 255.
    const auto g = static_cast<std::uint8_t>(i * 17);
    for (std::uint8_t v : {g, g, g, std::uint8_t{0}}) PutU8(out, v);
  }
  const int row = RowBytes(width, 4);
  for (int y = height - 1; y >= 0; --y) {
    // Starts at zero because pixels are OR-ed in; this also clears the padding and the spare half
    // byte of an odd width.
    Bytes line(static_cast<std::size_t>(row), 0);
    for (int x = 0; x < width; ++x) {
      // A level above 15 would spill into the neighbouring pixel's half byte.
      const std::uint8_t v = std::min<std::uint8_t>(levels[static_cast<std::size_t>(y * width + x)], 15);
      // The left pixel of a pair takes the high half: levels 10 and 3 make 0xA3.
      line[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4);
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

}  // namespace builder
