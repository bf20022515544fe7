// libFuzzer target: any bytes as the day-and-night mix tables file, read from its path;
// once loaded, every level mixes.
#include "globe/geometry/WorldClock.h"
#include "platform/tests/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("blends.sts", data, size);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    BlendTables tables;
    std::string problem;
    const bool loaded = tables.load(file, problem);
    std::fclose(file);
    if (loaded)
        for (int level = 1; level <= 11; ++level)
            (void)tables.mix(static_cast<std::uint8_t>(level * 23), static_cast<std::uint8_t>(level), level);
    return 0;
}
