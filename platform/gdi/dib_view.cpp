/*
 * Turns a caller's DIB header and colour table into a Surface that the blitter can read, without
 * copying pixels. DibImageBytes is the gate: it refuses formats that can't be drawn, and the code
 * after it relies on its limits. From then finds the colour table behind whichever header form was
 * given and resolves its entries to plain colours. FromPacked runs From first, because the pixels'
 * position follows from the header and table sizes that From works out.
 */
#include "platform/gdi/dib_view.h"

#include "platform/gdi/colour.h"
#include "platform/gdi/palette.h"

#include <cstdlib>
#include <cstring>

namespace platform::gdi {

namespace {

// Limits each side to 65536. Such a picture at 32 bits takes 2^34 bytes, so sizes are computed in
// 64 bits before they are compared with kMaxSurfaceBytes.
constexpr std::int64_t kMaxDimension = 1 << 16;

bool SupportedDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// Copies the bytes out because the caller's memory needn't be aligned for a DWORD.
DWORD ReadDword(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// BI_BITFIELDS is drawn only when its masks are the plain layouts of 16 and 32 bits.
bool StandardMasks(const BITMAPINFOHEADER& h, const BYTE* masks) {
    const DWORD r = ReadDword(masks), g = ReadDword(masks + 4), b = ReadDword(masks + 8);
    // 32 bits must be 8-8-8 and 16 bits must be 5-5-5. A 5-6-5 picture, whose red mask is 0xF800,
    // is refused.
    if (h.biBitCount == 32)
        return r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
    if (h.biBitCount == 16)
        return r == 0x7C00 && g == 0x3E0 && b == 0x1F;
    return false;
}

} // namespace

// A biClrUsed of 0 means a full table: 16 entries at 4 bits. Otherwise the header's count stands,
// so 20 at 8 bits gives 20. DibImageBytes must have accepted the header first, as the count isn't
// limited here.
int DibTableEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8)
        return 0;
    return h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << h.biBitCount;
}

std::int64_t DibImageBytes(const BITMAPINFOHEADER& h) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
        return -1;
    const std::int64_t height = std::llabs(std::int64_t(h.biHeight));
    if (h.biWidth > kMaxDimension || height > kMaxDimension || !SupportedDepth(h.biBitCount))
        return -1;
    // Run-length compression is refused here, so pixel rows have a fixed length from this point
    // on.
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
        return -1;
    // From sizes its colour vector as 1 << bits and fills it by the header's count, so a larger
    // count would write past its end.
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount))
        return -1;
    const std::int64_t bytes = RowBytes(h.biWidth, h.biBitCount, 4) * height;
    return bytes > kMaxSurfaceBytes ? -1 : bytes;
}

std::optional<DibView> DibView::From(const BITMAPINFO* bmi, const void* bits, DeviceContext* dc, UINT usage) {
    if (!bmi || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return std::nullopt;
    const BYTE* start = reinterpret_cast<const BYTE*>(bmi);
    BITMAPINFOHEADER h;
    const bool core = ReadDword(start) == sizeof(BITMAPCOREHEADER);
    if (core) {
        // The old 12-byte header: 16-bit sizes and three-byte colour table entries.
        BITMAPCOREHEADER c;
        std::memcpy(&c, start, sizeof c);
        // The old header is widened to the 40-byte form so that the rest handles one layout. Its
        // sizes are unsigned, so such a DIB is bottom-up in every case.
        h = BITMAPINFOHEADER{
            sizeof(BITMAPINFOHEADER), c.bcWidth, c.bcHeight, c.bcPlanes, c.bcBitCount, BI_RGB, 0, 0, 0, 0, 0};
    } else {
        std::memcpy(&h, start, sizeof h);
    }
    if (DibImageBytes(h) < 0)
        return std::nullopt;
    // For the old header this is not the end of the header, since biSize now says 40. `after` is
    // read just for BI_BITFIELDS, which the old header can't have.
    const BYTE* after = start + h.biSize;
    DibView v;
    v.headerSize = core ? static_cast<int>(sizeof(BITMAPCOREHEADER)) : static_cast<int>(h.biSize);
    v.entrySize = usage == DIB_PAL_COLORS ? 2 : core ? 3 : 4;
    if (h.biCompression == BI_BITFIELDS) {
        // A 40-byte header is followed by the three masks; larger headers hold them.
        const BYTE* masks = h.biSize == sizeof(BITMAPINFOHEADER) ? after : reinterpret_cast<const BYTE*>(bmi) + 40;
        if (!StandardMasks(h, masks))
            return std::nullopt;
        // The three masks lie between header and pixels, so they count as header: 40 + 12 = 52.
        if (h.biSize == sizeof(BITMAPINFOHEADER))
            v.headerSize += 12;
    }
    v.tableEntries = DibTableEntries(h);
    v.topDown = h.biHeight < 0;
    Surface& s = v.surface;
    s.width = h.biWidth;
    s.height = std::abs(h.biHeight);
    s.bpp = h.biBitCount;
    s.stride = static_cast<int>(RowBytes(s.width, s.bpp, 4));
    s.bottomUp = !v.topDown;
    s.model = s.bpp <= 8 ? ColourModel::Table : ColourModel::Direct;
    s.bits = static_cast<std::uint8_t*>(const_cast<void*>(bits));
    if (s.bpp <= 8) {
        const BYTE* table = reinterpret_cast<const BYTE*>(bmi) + v.headerSize;
        // The table gets its full size even if the header announces fewer entries. With 20 entries
        // at 8 bits, pixel values 20 to 255 find black instead of reading past the end.
        s.colours.assign(std::size_t(1) << s.bpp, RGBQUAD{0, 0, 0, 0});
        Palette* pal = usage == DIB_PAL_COLORS ? (dc ? &SelectedPalette(*dc) : &DefaultPalette()) : nullptr;
        for (int i = 0; i < v.tableEntries; ++i) {
            if (pal) {
                WORD index;
                std::memcpy(&index, table + v.entrySize * i, sizeof index);
                // An index beyond the palette's end gives black.
                const PALETTEENTRY e = index < pal->entries.size() ? pal->entries[index] : PALETTEENTRY{};
                s.colours[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
            } else {
                // Both forms begin with blue, green, red, so three-byte and four-byte entries are
                // read alike and differ just in the step between them.
                const BYTE* e = table + v.entrySize * i;
                s.colours[i] = RGBQUAD{e[0], e[1], e[2], 0};
            }
        }
    }
    return v;
}

// With a 40-byte header and 256 four-byte colours the pixels begin at 1064; with the 12-byte
// header and 16 three-byte colours, at 60.
std::optional<DibView> DibView::FromPacked(const void* packed, DeviceContext* dc, UINT usage) {
    if (!packed)
        return std::nullopt;
    auto format = From(static_cast<const BITMAPINFO*>(packed), nullptr, dc, usage);
    if (!format)
        return std::nullopt;
    const BYTE* bits = static_cast<const BYTE*>(packed) + format->headerSize + format->tableEntries * format->entrySize;
    format->surface.bits = const_cast<BYTE*>(bits);
    return format;
}

} // namespace platform::gdi
