// Little-endian field access on byte buffers, and four-character codes as text.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform::media {

// The readers do no bounds check: the caller must know that the whole field lies inside `b`.
inline std::uint16_t ReadU16(std::span<const BYTE> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t ReadU32(std::span<const BYTE> b, std::size_t at) {
    // The bytes are widened to unsigned first, since shifting a byte of 0x80 or more left by 24
    // would overflow a signed int.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Keeps the bit pattern: four FF bytes read as -1.
inline std::int32_t ReadI32(std::span<const BYTE> b, std::size_t at) {
    return static_cast<std::int32_t>(ReadU32(b, at));
}
inline void WriteU16(BYTE* p, std::uint16_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void WriteU32(BYTE* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Appends little-endian fields to a growing byte vector.
template <typename Vec> void PutU16(Vec& out, std::uint16_t v) {
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}
template <typename Vec> void PutU32(Vec& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

inline std::string FourccText(FOURCC f) {
    // The lowest byte is the first character, so a code made from 'm', 'o', 'v', 'i' reads "movi".
    // Unprintable bytes pass through unchanged.
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((f >> (8 * i)) & 0xFF);
    return s;
}

} // namespace platform::media
