/*
 * Writes a desktop frame to a PNG file and reads a PNG file into packed RGB bytes, using libpng's
 * simplified interface. Both directions use 8-bit RGB, so a palette frame is turned into colours
 * before it is written.
 */
#include "platform/backend/png.h"

#include <png.h>

namespace platform::backend {

bool WritePng(const std::string& path, const Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || !frame.pixels)
        return false;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    for (int y = 0; y < frame.height; ++y) {
        // Source rows are stride bytes apart and may have padding, while the rows of rgb are
        // packed.
        const std::uint8_t* src = frame.pixels + frame.stride * y;
        std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * frame.width * 3;
        for (int x = 0; x < frame.width; ++x, dst += 3) {
            if (frame.bitsPerPixel == 8) {
                // Without a palette the index itself becomes a gray level.
                const RGBQUAD c = frame.palette ? frame.palette[src[x]] : RGBQUAD{src[x], src[x], src[x], 0};
                dst[0] = c.rgbRed;
                dst[1] = c.rgbGreen;
                dst[2] = c.rgbBlue;
            } else {
                // Frame pixels are B, G, R, so red comes from the third byte.
                dst[0] = src[3 * x + 2];
                dst[1] = src[3 * x + 1];
                dst[2] = src[3 * x];
            }
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), frame.width * 3, nullptr);
    png_image_free(&image);
    return ok != 0;
}

std::optional<RgbImage> ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    RgbImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

} // namespace platform::backend
