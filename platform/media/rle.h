// Run-length coding of DIB pixels (BI_RLE8 and BI_RLE4), bounds-checked for untrusted data.
#pragma once

#include "platform/types.h"

#include <span>
#include <vector>

namespace platform::media {

// Decodes RLE data onto `dst`, a bottom-up image of `height` rows of `stride` bytes at
// `bits` (8 or 4) per pixel. Pixels that delta codes and line ends skip keep their value,
// so a delta frame decodes over the frame before it. False when the data runs past a row
// or the image, or ends before its end-of-bitmap code.
bool DecodeRle(std::span<const BYTE> src, int bits, int width, int height, BYTE* dst, std::size_t stride);

// Encodes an 8-bit bottom-up image as one complete BI_RLE8 frame.
std::vector<BYTE> EncodeRle8(const BYTE* pixels, int width, int height, std::size_t stride);

} // namespace platform::media
