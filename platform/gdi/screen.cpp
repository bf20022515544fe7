/*
 * Keeps one screen surface for the whole process, along with a hook that is told about system
 * palette changes. The surface is made on first use from environment settings, or replaced by
 * ConfigureScreen. Replacing it swaps the shared pointer, so holders of the earlier one keep
 * drawing on the old surface and must ask again.
 */
#include "platform/gdi/dc_internal.h"

#include "platform/gdi/colour.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/palette.h"

#include <cstdio>
#include <cstdlib>

namespace platform::gdi {

namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

std::shared_ptr<Surface>& ScreenSlot() {
    static auto* screen = new std::shared_ptr<Surface>; // never destroyed: static objects call in at exit
    return *screen;
}

// Returns a reference to the stored pointer, so one function serves both to set and to read it.
void (*&PaletteHook())(HDC) {
    static void (*hook)(HDC) = nullptr;
    return hook;
}

std::shared_ptr<Surface> MakeScreen(int width, int height, int bpp) {
    const ColourModel model = bpp == 8 ? ColourModel::System : ColourModel::Direct;
    return MakeSurface(width, height, bpp, model, 4, false);
}

void CreateScreenFromEnvironment() {
    int width = kDefaultWidth, height = kDefaultHeight, bpp = 24;
    if (const char* b = std::getenv("TERROX_SCREEN_BPP")) {
        const int v = std::atoi(b);
        // Any other depth, or text that is not a number, leaves 24.
        if (v == 8 || v == 24 || v == 32)
            bpp = v;
    }
    if (const char* s = std::getenv("TERROX_SCREEN_SIZE")) {
        int w = 0, h = 0;
        // Both numbers must parse and lie in 64..8192, so "1024x768" is taken but "1024" alone
        // keeps the default size.
        if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192) {
            width = w;
            height = h;
        }
    }
    ScreenSlot() = MakeScreen(width, height, bpp);
}

} // namespace

std::shared_ptr<Surface> ScreenSurface() {
    if (!ScreenSlot())
        CreateScreenFromEnvironment();
    return ScreenSlot();
}

Surface& Screen() { return *ScreenSurface(); }

bool ConfigureScreen(int width, int height, int bpp) {
    if (bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    auto screen = MakeScreen(width, height, bpp);
    // The current screen is replaced only once the new one exists, so a failure leaves it in use.
    if (!screen)
        return false;
    ScreenSlot() = std::move(screen);
    ResetSystemPalette();
    return true;
}

void ScreenToRgb(std::vector<std::uint32_t>& out) {
    const Surface& s = Screen();
    // Pixel (x, y) lands at y * width + x.
    out.resize(static_cast<std::size_t>(s.width) * s.height);
    std::size_t i = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            out[i++] = s.ToRgb(s.Get(x, y));
}

void SetSystemPaletteChangedHook(void (*hook)(HDC)) { PaletteHook() = hook; }

void NotifySystemPaletteChanged(HDC realizer) {
    if (auto hook = PaletteHook())
        hook(realizer);
}

} // namespace platform::gdi
