// The JPEG adapter: decodes one JPEG stream straight into a new packed DIB, at 24 bits
// as the decoder delivers it or at 8 bits in the application palette with an
// error-diffusion dither through the colour lookup table.
//
// Pictures come from users too, so every failure is a report and a null result: data
// that is not JPEG, a damaged stream, a picture too large to hold, a colour space the
// decoder cannot turn into RGB. The caller owns the file and the DIB.
#pragma once

#include "imaging/DibTypes.h"

#include <cstdio>
#include <span>

// Opens the file "rb" and decodes it; null when it cannot be opened or decoded.
HDIB ReadJpegFile(const char* path, int depth);
// Decodes from the file's current position and puts the position back afterwards.
HDIB ReadJpegFromFile(std::FILE* file, int depth);
// Decodes one JPEG stream from an open file. Depths 15 and 16 and depths above 24 mean
// 24; any depth other than 8 or 24 is refused.
HDIB DecodeJpeg(std::FILE* file, int depth);
// The same from bytes in memory (an image chunk's payload).
HDIB DecodeJpegMemory(std::span<const BYTE> bytes, int depth);

namespace imaging {
// Largest JPEG the adapter decodes, in pixels.
constexpr long long kMaxJpegPixels = 64LL * 1024 * 1024;
} // namespace imaging
