/*
 * Turns great-circle paths into frame pixels and draws them, in two separate stages. Tracing
 * projects each point through a globe record and appends move or draw steps to a FramePath;
 * DrawFramePath replays those steps without needing the globe. The latitude and longitude tracers
 * go through gCurrentGlobe, so a kept path matches only the view it was traced in.
 */
#include "globe/PinLines.h"

#include "globe/geometry/MainWindowServices.h"
#include "imaging/AviFrames.h"

#include <memory>

namespace {

struct LineFree {
    void operator()(PointLine* line) const { FreePointLine(line); }
};

int FrameShift() { return theMainWindow && theMainWindow->pixelDoubleViewRunning ? 1 : 0; }

// The visible points of the path as frame steps: a hidden point lifts the pen.
void TracePath(GlobeRecord* globe, const PointLine* line, int shift, FramePath& path) {
    if (!line || !globe)
        return;
    const POINT origin = GlobeFrameOrigin();
    bool penDown = false;
    for (int i = 0; i < PointLineCount(line); ++i) {
        const LatLongPoint p = PointLinePoint(line, i);
        const POINT w = GlobeLatLongToPixel(globe, p.latitude, p.longitude);
        // The next visible point must start a new piece, or a line would be drawn across the
        // hidden part.
        if (w.x == kHiddenPixel) {
            penDown = false;
            continue;
        }
        // With a shift of 1, a pixel 200 to the right of the origin lands at frame x 100.
        path.push_back({(w.x - origin.x) >> shift, (w.y - origin.y) >> shift, penDown});
        penDown = true;
    }
}

void TraceArc(BinaryAngle lat1, BinaryAngle lon1, BinaryAngle lat2, BinaryAngle lon2, FramePath& path) {
    PointLine* raw = nullptr;
    BuildGreatCirclePath(lat1, lon1, lat2, lon2, &raw);
    // Takes ownership of the built path so that it is freed on return; if none was built,
    // TracePath gets null and appends nothing.
    std::unique_ptr<PointLine, LineFree> line(raw);
    TracePath(gCurrentGlobe, line.get(), FrameShift(), path);
}

} // namespace

void DrawFramePath(AviFrameCursor* frame, const FramePath& path, int colour, int width) {
    if (!frame)
        return;
    // The starting pen position is never drawn from in a traced path, since its first step is a
    // move.
    POINT pen{0, 0};
    for (const FramePathStep& step : path) {
        if (step.draw)
            DrawThickLine(frame, pen, step.x, step.y, colour, width);
        else
            MoveToPoint(frame, pen, step.x, step.y);
        pen = {step.x, step.y};
    }
}

void DrawPathThroughGlobe(AviFrameCursor* frame, GlobeRecord* globe, const PointLine* line, int colour, int width,
                          int shift) {
    if (!frame || !line || !globe)
        return;
    FramePath path;
    TracePath(globe, line, shift, path);
    DrawFramePath(frame, path, colour, width);
}

void DrawPathOnFrame(AviFrameCursor* frame, const PointLine* line, int colour, int width) {
    DrawPathThroughGlobe(frame, gCurrentGlobe, line, colour, width, FrameShift());
}

void TraceLatitudeLine(BinaryAngle lat, FramePath& path) {
    const int level = gCurrentGlobe ? gCurrentGlobe->zoomLevel : 0;
    // Levels 0 to 2 give 30 segments of 12 degrees, and levels 3 to 5 give 60 of 6. Short arcs are
    // needed because a great circle between two distant points of one parallel bows away from it.
    const int segments = (level / 3) * 30 + 30;
    const int step = 360 / segments;
    for (int i = 0; i < segments; ++i) {
        const BinaryAngle from = DegreesToAngle(-179.0 + i * step);
        const BinaryAngle to = DegreesToAngle(-179.0 + (i + 1) * step);
        TraceArc(lat, from, lat, to, path);
    }
}

void TraceLongitudeLine(BinaryAngle lon, FramePath& path) {
    // Two arcs meet at the equator, as the poles lie opposite each other and one arc between them
    // would not fix the meridian. Longitude 0 at the poles is arbitrary.
    TraceArc(kQuarterTurn, 0, 0, lon, path);
    TraceArc(0, lon, -kQuarterTurn, 0, path);
}

int DrawLatitudeLine(AviFrameCursor* frame, BinaryAngle lat, int colour, int width) {
    FramePath path;
    TraceLatitudeLine(lat, path);
    DrawFramePath(frame, path, colour, width);
    return 1;
}

int DrawLongitudeLine(AviFrameCursor* frame, BinaryAngle lon, int colour, int width) {
    FramePath path;
    TraceLongitudeLine(lon, path);
    DrawFramePath(frame, path, colour, width);
    return 1;
}
