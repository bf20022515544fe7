// A region kept as a list of disjoint rectangles: enough for update regions and the
// visible parts of windows, which are unions of a few rectangles.
#pragma once

#include "platform/types.h"

#include <vector>

namespace platform::user {

bool RectEmpty(const RECT& r);
RECT RectIntersection(const RECT& a, const RECT& b);
RECT RectUnion(const RECT& a, const RECT& b);
RECT RectOffset(RECT r, int dx, int dy);
inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class RectRegion {
public:
    RectRegion() = default;
    explicit RectRegion(const RECT& r) { Add(r); }

    void Add(const RECT& r);
    void Add(const RectRegion& other);
    void Subtract(const RECT& r);
    void Subtract(const RectRegion& other);
    void Intersect(const RECT& r);
    void Intersect(const RectRegion& other);
    void Offset(int dx, int dy);
    void Clear() { rects_.clear(); }

    bool Empty() const { return rects_.empty(); }
    bool Contains(POINT pt) const;
    bool Intersects(const RECT& r) const;
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return rects_; }

private:
    std::vector<RECT> rects_;
};

} // namespace platform::user
