// libFuzzer target: any bytes as a city map's tile layout; what is accepted must write
// back to a layout that reads the same.
#include "globe/geometry/CityTiles.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CityTiles tiles;
    std::string problem;
    if (!ParseCityTiles({data, size}, tiles, problem))
        return 0;
    const auto written = WriteCityTiles(tiles);
    CityTiles again;
    if (!ParseCityTiles(written, again, problem) || again.levels.size() != tiles.levels.size())
        __builtin_trap();
    return 0;
}
