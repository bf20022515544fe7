/*
 * Sorts window points into pan zones by one shared set of bounds and picks the matching cursor.
 * GetGlobeModeCursor records the pointer, tries the inner globe first, and hands the rest to
 * GetGlobePanCursor, which stores the zone in the caller's state. The zone and last point
 * therefore stay in step with the cursor choice.
 */
#include "globe/PanZones.h"

#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/WindowGeometry.h"

namespace {

struct PanBounds {
    int x1 = 148;
    int x2 = 252;
    int y1 = 212;
    int y2 = 316;
};
PanBounds gBounds;

} // namespace

void SetGlobePanZones(int x1, int x2, int y1, int y2) { gBounds = {x1, x2, y1, y2}; }

PanZone GlobePanZoneAt(int x, int y) {
    const PanBounds& b = gBounds;
    // The side columns leave out y2, unlike the middle one: with the starting bounds (100, 316) is
    // south-west, while (200, 316) is still the centre.
    if (x < b.x1) {
        return y < b.y1 ? kPanNorthWest : (y < b.y2 ? kPanWest : kPanSouthWest);
    }
    if (x < b.x2) {
        // The middle column's centre includes both of its bounds.
        return y < b.y1 ? kPanNorth : (y > b.y2 ? kPanSouth : kPanNone);
    }
    return y < b.y1 ? kPanNorthEast : (y < b.y2 ? kPanEast : kPanSouthEast);
}

HCURSOR GetGlobePanCursor(GlobeCursorState& state, HCURSOR current, int x, int y) {
    const PanZone zone = GlobePanZoneAt(x, y);
    // The centre keeps both the cursor and the zone stored before.
    if (zone == kPanNone) {
        return current;
    }
    state.zone = zone;
    if (current == state.panCursors[zone] && current == state.cityPanCursors[zone]) {
        return current;
    }
    return state.cityView ? state.cityPanCursors[zone] : state.panCursors[zone];
}

HCURSOR GetGlobeModeCursor(GlobeCursorState& state, GlobeRecord* globe, HCURSOR current, int x, int y) {
    state.lastPoint = {x, y};
    if (IsInnerGlobePoint(globe, x, y)) {
        state.zone = kPanNone;
        return state.defaultCursor;
    }
    // While the button is held, a point outside the square still pans, because the outer zones
    // have no outer limit.
    if (state.globePressed || PointInRectangle(globe->globeRect, x, y)) {
        return GetGlobePanCursor(state, current, x, y);
    }
    state.zone = kPanNone;
    return state.defaultCursor;
}

HCURSOR GetCityModeCursor(const GlobeCursorState& state, const GlobeRecord* globe, int x, int y) {
    return PointInRectangle(globe->globeRect, x, y) ? state.cityMapCursor : state.defaultCursor;
}

HCURSOR GetDefaultModeCursor(const GlobeCursorState& state) { return state.defaultCursor; }

int IsInnerGlobePoint(GlobeRecord* globe, int x, int y) {
    return PointInRectangle(globe->globeRect, x, y) && IsPixelOnGlobe(globe, x, y) == 0 &&
                   IsPointInGlobeEdgeBand(globe, x, y) == 0
               ? 1
               : 0;
}
