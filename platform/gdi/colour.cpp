/*
 * Turns colours into the values a surface stores and back, choosing the method by the surface's
 * colour model: packed directly, nearest in a colour table, or through a palette's mapping.
 * DeviceColour resolves single COLORREFs, whose top byte can ask for a palette entry.
 * ColourMatcher serves pictures: it lists candidate colours with their device values at
 * construction, then answers from a memo and searches only on a miss. The memo and the last
 * matched table are static and shared by all matchers, so each use first checks that they belong
 * to its own candidates.
 */
#include "platform/gdi/colour.h"

#include "platform/gdi/palette.h"

namespace platform::gdi {

namespace {

// Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, packed as 0x7E08.
std::uint32_t Pack555(std::uint32_t rgb) {
    return (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
}

std::uint32_t EntryRgb(const PALETTEENTRY& e) { return PackRgb(e.peRed, e.peGreen, e.peBlue); }

// Only 16-bit surfaces pack the colour; other direct depths take 0x00RRGGBB unchanged.
std::uint32_t DirectValue(const Surface& s, std::uint32_t rgb) { return s.bpp == 16 ? Pack555(rgb) : rgb; }

// Sets both the slot count, 2^13 = 8192, and the hash shift in Match, so the two cannot drift
// apart.
constexpr int kMemoBits = 13;

} // namespace

// Nearest-candidate answers for one set of candidates, direct-mapped by colour: each slot
// holds (colour + 1) << 32 | value, 0 when empty. The generation changes whenever the
// memo is given to other candidates, so a matcher bound earlier notices.
struct Memo {
    std::vector<std::uint32_t> candidates, values;
    std::vector<std::uint64_t> slots;
    std::uint64_t generation = 0;
};

namespace {

Memo& SharedMemo(const std::vector<std::uint32_t>& candidates, const std::vector<std::uint32_t>& values) {
    static auto& memo = *new Memo; // never destroyed: static objects call in at exit
    // Values are compared as well as colours, because the same colours may stand for other device
    // values. Any difference empties the slots, since old answers would be wrong.
    if (memo.slots.empty() || memo.candidates != candidates || memo.values != values) {
        memo.candidates = candidates;
        memo.values = values;
        memo.slots.assign(std::size_t(1) << kMemoBits, 0);
        ++memo.generation;
    }
    return memo;
}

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
    // The low 16 bits are an index here, so the rgb worked out above has no meaning and is
    // replaced or bypassed.
    if (kind == 0x01) { // PALETTEINDEX
        const std::size_t i = colour & 0xFFFF;
        if (s.model == ColourModel::System)
            return i < pal.entries.size() ? SystemMapping(pal)[i] : 0;
        // A surface with its own table takes the index into that table, not into the palette. An
        // index past the end gives 0.
        if (s.model == ColourModel::Table)
            return i < s.colours.size() ? static_cast<std::uint32_t>(i) : 0;
        rgb = i < pal.entries.size() ? EntryRgb(pal.entries[i]) : 0;
    }
    switch (s.model) {
    case ColourModel::Direct:
        return DirectValue(s, rgb);
    case ColourModel::Monochrome:
        return NearestIndex(s.ColourTable(), 2, rgb);
    case ColourModel::Table:
        return NearestIndex(s.colours.data(), static_cast<int>(s.colours.size()), rgb);
    case ColourModel::System:
        // The nearest entry is found in the selected palette, then mapped to its device value.
        // Other surface models ignore this flag and match the plain colour.
        if (kind == 0x02)
            return SystemMapping(pal)[NearestEntry(pal.entries, rgb)];
        return NearestStatic(rgb);
    }
    return 0;
}

// Candidates keep the order of the palette or table, which MatchTable relies on to compare by
// index. A null dc means the default palette. The surface is held by reference and must outlive
// the matcher.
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
    // Another matcher may have refilled the memo since the last call; the changed generation shows
    // it, and this matcher then binds again.
    if (!memo_ || memo_->generation != memoGeneration_) {
        memo_ = &SharedMemo(candidates_, values_);
        memoGeneration_ = memo_->generation;
    }
    // The product wraps at 32 bits and its top 13 bits pick the slot: colour 1 lands in slot 5062.
    std::uint64_t& slot = memo_->slots[(rgb * 2654435761u) >> (32 - kMemoBits)];
    // The added one lets black, colour 0, be told apart from an empty slot.
    if ((slot >> 32) == std::uint64_t{rgb} + 1)
        return static_cast<std::uint32_t>(slot);
    std::size_t best = 0;
    std::int64_t bestDist = -1;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const std::int64_t d = ColourDistance(candidates_[i], rgb);
        // The strict comparison keeps the earliest candidate on a tie.
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
            if (d == 0)
                break;
        }
    }
    // A colour that shares the slot is simply overwritten and searched for again when next needed.
    slot = ((std::uint64_t{rgb} + 1) << 32) | values_[best];
    return values_[best];
}

std::vector<std::uint32_t> ColourMatcher::MatchTable(const RGBQUAD* table, int count) {
    // A picture is usually drawn many times onto the same palette: the last table matched
    // onto an indexed surface is kept with the palette state it was matched against.
    struct LastMatch {
        std::vector<std::uint32_t> candidates, values, table, out;
    };
    static auto& last = *new LastMatch; // never destroyed: static objects call in at exit
    std::vector<std::uint32_t> rgbs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rgbs[i] = RgbFromQuad(table[i]);
    const bool indexed = target_.Indexed();
    if (indexed && rgbs == last.table && candidates_ == last.candidates && values_ == last.values)
        return last.out;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
    // This only makes indexing candidates_ valid; the loop compares each entry. It matters for
    // duplicates: if entries 0 and 7 are both black, entry 7 keeps its own value, whereas Match
    // would give that of entry 0.
    const bool sameTable = indexed && count <= static_cast<int>(candidates_.size());
    for (int i = 0; i < count; ++i)
        out[i] = sameTable && candidates_[i] == rgbs[i] ? values_[i] : Match(rgbs[i]);
    // rgbs is moved away here, so nothing after this may read it; out is copied because it is
    // still to be returned.
    if (indexed)
        last = LastMatch{candidates_, values_, std::move(rgbs), out};
    return out;
}

} // namespace platform::gdi
