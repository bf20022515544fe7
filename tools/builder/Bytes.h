// Byte buffers and the field writers every generated format is made of. Each writer
// appends one field in an explicit byte order, so no layout depends on the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace builder {

using Bytes = std::vector<std::uint8_t>;

inline void PutU8(Bytes& out, std::uint8_t v) { out.push_back(v); }

inline void PutU16LE(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32LE(Bytes& out, std::uint32_t v) {
  PutU16LE(out, static_cast<std::uint16_t>(v));
  PutU16LE(out, static_cast<std::uint16_t>(v >> 16));
}
inline void PutI16LE(Bytes& out, std::int16_t v) { PutU16LE(out, static_cast<std::uint16_t>(v)); }
inline void PutI32LE(Bytes& out, std::int32_t v) { PutU32LE(out, static_cast<std::uint32_t>(v)); }

inline void PutU16BE(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void PutU32BE(Bytes& out, std::uint32_t v) {
  PutU16BE(out, static_cast<std::uint16_t>(v >> 16));
  PutU16BE(out, static_cast<std::uint16_t>(v));
}
inline void PutI32BE(Bytes& out, std::int32_t v) { PutU32BE(out, static_cast<std::uint32_t>(v)); }

// Writes text into a fixed field of `width` bytes, cut to width - 1 characters and
// padded with `pad` (the terminator first when it fits).
inline void PutFixedString(Bytes& out, std::string_view text, std::size_t width, std::uint8_t pad = 0) {
  std::size_t n = text.size() < width ? text.size() : width - 1;
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  out.insert(out.end(), width - n, pad);
}

// Appends text and its NUL terminator.
inline void PutCString(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

inline void PutBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Readers for the tests and for the builder's own checks; the caller guarantees the range.
inline std::uint16_t GetU16LE(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t GetU32LE(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(GetU16LE(p)) | static_cast<std::uint32_t>(GetU16LE(p + 2)) << 16;
}
inline std::uint16_t GetU16BE(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
inline std::uint32_t GetU32BE(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(GetU16BE(p)) << 16 | GetU16BE(p + 2);
}

}  // namespace builder
