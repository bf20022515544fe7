/*
 * Repacks a top-down RGB picture into the bottom-up BGR rows the encoder takes, then returns the
 * compressed bytes.
 */
#include "tools/builder/JpegFile.h"

#include <stdexcept>

#include "platform/media/jpeg_frames.h"

namespace builder {

Bytes EncodeJpeg(const Picture& picture, int quality) {
  if (picture.width <= 0 || picture.height <= 0) throw std::invalid_argument("empty picture");
  // The encoder takes the rows of a 24-bit DIB: blue, green, red, bottom row first.
  std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
  // Rows are packed without padding: width 3 gives a stride of 9, which is passed to the encoder
  // along with the data.
  Bytes bgr(stride * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    // In a picture 10 rows high, row 0 goes to buffer row 9.
    std::uint8_t* row = &bgr[static_cast<std::size_t>(picture.height - 1 - y) * stride];
    for (int x = 0; x < picture.width; ++x) {
      Rgb c = picture.at(x, y);
      row[x * 3] = c.b;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.r;
    }
  }
  auto jpeg = platform::media::EncodeJpegFrame(bgr.data(), picture.width, picture.height, stride, quality);
  if (jpeg.empty()) throw std::runtime_error("the JPEG encoder failed");
  return Bytes(jpeg.begin(), jpeg.end());
}

}  // namespace builder
