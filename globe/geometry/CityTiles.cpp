/*
 * Converts a city's tile layout between its big-endian resource bytes and CityTiles, and looks up
 * which resource and movie a city mode uses. ParseCityTiles checks sizes and level values before
 * handing anything out, so its levels can be used as indexes and divisors. WriteCityTiles emits
 * the same field order, and the two must be changed together.
 */
#include "globe/geometry/CityTiles.h"

#include "globe/records/ByteOrder.h"

#include <cstring>

namespace {

// The caller must have checked that four bytes exist at the offset. The cast lets FF FF FF FF read
// as -1, the value for no link.
std::int32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(ReadBigEndian32(bytes.data() + at));
}

constexpr CityModeFiles kCityModes[] = {
    {2501, 28104, "cbombay.avi"},  {2502, 28100, "clondon.avi"}, {2503, 28103, "cmoscow.avi"},
    {2504, 28101, "cnewyork.avi"}, {2506, 28102, "ctokyo.avi"},
};

} // namespace

bool ParseCityTiles(std::span<const std::uint8_t> bytes, CityTiles& out, std::string& problem) {
    if (bytes.size() < kCityTileHeaderSize) {
        problem = "City resource is too short";
        return false;
    }
    CityTiles tiles;
    std::memcpy(tiles.header.magic, bytes.data(), 4);
    tiles.header.version = ReadBigEndian32(bytes.data() + 4);
    tiles.header.reserved = ReadBigEndian32(bytes.data() + 8);
    tiles.header.levelCountAgain = ReadBigEndian32(bytes.data() + 12);
    tiles.header.levelCount = ReadBigEndian32(bytes.data() + 16);
    // Thirty 16-bit words from byte 20 fill the header up to byte 80, where the levels start.
    for (int i = 0; i < 30; ++i)
        tiles.header.words[i] = static_cast<std::uint16_t>((bytes[20 + 2 * i] << 8) | bytes[21 + 2 * i]);
    // Two levels need 80 + 2 x 40 = 160 bytes; bytes beyond the last level are ignored.
    const std::uint32_t count = tiles.header.levelCount;
    if (count == 0 || count > kMostCityLevels ||
        bytes.size() < kCityTileHeaderSize + static_cast<std::size_t>(count) * kCityZoomLevelSize) {
        problem = "City resource does not hold its levels";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = kCityTileHeaderSize + i * kCityZoomLevelSize;
        CityZoomLevel level;
        level.rows = Word(bytes, at);
        level.cols = Word(bytes, at + 4);
        for (int k = 0; k < 4; ++k)
            level.fixed[k] = Word(bytes, at + 8 + 4 * static_cast<std::size_t>(k));
        level.zoomIn = Word(bytes, at + 24);
        level.zoomOut = Word(bytes, at + 28);
        level.firstFrame = Word(bytes, at + 32);
        level.level = Word(bytes, at + 36);
        // Rows and columns are later divided by, so zero or less is refused here.
        if (level.rows <= 0 || level.cols <= 0 || level.rows > 4096 || level.cols > 4096 || level.firstFrame < 0) {
            problem = "City resource has a level without tiles";
            return false;
        }
        // With three levels the valid links are 0 to 2; a 3 becomes -1, which the zoom code takes
        // as no level.
        for (std::int32_t* link : {&level.zoomIn, &level.zoomOut})
            if (*link < 0 || *link >= static_cast<std::int32_t>(count))
                *link = -1;
        tiles.levels.push_back(level);
    }
    // The result is moved out only after all levels pass, so a failure leaves the caller's layout
    // unchanged.
    out = std::move(tiles);
    return true;
}

std::vector<std::uint8_t> WriteCityTiles(const CityTiles& tiles) {
    std::vector<std::uint8_t> out(tiles.header.magic, tiles.header.magic + 4);
    AppendBigEndian32(out, tiles.header.version);
    AppendBigEndian32(out, tiles.header.reserved);
    // Both counts come from the levels present, not from the header's own fields. An empty layout
    // is written with count 0, which ParseCityTiles rejects.
    AppendBigEndian32(out, static_cast<std::uint32_t>(tiles.levels.size()));
    AppendBigEndian32(out, static_cast<std::uint32_t>(tiles.levels.size()));
    for (std::uint16_t w : tiles.header.words) {
        out.push_back(static_cast<std::uint8_t>(w >> 8));
        out.push_back(static_cast<std::uint8_t>(w));
    }
    for (const CityZoomLevel& l : tiles.levels) {
        for (std::int32_t v : {l.rows, l.cols, l.fixed[0], l.fixed[1], l.fixed[2], l.fixed[3], l.zoomIn, l.zoomOut,
                               l.firstFrame, l.level})
            AppendBigEndian32(out, static_cast<std::uint32_t>(v));
    }
    return out;
}

CityModeFiles CityFilesForMode(int mode, bool& known) {
    for (const CityModeFiles& c : kCityModes) {
        if (c.mode == mode) {
            known = true;
            return c;
        }
    }
    known = false;
    // The fallback depends on the table order: index 1 must stay the London entry.
    return kCityModes[1];
}
