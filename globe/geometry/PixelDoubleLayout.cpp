/*
 * Places the doubled globe on the screen and scrolls it when part of it is hidden. ForScreen fixes
 * the square, its visible part and the inner band once; edgeScroll then moves only the square, and
 * the pan zones and margins are worked out from wherever it stands. They should therefore be
 * fetched again after a scroll.
 */
#include "globe/geometry/PixelDoubleLayout.h"

#include <algorithm>

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

RECT Inset(const RECT& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

} // namespace

PixelDoubleLayout PixelDoubleLayout::ForScreen(int width, int height, SIZE stripeSize) {
    PixelDoubleLayout l;
    l.screenWidth = width;
    l.screenHeight = height;
    const int halfW = width / 2;
    // Below 658 pixels the square sits against the right edge instead of the centre: width 640
    // gives 640 - 312 - 312 = 16, a span of 16..640, while width 800 gives 88.
    const int left = (halfW < 329 ? 2 * halfW - 312 : halfW) - 312;
    const int top = height / 2 - 312;
    l.square = {left, top, left + kDoubledSize, top + kDoubledSize};
    l.visible = Intersect(l.square, RECT{0, 0, width, height});
    // A square larger than the screen starts at a negative left or top, so these two edges are
    // enough to test.
    l.scrollable = l.visible.left != l.square.left || l.visible.top != l.square.top;
    l.inner = Inset(l.visible, kScrollStep);
    l.stripe = {l.square.left - stripeSize.cx, l.square.top - stripeSize.cy / 2 + 312};
    return l;
}

PanZoneLimits PixelDoubleLayout::startPanZones() const {
    return {(square.left < 1 ? 0 : square.left) + kPanZoneInset,
            std::min<int>(screenWidth, square.right) - kPanZoneInset, (square.top < 1 ? 0 : square.top) + kPanZoneInset,
            std::min<int>(screenHeight, square.bottom) - kPanZoneInset};
}

EdgeMargins PixelDoubleLayout::startMargins() const {
    const int vertical = square.top > 0 ? kScrollStep : kScrollStep - square.top;
    const int horizontal = square.left > 0 ? kScrollStep : kScrollStep - square.left;
    return {vertical, vertical, horizontal, horizontal};
}

PanZoneLimits PixelDoubleLayout::panZones() const {
    return {(square.left > 0 ? square.left : 0) + kPanZoneInset,
            std::min<int>(square.right, screenWidth) - kPanZoneInset, (square.top > 0 ? square.top : 0) + kPanZoneInset,
            std::min<int>(square.bottom, screenHeight) - kPanZoneInset};
}

// With height 480 and top -72 both vertical margins are 88; scrolled to top 0 they become 16 and
// 160.
EdgeMargins PixelDoubleLayout::margins() const {
    return {square.top > 0 ? kScrollStep : kScrollStep - square.top,
            square.bottom < screenHeight ? kScrollStep : square.bottom - screenHeight + kScrollStep,
            square.left > 0 ? kScrollStep : kScrollStep - square.left,
            square.right < screenWidth ? kScrollStep : square.right - screenWidth + kScrollStep};
}

POINT PixelDoubleLayout::edgeScroll(int x, int y) {
    if (!scrollable)
        return {0, 0};
    const RECT before = square;
    if (y < inner.top && square.top < visible.top) {
        // The clamp shortens the last step: from -72 the top goes to -56, -40, -24, -8 and then 0.
        square.top = std::min<LONG>(square.top + kScrollStep, 0);
    } else if (y > inner.bottom && visible.bottom < square.bottom) {
        square.top = std::max<LONG>(square.top - kScrollStep, screenHeight - kDoubledSize);
    }
    if (x < inner.left && square.left < visible.left) {
        square.left = std::min<LONG>(square.left + kScrollStep, 0);
    } else if (x > inner.right && visible.right < square.right) {
        square.left = std::max<LONG>(square.left - kScrollStep, screenWidth - kDoubledSize);
    }
    square.right = square.left + kDoubledSize;
    square.bottom = square.top + kDoubledSize;
    return {square.left - before.left, square.top - before.top};
}
