// Logical palettes and the system palette of the 8-bit screen.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/types.h"

#include <cstdint>
#include <vector>

namespace platform::gdi {

struct Palette : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Palette;
    Palette() : GdiObject(kKind) {}
    std::vector<PALETTEENTRY> entries;
    // Logical index -> system palette index, valid while mappingVersion matches the
    // system palette's version; rebuilt by nearest colour otherwise.
    std::vector<std::uint8_t> mapping;
    std::uint64_t mappingVersion = ~std::uint64_t(0);
};

// The system palette: what the 8-bit screen shows.
const RGBQUAD* SystemPaletteColours();
std::uint64_t SystemPaletteVersion();
// True for the entries that stay fixed (the 20 static colours, or black and white
// under SYSPAL_NOSTATIC).
bool IsStaticEntry(int index);
// Puts the system palette back to its start-up state (static colours, the rest black).
void ResetSystemPalette();

// Realizes `pal` into the system palette; returns how many logical entries were mapped
// to system entries that changed.
UINT RealizeIntoSystem(Palette& pal, bool background);
// The system index each logical entry maps to now.
const std::vector<std::uint8_t>& SystemMapping(Palette& pal);

// Index of the entry of `colours` nearest to `rgb` (0x00RRGGBB); ties go to the lower index.
int NearestIndex(const RGBQUAD* colours, int count, std::uint32_t rgb);
int NearestEntry(const std::vector<PALETTEENTRY>& entries, std::uint32_t rgb);
// The nearest static colour's system index.
int NearestStatic(std::uint32_t rgb);

Palette& DefaultPalette();
// The twenty static colours as palette entries, in system order.
std::vector<PALETTEENTRY> StaticPaletteEntries();

} // namespace platform::gdi
