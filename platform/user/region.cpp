/*
 * Does rectangle arithmetic and keeps regions as lists of rectangles that do not overlap.
 * Rectangles are half-open: right and bottom lie outside, so neighbours that touch share no pixel.
 * Adding and subtracting both rest on AppendDifference, the first cutting the newcomer, the second
 * what is stored. Because both lists are disjoint, intersecting two regions pair by pair gives a
 * disjoint list again. Pieces are not joined afterwards, so equal areas may be held as different
 * lists.
 */
#include "platform/user/region.h"

#include <algorithm>

namespace platform::user {

bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT RectIntersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart would give inverted edges here; all empty results become the same
    // zero rectangle.
    if (RectEmpty(r))
        return RECT{0, 0, 0, 0};
    return r;
}

RECT RectUnion(const RECT& a, const RECT& b) {
    // An empty rectangle is ignored, not stretched to: {0,0,0,0} with {50,50,60,60} gives the
    // second unchanged. Bounds relies on this for its starting value.
    if (RectEmpty(a))
        return b;
    if (RectEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT RectOffset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

namespace {

// Appends the parts of `r` outside `cut` (at most four bands) to `out`.
void AppendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
    const RECT overlap = RectIntersection(r, cut);
    if (RectEmpty(overlap)) {
        out.push_back(r);
        return;
    }
    // Cutting {2,2,4,4} from {0,0,10,10} gives {0,0,10,2} above, {0,4,10,10} below, {0,2,2,4} left
    // and {4,2,10,4} right. The side bands span only the overlap's height, so no corner is covered
    // twice.
    if (r.top < overlap.top)
        out.push_back({r.left, r.top, r.right, overlap.top});
    if (overlap.bottom < r.bottom)
        out.push_back({r.left, overlap.bottom, r.right, r.bottom});
    if (r.left < overlap.left)
        out.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < r.right)
        out.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
}

} // namespace

void RectRegion::Add(const RECT& r) {
    if (RectEmpty(r))
        return;
    // Keep the list disjoint: add only the parts of r not covered yet.
    std::vector<RECT> pieces{r};
    // Each stored rectangle cuts what the ones before it left over; once nothing is left, r was
    // already covered.
    for (const RECT& existing : rects_) {
        std::vector<RECT> next;
        for (const RECT& piece : pieces)
            AppendDifference(piece, existing, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectRegion::Add(const RectRegion& other) {
    for (const RECT& r : other.rects_)
        Add(r);
}

void RectRegion::Subtract(const RECT& r) {
    if (RectEmpty(r))
        return;
    std::vector<RECT> next;
    for (const RECT& existing : rects_)
        AppendDifference(existing, r, next);
    rects_.swap(next);
}

void RectRegion::Subtract(const RectRegion& other) {
    for (const RECT& r : other.rects_)
        Subtract(r);
}

void RectRegion::Intersect(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& existing : rects_) {
        const RECT clipped = RectIntersection(existing, r);
        if (!RectEmpty(clipped))
            next.push_back(clipped);
    }
    rects_.swap(next);
}

void RectRegion::Intersect(const RectRegion& other) {
    std::vector<RECT> next;
    for (const RECT& a : rects_)
        for (const RECT& b : other.rects_) {
            const RECT clipped = RectIntersection(a, b);
            if (!RectEmpty(clipped))
                next.push_back(clipped);
        }
    rects_.swap(next);
}

void RectRegion::Offset(int dx, int dy) {
    for (RECT& r : rects_)
        r = RectOffset(r, dx, dy);
}

bool RectRegion::Contains(POINT pt) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) {
        return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
    });
}

bool RectRegion::Intersects(const RECT& r) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& e) { return !RectEmpty(RectIntersection(e, r)); });
}

RECT RectRegion::Bounds() const {
    RECT bounds{0, 0, 0, 0};
    for (const RECT& r : rects_)
        bounds = RectUnion(bounds, r);
    return bounds;
}

} // namespace platform::user
