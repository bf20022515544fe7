#include "tools/builder/DibFile.h"

#include <stdexcept>

namespace builder {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;

int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

void Headers(Bytes& out, int width, int height, int bits, std::uint32_t colours) {
  std::uint32_t image = static_cast<std::uint32_t>(RowBytes(width, bits) * height);
  std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + colours * 4;
  PutU8(out, 'B');
  PutU8(out, 'M');
  PutU32LE(out, offset + image);
  PutU16LE(out, 0);
  PutU16LE(out, 0);
  PutU32LE(out, offset);
  PutU32LE(out, kInfoHeaderSize);
  PutI32LE(out, width);
  PutI32LE(out, height);  // positive: bottom-up
  PutU16LE(out, 1);
  PutU16LE(out, static_cast<std::uint16_t>(bits));
  PutU32LE(out, 0);  // BI_RGB
  PutU32LE(out, image);
  PutI32LE(out, 2835);  // 72 dots per inch
  PutI32LE(out, 2835);
  PutU32LE(out, colours);
  PutU32LE(out, 0);
}

}  // namespace

Bytes EncodeDib8Indices(int width, int height, const std::vector<std::uint8_t>& indices, const Palette& palette) {
  if (width <= 0 || height <= 0 || indices.size() != static_cast<std::size_t>(width * height)) {
    throw std::invalid_argument("picture size does not match its pixels");
  }
  Bytes out;
  Headers(out, width, height, 8, 256);
  for (const Rgb& c : palette) {
    PutU8(out, c.b);
    PutU8(out, c.g);
    PutU8(out, c.r);
    PutU8(out, 0);
  }
  int pad = RowBytes(width, 8) - width;
  for (int y = height - 1; y >= 0; --y) {
    out.insert(out.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    out.insert(out.end(), static_cast<std::size_t>(pad), 0);
  }
  return out;
}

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
