/*
 * Creates bitmaps and gives access to their bits and colour tables. Each creation function settles
 * on a surface format, and AddBitmap wraps the surface in a handle; a surface that could not be
 * made passes through as null and becomes a null handle. Device bitmaps have rows padded to 2
 * bytes, while DIB sections keep the layout of their header with rows padded to 4. Only DIB
 * sections let callers read or change their colour table.
 */
#include "platform/gdi/bitmap.h"

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/text_record.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

// The position is the pixel value, so the order must not change. Entries are blue, green, red:
// number 1 is dark red, and number 9 is bright red.
std::vector<RGBQUAD> SixteenColours() {
    return {{0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
            {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
            {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
            {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};
}

std::shared_ptr<Surface> MakeDeviceSurface(int width, int height, int bpp) {
    if (bpp == 1)
        return MakeSurface(width, height, 1, ColourModel::Monochrome, 2, false);
    // On a palette screen an 8-bit bitmap follows the system palette and so carries no table of
    // its own.
    if (bpp == 8 && Screen().model == ColourModel::System)
        return MakeSurface(width, height, 8, ColourModel::System, 2, false);
    if (bpp > 8)
        return MakeSurface(width, height, bpp, ColourModel::Direct, 2, false);
    auto s = MakeSurface(width, height, bpp, ColourModel::Table, 2, false);
    if (s) {
        // What remains needs a table: 16 fixed colours at 4 bits, otherwise a copy of the 256
        // system colours.
        if (bpp == 4)
            s->colours = SixteenColours();
        else
            s->colours.assign(SystemPaletteColours(), SystemPaletteColours() + 256);
    }
    return s;
}

// The format of what the DC draws on: the screen for screen and window DCs, the page
// for printer DCs, the selected bitmap for memory DCs.
std::shared_ptr<Surface> MakeCompatibleSurface(DeviceContext& dc, int width, int height) {
    if (!dc.surface)
        return MakeDeviceSurface(width, height, Screen().bpp);
    const Surface& current = *dc.surface;
    if (current.model == ColourModel::Table) {
        auto s = MakeSurface(width, height, current.bpp, ColourModel::Table, 2, false);
        // Equal indices must mean equal colours on both surfaces, so the table is copied and not
        // taken from the system palette.
        if (s)
            s->colours = current.colours;
        return s;
    }
    return MakeDeviceSurface(width, height, current.bpp);
}

HBITMAP AddBitmap(std::shared_ptr<Surface> surface, bool dibSection) {
    if (!surface)
        return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->surface = std::move(surface);
    b->dibSection = dibSection;
    return AddHandle<HBITMAP>(std::move(b));
}

// Builds a memory DC that the caller owns directly, with no handle of its own. It shares the
// surface, so drawing on it changes the original.
std::unique_ptr<DeviceContext> MakeWorkDc(std::shared_ptr<Surface> surface, DeviceContext* paletteFrom) {
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    dc->surface = std::move(surface);
    // The stock objects must exist before the default palette is asked for below.
    EnsureStockObjects();
    dc->state.palette =
        paletteFrom ? paletteFrom->state.palette : reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    return dc;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The row length callers of the bit functions see, padded to 2 bytes: 3 pixels at 24 bits take 9
// bytes and count as 10.
std::int64_t DeviceRowBytes(const Surface& s) { return RowBytes(s.width, s.bpp, 2); }

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || width < 0 || height < 0)
        return nullptr;
    // An empty size gives a 1x1 monochrome bitmap instead of a failure, as Windows does.
    if (width == 0 || height == 0)
        return AddBitmap(MakeDeviceSurface(1, 1, 1), false);
    HBITMAP h = AddBitmap(MakeDeviceSurface(width, height, static_cast<int>(bitsPerPixel)), false);
    // The caller's bits must cover every row at the padded length, since the full size is copied.
    if (h && bits)
        SetBitmapBits(h, static_cast<DWORD>(DeviceRowBytes(*FindBitmap(ToObject(h))->surface) * height), bits);
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || width < 0 || height < 0)
        return nullptr;
    if (width == 0 || height == 0)
        return AddBitmap(MakeDeviceSurface(1, 1, 1), false);
    return AddBitmap(MakeCompatibleSurface(*dc, width, height), false);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD) {
    // Cleared first, so that every failure below leaves the caller with null.
    if (bits)
        *bits = nullptr;
    if (section)
        return nullptr; // file mappings are not offered
    // No pixels are passed, as only the format and the colours are wanted from the header.
    auto view = DibView::From(bmi, nullptr, FindDc(hdc), usage);
    if (!view)
        return nullptr;
    const Surface& f = view->surface;
    auto s = MakeSurface(f.width, f.height, f.bpp, f.model, 4, f.bottomUp);
    if (!s)
        return nullptr;
    s->colours = f.colours;
    // The caller draws straight into the surface's memory. The surface still owns it, so the
    // pointer is good only as long as the surface lives.
    if (bits)
        *bits = s->bits;
    return AddBitmap(std::move(s), true);
}

LONG GetBitmapBits(HBITMAP hbm, LONG count, LPVOID bits) {
    Bitmap* b = FindBitmap(ToObject(hbm));
    if (!b || count < 0)
        return 0;
    const Surface& s = *b->surface;
    const std::int64_t rowBytes = DeviceRowBytes(s);
    // Without a buffer the call only tells how many bytes are needed.
    if (!bits)
        return static_cast<LONG>(rowBytes * s.height);
    auto* out = static_cast<std::uint8_t*>(bits);
    std::int64_t left = count, done = 0;
    for (int y = 0; y < s.height && left > 0; ++y) {
        // The last row may be partial: with rows of 10 bytes, a count of 25 gives 10, 10 and 5.
        // The copy is also limited to the row's memory.
        const std::int64_t n = std::min(left, rowBytes);
        std::memcpy(out + done, s.Row(y), static_cast<std::size_t>(std::min<std::int64_t>(n, s.stride)));
        done += n;
        left -= n;
    }
    return static_cast<LONG>(done);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD count, const void* bits) {
    Bitmap* b = FindBitmap(ToObject(hbm));
    if (!b || !bits)
        return 0;
    Surface& s = *b->surface;
    // Called before the first row is overwritten, while the surface still has its old content.
    NoteReplaced(s);
    const std::int64_t rowBytes = DeviceRowBytes(s);
    const auto* in = static_cast<const std::uint8_t*>(bits);
    std::int64_t left = count, done = 0;
    for (int y = 0; y < s.height && left > 0; ++y) {
        const std::int64_t n = std::min(left, rowBytes);
        std::memcpy(s.Row(y), in + done, static_cast<std::size_t>(std::min<std::int64_t>(n, s.stride)));
        done += n;
        left -= n;
    }
    return static_cast<LONG>(done);
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours) {
    DeviceContext* dc = FindDc(hdc);
    Bitmap* b = dc ? SelectedBitmap(*dc) : nullptr;
    if (!b || !b->dibSection || !colours)
        return 0;
    const auto& table = b->surface->colours;
    // Besides a start past the end, this catches an empty table, and it keeps the subtraction
    // below from wrapping.
    if (start >= table.size())
        return 0;
    // Cut to what the table holds: from 250 in a table of 256, a request for 20 gives 6.
    count = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
    std::copy_n(table.begin() + start, count, colours);
    return count;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours) {
    DeviceContext* dc = FindDc(hdc);
    Bitmap* b = dc ? SelectedBitmap(*dc) : nullptr;
    if (!b || !b->dibSection || !colours)
        return 0;
    auto& table = b->surface->colours;
    if (start >= table.size())
        return 0;
    count = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
    // Changes only the table. The pixels keep their indices, so those using the changed entries
    // take on the new colours, and the table's size stays as it was.
    std::copy_n(colours, count, table.begin() + start);
    return count;
}
