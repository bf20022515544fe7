// Lines, rectangles, ellipses, polygons and region painting.
#include "platform/gdi/colour.h"
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::gdi {

namespace {

// Gives access to the stored hook by reference, for both setting and reading.
COLORREF (*&SysColourHook())(int) {
    static COLORREF (*hook)(int) = nullptr;
    return hook;
}

// Windows' standard colours for COLOR_SCROLLBAR .. COLOR_INFOBK.
constexpr COLORREF kSysColours[] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
};

// The DC's pen resolved for drawing: width in device pixels and colours as device values. The
// default, not visible, stands for no pen at all.
struct Stroke {
    bool visible = false;
    int width = 1;
    int style = PS_SOLID;
    Pattern ink = Pattern::Solid(0);
    Pattern gap = Pattern::Solid(0);
    bool opaqueGaps = false;
};

Stroke PenStroke(DeviceContext& dc) {
    Stroke s;
    const Pen* pen = Find<Pen>(dc.state.pen);
    // A missing pen and a PS_NULL pen both return the invisible default, which DrawStroke ignores
    // and which makes Rectangle and Ellipse take their fill-only path.
    if (!pen || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL)
        return s;
    s.visible = true;
    s.style = static_cast<int>(pen->log.lopnStyle & PS_STYLE_MASK);
    // A width of zero, or one that scales down to nothing, still draws one pixel.
    s.width = std::max(1, DeviceLengthX(dc.state, pen->log.lopnWidth.x));
    s.ink = Pattern::Solid(DeviceColour(dc, pen->log.lopnColor));
    s.gap = Pattern::Solid(DeviceColour(dc, dc.state.bkColour));
    s.opaqueGaps = dc.state.bkMode == OPAQUE;
    return s;
}

// On and off runs of the dashed styles, in pixels.
std::vector<int> DashRuns(int style) {
    // Even entries are drawn and odd ones are gaps. Each list has an even length, so the
    // alternation holds when DrawStroke wraps round. An empty list means an unbroken line.
    switch (style) {
    // clang-format off
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
        // clang-format on
    }
}

std::vector<POINT> LinePixels(POINT a, POINT b);

// Lines reaching further than this past the surface are cut to it first, so a stray
// coordinate cannot make millions of pixels; nearer lines keep their exact pixels.
constexpr LONG kLineReach = 1 << 14;

// Cuts the segment a-b to the box (Liang-Barsky); false when it misses the box.
bool CutToBox(POINT& a, POINT& b, const RECT& box) {
    // t0 and t1 bound the part of the segment still inside, as fractions of the way from a to b.
    double t0 = 0, t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    // The distance from a to each side, negative when a lies beyond that side.
    const double q[4] = {double(a.x) - box.left, double(box.right) - a.x, double(a.y) - box.top,
                         double(box.bottom) - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // The segment runs parallel to this side and lies outside it, so no part can be
            // inside.
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, which raises t0; a positive one
        // means it leaves, which lowers t1. From (0,0) to (100,0) with the right side at 50, t is
        // 0.5, so b becomes (50,0).
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // Both new ends are measured from the original a, which the next line overwrites.
    const POINT a0 = a;
    a = POINT{static_cast<LONG>(std::lround(a0.x + t0 * dx)), static_cast<LONG>(std::lround(a0.y + t0 * dy))};
    b = POINT{static_cast<LONG>(std::lround(a0.x + t1 * dx)), static_cast<LONG>(std::lround(a0.y + t1 * dy))};
    return true;
}

// Pixels of a line from a to b, the end point left out, in surface coordinates.
std::vector<POINT> LinePixels(POINT a, POINT b, const Surface& surface) {
    // For a surface 800 wide this spans x from -16384 to 17184.
    const RECT reach{-kLineReach, -kLineReach, surface.width + kLineReach, surface.height + kLineReach};
    auto outside = [&](POINT p) {
        return p.x < reach.left || p.x > reach.right || p.y < reach.top || p.y > reach.bottom;
    };
    // Two outside ends do not rule a line out, as it may still cross the box between them; only
    // CutToBox can tell.
    if ((outside(a) || outside(b)) && !CutToBox(a, b, reach))
        return {};
    return LinePixels(a, b);
}

// Bresenham's method for all directions, with one error term that steps x, y or both. From (0,0)
// to (3,1) it starts with err 2 and yields (0,0), (1,0), (2,1). Equal ends yield nothing.
std::vector<POINT> LinePixels(POINT a, POINT b) {
    std::vector<POINT> out;
    // dy is kept negative, so err weighs the two axes against each other by plain addition.
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    POINT p = a;
    while (p.x != b.x || p.y != b.y) {
        out.push_back(p);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
    return out;
}

void DrawStroke(DeviceContext& dc, const Stroke& s, const std::vector<POINT>& pixels) {
    if (!s.visible || pixels.empty())
        return;
    // The pen colour takes the pattern's place in the ternary operation.
    const std::uint8_t code = Rop3FromRop2(dc.state.rop2);
    // This branch returns before the dash code, so a pen wider than one pixel draws unbroken
    // whatever its style.
    if (s.width > 1) {
        // Wide pens stamp a round nib along the line; the union keeps XOR pens even.
        const int r = s.width / 2;
        std::vector<Region::Span> spans;
        for (const POINT& p : pixels)
            for (int dy = -r; dy < s.width - r; ++dy) {
                const double fy = dy + 0.5 - s.width / 2.0;
                const double half = std::sqrt(std::max(0.0, s.width * s.width / 4.0 - fy * fy));
                const int x0 = static_cast<int>(std::lround(p.x + 0.5 - half));
                const int x1 = static_cast<int>(std::lround(p.x + 0.5 + half));
                // The minimum and maximum make each row of the stamp cover at least the line
                // pixel's own column.
                spans.push_back(Region::Span{p.y + dy, std::min(x0, p.x), std::max(x1, p.x + 1)});
            }
        PaintRegion(dc, Region::FromSpans(std::move(spans)), s.ink, code);
        return;
    }
    const std::vector<int> runs = DashRuns(s.style);
    if (runs.empty()) {
        PaintPixels(dc, pixels, s.ink, code);
        return;
    }
    std::vector<POINT> on, off;
    // The dash position runs on through the whole pixel list, so dashes continue round corners
    // instead of restarting at each segment. With PS_DOT, pixels 0 to 2 are on, 3 to 5 off, 6 to 8
    // on.
    std::size_t run = 0;
    int left = runs[0];
    for (const POINT& p : pixels) {
        (run % 2 == 0 ? on : off).push_back(p);
        if (--left == 0) {
            run = (run + 1) % runs.size();
            left = runs[run];
        }
    }
    PaintPixels(dc, on, s.ink, code);
    // With a transparent background the gap pixels are left as they were.
    if (s.opaqueGaps)
        PaintPixels(dc, off, s.gap, code);
}

POINT ToSurface(const DeviceContext& dc, POINT logical) {
    const POINT d = ToDevice(dc.state, logical);
    return POINT{d.x + dc.origin.x, d.y + dc.origin.y};
}

RECT SurfaceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
    const POINT a = ToSurface(dc, POINT{left, top});
    const POINT b = ToSurface(dc, POINT{right, bottom});
    // A mapping may flip an axis, so the mapped corners can arrive in reverse order.
    return NormalisedRect(a.x, a.y, b.x, b.y);
}

// A region given in logical units, in surface coordinates.
Region SurfaceRegion(const DeviceContext& dc, const Region& logical) {
    // MM_TEXT maps one unit to one pixel without flipping, so a shift by the mapped origin is
    // enough and the bands survive.
    if (dc.state.mapMode == MM_TEXT) {
        Region r = logical;
        const POINT o = ToSurface(dc, POINT{0, 0});
        r.Offset(o.x, o.y);
        return r;
    }
    Region out;
    // Scaling or flipping can break the band order, so each rectangle is mapped on its own and the
    // region rebuilt by union.
    for (const RECT& rc : logical.Rects())
        out = Region::Combine(out, Region::FromRect(SurfaceRect(dc, rc.left, rc.top, rc.right, rc.bottom)), RGN_OR);
    return out;
}

Pattern BrushPattern(DeviceContext& dc, HBRUSH h) {
    const auto value = HandleIndex(h);
    // A small handle value is a system colour index plus one rather than a brush object. With no
    // hook set, 6 means index 5, which the table gives as white. An index past the table's end
    // gives black.
    if (value >= 1 && value <= kReservedIndices) {
        const int index = static_cast<int>(value) - 1;
        COLORREF c = RGB(0, 0, 0);
        if (auto hook = SysColourHook())
            c = hook(index);
        else if (index < static_cast<int>(std::size(kSysColours)))
            c = kSysColours[index];
        return Pattern::Solid(DeviceColour(dc, c));
    }
    return Pattern(dc, Find<Brush>(h));
}

void OutlinePolygon(DeviceContext& dc, const Stroke& s, const std::vector<POINT>& pts, bool closed) {
    std::vector<POINT> pixels;
    const std::size_t n = pts.size();
    // A closed outline has n segments, the last one wrapping to the first point; an open one has n
    // - 1. Since LinePixels omits each end point, a shared corner is not added twice by the
    // segments meeting there, which would undo itself under an XOR pen. An open line leaves its
    // last point unpainted.
    for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        auto seg = LinePixels(pts[i], pts[(i + 1) % n], *dc.surface);
        pixels.insert(pixels.end(), seg.begin(), seg.end());
    }
    DrawStroke(dc, s, pixels);
}

// The rectangle band of thickness w inside r.
Region Frame(const RECT& r, int w, int h) {
    const Region outer = Region::FromRect(r);
    // w insets the left and right sides, h the top and bottom.
    const Region inner = Region::FromRect(RECT{r.left + w, r.top + h, r.right - w, r.bottom - h});
    return Region::Combine(outer, inner, RGN_DIFF);
}

} // namespace

// Passing null returns to the built-in table.
void SetSysColourHook(COLORREF (*hook)(int index)) { SysColourHook() = hook; }

} // namespace platform::gdi

using namespace platform::gdi;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->state.position;
    // The position is stored in logical units, so a mapping change made before the next LineTo
    // moves the start of that line too.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT p) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !p)
        return FALSE;
    *p = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    DrawStroke(*dc, PenStroke(*dc),
               LinePixels(ToSurface(*dc, dc->state.position), ToSurface(*dc, POINT{x, y}), *dc->surface));
    // The position moves even when nothing was painted, for instance with a null pen. The end
    // pixel is left for a following line to draw as its first.
    dc->state.position = POINT{x, y};
    return TRUE;
}

namespace {

std::vector<POINT> SurfacePoints(const DeviceContext& dc, const POINT* points, int count) {
    std::vector<POINT> pts;
    for (int i = 0; i < count; ++i)
        pts.push_back(ToSurface(dc, points[i]));
    return pts;
}

} // namespace

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    const std::vector<POINT> pts = SurfacePoints(*dc, points, count);
    // The points stand alone: the current position is neither read nor moved.
    OutlinePolygon(*dc, PenStroke(*dc), pts, false);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    const std::vector<POINT> pts = SurfacePoints(*dc, points, count);
    // The points are already in surface pixels, so the fill is scanned at device resolution. Two
    // points are accepted but give an empty fill, leaving just the outline. The outline must come
    // second, because it overlaps the filled area.
    PaintRegion(*dc, Region::Polygon(pts.data(), count, dc->state.polyFillMode), Pattern(*dc),
                Rop3FromRop2(dc->state.rop2));
    OutlinePolygon(*dc, PenStroke(*dc), pts, true);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    const RECT r = SurfaceRect(*dc, left, top, right, bottom);
    const Stroke s = PenStroke(*dc);
    const std::uint8_t code = Rop3FromRop2(dc->state.rop2);
    if (!s.visible) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        PaintRect(*dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, Pattern(*dc), code);
        return TRUE;
    }
    const int w = s.width;
    // The fill stops at the inner edge of the pen, so the two do not mix under operations that
    // read the destination. For 0..10 with a one-pixel pen, the fill covers 1..9.
    PaintRect(*dc, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, Pattern(*dc), code);
    if (w > 1 || s.style == PS_SOLID || s.style == PS_INSIDEFRAME) {
        PaintRegion(*dc, Frame(r, w, w), s.ink, code);
    } else {
        // The outline runs through pixels while r is half-open, so its right and bottom lines lie
        // one less than those edges.
        const std::vector<POINT> corners = {
            {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
        OutlinePolygon(*dc, s, corners, true);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    RECT r = SurfaceRect(*dc, left, top, right, bottom);
    const Stroke s = PenStroke(*dc);
    const std::uint8_t code = Rop3FromRop2(dc->state.rop2);
    if (!s.visible) {
        // As in Rectangle, the area shrinks by one pixel on the right and bottom when there is no
        // pen.
        PaintRegion(*dc, Region::Ellipse(RECT{r.left, r.top, r.right - 1, r.bottom - 1}), Pattern(*dc), code);
        return TRUE;
    }
    const Region outer = Region::Ellipse(r);
    const int w = s.width;
    const Region inner = Region::Ellipse(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w});
    PaintRegion(*dc, inner, Pattern(*dc), code);
    // The pen is painted as the ring between the outer and the inner ellipse, so the fill just
    // painted is not touched again.
    PaintRegion(*dc, Region::Combine(outer, inner, RGN_DIFF), s.ink, code);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect)
        return FALSE;
    // 0xF0 yields the pattern alone, so the brush replaces what was there and the DC's rop2 has no
    // say.
    PaintRect(*dc, SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom), BrushPattern(*dc, brush), 0xF0);
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect)
        return FALSE;
    const RECT r = SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // The frame is cut after mapping, so it is one surface pixel thick at any scale. It takes its
    // colour from the brush, not the pen.
    PaintRegion(*dc, Frame(r, 1, 1), BrushPattern(*dc, brush), 0xF0);
    return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect)
        return FALSE;
    // 0x55 inverts the destination and does not read the pattern, so the solid 0 is only there to
    // fill the argument. Inverting the same area twice restores it.
    PaintRect(*dc, SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom), Pattern::Solid(0), 0x55);
    return TRUE;
}

namespace {

BOOL PaintLogicalRegion(HDC hdc, HRGN rgn, HBRUSH brush, std::uint8_t code) {
    DeviceContext* dc = FindDc(hdc);
    const Region* r = RegionFromHandle(rgn);
    if (!dc || !r)
        return FALSE;
    // Inversion needs no brush, so InvertRgn's null handle is never looked up.
    PaintRegion(*dc, SurfaceRegion(*dc, *r), code == 0x55 ? Pattern::Solid(0) : BrushPattern(*dc, brush), code);
    return TRUE;
}

} // namespace

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) { return PaintLogicalRegion(hdc, rgn, brush, 0xF0); }

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    DeviceContext* dc = FindDc(hdc);
    // The selected brush goes through the same path as one passed by the caller.
    return dc ? FillRgn(hdc, rgn, reinterpret_cast<HBRUSH>(dc->state.brush)) : FALSE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) { return PaintLogicalRegion(hdc, rgn, nullptr, 0x55); }

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
    DeviceContext* dc = FindDc(hdc);
    const Region* r = RegionFromHandle(rgn);
    if (!dc || !r || w <= 0 || h <= 0)
        return FALSE;
    const Region area = SurfaceRegion(*dc, *r);
    // The inside: pixels whose neighbours w across and h down are all in the region.
    Region inner = area;
    // Shifting by w and intersecting keeps a pixel only if the one w to its left is in the region
    // as well; the other shifts test the remaining sides. A 0..10 square with w = 2 and h = 1
    // keeps x 2..8 and y 1..9.
    for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
        // Each shift starts from the full area, not from the shrinking inner region, which would
        // cut deeper with every pass.
        Region moved = area;
        moved.Offset(dx, dy);
        inner = inner.Intersect(moved);
    }
    PaintRegion(*dc, Region::Combine(area, inner, RGN_DIFF), BrushPattern(*dc, brush), 0xF0);
    return TRUE;
}
