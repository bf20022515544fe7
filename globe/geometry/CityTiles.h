// The tile layout of a city map: a square picture cut into square tiles at several
// zoom levels, each tile one frame of the city's movie. The "TILE" resource ("ZmCy",
// big-endian) holds an 80-byte header and one 40-byte record per level.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct CityTileHeader {
    char magic[4] = {};
    std::uint32_t version = 0;
    std::uint32_t reserved = 0;
    std::uint32_t levelCountAgain = 0;
    std::uint32_t levelCount = 0;
    std::uint16_t words[30] = {};
};

struct CityZoomLevel {
    std::int32_t rows = 1;
    std::int32_t cols = 1;
    std::int32_t fixed[4] = {};
    std::int32_t zoomIn = -1; // level index, -1 none
    std::int32_t zoomOut = -1;
    std::int32_t firstFrame = 0; // tile (col, row) is frame firstFrame + row x cols + col
    std::int32_t level = 0;
};

constexpr std::size_t kCityTileHeaderSize = 80;
constexpr std::size_t kCityZoomLevelSize = 40;
constexpr int kMostCityLevels = 10;

struct CityTiles {
    CityTileHeader header;
    std::vector<CityZoomLevel> levels;
};

// Reads the resource; false with a reason when it is too short for its levels, has
// none, or gives a level without tiles. Links to levels that do not exist read as -1.
bool ParseCityTiles(std::span<const std::uint8_t> bytes, CityTiles& out, std::string& problem);
// The resource for a layout (the data builder writes it; tests build fixtures with it).
std::vector<std::uint8_t> WriteCityTiles(const CityTiles& tiles);

struct CityModeFiles {
    int mode;
    int tileId;
    const char* movie;
};
// The resource and movie of a city display mode; an unknown mode gives London's with
// known = false.
CityModeFiles CityFilesForMode(int mode, bool& known);
