// A fresh temporary folder that is the current folder and the Windows folder while a
// test runs; removed afterwards.
#pragma once

#include "platform/win.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kernel_test_XXXXXX";
        path_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        platform::SyncCurrentDriveWithHost();
        platform::SetWindowsFolder(path_ + "/windows");
    }
    ~TempFolder() {
        std::filesystem::current_path(previous_);
        platform::SyncCurrentDriveWithHost();
        platform::SetWindowsFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

    // Writes a file (host path relative to the folder), making its folders.
    void Write(const std::string& relative, const std::string& bytes) const {
        const auto full = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
    std::filesystem::path previous_;
};
