#include "platform/gdi/colour.h"

#include "platform/gdi/palette.h"

namespace platform::gdi {

namespace {

std::uint32_t Pack555(std::uint32_t rgb) {
    return (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
}

std::uint32_t EntryRgb(const PALETTEENTRY& e) { return PackRgb(e.peRed, e.peGreen, e.peBlue); }

std::uint32_t DirectValue(const Surface& s, std::uint32_t rgb) { return s.bpp == 16 ? Pack555(rgb) : rgb; }

} // namespace

Palette& SelectedPalette(DeviceContext& dc) {
    Palette* pal = Find<Palette>(dc.state.palette);
    return pal ? *pal : DefaultPalette();
}

COLORREF ColourOfValue(const Surface& s, std::uint32_t value) { return ColorrefFromRgb(s.ToRgb(value)); }

std::uint32_t DeviceColour(DeviceContext& dc, COLORREF colour) {
    const Surface& s = *dc.surface;
    const std::uint32_t kind = colour >> 24;
    Palette& pal = SelectedPalette(dc);
    std::uint32_t rgb = RgbFromColorref(colour);
    if (kind == 0x01) { // PALETTEINDEX
        const std::size_t i = colour & 0xFFFF;
        if (s.model == ColourModel::System)
            return i < pal.entries.size() ? SystemMapping(pal)[i] : 0;
        if (s.model == ColourModel::Table)
            return i < s.colours.size() ? static_cast<std::uint32_t>(i) : 0;
        rgb = i < pal.entries.size() ? EntryRgb(pal.entries[i]) : 0;
    }
    switch (s.model) {
    case ColourModel::Direct: return DirectValue(s, rgb);
    case ColourModel::Monochrome: return NearestIndex(s.ColourTable(), 2, rgb);
    case ColourModel::Table: return NearestIndex(s.colours.data(), static_cast<int>(s.colours.size()), rgb);
    case ColourModel::System:
        if (kind == 0x02)
            return SystemMapping(pal)[NearestEntry(pal.entries, rgb)];
        return NearestStatic(rgb);
    }
    return 0;
}

ColourMatcher::ColourMatcher(DeviceContext* dc, const Surface& target) : target_(target) {
    if (target.model == ColourModel::System) {
        Palette& pal = dc ? SelectedPalette(*dc) : DefaultPalette();
        const auto& mapping = SystemMapping(pal);
        for (std::size_t i = 0; i < pal.entries.size(); ++i) {
            candidates_.push_back(EntryRgb(pal.entries[i]));
            values_.push_back(mapping[i]);
        }
    } else if (target.Indexed()) {
        const RGBQUAD* table = target.ColourTable();
        for (int i = 0; i < target.ColourCount(); ++i) {
            candidates_.push_back(RgbFromQuad(table[i]));
            values_.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

std::uint32_t ColourMatcher::Match(std::uint32_t rgb) {
    if (!target_.Indexed())
        return DirectValue(target_, rgb);
    if (candidates_.empty())
        return 0;
    auto it = memo_.find(rgb);
    if (it != memo_.end())
        return it->second;
    std::size_t best = 0;
    std::int64_t bestDist = -1;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const std::int64_t d = ColourDistance(candidates_[i], rgb);
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
            if (d == 0)
                break;
        }
    }
    memo_.emplace(rgb, values_[best]);
    return values_[best];
}

std::vector<std::uint32_t> ColourMatcher::MatchTable(const RGBQUAD* table, int count) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
    const bool sameTable = target_.Indexed() && count <= static_cast<int>(candidates_.size());
    for (int i = 0; i < count; ++i) {
        const std::uint32_t rgb = RgbFromQuad(table[i]);
        out[i] = sameTable && candidates_[i] == rgb ? values_[i] : Match(rgb);
    }
    return out;
}

} // namespace platform::gdi
