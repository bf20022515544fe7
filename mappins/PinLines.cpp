/*
 * Draws paths and grid lines into a globe frame. Parallels and meridians are cut into great-circle
 * arcs, and each arc becomes a list of points that is projected through a globe record and joined
 * by thick lines. The arcs use the current globe, while DrawPathThroughGlobe takes any.
 */
#include "mappins/PinLines.h"

#include "globe/MainWindowServices.h"
#include "imaging/AviFrames.h"

#include <memory>

namespace {

struct LineFree {
    void operator()(PointLine* line) const { FreePointLine(line); }
};

void DrawArc(AviFrameCursor* frame, BinaryAngle lat1, BinaryAngle lon1, BinaryAngle lat2, BinaryAngle lon2, int colour,
             int width) {
    PointLine* raw = nullptr;
    BuildGreatCirclePath(lat1, lon1, lat2, lon2, &raw);
    // Owns the path from here on, so it is freed after drawing; a null path is skipped by the
    // drawing code.
    std::unique_ptr<PointLine, LineFree> line(raw);
    DrawPathOnFrame(frame, line.get(), colour, width);
}

} // namespace

void DrawPathThroughGlobe(AviFrameCursor* frame, GlobeRecord* globe, const PointLine* line, int colour, int width,
                          int shift) {
    if (!frame || !line || !globe)
        return;
    const POINT origin = GlobeFrameOrigin();
    POINT pen{0, 0};
    bool penDown = false;
    for (int i = 0; i < PointLineCount(line); ++i) {
        const LatLongPoint p = PointLinePoint(line, i);
        const POINT w = GlobeLatLongToPixel(globe, p.latitude, p.longitude);
        // Hidden points are marked in x alone. Lifting the pen keeps the next visible point from
        // being joined across the gap.
        if (w.x == kHiddenPixel) {
            penDown = false;
            continue;
        }
        const int x = (w.x - origin.x) >> shift;
        const int y = (w.y - origin.y) >> shift;
        if (penDown)
            DrawThickLine(frame, pen, x, y, colour, width);
        else
            MoveToPoint(frame, pen, x, y);
        pen = {x, y};
        penDown = true;
    }
}

void DrawPathOnFrame(AviFrameCursor* frame, const PointLine* line, int colour, int width) {
    const int shift = theMainWindow && theMainWindow->pixelDoubleViewRunning ? 1 : 0;
    DrawPathThroughGlobe(frame, gCurrentGlobe, line, colour, width, shift);
}

int DrawLatitudeLine(AviFrameCursor* frame, BinaryAngle lat, int colour, int width) {
    const int level = gCurrentGlobe ? gCurrentGlobe->zoomLevel : 0;
    // A great circle between two points of one parallel bows towards the pole, so the arcs are
    // kept short: levels 0 to 2 give 30 arcs of 12 degrees, levels 3 to 5 give 60 of 6.
    const int segments = (level / 3) * 30 + 30;
    const int step = 360 / segments;
    for (int i = 0; i < segments; ++i) {
        const BinaryAngle from = DegreesToAngle(-179.0 + i * step);
        const BinaryAngle to = DegreesToAngle(-179.0 + (i + 1) * step);
        DrawArc(frame, lat, from, lat, to, colour, width);
    }
    return 1;
}

int DrawLongitudeLine(AviFrameCursor* frame, BinaryAngle lon, int colour, int width) {
    // Pole to pole has no single great circle, so the meridian is drawn in two quarters that meet
    // at the equator. The longitude given at a pole does not matter.
    DrawArc(frame, kQuarterTurn, 0, 0, lon, colour, width);
    DrawArc(frame, 0, lon, -kQuarterTurn, 0, colour, width);
    return 1;
}
