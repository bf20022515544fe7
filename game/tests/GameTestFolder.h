// A fresh temporary folder for one test, removed with it; it also serves as the
// Windows folder, where the high-score file lives.
#pragma once

#include "platform/kernel.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class GameTestFolder {
public:
    GameTestFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("terrox_game_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        platform::SetWindowsFolder(path_.string());
    }
    ~GameTestFolder() {
        platform::SetWindowsFolder("");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    GameTestFolder(const GameTestFolder&) = delete;
    GameTestFolder& operator=(const GameTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string write(const std::string& name, const std::string& bytes) const {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::filesystem::path path_;
};
