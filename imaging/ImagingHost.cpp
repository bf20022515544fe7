/*
 * Keeps the program's hooks and the stretch switch for the whole process; each query tries its
 * hook first, then falls back to the screen device or the plain name.
 */
#include "imaging/ImagingHost.h"

#include "imaging/ScreenDC.h"

#include <utility>

namespace imaging {
namespace {

// Built on first use, so static initialisers elsewhere may call it.
Host& TheHost() {
    static Host host;
    return host;
}
int gOwnStretch = 0;

} // namespace

void SetHost(Host host) { TheHost() = std::move(host); }
const Host& GetHost() { return TheHost(); }

int ScreenBitsPerPixel() {
    if (TheHost().screenBitsPerPixel)
        return TheHost().screenBitsPerPixel();
    ScreenDCLock dc;
    return dc.get() ? GetDeviceCaps(dc.get(), BITSPIXEL) : 24;
}

std::string DataFileName(const char* name) {
    if (TheHost().fileName)
        return TheHost().fileName(name);
    return name;
}

void SetOwnStretch(int on) { gOwnStretch = on ? 1 : 0; }
int OwnStretch() { return gOwnStretch; }

} // namespace imaging
