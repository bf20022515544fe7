/*
 * Builds and combines pixel sets kept as banded rectangle lists. Curved and polygonal shapes are
 * first cut into one-row spans, which FromSpans sorts and joins, while Combine slices two regions
 * at their band edges and runs a set operation on the x intervals of each slice. Both finish in
 * Normalise, which stacks equal neighbouring bands, so equal pixel sets end up with equal lists.
 * The band walk in Combine and the comparison in operator== depend on that order, so code that
 * edits the list directly must restore it.
 */
#include "platform/gdi/region.h"

#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::gdi {

namespace {

using Interval = std::pair<int, int>;

// The x intervals of the band of `rects` that covers row y0; `cursor` walks the bands
// in order, so successive calls must ask for increasing rows.
std::vector<Interval> IntervalsAt(const std::vector<RECT>& rects, std::size_t& cursor, int y0) {
    std::vector<Interval> out;
    // A band still covering y0 is not skipped, because the next row asked for may lie in it too.
    while (cursor < rects.size() && rects[cursor].bottom <= y0)
        ++cursor;
    // When y0 falls in a gap between bands, the first remaining band starts below it and the list
    // stays empty.
    if (cursor < rects.size() && rects[cursor].top <= y0) {
        const LONG top = rects[cursor].top;
        for (std::size_t i = cursor; i < rects.size() && rects[i].top == top; ++i)
            out.emplace_back(rects[i].left, rects[i].right);
    }
    return out;
}

// Any other mode, RGN_COPY among them, answers with the first operand alone.
bool Inside(int mode, bool inA, bool inB) {
    switch (mode) {
    // clang-format off
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
        // clang-format on
    }
}

// Combines two sorted interval lists with a set operation by sweeping their ends.
std::vector<Interval> CombineIntervals(const std::vector<Interval>& a, const std::vector<Interval>& b, int mode) {
    std::vector<std::pair<int, int>> edges; // x, which list (0 a, 1 b); each end toggles
    for (auto [l, r] : a) {
        edges.emplace_back(l, 0);
        edges.emplace_back(r, 0);
    }
    for (auto [l, r] : b) {
        edges.emplace_back(l, 1);
        edges.emplace_back(r, 1);
    }
    // The order of edges that share an x does not matter, since the sweep takes them all before it
    // decides anything.
    std::sort(edges.begin(), edges.end());
    std::vector<Interval> out;
    bool inA = false, inB = false, inside = false;
    int start = 0;
    for (std::size_t i = 0; i < edges.size();) {
        const int x = edges[i].first;
        // Toggling every edge at x before testing lets touching intervals join. With a = 0..5 and
        // b = 5..9 under RGN_OR, a goes off and b on at 5, the state stays inside, and one
        // interval 0..9 comes out at 9.
        for (; i < edges.size() && edges[i].first == x; ++i)
            (edges[i].second == 0 ? inA : inB) ^= true;
        const bool now = Inside(mode, inA, inB);
        if (now && !inside)
            start = x;
        else if (!now && inside && x > start)
            out.emplace_back(start, x);
        inside = now;
    }
    return out;
}

} // namespace

// A rectangle whose edges are reversed counts as empty, just like one of zero width or height.
bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT MakeRect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

RECT NormalisedRect(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// r is overwritten even when the result is false, and may then have crossed edges, so callers must
// not use it after a failure.
bool ClipRect(RECT& r, const RECT& bounds) {
    r.left = std::max(r.left, bounds.left);
    r.top = std::max(r.top, bounds.top);
    r.right = std::min(r.right, bounds.right);
    r.bottom = std::min(r.bottom, bounds.bottom);
    return !RectEmpty(r);
}

Region Region::FromRect(const RECT& r) {
    Region out;
    // Reversed corners are swapped first, so only a zero width or height gives an empty region.
    RECT n = NormalisedRect(r.left, r.top, r.right, r.bottom);
    if (!RectEmpty(n))
        out.rects_.push_back(n);
    return out;
}

Region Region::FromSpans(std::vector<Span> spans) {
    // With rows in order and x0 rising within a row, a span can only meet the rectangle added
    // last.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    Region out;
    for (const Span& s : spans) {
        if (s.x1 <= s.x0)
            continue;
        if (!out.rects_.empty()) {
            RECT& last = out.rects_.back();
            // Touching spans join as well as overlapping ones: 2..5 and 5..8 on one row become
            // 2..8. The maximum keeps a span that lies wholly inside the last one from shortening
            // it.
            if (last.top == s.y && s.x0 <= last.right) {
                last.right = std::max<LONG>(last.right, s.x1);
                continue;
            }
        }
        out.rects_.push_back(RECT{s.x0, s.y, s.x1, s.y + 1});
    }
    out.Normalise();
    return out;
}

Region Region::Ellipse(const RECT& box) {
    const RECT b = NormalisedRect(box.left, box.top, box.right, box.bottom);
    const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
    const double ax = (b.right - b.left) / 2.0, ay = (b.bottom - b.top) / 2.0;
    std::vector<Span> spans;
    // A flat box has no pixels and would make the division by ay below fail.
    if (ax <= 0 || ay <= 0)
        return Region();
    for (int y = b.top; y < b.bottom; ++y) {
        // Each row is sampled at its centre. In a 4 by 4 box at the origin, row 0 has dy = -0.75
        // and a half width of about 1.32, giving x 1..3, while row 1 has a half width of about
        // 1.94 and gives 0..4.
        const double dy = (y + 0.5 - cy) / ay;
        if (dy * dy >= 1.0)
            continue;
        const double half = ax * std::sqrt(1.0 - dy * dy);
        const int x0 = static_cast<int>(std::lround(cx - half));
        const int x1 = static_cast<int>(std::lround(cx + half));
        spans.push_back(Span{y, x0, x1});
    }
    return FromSpans(std::move(spans));
}

Region Region::Polygon(const POINT* points, int count, int fillMode) {
    if (!points || count < 3)
        return Region();
    LONG minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    std::vector<Span> spans;
    std::vector<std::pair<double, int>> crossings; // x, winding direction
    for (LONG y = minY; y < maxY; ++y) {
        // Vertices have whole y values, so a scan line through pixel centres never hits one and
        // crosses the closed outline an even number of times.
        const double yc = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % count];
            // A horizontal edge cannot cross the scan line and would divide by zero below.
            if (p.y == q.y)
                continue;
            const bool down = q.y > p.y;
            const double y0 = down ? p.y : q.y, y1 = down ? q.y : p.y;
            if (yc < y0 || yc >= y1)
                continue;
            const double x = p.x + (yc - p.y) * double(q.x - p.x) / double(q.y - p.y);
            crossings.emplace_back(x, down ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            // WINDING fills wherever the running sum is not zero; otherwise every second gap is
            // filled. With directions 1, 1, -1, -1 the sums are 1, 2, 1, so WINDING fills all
            // three gaps and the alternate rule skips the middle one.
            const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside)
                continue;
            // A pixel belongs to the span when its centre is at or right of the left crossing and
            // left of the right one: 2.5 starts at pixel 2, 2.6 at pixel 3. Polygons sharing an
            // edge thus neither overlap nor leave a gap there.
            const int x0 = static_cast<int>(std::ceil(crossings[i].first - 0.5));
            const int x1 = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5));
            spans.push_back(Span{static_cast<int>(y), x0, x1});
        }
    }
    return FromSpans(std::move(spans));
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
    std::vector<int> ys;
    for (const auto* r : {&a, &b})
        for (const RECT& rc : r->rects_) {
            ys.push_back(rc.top);
            ys.push_back(rc.bottom);
        }
    std::sort(ys.begin(), ys.end());
    // Between two neighbouring values no band of either region starts or ends, so one interval
    // list holds for the whole slice. Bands 0..10 and 5..15 give slices 0..5, 5..10 and 10..15.
    // Repeated values would make slices of no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    // The cursors live across the loop and only move forward, which works because ys is ascending.
    std::size_t ca = 0, cb = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y0 = ys[i], y1 = ys[i + 1];
        const auto spans = CombineIntervals(IntervalsAt(a.rects_, ca, y0), IntervalsAt(b.rects_, cb, y0), mode);
        for (auto [l, r] : spans)
            out.rects_.push_back(RECT{l, y0, r, y1});
    }
    out.Normalise();
    return out;
}

void Region::Normalise() {
    // Group into bands, then merge a band into the previous one when it touches it and
    // has the same spans.
    std::vector<RECT> merged;
    // These locate the last band written to merged, not to rects_.
    std::size_t prevStart = 0, prevCount = 0;
    for (std::size_t i = 0; i < rects_.size();) {
        std::size_t j = i;
        while (j < rects_.size() && rects_[j].top == rects_[i].top)
            ++j;
        const std::size_t count = j - i;
        // The bottom must meet the new top exactly, so bands with a gap between them stay apart
        // even when their spans match.
        bool same = prevCount == count && prevCount > 0 && merged[prevStart].bottom == rects_[i].top;
        for (std::size_t k = 0; same && k < count; ++k)
            same =
                merged[prevStart + k].left == rects_[i + k].left && merged[prevStart + k].right == rects_[i + k].right;
        if (same) {
            // prevStart stays put, so a third equal band is compared with the band that has just
            // grown.
            for (std::size_t k = 0; k < count; ++k)
                merged[prevStart + k].bottom = rects_[i].bottom;
        } else {
            prevStart = merged.size();
            prevCount = count;
            merged.insert(merged.end(), rects_.begin() + static_cast<std::ptrdiff_t>(i),
                          rects_.begin() + static_cast<std::ptrdiff_t>(j));
        }
        i = j;
    }
    rects_ = std::move(merged);
}

RECT Region::Box() const {
    if (rects_.empty())
        return RECT{0, 0, 0, 0};
    // The first rectangle already has the smallest top, as bands are sorted by y, so the loop
    // leaves top alone.
    RECT box = rects_.front();
    for (const RECT& r : rects_) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

bool Region::Overlaps(const RECT& rect) const {
    // Each rectangle is copied because ClipRect changes its argument. Rectangles that merely share
    // an edge do not overlap.
    for (RECT r : rects_)
        if (ClipRect(r, rect))
            return true;
    return false;
}

// Moving everything by the same amount keeps order and bands intact, so no Normalise is needed.
void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

int Region::Complexity() const {
    return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Comparing rectangle by rectangle is enough only because both lists are in normalised form.
bool Region::operator==(const Region& other) const {
    if (rects_.size() != other.rects_.size())
        return false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        const RECT &a = rects_[i], &b = other.rects_[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
            return false;
    }
    return true;
}

// The pointer refers into the region object itself, so it must not be used once that object is
// gone.
const Region* RegionFromHandle(HRGN rgn) {
    auto* o = Find<RegionObject>(rgn);
    return o ? &o->region : nullptr;
}

HRGN CreateRegionHandle(Region region) {
    auto o = std::make_unique<RegionObject>();
    o->region = std::move(region);
    return AddHandle<HRGN>(std::move(o));
}

} // namespace platform::gdi
