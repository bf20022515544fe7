// libFuzzer target: any bytes as the palette file, read by path into 256 entries.
#include "imaging/AppPalette.h"
#include "platform/tests/FuzzInput.h"

#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("terroxpal.sts", data, size);
    std::array<PALETTEENTRY, 256> entries{};
    (void)ReadJascPalette(path.c_str(), entries);
    return 0;
}
