// libFuzzer target: any bytes as a picture file opened by its path, as the program opens
// pictures: the .bmp reader whole and by rows, and the JPEG adapter at both depths.
#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DIB.h"
#include "imaging/DibCopies.h"
#include "imaging/JPEG/JPGTERROX.h"
#include "platform/tests/FuzzInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        ErrorSetNoExit(1);
        return true;
    }();
    (void)once;
    const std::string path = fuzz::WriteInput("fuzz.pic", data, size);
    if (HDIB dib = DibFromFile(path.c_str()))
        GlobalFree(dib);
    if (BITMAPINFOHEADER* rows = DIBRectLineStartsFromDibFile(path.c_str(), 0, 0, 4, 4))
        FreeDIBCopy(rows);
    for (int depth : {24, 8})
        if (HDIB dib = ReadJpegFile(path.c_str(), depth))
            GlobalFree(dib);
    platform::ClearMessageBoxLog();
    return 0;
}
