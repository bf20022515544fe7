// libFuzzer target: any bytes through the JPEG adapter at 24 bits; nothing may read or
// write outside its buffers.
#include "Generic/Utils/ERROR/Error.h"
#include "imaging/JPEG/JPGTERROX.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        ErrorSetNoExit(1);
        return true;
    }();
    (void)once;
    HDIB dib = DecodeJpegMemory(std::span<const BYTE>(data, size), 24);
    if (dib)
        GlobalFree(dib);
    return 0;
}
