// BitBlt, StretchBlt, PatBlt and pixel access, from logical coordinates to the engine.
#include "platform/gdi/colour.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/raster.h"

#include <algorithm>

using namespace platform::gdi;

namespace {

// A logical rectangle of a DC as device position and extents.
struct DeviceBox {
    // Extents are corner differences, so they turn negative when a caller keeps a box whose second
    // corner lies left of or above the first.
    int x, y, w, h;
};

// Maps both corners and subtracts them, so the extents include the effect of the DC's mapping.
// With normalise set the corners are put in order first.
DeviceBox Box(const DeviceContext& dc, int x, int y, int w, int h, bool normalise) {
    RECT r = ToDeviceRect(dc.state, x, y, x + w, y + h);
    if (normalise)
        r = NormalisedRect(r.left, r.top, r.right, r.bottom);
    return DeviceBox{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

BOOL Transfer(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, DWORD rop, bool stretch) {
    DeviceContext* dst = FindDc(hdst);
    if (!dst)
        return FALSE;
    BlitRequest r;
    r.dst = dst;
    // Only stretching hands signed extents to Blit; the other calls pass ordered boxes. The
    // destination stays in device coordinates and travels with its DC, while the source position
    // below is moved onto its surface.
    const DeviceBox d = Box(*dst, x, y, w, h, !stretch);
    r.x = d.x;
    r.y = d.y;
    r.w = d.w;
    r.h = d.h;
    r.rop = rop;
    // A raster operation without a source never looks at hsrc, which is why PatBlt can pass a null
    // handle and zero sizes.
    if (RopUsesSource(RopCode(rop))) {
        DeviceContext* src = FindDc(hsrc);
        if (!src || !src->surface)
            return FALSE;
        const DeviceBox s = Box(*src, xs, ys, ws, hs, !stretch);
        // This is a borrowed pointer: the source DC keeps the surface alive while Blit runs.
        r.src = src->surface.get();
        r.srcDc = src;
        r.sx = s.x + src->origin.x;
        r.sy = s.y + src->origin.y;
        r.sw = s.w;
        r.sh = s.h;
    }
    return Blit(r) ? TRUE : FALSE;
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop) {
    return Transfer(dst, x, y, w, h, src, xSrc, ySrc, w, h, rop, false);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    return Transfer(dst, x, y, w, h, src, xSrc, ySrc, wSrc, hSrc, rop, true);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    if (RopUsesSource(RopCode(rop)))
        return FALSE;
    return Transfer(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, false);
}

namespace {

// The DC and the surface position of a logical point, when drawing may touch it.
DeviceContext* VisiblePixel(HDC hdc, int x, int y, POINT& at) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !dc->surface)
        return nullptr;
    const POINT p = ToDevice(dc->state, POINT{x, y});
    // The clip is kept in surface coordinates, so the origin is added before testing: device point
    // (3, 4) with origin (100, 50) becomes (103, 54).
    at = POINT{p.x + dc->origin.x, p.y + dc->origin.y};
    // The clip is cut to the surface's bounds, so a point that passes can be given to Get and Put
    // without another range check.
    return dc->Clip().Contains(at.x, at.y) ? dc : nullptr;
}

} // namespace

COLORREF GetPixel(HDC hdc, int x, int y) {
    POINT at;
    DeviceContext* dc = VisiblePixel(hdc, x, y, at);
    return dc ? ColourOfValue(*dc->surface, dc->surface->Get(at.x, at.y)) : CLR_INVALID;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    POINT at;
    DeviceContext* dc = VisiblePixel(hdc, x, y, at);
    if (!dc)
        return CLR_INVALID;
    const std::uint32_t value = DeviceColour(*dc, colour);
    dc->surface->Put(at.x, at.y, value);
    // Returns the colour really stored, which can differ from the request: a 16-bit surface keeps
    // five bits per channel.
    return ColourOfValue(*dc->surface, value);
}
