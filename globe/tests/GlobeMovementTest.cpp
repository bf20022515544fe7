/*
 * Drives globe records through zooms, moves and visibility queries and checks the level, cell and
 * bounds they end on. A zoom follows the links between rectangles and is undone when the closer
 * level does not reach the centre; a move picks a new cell and may drop a level to keep the target
 * in view. Where a locator is attached, moving or zooming the master also updates it and the
 * outline of the master's view. Edge margins and the corner inset are settings shared by all
 * globes, so the test that changes them puts them back.
 */
#include "globe/geometry/GlobeMovement.h"

#include "TestDescriptions.h"

#include <gtest/gtest.h>

namespace {

using testdata::MainDescription;
using testdata::MakeGlobe;
using testdata::MakeGlobeWithSlave;

double Degrees(BinaryAngle a) { return AngleToDegrees(a); }

TEST(GlobeZoom, OneStepFollowsTheLinksAndStopsAtTheEnds) {
    auto g = MakeGlobe(MainDescription());
    ZoomGlobeOneStep(g.get(), 0); // level 0 has no zoom-out link
    EXPECT_EQ(g->zoomLevel, 0);
    ZoomGlobeOneStep(g.get(), 1);
    EXPECT_EQ(g->zoomLevel, 1);
    EXPECT_EQ(g->rectIndex, 1);
    // The second rectangle's frames start at 144. Zooming keeps the centre at 0,0, which is column
    // 7, row 4, so the frame is 144 + 7 + 64 = 215.
    EXPECT_EQ(g->frameIndex, 144 + 7 + 16 * 4);
    ZoomGlobeOneStep(g.get(), 0);
    EXPECT_EQ(g->zoomLevel, 0);

    // Starts in the middle of the area level 4 covers, so the refused step is due to the missing
    // link and not to the position.
    auto top = MakeGlobe(MainDescription(), 2000, DegreesToAngle(37.5), DegreesToAngle(22.5), 4);
    ASSERT_EQ(top->zoomLevel, 4);
    EXPECT_EQ(top->canZoomIn, 0);
    const std::int32_t frame = top->frameIndex;
    ZoomGlobeOneStep(top.get(), 1);
    EXPECT_EQ(top->zoomLevel, 4);
    EXPECT_EQ(top->frameIndex, frame);
}

TEST(GlobeZoom, ZoomingInWhereTheCloserLevelDoesNotReachComesBackOut) {
    // Level 4 only covers 15..60 N, 0..45 E: over South America the centre would fall
    // outside the square, so the step is undone.
    auto g = MakeGlobe(MainDescription(), 2000, DegreesToAngle(-10), DegreesToAngle(-60), 3);
    ASSERT_EQ(g->zoomLevel, 3);
    ZoomGlobeOneStep(g.get(), 1);
    EXPECT_EQ(g->zoomLevel, 3);
    EXPECT_EQ(g->rectIndex, 3);
    // Over Europe the step holds.
    auto europe = MakeGlobe(MainDescription(), 2000, DegreesToAngle(48), DegreesToAngle(11), 3);
    ZoomGlobeOneStep(europe.get(), 1);
    EXPECT_EQ(europe->zoomLevel, 4);
    EXPECT_EQ(europe->rectIndex, 4);
    // The cell is counted in level 4's own grid. On the whole-world grid the same place would be
    // column 7, row 2.
    EXPECT_EQ(europe->col, 1);
    EXPECT_EQ(europe->row, 1);
}

TEST(GlobeZoom, SetZoomLevelClampsAndSteps) {
    struct Case {
        std::int32_t asked, reached;
    };
    // Every case starts from level 1. 65536 has to reach the top level; cut to 16 bits it would be
    // 0 and zoom out instead.
    const Case cases[] = {{99, 4}, {-3, 0}, {2, 2}, {0, 0}, {65536, 4}};
    for (const Case& c : cases) {
        auto g = MakeGlobe(MainDescription(), 2000, DegreesToAngle(48), DegreesToAngle(11), 1);
        g->hoverId = 7;
        SetGlobeZoomLevel(g.get(), c.asked);
        EXPECT_EQ(g->zoomLevel, c.reached) << c.asked;
        // A change of level clears hoverId. The locked globe below stays on its level and so keeps
        // its 7.
        EXPECT_EQ(g->hoverId, c.reached == 1 ? 7 : 0) << c.asked;
    }
    auto locked = MakeGlobe(MainDescription(), 2000, 0, 0, 1);
    locked->zoomEnabled = 0;
    locked->hoverId = 7;
    SetGlobeZoomLevel(locked.get(), 3);
    EXPECT_EQ(locked->zoomLevel, 1);
    EXPECT_EQ(locked->hoverId, 7);
    EXPECT_EQ(IsGlobeZoomEnabled(locked.get()), 0);
    // Both zoom calls accept a null globe: the query answers 0 and the setter returns without
    // doing anything.
    EXPECT_EQ(IsGlobeZoomEnabled(nullptr), 0);
    SetGlobeZoomLevel(nullptr, 3);
}

TEST(GlobeMove, TowardAPointMovesOneCellPerAxisByThirds) {
    struct Case {
        int x, y;
        int dcol, drow;
    };
    // The inner third runs from 148 to 252 across and from 212 to 316 down. The point 50,115 lies
    // left of and above it, so both axes move. Row numbers grow southwards, which makes north -1.
    const Case cases[] = {
        {50, 115, -1, -1}, // top-left third: west and north
        {200, 264, 0, 0},  // the middle: nothing
        {350, 264, 1, 0},  // right: east
        {200, 410, 0, 1},  // bottom: south
        {148, 212, 0, 0},  // exactly on the first third boundary counts as middle
    };
    for (const Case& c : cases) {
        // A new globe for each case keeps the start at column 7, row 4, since moves add up.
        auto g = MakeGlobe(MainDescription(), 2000, 0, 0);
        ASSERT_EQ(g->col, 7);
        ASSERT_EQ(g->row, 4);
        MoveGlobeTowardPoint(g.get(), c.x, c.y);
        EXPECT_EQ(g->col, 7 + c.dcol) << c.x << "," << c.y;
        EXPECT_EQ(g->row, 4 + c.drow) << c.x << "," << c.y;
    }
}

TEST(GlobeMove, EastAcrossTheDateLineWraps) {
    auto g = MakeGlobe(MainDescription(), 2000, 0, DegreesToAngle(180));
    ASSERT_EQ(g->col, 15);
    MoveGlobeTowardPoint(g.get(), 350, 264);
    // One column east of 180 is 202.5 degrees, which is -157.5 and so column 0. The step back west
    // has to return to column 15.
    EXPECT_EQ(g->col, 0);
    EXPECT_DOUBLE_EQ(Degrees(g->centreLong), -157.5);
    MoveGlobeTowardPoint(g.get(), 50, 264);
    EXPECT_EQ(g->col, 15);
}

TEST(GlobeMove, NorthAtThePoleStaysAtThePole) {
    auto g = MakeGlobe(MainDescription(), 2000, 0x40000000, 0);
    ASSERT_EQ(g->row, 0);
    MoveGlobeTowardPoint(g.get(), 200, 110);
    // Rows do not wrap: a step over the pole would otherwise land on the far side or on a negative
    // row.
    EXPECT_EQ(g->row, 0);
    EXPECT_EQ(g->centreLat, 0x40000000);
}

TEST(GlobeMove, MoveToAPositionOutOfReachZoomsOut) {
    auto g = MakeGlobe(MainDescription(), 2000, DegreesToAngle(48), DegreesToAngle(11), 4);
    ASSERT_EQ(g->zoomLevel, 4);
    // 33 S lies outside the 15 to 60 N that level 4 covers, so the move falls back to level 3,
    // where the target can be shown.
    MoveGlobeToLatLong(g.get(), DegreesToAngle(-33), DegreesToAngle(151));
    EXPECT_EQ(g->zoomLevel, 3);
    EXPECT_EQ(IsLatLongVisible(g.get(), DegreesToAngle(-33), DegreesToAngle(151)), 1);
}

TEST(GlobeSlave, FollowsTheMasterAndOutlinesItsView) {
    auto g = MakeGlobeWithSlave(0, 0, 2);
    MoveGlobeToLatLong(g.get(), DegreesToAngle(45), DegreesToAngle(90));
    // The master owns the locator; this is a borrowed pointer, valid as long as g lives. No test
    // call moves the locator directly, so its new cell comes from the master's move.
    GlobeRecord* s = g->slave.get();
    EXPECT_EQ(s->outlineValid, 1);
    EXPECT_EQ(s->col, 11); // 90 E
    EXPECT_EQ(s->row, 2);  // 45 N
    EXPECT_FALSE(IsQuadEmpty(s->masterArea));
    // At level 0 the square's corners miss the sphere even after the inset: no outline.
    MoveGlobeToLatLong(g.get(), 0, 0);
    SetGlobeZoomLevel(g.get(), 0);
    EXPECT_EQ(s->outlineValid, 0);
}

TEST(GlobeSlave, ZoomByLevelSelectsTheStyleRectangle) {
    auto g = MakeGlobeWithSlave(DegreesToAngle(45), DegreesToAngle(90), 1);
    SetSlaveGlobeZoom(g.get(), g->slave.get(), 2);
    EXPECT_EQ(g->slave->zoomLevel, 2);
    // The locator's three rectangles cover the same cells, with their frames starting at 0, 144
    // and 288. The cell stays at 11 + 16 * 2 = 43, so level 2 gives frame 331, level 1 gives 187
    // and level 0 gives 43.
    EXPECT_EQ(g->slave->frameIndex, 288 + 11 + 16 * 2);
    SetSlaveGlobeZoom(g.get(), g->slave.get(), 1);
    EXPECT_EQ(g->slave->frameIndex, 144 + 11 + 16 * 2);
    SetSlaveGlobeZoom(g.get(), g->slave.get(), 0);
    EXPECT_EQ(g->slave->frameIndex, 11 + 16 * 2);
}

TEST(GlobeBounds, AtLevelZeroWithAPoleInView) {
    auto g = MakeGlobe(MainDescription(), 2000, DegreesToAngle(67.5), 0);
    GlobeBounds b;
    GetGlobeVisibleBounds(g.get(), b);
    // All meridians meet at the pole, so once it is in view no narrower range of longitudes would
    // hold everything visible.
    EXPECT_EQ(b.longMin, INT32_MIN);
    EXPECT_EQ(b.longMax, INT32_MAX);
    EXPECT_EQ(b.latMax, 0x40000000);
    EXPECT_LT(Degrees(b.latMin), 0.0);
}

TEST(GlobeBounds, ZoomedInAwayFromThePoles) {
    auto g = MakeGlobe(MainDescription(), 2000, DegreesToAngle(37.5), DegreesToAngle(22.5), 4);
    GlobeBounds b;
    GetGlobeVisibleBounds(g.get(), b);
    EXPECT_LT(b.latMin, g->centreLat);
    EXPECT_GT(b.latMax, g->centreLat);
    // Plain comparison works because this view stays clear of the date line, where signed angles
    // jump from positive to negative.
    EXPECT_LT(b.longMin, g->centreLong);
    EXPECT_GT(b.longMax, g->centreLong);
    EXPECT_LT(Degrees(b.latMax) - Degrees(b.latMin), 40.0);
    VisibleQuad q{};
    GetGlobeVisibleQuad(g.get(), q);
    EXPECT_GT(q.p0.lat, q.p3.lat); // top above bottom
    EXPECT_LT(q.p0.lon, q.p1.lon); // left west of right
}

TEST(GlobeBounds, WholeRangeWhenTheEdgeMidpointsMissTheSphere) {
    GlobeDescription d = MainDescription();
    // With the scale this small, the middle of each side of the square looks past the globe and
    // gives no latitude or longitude to measure from, so the bounds fall back to the whole range.
    d.zoomTable[0] = 3 * 65536; // a small disc well inside the square
    auto g = MakeGlobe(d);
    GlobeBounds b;
    GetGlobeVisibleBounds(g.get(), b);
    EXPECT_EQ(b.latMin, -0x40000000);
    EXPECT_EQ(b.latMax, 0x40000000);
    EXPECT_EQ(b.longMin, INT32_MIN);
    EXPECT_EQ(b.longMax, INT32_MAX);
}

TEST(GlobeEdgeBand, DefaultMarginsAndInset) {
    auto g = MakeGlobe(MainDescription());
    EXPECT_EQ(IsPointInGlobeEdgeBand(g.get(), 43, 200), 0); // outside
    EXPECT_EQ(IsPointInGlobeEdgeBand(g.get(), 44, 200), 1);
    EXPECT_EQ(IsPointInGlobeEdgeBand(g.get(), 59, 200), 1);
    EXPECT_EQ(IsPointInGlobeEdgeBand(g.get(), 60, 200), 0); // further in
    // The band is 16 deep from the left edge at 44, so it holds 44 to 59. The bottom edge at 420
    // is itself outside, which makes 419 the last row within.
    EXPECT_EQ(IsPointInGlobeEdgeBand(g.get(), 200, 419), 1);
    SetGlobeEdgeMargins(4, 4, 4, 4);
    EXPECT_EQ(IsPointInGlobeEdgeBand(g.get(), 59, 200), 0);
    // Margins belong to no single globe, so the 16 has to be restored before later checks and
    // tests use it.
    SetGlobeEdgeMargins(16, 16, 16, 16);
    // The setter returns the value it replaces, so this pair checks the default of 8 and also puts
    // it back.
    EXPECT_EQ(SetGlobeCornerInset(16), 8);
    EXPECT_EQ(SetGlobeCornerInset(8), 16);
    EXPECT_EQ(PointInInnerGlobeRect(60, 124, g->globeRect), 1);
    EXPECT_EQ(PointInInnerGlobeRect(59, 124, g->globeRect), 0);
}

TEST(GlobeOutline, ClosedAndHiddenPointsAt8000) {
    auto g = MakeGlobe(MainDescription());
    VisibleQuad q{};
    q.p0 = {DegreesToAngle(10), DegreesToAngle(-10)};
    q.p1 = {DegreesToAngle(10), DegreesToAngle(10)};
    q.p2 = {DegreesToAngle(-10), DegreesToAngle(10)};
    q.p3 = {DegreesToAngle(-10), DegreesToAngle(179)}; // far side
    // Four corners need five points, because the last repeats the first to close the line.
    POINT pts[5];
    GlobeOutlinePoints(g.get(), q, pts);
    EXPECT_EQ(pts[4].x, pts[0].x);
    EXPECT_EQ(pts[4].y, pts[0].y);
    EXPECT_LT(pts[0].x, pts[1].x);
    // The view is centred on 0,0, so 179 E is hidden behind the globe and gets the marker position
    // in place of a projected one.
    EXPECT_EQ(pts[3].x, 8000);
    EXPECT_EQ(pts[3].y, 8000);
}

} // namespace
