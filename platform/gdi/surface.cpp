/*
 * Allocates pixel memory and converts between packed pixels, device values and colours.
 * MakeSurface admits six depths only, so for its surfaces the default case in Get and Put means 32
 * bits. Both find their row through Row, which hides whether the picture is stored bottom up, and
 * neither checks coordinates: the caller must clip first. ToRgb takes a value such as Get returns
 * and, at 8 bits or less, looks it up in the table that the colour model selects.
 */
#include "platform/gdi/surface.h"

#include "platform/gdi/palette.h"

namespace platform::gdi {

namespace {

constexpr RGBQUAD kMonoColours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

// Repeats the top three bits at the bottom so the full range is reached: 31 gives 248 | 7 = 255,
// and 0 stays 0.
std::uint32_t Expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }

} // namespace

std::int64_t RowBytes(std::int64_t width, int bpp, int alignBytes) {
    const std::int64_t bits = width * bpp;
    const std::int64_t alignBits = std::int64_t(alignBytes) * 8;
    // Rounds up to whole alignment units: 3 pixels at 24 bits with 4-byte alignment are 72 bits,
    // so (72 + 31) / 32 = 3 units, or 12 bytes.
    return (bits + alignBits - 1) / alignBits * alignBytes;
}

std::shared_ptr<Surface> MakeSurface(int width, int height, int bpp, ColourModel model, int alignBytes, bool bottomUp) {
    if (width <= 0 || height <= 0)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    const std::int64_t stride = RowBytes(width, bpp, alignBytes);
    if (stride * height > kMaxSurfaceBytes)
        return nullptr;
    auto s = std::make_shared<Surface>();
    s->width = width;
    s->height = height;
    s->bpp = bpp;
    s->stride = static_cast<int>(stride);
    s->bottomUp = bottomUp;
    s->model = model;
    s->storage.assign(static_cast<std::size_t>(stride * height), 0);
    // Points into the vector's buffer, so `storage` must not be resized later, and a copied
    // Surface would still point at the original's pixels.
    s->bits = s->storage.data();
    return s;
}

std::uint32_t Surface::Get(int x, int y) const {
    const std::uint8_t* row = Row(y);
    switch (bpp) {
    // clang-format off
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    // Low byte first, with the unused top bit dropped so that equal colours compare equal.
    case 16: return (row[2 * x] | (row[2 * x + 1] << 8)) & 0x7FFF;
    case 24: {
        // clang-format on
        const std::uint8_t* p = row + 3 * x;
        // Memory order is blue, green, red.
        return PackRgb(p[2], p[1], p[0]);
    }
    default: {
        const std::uint8_t* p = row + 4 * x;
        return PackRgb(p[2], p[1], p[0]);
    }
    }
}

void Surface::Put(int x, int y, std::uint32_t v) {
    std::uint8_t* row = Row(y);
    switch (bpp) {
    case 1: {
        // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20. The
        // other seven bits must be kept.
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        std::uint8_t& b = row[x >> 1];
        // Even x is the high half of the byte, odd x the low half; the neighbour's half is
        // preserved.
        b = static_cast<std::uint8_t>((x & 1) ? (b & 0xF0) | (v & 0x0F) : (b & 0x0F) | ((v & 0x0F) << 4));
        break;
    }
    case 8:
        row[x] = static_cast<std::uint8_t>(v);
        break;
    case 16:
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>((v >> 8) & 0x7F);
        break;
    case 24: {
        std::uint8_t* p = row + 3 * x;
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        break;
    }
    default: {
        std::uint8_t* p = row + 4 * x;
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = 0;
        break;
    }
    }
}

// For Table surfaces the pointer is into `colours` and goes stale if that vector reallocates.
// Direct surfaces have no table and give null.
const RGBQUAD* Surface::ColourTable() const {
    switch (model) {
    // clang-format off
    case ColourModel::Monochrome: return kMonoColours;
    case ColourModel::System: return SystemPaletteColours();
    case ColourModel::Table: return colours.data();
    default: return nullptr;
        // clang-format on
    }
}

int Surface::ColourCount() const {
    switch (model) {
    // clang-format off
    case ColourModel::Monochrome: return 2;
    case ColourModel::System: return 256;
    case ColourModel::Table: return static_cast<int>(colours.size());
    default: return 0;
        // clang-format on
    }
}

std::uint32_t Surface::ToRgb(std::uint32_t value) const {
    if (bpp == 16)
        return PackRgb(Expand5((value >> 10) & 31), Expand5((value >> 5) & 31), Expand5(value & 31));
    if (bpp > 8)
        return value & 0xFFFFFF;
    const int n = ColourCount();
    if (n == 0)
        return 0;
    // A table may be shorter than the depth allows, so a value past its end takes entry 0: with
    // two entries, value 5 reads the first.
    return RgbFromQuad(ColourTable()[value < static_cast<std::uint32_t>(n) ? value : 0]);
}

} // namespace platform::gdi
