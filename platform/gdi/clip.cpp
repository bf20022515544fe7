// Clip regions of a DC and the region calls.
#include "platform/gdi/dc.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/raster.h"

using namespace platform::gdi;

namespace {

// Gives a pointer into the region object itself, so writing through it changes the region the
// caller's handle names. A handle that finds no region gives null.
Region* RegionOf(HRGN h) {
    auto* o = Find<RegionObject>(h);
    return o ? &o->region : nullptr;
}

// The DC's clip in device coordinates: the user clip, or everything the DC can reach.
Region CurrentClip(DeviceContext& dc) {
    if (dc.state.clip)
        return *dc.state.clip;
    // Clip() answers in surface coordinates while user clips are kept in device coordinates, so
    // the origin is taken off again. With origin (100, 50), a reach starting at (100, 50) starts
    // at (0, 0) here.
    Region all = dc.Clip();
    all.Offset(-dc.origin.x, -dc.origin.y);
    return all;
}

// Passing nullopt removes the user clip. The cached clip must be dropped before Clip() is asked,
// or the old one would be measured; the result describes the effective clip, after the surface and
// visible area have cut it.
int SetClip(DeviceContext& dc, std::optional<Region> clip) {
    dc.state.clip = std::move(clip);
    dc.InvalidateClip();
    return dc.Clip().Complexity();
}

RECT DeviceRectOf(const DeviceContext& dc, int left, int top, int right, int bottom) {
    const RECT r = ToDeviceRect(dc.state, left, top, right, bottom);
    // A mapping with an upward y axis swaps top and bottom, so the corners are ordered again after
    // conversion.
    return NormalisedRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return CreateRegionHandle(Region::FromRect(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return CreateRegionHandle(Region::Ellipse(RECT{left, top, right, bottom}));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // A count of zero passes this check and is left to Region::Polygon.
    if (!points || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    return CreateRegionHandle(Region::Polygon(points, count, fillMode));
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
    Region* d = RegionOf(dst);
    Region* a = RegionOf(src1);
    // The region modes are consecutive, from RGN_AND (1) to RGN_COPY (5), so two comparisons cover
    // them.
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // A copy needs no second source, so src2 is not looked up and may be null.
    if (mode == RGN_COPY) {
        *d = *a;
        return d->Complexity();
    }
    // The destination is written only after both sources have been found, so a bad src2 leaves it
    // unchanged, and dst may be the same region as a source.
    Region* b = RegionOf(src2);
    if (!b)
        return ERROR;
    *d = Region::Combine(*a, *b, mode);
    return d->Complexity();
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    Region* r = RegionOf(rgn);
    if (!r)
        return FALSE;
    *r = Region::FromRect(RECT{left, top, right, bottom});
    return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    Region* r = RegionOf(rgn);
    if (!r)
        return ERROR;
    r->Offset(dx, dy);
    return r->Complexity();
}

int GetRgnBox(HRGN rgn, LPRECT box) {
    Region* r = RegionOf(rgn);
    if (!r || !box)
        return ERROR;
    *box = r->Box();
    return r->Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    Region* r = RegionOf(rgn);
    return r && r->Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
    Region* r = RegionOf(rgn);
    if (!r || !rect)
        return FALSE;
    // Swapped corners are accepted, since the rectangle is ordered before the test.
    return r->Overlaps(NormalisedRect(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* ra = RegionOf(a);
    Region* rb = RegionOf(b);
    // Two handles that find no region do not count as equal.
    return ra && rb && *ra == *rb ? TRUE : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return ERROR;
    // A null region means "no user clip", which makes sense only for a copy; with another mode it
    // is an error and the clip stays as it was.
    if (!rgn) {
        if (mode != RGN_COPY)
            return ERROR;
        return SetClip(*dc, std::nullopt);
    }
    Region* r = RegionOf(rgn);
    if (!r || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // The region is in device coordinates and copied: the caller keeps its handle.
    if (mode == RGN_COPY)
        return SetClip(*dc, *r);
    // Without a user clip the combination starts from everything the DC can reach, so RGN_DIFF
    // cuts a hole in that area.
    return SetClip(*dc, Region::Combine(CurrentClip(*dc), *r, mode));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return ERROR;
    // The rectangle is converted now and stored in device coordinates, so later mapping changes do
    // not move the clip.
    const Region r = Region::FromRect(DeviceRectOf(*dc, left, top, right, bottom));
    return SetClip(*dc, CurrentClip(*dc).Intersect(r));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return ERROR;
    const Region r = Region::FromRect(DeviceRectOf(*dc, left, top, right, bottom));
    return SetClip(*dc, Region::Combine(CurrentClip(*dc), r, RGN_DIFF));
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return ERROR;
    // With no user clip there is nothing to move, so only the current complexity is reported.
    if (!dc->state.clip)
        return dc->Clip().Complexity();
    Region moved = *dc->state.clip;
    // The sign is put back after scaling, which relies on the length helpers returning magnitudes:
    // dx of -5 at a scale of 2 gives 10 * -1 = -10.
    moved.Offset(DeviceLengthX(dc->state, dx) * (dx < 0 ? -1 : 1), DeviceLengthY(dc->state, dy) * (dy < 0 ? -1 : 1));
    return SetClip(*dc, std::move(moved));
}

int GetClipBox(HDC hdc, LPRECT box) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !box)
        return ERROR;
    const Region& clip = dc->Clip();
    RECT b = clip.Box();
    // An empty clip returns a zero rectangle directly; converting its box would subtract the
    // origin and could yield other coordinates.
    if (clip.Empty()) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // Device box back to logical units.
    POINT corners[2] = {{b.left - dc->origin.x, b.top - dc->origin.y},
                        {b.right - dc->origin.x, b.bottom - dc->origin.y}};
    // The origin had to come off first, because DPtoLP expects device coordinates rather than
    // surface ones. The corners are then ordered, as the mapping may flip an axis.
    DPtoLP(hdc, corners, 2);
    *box = NormalisedRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    return clip.Complexity();
}

// Copies only the user clip, in device coordinates. Returns 1 when there is one, 0 when there is
// none, leaving rgn untouched, and -1 when either handle is bad.
int GetClipRgn(HDC hdc, HRGN rgn) {
    DeviceContext* dc = FindDc(hdc);
    Region* r = RegionOf(rgn);
    if (!dc || !r)
        return -1;
    if (!dc->state.clip)
        return 0;
    *r = *dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    const POINT p = ToDevice(dc->state, POINT{x, y});
    return dc->Clip().Contains(p.x + dc->origin.x, p.y + dc->origin.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* r) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !r)
        return FALSE;
    // The box goes from logical to device units here, then by the origin to surface coordinates,
    // where the clip lives.
    RECT d = DeviceRectOf(*dc, r->left, r->top, r->right, r->bottom);
    d.left += dc->origin.x;
    d.right += dc->origin.x;
    d.top += dc->origin.y;
    d.bottom += dc->origin.y;
    return dc->Clip().Overlaps(d) ? TRUE : FALSE;
}
