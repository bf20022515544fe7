// libFuzzer target: any bytes through the .bmp reader; nothing may read or write outside
// its buffers.
#include "imaging/DibReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imaging::MemoryDibSource source(std::span<const BYTE>(data, size));
    imaging::DibReadResult result = imaging::ReadDib(source);
    if (result.dib)
        GlobalFree(result.dib);
    return 0;
}
