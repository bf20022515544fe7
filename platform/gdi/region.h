// A region: a set of pixels held as non-overlapping rectangles in y-x bands (rows of
// rectangles that share top and bottom, sorted by y then x, adjacent bands merged).
// Coordinates are half-open: a rectangle covers left <= x < right, top <= y < bottom.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/types.h"

#include <vector>

namespace platform::gdi {

class Region {
public:
    Region() = default;
    static Region FromRect(const RECT& r);
    static Region Ellipse(const RECT& box);
    static Region Polygon(const POINT* points, int count, int fillMode);
    // Builds a region from horizontal spans {y, x0, x1} in any order.
    struct Span {
        int y, x0, x1;
    };
    static Region FromSpans(std::vector<Span> spans);

    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersect(const Region& other) const { return Combine(*this, other, 1); }

    bool Empty() const { return rects_.empty(); }
    RECT Box() const;
    bool Contains(int x, int y) const;
    bool Overlaps(const RECT& r) const;
    void Offset(int dx, int dy);
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    const std::vector<RECT>& Rects() const { return rects_; }
    bool operator==(const Region& other) const;

private:
    void Normalise(); // merges vertically adjacent bands with equal spans
    std::vector<RECT> rects_;
};

// Clips a rectangle to another; false when nothing is left.
bool ClipRect(RECT& r, const RECT& bounds);
bool RectEmpty(const RECT& r);
RECT MakeRect(int left, int top, int right, int bottom);
RECT NormalisedRect(int left, int top, int right, int bottom);

struct RegionObject : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Region;
    RegionObject() : GdiObject(kKind) {}
    Region region;
};

// For the windows layer (update regions, InvalidateRgn): reads a region handle, and
// makes a handle that owns a region.
const Region* RegionFromHandle(HRGN rgn);
HRGN CreateRegionHandle(Region region);

} // namespace platform::gdi
