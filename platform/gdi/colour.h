// Matching colours onto a DC's surface: COLORREFs for pens, brushes and text, and
// picture colours for blits and DIB calls.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/palette.h"

#include <cstdint>
#include <vector>

namespace platform::gdi {

// Squared distance of two 0x00RRGGBB colours.
inline std::int64_t ColourDistance(std::uint32_t a, std::uint32_t b) {
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return std::int64_t(dr) * dr + std::int64_t(dg) * dg + std::int64_t(db) * db;
}

// The device value that draws a COLORREF on the DC's surface. On the 8-bit screen a
// plain RGB takes the nearest static colour, PALETTERGB the nearest entry of the
// selected palette and PALETTEINDEX that entry itself, as on a palette display.
std::uint32_t DeviceColour(DeviceContext& dc, COLORREF colour);
// The COLORREF a device value shows.
COLORREF ColourOfValue(const Surface& s, std::uint32_t value);

// The palette selected into a DC (the default palette when none is).
Palette& SelectedPalette(DeviceContext& dc);

// Matches picture colours (0x00RRGGBB) onto a surface, remembering answers. On the
// 8-bit screen pictures take the nearest colour of the DC's selected palette.
class ColourMatcher {
public:
    ColourMatcher(DeviceContext* dc, const Surface& target);
    std::uint32_t Match(std::uint32_t rgb);
    // Device values for each entry of a colour table; keeps index for index when the
    // table is the selected palette itself.
    std::vector<std::uint32_t> MatchTable(const RGBQUAD* table, int count);

private:
    const Surface& target_;
    std::vector<std::uint32_t> candidates_; // colours to choose from
    std::vector<std::uint32_t> values_;     // the device value of each candidate
    // Answers already worked out for these candidates, kept across matchers (frames are
    // drawn onto one palette again and again); bound on the first match that needs them.
    struct Memo* memo_ = nullptr;
    std::uint64_t memoGeneration_ = 0;
};

// Tells the windows layer the system palette changed (set in dc_internal.h).
void NotifySystemPaletteChanged(HDC realizer);

} // namespace platform::gdi
