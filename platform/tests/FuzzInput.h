// For fuzz targets whose reader takes a file: one private temporary folder for the
// process, removed when it ends, and each input written to a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

} // namespace fuzz
