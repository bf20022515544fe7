// The pan zones: a 3 x 3 split of the globe square whose eight outer zones pick the
// arrow cursor that shows which way the globe turns while the button is held.
#pragma once

#include "globe/geometry/GlobeRecord.h"
#include "platform/types.h"

enum PanZone {
    kPanNone = 0,
    kPanNorth,
    kPanNorthEast,
    kPanEast,
    kPanSouthEast,
    kPanSouth,
    kPanSouthWest,
    kPanWest,
    kPanNorthWest
};

// Bounds of the middle band in window coordinates (148, 252 and, at start-up, y
// 212, 316 for the globe at (44, 108)).
void SetGlobePanZones(int x1, int x2, int y1, int y2);
// The zone of a window point; kPanNone for the centre.
PanZone GlobePanZoneAt(int x, int y);

// What the main window holds for the cursor choice.
struct GlobeCursorState {
    HCURSOR defaultCursor = nullptr;
    HCURSOR cityMapCursor = nullptr;
    HCURSOR panCursors[9] = {};     // zones 1..8
    HCURSOR cityPanCursors[9] = {}; // zones 1..8, for the 3-D city
    // Set by the main window while the 3-D city shows: the pan cursors come from the city set.
    bool cityView = false;
    PanZone zone = kPanNone;
    POINT lastPoint{};
    bool globePressed = false;
    bool secondPress = false;
    HCURSOR currentCursor = nullptr;
};

HCURSOR GetGlobePanCursor(GlobeCursorState& state, HCURSOR current, int x, int y);
// In the globe modes: the pan cursor off the globe's inner area, else the default.
HCURSOR GetGlobeModeCursor(GlobeCursorState& state, GlobeRecord* globe, HCURSOR current, int x, int y);
HCURSOR GetCityModeCursor(const GlobeCursorState& state, const GlobeRecord* globe, int x, int y);
HCURSOR GetDefaultModeCursor(const GlobeCursorState& state);

// Inside the globe square, on the sphere and outside the edge band.
int IsInnerGlobePoint(GlobeRecord* globe, int x, int y);
