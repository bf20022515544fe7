// libFuzzer target: any bytes as the political colour table.
#include "globe/geometry/CountryColours.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ColourTable table{};
    std::string problem;
    (void)ReadPoliticalClut({data, size}, table, problem);
    return 0;
}
