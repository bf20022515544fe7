#include "platform/media/rle.h"

#include <cstring>

namespace platform::media {
namespace {

// One row being written: pixels are bytes (8 bits) or nibbles, high nibble first (4 bits).
struct RowWriter {
    BYTE* row;
    int bits;
    void put(int x, BYTE v) const {
        if (bits == 8) {
            row[x] = v;
        } else {
            BYTE& b = row[x >> 1];
            b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (v & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (v << 4));
        }
    }
};

} // namespace

bool DecodeRle(std::span<const BYTE> src, int bits, int width, int height, BYTE* dst, std::size_t stride) {
    if ((bits != 8 && bits != 4) || width <= 0 || height <= 0)
        return false;
    std::size_t i = 0;
    int x = 0, y = 0;
    auto row = [&] { return RowWriter{dst + static_cast<std::size_t>(y) * stride, bits}; };
    while (i + 2 <= src.size()) {
        const int count = src[i];
        const BYTE value = src[i + 1];
        i += 2;
        if (count > 0) { // encoded run: `count` pixels of `value`
            if (y >= height || x + count > width)
                return false;
            if (bits == 8) {
                std::memset(dst + static_cast<std::size_t>(y) * stride + x, value, static_cast<std::size_t>(count));
            } else {
                const RowWriter w = row();
                const BYTE hi = value >> 4, lo = value & 0x0F;
                for (int k = 0; k < count; ++k)
                    w.put(x + k, (k & 1) ? lo : hi);
            }
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: { // delta: move right and up
            if (i + 2 > src.size())
                return false;
            x += src[i];
            y += src[i + 1];
            i += 2;
            if (x > width || y > height)
                return false;
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const int n = value;
            const std::size_t bytes = bits == 8 ? static_cast<std::size_t>(n) : (static_cast<std::size_t>(n) + 1) / 2;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (y >= height || x + n > width || i + bytes > src.size())
                return false;
            if (bits == 8) {
                std::memcpy(dst + static_cast<std::size_t>(y) * stride + x, src.data() + i, bytes);
            } else {
                const RowWriter w = row();
                for (int k = 0; k < n; ++k) {
                    const BYTE b = src[i + static_cast<std::size_t>(k / 2)];
                    w.put(x + k, (k & 1) ? (b & 0x0F) : (b >> 4));
                }
            }
            x += n;
            i += std::min(padded, src.size() - i);
            break;
        }
        }
        if (y > height)
            return false;
    }
    // Data ended without an end-of-bitmap code: complete only when every row was written.
    return y >= height;
}

std::vector<BYTE> EncodeRle8(const BYTE* pixels, int width, int height, std::size_t stride) {
    std::vector<BYTE> out;
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 2 + 16);
    constexpr int kMaxRun = 255;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = pixels + static_cast<std::size_t>(y) * stride;
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < kMaxRun && row[x + run] == row[x])
                ++run;
            if (run >= 3) {
                out.push_back(static_cast<BYTE>(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // Gather literal pixels up to the next run of three equal ones.
            int lit = 0;
            while (x + lit < width && lit < kMaxRun) {
                const int p = x + lit;
                if (p + 2 < width && row[p] == row[p + 1] && row[p] == row[p + 2])
                    break;
                ++lit;
            }
            if (lit < 3) { // an absolute run needs at least three pixels
                for (int k = 0; k < lit; ++k) {
                    out.push_back(1);
                    out.push_back(row[x + k]);
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<BYTE>(lit));
                out.insert(out.end(), row + x, row + x + lit);
                if (lit & 1)
                    out.push_back(0);
            }
            x += lit;
        }
        out.push_back(0);
        out.push_back(y + 1 < height ? 0 : 1); // end of line, or end of bitmap after the last
    }
    return out;
}

} // namespace platform::media
