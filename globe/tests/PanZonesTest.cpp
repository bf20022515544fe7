/*
 * Checks how a pointer position becomes a pan zone, and the zone a cursor. SetGlobePanZones stores
 * limits that the later calls use without being passed them, so each test sets them first.
 * GlobeCursorState carries the cursors, the view and press flags and the last zone from call to
 * call.
 */
#include "globe/PanZones.h"

#include "TestDescriptions.h"

#include <gtest/gtest.h>

namespace {

TEST(PanZones, ZonesOfTheDefaultBounds) {
    SetGlobePanZones(148, 252, 212, 316);
    struct Case {
        int x, y;
        PanZone zone;
    };
    // The limits are not treated alike: x = 148 is still centre but x = 252 is already east. In
    // the middle column y = 316 is still centre, while in the side columns it already counts as
    // south.
    const Case cases[] = {
        {147, 250, kPanWest},      {147, 200, kPanNorthWest}, {148, 250, kPanNone},      {200, 316, kPanNone},
        {200, 212, kPanNone},      {200, 317, kPanSouth},     {200, 211, kPanNorth},     {252, 100, kPanNorthEast},
        {252, 316, kPanSouthEast}, {252, 315, kPanEast},      {100, 316, kPanSouthWest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlobePanZoneAt(c.x, c.y), c.zone) << c.x << "," << c.y;
    }
}

TEST(PanZones, CursorsByZoneAndView) {
    SetGlobePanZones(148, 252, 212, 316);
    GlobeCursorState state;
    state.defaultCursor = HandleFromIndex<HCURSOR>(1);
    for (int z = 1; z <= 8; ++z) {
        state.panCursors[z] = HandleFromIndex<HCURSOR>(10 + z);
        state.cityPanCursors[z] = HandleFromIndex<HCURSOR>(20 + z);
    }
    // A handle unlike those in the state, so that getting it back shows the cursor was left alone.
    const HCURSOR current = HandleFromIndex<HCURSOR>(99);
    EXPECT_EQ(GetGlobePanCursor(state, current, 147, 250), state.panCursors[kPanWest]);
    EXPECT_EQ(state.zone, kPanWest);
    EXPECT_EQ(GetGlobePanCursor(state, current, 200, 250), current); // the centre keeps both
    EXPECT_EQ(state.zone, kPanWest);
    state.cityView = true;
    EXPECT_EQ(GetGlobePanCursor(state, current, 200, 400), state.cityPanCursors[kPanSouth]);
}

TEST(PanZones, GlobeModeCursor) {
    SetGlobePanZones(148, 252, 212, 316);
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 1);
    GlobeCursorState state;
    state.defaultCursor = HandleFromIndex<HCURSOR>(1);
    state.panCursors[kPanNorthWest] = HandleFromIndex<HCURSOR>(18);
    const HCURSOR current = HandleFromIndex<HCURSOR>(99);
    EXPECT_EQ(IsInnerGlobePoint(g.get(), 200, 264), 1);
    EXPECT_EQ(GetGlobeModeCursor(state, g.get(), current, 200, 264), state.defaultCursor);
    EXPECT_EQ(state.lastPoint.x, 200);
    // The corner of the square is off the sphere: the pan arrow.
    EXPECT_EQ(GetGlobeModeCursor(state, g.get(), current, 46, 110), state.panCursors[kPanNorthWest]);
    // Outside the square only while pressed.
    EXPECT_EQ(GetGlobeModeCursor(state, g.get(), current, 10, 10), state.defaultCursor);
    state.globePressed = true;
    // With the press flag set the same point falls to the zones: 10 < 148 and 10 < 212 give
    // north-west.
    EXPECT_EQ(GetGlobeModeCursor(state, g.get(), current, 10, 10), state.panCursors[kPanNorthWest]);
}

} // namespace
