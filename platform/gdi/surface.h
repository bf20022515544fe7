// A surface: a rectangle of pixels in memory at 1, 4, 8, 16, 24 or 32 bits per pixel.
// Bitmaps, DIB sections and the screen are all surfaces. Pixel values are read and
// written as "device values": the colour index at 8 bits or less, 0x00RRGGBB above.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gdi {

// Where a surface's colours come from, and so how colours are matched onto it.
enum class ColourModel {
    Direct,     // 16, 24 or 32 bits: the value is the colour
    Table,      // a DIB section: its own colour table
    Monochrome, // a 1-bit device bitmap: 0 black, 1 white; converted through DC colours
    System,     // the 8-bit screen and bitmaps in its format: the system palette
};

struct Surface {
    int width = 0;
    int height = 0;
    int bpp = 0;
    int stride = 0;        // bytes from one row to the next in memory
    bool bottomUp = false; // true: the last row of the picture comes first in memory
    ColourModel model = ColourModel::Direct;
    std::vector<RGBQUAD> colours; // the colour table of Table surfaces
    std::uint8_t* bits = nullptr; // first byte of the pixel memory
    std::vector<std::uint8_t> storage;

    std::uint8_t* Row(int y) const {
        return bits + static_cast<std::ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride;
    }
    std::uint32_t Get(int x, int y) const;
    void Put(int x, int y, std::uint32_t value);
    std::uint32_t ValueMask() const { return bpp >= 24 ? 0xFFFFFFu : bpp == 16 ? 0x7FFFu : (1u << bpp) - 1; }
    bool Indexed() const { return bpp <= 8; }

    // The colour of a device value as 0x00RRGGBB.
    std::uint32_t ToRgb(std::uint32_t value) const;
    // Number of entries in the colour table in use (1 << bpp at most).
    int ColourCount() const;
    const RGBQUAD* ColourTable() const;
};

// Bytes in a row of `width` pixels padded to `alignBytes` (2 for device bitmaps, 4 for DIBs).
std::int64_t RowBytes(std::int64_t width, int bpp, int alignBytes);

// Largest pixel memory a surface may take; larger requests fail cleanly.
constexpr std::int64_t kMaxSurfaceBytes = std::int64_t(1) << 30;

// Makes a zero-filled surface that owns its memory; null when the size is refused.
std::shared_ptr<Surface> MakeSurface(int width, int height, int bpp, ColourModel model, int alignBytes, bool bottomUp);

// 0x00RRGGBB helpers.
constexpr std::uint32_t PackRgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}
constexpr std::uint32_t RgbFromColorref(COLORREF c) { return PackRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
constexpr COLORREF ColorrefFromRgb(std::uint32_t v) {
    return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}
inline std::uint32_t RgbFromQuad(const RGBQUAD& q) { return PackRgb(q.rgbRed, q.rgbGreen, q.rgbBlue); }

} // namespace platform::gdi
