#include "imaging/ScreenDC.h"

#include "platform/gdi/dc_internal.h"

#include <optional>

HDC GetScreenDC() {
    return platform::gdi::CreateSurfaceDC(platform::gdi::ScreenSurface(), POINT{0, 0}, std::nullopt);
}

void ReleaseScreenDC(HDC hdc) { platform::gdi::ReleaseSurfaceDC(hdc); }
