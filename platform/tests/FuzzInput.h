// For fuzz targets whose reader takes a file: one private temporary folder for the
// process, removed when it ends, and each input written to a file in it; and the split of
// one input into the several files or tables a reader takes together.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fuzz {

inline const std::string& Folder() {
    // Never destroyed, so the removal at exit still has the name.
    static const std::string* folder = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/terrox_fuzz_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return new std::string(pattern);
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return *folder;
}

// Writes the input as `name` in the folder; the file's host path.
inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string WriteInput(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return WriteInput(name, bytes.data(), bytes.size());
}

// Pieces of one input, front to back: a piece is a 16-bit little-endian length and that
// many bytes (fewer at the end of the input); the rest is whatever follows the last.
class Pieces {
public:
    Pieces(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    std::vector<std::uint8_t> take() {
        std::size_t length = 0;
        for (int shift = 0; shift < 16 && at_ < end_; shift += 8)
            length |= static_cast<std::size_t>(*at_++) << shift;
        const std::size_t n = std::min(length, static_cast<std::size_t>(end_ - at_));
        std::vector<std::uint8_t> piece(at_, at_ + n);
        at_ += n;
        return piece;
    }
    int byte() { return at_ < end_ ? *at_++ : 0; }
    std::vector<std::uint8_t> rest() {
        std::vector<std::uint8_t> piece(at_, end_);
        at_ = end_;
        return piece;
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

} // namespace fuzz
