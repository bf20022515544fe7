/*
 * Maps logical palettes onto one shared 256-slot system palette and answers nearest-colour
 * questions against both. A single SystemPalette object, reached through Sys(), holds the colours,
 * the in-use flags and a version number. Selecting a palette just stores its handle in the DC;
 * RealizePalette then claims slots through RealizeIntoSystem, which records the slot each logical
 * entry got. SystemMapping hands that mapping out and rebuilds it once the version has moved on or
 * SetPaletteEntries has marked it stale.
 */
#include "platform/gdi/palette.h"

#include "platform/gdi.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"

#include <algorithm>
#include <array>

namespace platform::gdi {

namespace {

// The twenty colours every 8-bit screen keeps: ten at the bottom, ten at the top.
constexpr std::array<RGBQUAD, 20> kStaticColours = {{
    {0, 0, 0, 0},       {0, 0, 128, 0},     {0, 128, 0, 0},     {0, 128, 128, 0},   {128, 0, 0, 0},
    {128, 0, 128, 0},   {128, 128, 0, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {240, 202, 166, 0},
    {240, 251, 255, 0}, {164, 160, 160, 0}, {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},
    {0, 255, 255, 0},   {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0},   {255, 255, 255, 0},
}};

// Static colours 0 to 9 keep their index and 10 to 19 move to the top: 10 becomes slot 246 and 19
// becomes slot 255. This has to agree with the ranges in IsStatic.
int StaticSlot(int i) { return i < 10 ? i : 236 + i; }

// A slot's colour counts for matching only while its used flag is set. Palettes compare their
// mappingVersion with version, so a change of colours has to raise it or cached mappings go on
// pointing at old colours.
struct SystemPalette {
    std::array<RGBQUAD, 256> colours{};
    std::array<bool, 256> used{};
    UINT use = SYSPAL_STATIC;
    std::uint64_t version = 1;

    SystemPalette() { Reset(); }

    // The layout follows use, so callers set use first. Without the static colours just two slots
    // are fixed: 0, left black by the fill, and 255, white.
    void Reset() {
        colours.fill(RGBQUAD{0, 0, 0, 0});
        used.fill(false);
        if (use == SYSPAL_STATIC) {
            for (int i = 0; i < 20; ++i)
                colours[StaticSlot(i)] = kStaticColours[i];
        } else {
            colours[255] = RGBQUAD{255, 255, 255, 0};
        }
        for (int i = 0; i < 256; ++i)
            used[i] = IsStatic(i);
        ++version;
    }

    bool IsStatic(int i) const { return use == SYSPAL_STATIC ? (i < 10 || i >= 246) : (i == 0 || i == 255); }

    // Only the flags are cleared. The colours stay in their slots until something overwrites them,
    // so the screen does not change at this point.
    void FreeDynamic() {
        for (int i = 0; i < 256; ++i)
            if (!IsStatic(i))
                used[i] = false;
    }

    // The preferred index may be 256 or more, because a logical palette can be longer than the
    // system one; it is then ignored and the lowest free slot is taken. -1 means all slots are in
    // use.
    int FreeSlot(int preferred) const {
        if (preferred >= 0 && preferred < 256 && !used[preferred])
            return preferred;
        for (int i = 0; i < 256; ++i)
            if (!used[i])
                return i;
        return -1;
    }
};

SystemPalette& Sys() {
    static auto* sys = new SystemPalette; // never destroyed: static objects call in at exit
    return *sys;
}

std::uint32_t EntryRgb(const PALETTEENTRY& e) { return PackRgb(e.peRed, e.peGreen, e.peBlue); }

int ExactUsedSlot(const SystemPalette& sys, std::uint32_t rgb) {
    for (int i = 0; i < 256; ++i)
        if (sys.used[i] && RgbFromQuad(sys.colours[i]) == rgb)
            return i;
    return -1;
}

// The nearest system entry among those `eligible` accepts; ties go to the lower index.
template <typename Eligible> int NearestSlot(const SystemPalette& sys, std::uint32_t rgb, Eligible eligible) {
    int best = 0;
    // A negative distance means nothing has been accepted yet, so the first eligible slot always
    // wins. If no slot is eligible the result is 0; both callers accept the static slots, which
    // rules that out.
    std::int64_t bestDist = -1;
    for (int i = 0; i < 256; ++i) {
        if (!eligible(i))
            continue;
        const std::int64_t d = ColourDistance(RgbFromQuad(sys.colours[i]), rgb);
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

int NearestUsedSlot(const SystemPalette& sys, std::uint32_t rgb) {
    return NearestSlot(sys, rgb, [&](int i) { return sys.used[i]; });
}

Palette* PaletteOf(HPALETTE h) { return Find<Palette>(h); }

} // namespace

// The pointer leads into the live table: it stays valid for the whole run, but the colours behind
// it change with each realization or reset.
const RGBQUAD* SystemPaletteColours() { return Sys().colours.data(); }
std::uint64_t SystemPaletteVersion() { return Sys().version; }
bool IsStaticEntry(int index) { return Sys().IsStatic(index); }

void ResetSystemPalette() {
    // The mode is restored first because Reset lays out the table according to it.
    Sys().use = SYSPAL_STATIC;
    Sys().Reset();
}

int NearestIndex(const RGBQUAD* colours, int count, std::uint32_t rgb) {
    int best = 0;
    std::int64_t bestDist = -1;
    for (int i = 0; i < count; ++i) {
        const std::int64_t d = ColourDistance(RgbFromQuad(colours[i]), rgb);
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
            // An exact match cannot be beaten, and stopping at the first one keeps the lower
            // index. With a count of 0 the loop does not run and the result is 0.
            if (d == 0)
                break;
        }
    }
    return best;
}

int NearestEntry(const std::vector<PALETTEENTRY>& entries, std::uint32_t rgb) {
    int best = 0;
    std::int64_t bestDist = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::int64_t d = ColourDistance(EntryRgb(entries[i]), rgb);
        if (bestDist < 0 || d < bestDist) {
            best = static_cast<int>(i);
            bestDist = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

int NearestStatic(std::uint32_t rgb) {
    const auto& sys = Sys();
    return NearestSlot(sys, rgb, [&](int i) { return sys.IsStatic(i); });
}

// A foreground palette first releases the non-static slots and may overwrite them. A background
// palette takes what is still free and otherwise settles for the nearest colour in use, so it does
// not disturb colours already claimed.
UINT RealizeIntoSystem(Palette& pal, bool background) {
    auto& sys = Sys();
    // Both snapshots are taken before FreeDynamic clears any flags; the change count and the
    // version test below compare against them.
    const auto before = sys.colours;
    const auto usedBefore = sys.used;
    if (!background)
        sys.FreeDynamic();
    pal.mapping.assign(pal.entries.size(), 0);
    UINT changed = 0;
    for (std::size_t i = 0; i < pal.entries.size(); ++i) {
        const PALETTEENTRY& e = pal.entries[i];
        if (e.peFlags & PC_EXPLICIT) {
            pal.mapping[i] = e.peRed; // the low byte of the entry is a system index
            continue;
        }
        const std::uint32_t rgb = EntryRgb(e);
        int slot = -1;
        // Entries flagged PC_RESERVED or PC_NOCOLLAPSE skip the search for an equal colour and ask
        // for a slot of their own. Other entries share: two equal reds end up on one slot.
        if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE)))
            slot = ExactUsedSlot(sys, rgb);
        if (slot < 0) {
            // A new slot; the entry's own index first, so a palette laid out like the
            // system palette is realized index for index.
            slot = sys.FreeSlot(static_cast<int>(i));
            if (slot >= 0) {
                sys.colours[slot] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
                sys.used[slot] = true;
            } else {
                slot = NearestUsedSlot(sys, rgb);
            }
        }
        pal.mapping[i] = static_cast<std::uint8_t>(slot);
        // An entry counts if its slot was unused before or now holds another colour. Realizing the
        // same foreground palette twice in a row repeats the same slot choices, so the second call
        // returns 0.
        if (!usedBefore[slot] || RgbFromQuad(before[slot]) != RgbFromQuad(sys.colours[slot]))
            ++changed;
    }
    // The version follows the visible colours, not the flags: claiming a slot that already held
    // the right colour leaves the mappings of other palettes valid.
    bool differs = false;
    for (int i = 0; i < 256 && !differs; ++i)
        differs = RgbFromQuad(before[i]) != RgbFromQuad(sys.colours[i]);
    if (differs)
        ++sys.version;
    // Stamped after the version may have gone up, otherwise the mapping just built would look
    // stale at once.
    pal.mappingVersion = sys.version;
    return changed;
}

// The reference is to the palette's own vector, which a later realization or rebuild rewrites. The
// size test also catches a mapping that was never built.
const std::vector<std::uint8_t>& SystemMapping(Palette& pal) {
    auto& sys = Sys();
    if (pal.mappingVersion != sys.version || pal.mapping.size() != pal.entries.size()) {
        pal.mapping.resize(pal.entries.size());
        for (std::size_t i = 0; i < pal.entries.size(); ++i)
            pal.mapping[i] = static_cast<std::uint8_t>(NearestUsedSlot(sys, EntryRgb(pal.entries[i])));
        pal.mappingVersion = sys.version;
    }
    return pal.mapping;
}

Palette& DefaultPalette() { return *Find<Palette>(GetStockObject(DEFAULT_PALETTE)); }

std::vector<PALETTEENTRY> StaticPaletteEntries() {
    std::vector<PALETTEENTRY> out;
    for (const RGBQUAD& q : kStaticColours)
        out.push_back(PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    return out;
}

} // namespace platform::gdi

using namespace platform::gdi;

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0)
        return nullptr;
    auto pal = std::make_unique<Palette>();
    // The entries are copied, so the caller may free the LOGPALETTE after the call.
    pal->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return AddHandle<HPALETTE>(std::move(pal));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL forceBackground) {
    DeviceContext* dc = FindDc(hdc);
    Palette* pal = PaletteOf(hpal);
    if (!dc || !pal)
        return nullptr;
    const HPALETTE old = dc->state.palette;
    // Selecting the palette that is already selected takes its count down and up again, leaving it
    // unchanged.
    if (Palette* oldPal = PaletteOf(old))
        --oldPal->selections;
    ++pal->selections;
    dc->state.palette = hpal;
    dc->paletteBackground = forceBackground != FALSE;
    return old;
}

UINT RealizePalette(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return GDI_ERROR;
    if (!IsPaletteDevice(*dc))
        return 0;
    Palette* pal = PaletteOf(dc->state.palette);
    // A stock palette claims no slots; the call returns 0 and the system palette stays as it is.
    if (!pal || pal->stock)
        return 0;
    const std::uint64_t before = SystemPaletteVersion();
    const UINT changed = RealizeIntoSystem(*pal, dc->paletteBackground);
    // Comparing versions limits the notice to realizations that altered a colour, even when
    // changed is above 0 because free slots were merely claimed.
    if (SystemPaletteVersion() != before)
        NotifySystemPaletteChanged(hdc);
    return changed;
}

UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, LPPALETTEENTRY entries) {
    Palette* pal = PaletteOf(hpal);
    if (!pal)
        return 0;
    const UINT n = static_cast<UINT>(pal->entries.size());
    if (!entries)
        return n;
    if (start >= n)
        return 0;
    // With 256 entries, start 250 and count 10 give 6. As start is below n, the subtraction cannot
    // wrap round.
    count = std::min(count, n - start);
    std::copy_n(pal->entries.begin() + start, count, entries);
    return count;
}

UINT SetPaletteEntries(HPALETTE hpal, UINT start, UINT count, const PALETTEENTRY* entries) {
    Palette* pal = PaletteOf(hpal);
    if (!pal || pal->stock || !entries)
        return 0;
    const UINT n = static_cast<UINT>(pal->entries.size());
    if (start >= n)
        return 0;
    count = std::min(count, n - start);
    std::copy_n(entries, count, pal->entries.begin() + start);
    // No real version has this value, so the next SystemMapping call rebuilds the mapping from the
    // edited entries. The screen itself changes only when the palette is realized again.
    pal->mappingVersion = ~std::uint64_t(0);
    return count;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !IsPaletteDevice(*dc))
        return 0;
    if (!entries)
        return 256;
    if (start >= 256)
        return 0;
    count = std::min<UINT>(count, 256 - start);
    for (UINT i = 0; i < count; ++i) {
        const RGBQUAD& q = Sys().colours[start + i];
        entries[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }
    return count;
}

UINT SetSystemPaletteUse(HDC hdc, UINT use) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !IsPaletteDevice(*dc) || (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC && use != SYSPAL_NOSTATIC256))
        return SYSPAL_ERROR;
    auto& sys = Sys();
    const UINT old = sys.use;
    // Both modes without static colours are stored as one, so IsStatic has two cases to tell
    // apart. A caller that set SYSPAL_NOSTATIC256 reads back SYSPAL_NOSTATIC.
    if (use == SYSPAL_NOSTATIC256)
        use = SYSPAL_NOSTATIC;
    if (use != old) {
        // Set before Reset, which reads it. The reset discards the slots claimed by realized
        // palettes and raises the version, so their mappings are rebuilt on next use.
        sys.use = use;
        sys.Reset();
        NotifySystemPaletteChanged(nullptr);
    }
    return old;
}

UINT GetSystemPaletteUse(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc && IsPaletteDevice(*dc) ? Sys().use : SYSPAL_ERROR;
}

UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF colour) {
    Palette* pal = PaletteOf(hpal);
    if (!pal || pal->entries.empty())
        return CLR_INVALID;
    return static_cast<UINT>(NearestEntry(pal->entries, RgbFromColorref(colour)));
}

COLORREF GetNearestColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !dc->surface)
        return CLR_INVALID;
    // The colour goes to a device value and back, which yields what the surface would really show
    // for it.
    return ColourOfValue(*dc->surface, DeviceColour(*dc, colour));
}
