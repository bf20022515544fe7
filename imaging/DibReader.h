// The .bmp reader: one picture from a run of bytes (a file from its current position,
// an image chunk's payload, a resource), with every header field checked against the
// data before anything is allocated. The result is always a packed DIB with a 40-byte
// header, rows bottom first, depth 1, 4, 8 or 24 (16- and 32-bit pictures become
// 24-bit), `biClrUsed` and `biSizeImage` filled in, and RLE pictures decompressed.
#pragma once

#include "imaging/DibTypes.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace imaging {

// Where the bytes come from. Offsets are from the start of the picture.
class DibSource {
public:
    virtual ~DibSource() = default;
    // Up to n bytes; the number read.
    virtual std::size_t read(void* out, std::size_t n) = 0;
    // Moves to `offset`; false when it lies outside the data.
    virtual bool seek(std::uint64_t offset) = 0;
    virtual std::uint64_t tell() const = 0;
    // The bytes there are from the current offset on, so a claimed size is checked before
    // anything of that size is allocated.
    virtual std::uint64_t available() const = 0;
};

// An open file from its current position, at most `limit` bytes and no further than its end.
class FileDibSource final : public DibSource {
public:
    FileDibSource(std::FILE* file, std::uint64_t limit);
    std::size_t read(void* out, std::size_t n) override;
    bool seek(std::uint64_t offset) override;
    std::uint64_t tell() const override { return pos_; }
    std::uint64_t available() const override { return pos_ < limit_ ? limit_ - pos_ : 0; }

private:
    std::FILE* file_;
    long start_;
    std::uint64_t limit_;
    std::uint64_t pos_ = 0;
};

class MemoryDibSource final : public DibSource {
public:
    explicit MemoryDibSource(std::span<const BYTE> bytes) : bytes_(bytes) {}
    std::size_t read(void* out, std::size_t n) override;
    bool seek(std::uint64_t offset) override;
    std::uint64_t tell() const override { return pos_; }
    std::uint64_t available() const override { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }

private:
    std::span<const BYTE> bytes_;
    std::uint64_t pos_ = 0;
};

enum class DibReadStatus { Ok, Truncated, Refused };

struct DibReadResult {
    HDIB dib = nullptr;
    DibReadStatus status = DibReadStatus::Truncated;
    std::string reason; // why a picture was refused or cut short
};

// Reads one picture. Nothing is reported: the caller decides.
DibReadResult ReadDib(DibSource& source);

// Largest picture side and pixel count the reader accepts.
constexpr std::int64_t kMaxDibSide = 32768;
constexpr std::int64_t kMaxDibPixels = std::int64_t{64} * 1024 * 1024;

} // namespace imaging
