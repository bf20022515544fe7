// PNG files of desktop frames (screenshots), through libpng.
#pragma once

#include "platform/backend/backend.h"

namespace platform::backend {

// Writes the frame as an 8-bit RGB PNG. False when the file cannot be written.
bool WritePng(const std::string& path, const Frame& frame);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // R, G, B per pixel, rows top to bottom
};
// Reads any PNG as RGB; nullopt when it is not a readable PNG.
std::optional<RgbImage> ReadPng(const std::string& path);

} // namespace platform::backend
