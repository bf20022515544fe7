// JPEG pictures (baseline JFIF), written by the same libjpeg encoder the program's movie
// writer uses.
#pragma once

#include "tools/builder/Bytes.h"
#include "tools/builder/Picture.h"

namespace builder {

inline constexpr int kJpegQuality = 85;

// Throws when the encoder fails.
Bytes EncodeJpeg(const Picture& picture, int quality = kJpegQuality);

}  // namespace builder
