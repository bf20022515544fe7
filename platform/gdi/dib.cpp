// The DIB calls: pictures in the device-independent layout going into and out of
// bitmaps and DCs.
#include "platform/gdi/bitmap.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace platform::gdi;

namespace {

// Wraps a copy of the Surface in a shared_ptr, the form MakeWorkDc takes its target in. GetDIBits
// passes a local Surface whose bits field is the caller's buffer, so that buffer becomes the
// drawing target.
std::shared_ptr<Surface> NonOwning(const Surface& s) { return std::make_shared<Surface>(s); }

// The colour table GetDIBits reports at `bpp` bits for a bitmap, and whether it is
// the DC's palette (so system indices can be turned back into palette indices).
std::vector<RGBQUAD> ReadBackTable(const Surface& s, int bpp, DeviceContext& dc, bool& isPalette) {
    isPalette = false;
    const std::size_t n = std::size_t(1) << bpp;
    // One bit reads back as black and white before the bitmap's own table is looked at, so even a
    // monochrome bitmap with other colours reports these two.
    if (bpp == 1)
        return {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // A table bitmap read at its own depth reports its own colours. At another depth its table has
    // the wrong number of entries, so the steps below choose one.
    if (s.model == ColourModel::Table && s.bpp == bpp)
        return s.colours;
    if (bpp == 4)
        return SixteenColours();
    std::vector<RGBQUAD> table(n, RGBQUAD{0, 0, 0, 0});
    Palette& pal = SelectedPalette(dc);
    // Just 8 bits gets this far, so n is 256. A System bitmap takes this branch even with the
    // stock palette, because GetDIBits turns its indices into palette indices when isPalette is
    // set. A palette of 16 entries leaves 16 to 255 black.
    if (!pal.stock || s.model == ColourModel::System) {
        isPalette = true;
        for (std::size_t i = 0; i < pal.entries.size() && i < n; ++i)
            table[i] = RGBQUAD{pal.entries[i].peBlue, pal.entries[i].peGreen, pal.entries[i].peRed, 0};
        return table;
    }
    // No palette chosen: the static colours with a 6x6x6 colour cube between them.
    const RGBQUAD* sys = SystemPaletteColours();
    // The static colours sit at both ends, 0 to 9 and 246 to 255, at the same indices as in the
    // system palette.
    for (int i = 0; i < 10; ++i) {
        table[i] = sys[i];
        table[246 + i] = sys[246 + i];
    }
    // The cube fills 10 to 225, at 10 + 36r + 6g + b with steps of 51: r=5, g=0, b=0 is pure red
    // at index 190. Entries 226 to 245 stay black.
    int k = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table[k++] = RGBQUAD{BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0};
    return table;
}

// For a bitmap in system colours read back through the DC's palette: each system
// index becomes the first palette index realized onto it, or the nearest entry.
std::vector<std::uint32_t> SystemToPalette(DeviceContext& dc, const std::vector<RGBQUAD>& table) {
    Palette& pal = SelectedPalette(dc);
    const auto& mapping = SystemMapping(pal);
    // 0xFFFFFFFF marks a system index that has no palette index yet. It can't clash with a real
    // one, as those stay below 256.
    std::vector<std::uint32_t> lut(256, 0xFFFFFFFF);
    // Going upwards and filling just the empty slots lets the lowest index win: if entries 3 and 7
    // are both realized on system index 20, lut[20] is 3.
    for (std::size_t i = 0; i < mapping.size() && i < table.size(); ++i)
        if (lut[mapping[i]] == 0xFFFFFFFF)
            lut[mapping[i]] = static_cast<std::uint32_t>(i);
    const RGBQUAD* sys = SystemPaletteColours();
    // System indices that no palette entry was realized onto still need a value, because a pixel
    // may hold any of the 256. They get the table entry closest to the colour the system palette
    // shows there.
    for (int v = 0; v < 256; ++v)
        if (lut[v] == 0xFFFFFFFF)
            lut[v] = static_cast<std::uint32_t>(
                NearestIndex(table.data(), static_cast<int>(table.size()), RgbFromQuad(sys[v])));
    return lut;
}

// Draws rows of a DIB onto a DC (device coordinates) with its colours matched there.
bool DrawDib(DeviceContext& dst, const DibView& view, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
             DWORD rop) {
    // For an indexed DIB the colour table is matched to the destination once, so that Blit can
    // look each pixel value up instead of matching colours per pixel. The request points at lut
    // and view, which must both live until Blit returns. Direct-colour sources have no table and
    // pass null.
    ColourMatcher matcher(&dst, *dst.surface);
    std::vector<std::uint32_t> lut;
    if (view.surface.Indexed())
        lut = matcher.MatchTable(view.surface.colours.data(), static_cast<int>(view.surface.colours.size()));
    BlitRequest r;
    r.dst = &dst;
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = h;
    r.src = &view.surface;
    r.sx = sx;
    r.sy = sy;
    r.sw = sw;
    r.sh = sh;
    r.rop = rop;
    r.lut = view.surface.Indexed() ? &lut : nullptr;
    return Blit(r);
}

} // namespace

// Draws through a temporary work DC on the bitmap's surface, so the bitmap needn't be selected
// anywhere. The hdc may be invalid here: dc is then null, and DibView::From falls back to the
// default palette for DIB_PAL_COLORS. Returns the number of lines taken, or 0 on refusal.
int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
    DeviceContext* dc = FindDc(hdc);
    Bitmap* bmp = FindBitmap(ToObject(hbm));
    if (!bmp || !bits)
        return 0;
    auto view = DibView::From(bmi, bits, dc, usage);
    if (!view)
        return 0;
    const int fullHeight = view->surface.height;
    // Checking start first keeps fullHeight - start from wrapping round in the unsigned
    // subtraction below.
    if (start >= static_cast<UINT>(fullHeight) || lines == 0)
        return 0;
    const int n = static_cast<int>(std::min<UINT>(lines, fullHeight - start));
    view->surface.height = n;
    Surface& target = *bmp->surface;
    // Scan lines count from the bottom of a bottom-up DIB and land on the bitmap's rows
    // counted from its bottom too.
    const int bitmapTop = view->topDown ? static_cast<int>(start) : target.height - static_cast<int>(start) - n;
    // With a target 100 rows high, start 10 and 20 lines, a bottom-up DIB lands at row 70 and a
    // top-down one at row 10.
    auto work = MakeWorkDc(bmp->surface, dc);
    DrawDib(*work, *view, 0, bitmapTop, view->surface.width, n, 0, 0, view->surface.width, n, SRCCOPY);
    return n;
}

// The size comes from `header`, while the format of the initial pixels comes from `bmi`; the two
// may differ. The new bitmap is compatible with the DC, whatever depth the header names.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !header)
        return nullptr;
    BITMAPINFOHEADER h;
    std::memcpy(&h, header, sizeof h);
    // The height is widened to 64 bits before abs, since the most negative 32-bit value has no
    // positive counterpart. After this check the plain abs below can't overflow.
    if (h.biWidth <= 0 || h.biHeight == 0 || std::abs(std::int64_t(h.biHeight)) > (1 << 16) || h.biWidth > (1 << 16))
        return nullptr;
    HBITMAP hbm = CreateCompatibleBitmap(hdc, h.biWidth, std::abs(h.biHeight));
    if (!hbm)
        return nullptr;
    if ((init & CBM_INIT) && bits) {
        // The view is made just to learn the DIB's height; SetDIBits parses the same header again.
        // If either step fails, the bitmap is deleted, so the caller gets null and nothing is
        // leaked.
        auto view = DibView::From(bmi, bits, dc, usage);
        if (!view || SetDIBits(hdc, hbm, 0, static_cast<UINT>(view->surface.height), bits, bmi, usage) == 0) {
            DeleteObject(hbm);
            return nullptr;
        }
    }
    return hbm;
}

// Works in stages: header, then colour table, then pixels. A null `bits` stops after the table and
// returns the bitmap's height, which lets a caller size its buffer from biSizeImage first. The
// sign of the incoming biHeight is kept, as it chooses the row order of the output.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage) {
    DeviceContext* dc = FindDc(hdc);
    Bitmap* bmp = FindBitmap(ToObject(hbm));
    if (!dc || !bmp || !bmi || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return 0;
    const Surface& s = *bmp->surface;
    BITMAPINFOHEADER h;
    std::memcpy(&h, &bmi->bmiHeader, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    const bool topDown = h.biHeight < 0;
    h.biWidth = s.width;
    h.biHeight = topDown ? -s.height : s.height;
    h.biPlanes = 1;
    // A zero bit count asks which format the bitmap has. No pixels can be delivered for it, so a
    // buffer given along with it is refused.
    if (h.biBitCount == 0) {
        // Format only: the bitmap's own depth, no colour table.
        if (bits)
            return 0;
        h.biBitCount = static_cast<WORD>(s.bpp == 16 ? 16 : s.bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(RowBytes(s.width, h.biBitCount, 4) * s.height);
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        std::memcpy(&bmi->bmiHeader, &h, sizeof h);
        return s.height;
    }
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(RowBytes(s.width, bpp, 4) * s.height);
    bool isPalette = false;
    std::vector<RGBQUAD> table;
    if (bpp <= 8)
        table = ReadBackTable(s, bpp, *dc, isPalette);
    h.biClrUsed = static_cast<DWORD>(table.size());
    h.biClrImportant = 0;
    std::memcpy(&bmi->bmiHeader, &h, sizeof h);
    // The table goes after biSize bytes, so a larger header's extra fields are skipped and left as
    // they were. DIB_PAL_COLORS gets the WORDs 0, 1, 2 and so on, two bytes each, instead of
    // four-byte colours.
    BYTE* tableOut = reinterpret_cast<BYTE*>(bmi) + h.biSize;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (usage == DIB_PAL_COLORS) {
            const WORD index = static_cast<WORD>(i);
            std::memcpy(tableOut + 2 * i, &index, sizeof index);
        } else {
            std::memcpy(tableOut + 4 * i, &table[i], sizeof(RGBQUAD));
        }
    }
    if (!bits)
        return s.height;
    if (start >= static_cast<UINT>(s.height) || lines == 0)
        return 0;
    const int n = static_cast<int>(std::min<UINT>(lines, s.height - start));

    // Describes the caller's buffer as a surface of n rows, so that Blit does the depth
    // conversion. Rows are padded to 4 bytes: 5 pixels at 24 bits take 16 bytes, not 15. bottomUp
    // settles the order of rows in memory.
    Surface out;
    out.width = s.width;
    out.height = n;
    out.bpp = bpp;
    out.stride = static_cast<int>(RowBytes(s.width, bpp, 4));
    out.bottomUp = !topDown;
    out.model = bpp <= 8 ? ColourModel::Table : ColourModel::Direct;
    out.colours = table;
    out.bits = static_cast<std::uint8_t*>(bits);
    auto work = MakeWorkDc(NonOwning(out), dc);
    std::vector<std::uint32_t> lut;
    BlitRequest r;
    r.dst = work.get();
    r.w = s.width;
    r.h = n;
    r.src = &s;
    r.sx = 0;
    // Source rows count from the top, while bottom-up scan lines count from the bottom: for 100
    // rows, start 10 and 20 lines, the band begins at row 70.
    r.sy = topDown ? static_cast<int>(start) : s.height - static_cast<int>(start) - n;
    r.sw = s.width;
    r.sh = n;
    // The lookup is needed just when system indices must become indices into the DC's palette. In
    // the other cases r.lut isn't set here.
    if (isPalette && s.model == ColourModel::System) {
        lut = SystemToPalette(*dc, table);
        r.lut = &lut;
    }
    Blit(r);
    return n;
}

// Only the destination corner goes through the DC's mapping; w and h are used as device pixels, so
// the picture isn't scaled. The return value counts the scan lines supplied, whether or not they
// were visible.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !bits)
        return 0;
    auto view = DibView::From(bmi, bits, dc, usage);
    if (!view || lines == 0)
        return 0;
    const int fullHeight = view->surface.height;
    if (startScan >= static_cast<UINT>(fullHeight))
        return 0;
    const int n = static_cast<int>(std::min<UINT>(lines, fullHeight - startScan));
    view->surface.height = n;
    // The band of scan lines given, and the source rectangle, in top-down rows of the band.
    const int bandTop = view->topDown ? static_cast<int>(startScan) : fullHeight - static_cast<int>(startScan) - n;
    // srcTop is relative to the band and may be negative. With 100 rows bottom-up, startScan 20
    // and 30 lines, bandTop is 50; drawing the whole picture then gives srcTop -50, which puts the
    // band's first row 50 rows below the destination's top.
    const int srcTop = (view->topDown ? ySrc : fullHeight - ySrc - static_cast<int>(h)) - bandTop;
    const POINT p = ToDevice(dc->state, POINT{xDest, yDest});
    DrawDib(*dc, *view, p.x, p.y, static_cast<int>(w), static_cast<int>(h), xSrc, srcTop, static_cast<int>(w),
            static_cast<int>(h), SRCCOPY);
    return n;
}

// Unlike SetDIBitsToDevice, both destination corners are mapped, so the size scales with the DC.
// The bits may be null if the raster operation doesn't read a source, but the header must still be
// valid.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return 0;
    const bool usesSource = RopUsesSource(RopCode(rop));
    if (usesSource && !bits)
        return 0;
    auto view = DibView::From(bmi, bits, dc, usage);
    if (!view)
        return 0;
    // A bottom-up DIB's source rectangle is measured from its bottom row.
    const int top = view->topDown ? ySrc : view->surface.height - ySrc - srcHeight;
    const RECT d = ToDeviceRect(dc->state, xDest, yDest, xDest + destWidth, yDest + destHeight);
    if (!DrawDib(*dc, *view, d.left, d.top, d.right - d.left, d.bottom - d.top, xSrc, top, srcWidth, srcHeight, rop))
        return 0;
    // A negative source height, which asks for a mirrored picture, is reported as a positive
    // count.
    return srcHeight < 0 ? -srcHeight : srcHeight;
}
