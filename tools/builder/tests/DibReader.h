// Reads the .bmp files the builder writes back, field by field, for the tests, and
// checks that the platform's DIB code reads the same picture.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/dib_view.h"
#include "tools/builder/Bytes.h"
#include "tools/builder/Palette.h"

namespace builder {

struct DibView {
  int width = 0, height = 0, bits = 0;
  std::uint32_t colours = 0;
  Palette palette{};
  std::vector<std::uint8_t> indices;  // 8-bit: top row first
  std::vector<Rgb> rgb;               // 24-bit: top row first
  std::uint8_t index(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
};

// Checks the headers as the program's reader expects them (14-byte file header, 40-byte
// information header, BI_RGB, bottom-up, a full colour table for 8 bits) and decodes.
inline DibView ReadDib(const Bytes& b) {
  DibView v;
  EXPECT_GE(b.size(), 54u);
  if (b.size() < 54) return v;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(GetU32LE(&b[2]), b.size());
  std::uint32_t offset = GetU32LE(&b[10]);
  EXPECT_EQ(GetU32LE(&b[14]), 40u);
  v.width = static_cast<std::int32_t>(GetU32LE(&b[18]));
  v.height = static_cast<std::int32_t>(GetU32LE(&b[22]));
  EXPECT_GT(v.height, 0) << "bottom-up";
  EXPECT_EQ(GetU16LE(&b[26]), 1);
  v.bits = GetU16LE(&b[28]);
  EXPECT_EQ(GetU32LE(&b[30]), 0u) << "BI_RGB";
  v.colours = GetU32LE(&b[46]);
  int rowBytes = (v.width * v.bits + 31) / 32 * 4;
  EXPECT_EQ(b.size(), offset + static_cast<std::size_t>(rowBytes * v.height));
  if (b.size() != offset + static_cast<std::size_t>(rowBytes * v.height)) return v;
  if (v.bits == 8) {
    EXPECT_EQ(v.colours, 256u);
    EXPECT_EQ(offset, 54u + 1024u);
    for (int i = 0; i < 256; ++i) v.palette[i] = {b[54 + 4 * i + 2], b[54 + 4 * i + 1], b[54 + 4 * i]};
    for (int y = v.height - 1; y >= 0; --y) {
      const std::uint8_t* row = &b[offset + static_cast<std::size_t>(rowBytes * y)];
      v.indices.insert(v.indices.end(), row, row + v.width);
    }
  } else {
    EXPECT_EQ(v.bits, 24);
    for (int y = v.height - 1; y >= 0; --y) {
      const std::uint8_t* row = &b[offset + static_cast<std::size_t>(rowBytes * y)];
      for (int x = 0; x < v.width; ++x) v.rgb.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
  }
  // The platform's DIB code (behind every blit of the program) takes the packed DIB after
  // the file header and sees the same pixels and colours.
  auto view = platform::gdi::DibView::FromPacked(&b[14], nullptr, DIB_RGB_COLORS);
  EXPECT_TRUE(view.has_value()) << "the platform refuses the header";
  if (!view) return v;
  const platform::gdi::Surface& s = view->surface;
  EXPECT_EQ(s.width, v.width);
  EXPECT_EQ(s.height, v.height);
  EXPECT_EQ(s.bpp, v.bits);
  EXPECT_EQ(view->tableEntries, static_cast<int>(v.colours));
  bool same = true;
  for (int y = 0; y < v.height && same; ++y) {
    for (int x = 0; x < v.width && same; ++x) {
      if (v.bits == 8) {
        same = s.Get(x, y) == v.index(x, y);
      } else {
        Rgb c = v.rgb[static_cast<std::size_t>(y * v.width + x)];
        same = s.Get(x, y) == platform::gdi::PackRgb(c.r, c.g, c.b);
      }
    }
  }
  EXPECT_TRUE(same) << "the platform reads other pixels";
  for (std::uint32_t i = 0; i < v.colours && v.bits == 8; ++i) {
    const RGBQUAD& q = s.colours[i];
    EXPECT_EQ((Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue}), v.palette[i]) << "colour " << i;
  }
  return v;
}

}  // namespace builder
