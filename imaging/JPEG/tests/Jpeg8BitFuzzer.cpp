// libFuzzer target: any bytes through the JPEG adapter at 8 bits, into the application
// palette through its colour lookup table and the error-diffusion dither.
#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/ImagingHost.h"
#include "imaging/JPEG/JPGTERROX.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/tests/FuzzInput.h"

#include <cstdint>

namespace {

void LoadTestPalette() {
    ErrorSetNoExit(1);
    const std::string text = imgtest::PaletteFileText();
    fuzz::WriteInput("terroxpal.sts", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const auto& table = imgtest::PalTableBytes();
    fuzz::WriteInput("paltable.sts", table.data(), table.size());
    imaging::Host host;
    host.fileName = [](const char* name) { return fuzz::Folder() + "/" + name; };
    host.screenBitsPerPixel = [] { return 8; };
    imaging::SetHost(std::move(host));
    LoadAppPalette();
    LoadPalTable();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        LoadTestPalette();
        return true;
    }();
    (void)once;
    if (HDIB dib = DecodeJpegMemory(std::span<const BYTE>(data, size), 8))
        GlobalFree(dib);
    platform::ClearMessageBoxLog();
    return 0;
}
