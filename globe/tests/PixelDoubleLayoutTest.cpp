/*
 * Checks where the doubled square and its side stripe go on screens of several sizes, and how edge
 * scrolling moves the square. ForScreen builds the layout; edgeScroll then changes it in place,
 * and margins and panZones answer for the square as moved.
 */
#include "globe/geometry/PixelDoubleLayout.h"

#include <gtest/gtest.h>

namespace {

constexpr SIZE kStripe{40, 480};

TEST(PixelDoubleLayout, ASmallScreenShowsPartOfTheSquare) {
    const PixelDoubleLayout l = PixelDoubleLayout::ForScreen(640, 480, kStripe);
    // The square is 640 - 16 = 624 wide. Its top is (480 - 624) / 2 = -72, so 72 rows are hidden
    // at each end.
    EXPECT_EQ(l.square.left, 16);
    EXPECT_EQ(l.square.top, -72);
    EXPECT_EQ(l.square.right, 640);
    EXPECT_TRUE(l.scrollable);
    const EdgeMargins m = l.startMargins();
    // A margin is the hidden part plus 16: 72 + 16 = 88, and 0 + 16 at the sides.
    EXPECT_EQ(m.top, 88);
    EXPECT_EQ(m.bottom, 88);
    EXPECT_EQ(m.left, 16);
    EXPECT_EQ(m.right, 16);
    const PanZoneLimits z = l.startPanZones();
    // The zones start 208 inside the visible part of the square: 16 + 208 = 224 and 640 - 208 =
    // 432.
    EXPECT_EQ(z.x1, 224);
    EXPECT_EQ(z.x2, 432);
    EXPECT_EQ(z.y1, 208);
    EXPECT_EQ(z.y2, 272);
    EXPECT_EQ(l.stripe.x, 16 - 40);
    EXPECT_EQ(l.stripe.y, -72 - 240 + 312);
}

TEST(PixelDoubleLayout, ALargerScreenCentresIt) {
    const PixelDoubleLayout l = PixelDoubleLayout::ForScreen(800, 600, kStripe);
    EXPECT_EQ(l.square.left, 88);
    EXPECT_EQ(l.square.top, -12);
    const PixelDoubleLayout big = PixelDoubleLayout::ForScreen(1280, 1024, kStripe);
    EXPECT_EQ(big.square.left, 328);
    EXPECT_EQ(big.square.top, 200);
    EXPECT_FALSE(big.scrollable);
    // A copy, because edgeScroll may move the square and big is const.
    PixelDoubleLayout still = big;
    EXPECT_EQ(still.edgeScroll(0, 0).y, 0);
}

TEST(PixelDoubleLayout, EdgeScrollingStopsAtTheScreenEdges) {
    PixelDoubleLayout l = PixelDoubleLayout::ForScreen(640, 480, kStripe);
    // Pointer at the top: the square moves down 16 at a time until its top is at 0.
    int steps = 0;
    while (l.edgeScroll(300, 0).y != 0)
        ++steps;
    EXPECT_EQ(l.square.top, 0);
    EXPECT_EQ(l.square.bottom, kDoubledSize);
    EXPECT_EQ(steps, 5); // 72 = 4 x 16 + 8: the last step is cut short
    EXPECT_EQ(l.margins().top, 16);
    EXPECT_EQ(l.margins().bottom, kDoubledSize - 480 + 16);

    // Pointer at the bottom: up until the square's bottom is the screen's.
    l.visible = {0, 0, 640, 480};
    while (l.edgeScroll(300, 479).y != 0) {
    }
    EXPECT_EQ(l.square.bottom, 480);
    const PanZoneLimits z = l.panZones();
    EXPECT_EQ(z.y1, 208);
    EXPECT_EQ(z.y2, 480 - 208);
}

} // namespace
