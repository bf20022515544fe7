// What the windows layer needs from drawing: the screen surface, DCs that draw on a
// surface at an origin through a visible region (window and client DCs, the screen
// DC), and region handles for update regions.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gdi {

// The screen: 800x600 at 24 bits unless configured. At start-up the environment may
// choose: TERROX_SCREEN_BPP=8 gives the 8-bit palette display, TERROX_SCREEN_SIZE=WxH
// another size.
Surface& Screen();
std::shared_ptr<Surface> ScreenSurface();
// Replaces the screen (bpp 8, 24 or 32); resets the system palette. DCs made before keep
// drawing on the old surface, so callers make the screen before any window.
bool ConfigureScreen(int width, int height, int bpp);

// A DC that draws on `surface` with device (0,0) at `origin`, limited to `visible`
// (surface coordinates; none means the whole surface). Used for GetDC, GetWindowDC and
// BeginPaint; free it with ReleaseSurfaceDC.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible);
// Moves a surface DC (the window moved, or its visible area changed).
bool SetSurfaceDCArea(HDC hdc, POINT origin, std::optional<Region> visible);
BOOL ReleaseSurfaceDC(HDC hdc);
// Makes GetDeviceCaps(index) of a DC answer `value` (printer DCs over page surfaces).
bool SetDeviceCapsOverride(HDC hdc, int index, int value);

// The screen as 0x00RRGGBB pixels, row by row from the top (the 8-bit screen goes
// through the system palette): what the backend presents or saves.
void ScreenToRgb(std::vector<std::uint32_t>& out);

// Called after the system palette changed (the windows layer posts WM_PALETTECHANGED).
// `realizer` is the DC whose RealizePalette changed it, or null when nobody realized
// (the static colours were switched).
void SetSystemPaletteChangedHook(void (*hook)(HDC realizer));

} // namespace platform::gdi

namespace platform::gdi {
// The colour of COLOR_x indices for brushes given as (HBRUSH)(COLOR_x + 1); the
// windows layer sets it to its GetSysColor. Without it Windows' standard colours apply.
void SetSysColourHook(COLORREF (*hook)(int index));
} // namespace platform::gdi
