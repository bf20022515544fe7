// A bounded little-endian reader over untrusted bytes. Every read checks the remaining
// length first; a read past the end sets the failed flag, returns zero and leaves the
// position at the end, so a parser can read a whole record and test once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool Failed() const { return failed_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }

    std::uint8_t U8() {
        if (!Need(1))
            return 0;
        return bytes_[pos_++];
    }
    std::uint16_t U16() {
        if (!Need(2))
            return 0;
        const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t U32() {
        if (!Need(4))
            return 0;
        const std::uint32_t v =
            static_cast<std::uint32_t>(bytes_[pos_]) | (static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8) |
            (static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16) | (static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }

    // A zero-terminated UTF-16 string; a missing terminator is a failure.
    std::u16string Utf16z() {
        std::u16string s;
        for (;;) {
            const std::uint16_t c = U16();
            if (failed_ || c == 0)
                return s;
            s.push_back(static_cast<char16_t>(c));
        }
    }

    std::span<const std::uint8_t> Bytes(std::size_t n) {
        if (!Need(n))
            return {};
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    void Skip(std::size_t n) { Bytes(n); }
    // Moves to the next multiple of `alignment` counted from the start of the bytes.
    void Align(std::size_t alignment) {
        const std::size_t pad = (alignment - pos_ % alignment) % alignment;
        if (pad > Remaining())
            pos_ = bytes_.size(); // padding may be cut at the very end
        else
            pos_ += pad;
    }

private:
    bool Need(std::size_t n) {
        if (failed_ || n > Remaining()) {
            failed_ = true;
            pos_ = bytes_.size();
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Appends little-endian fields to a byte vector.
class ByteWriter {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void Utf16z(std::u16string_view s) {
        for (char16_t c : s)
            U16(static_cast<std::uint16_t>(c));
        U16(0);
    }
    void Bytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    void Align(std::size_t alignment) {
        while (bytes_.size() % alignment != 0)
            bytes_.push_back(0);
    }
    std::size_t Size() const { return bytes_.size(); }
    void PatchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t>& Data() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace platform
