// Parallels and meridians drawn into the globe frame as chains of great-circle paths
// through the main globe's projection: the map-pin dialog's cross-hair and the globe's
// grid lines.
#pragma once

#include "globe/geometry/GreatCircle.h"
#include "globe/geometry/GlobeRecord.h"

#include <cstdint>
#include <vector>

struct AviFrameCursor;

// Draws the path's visible points joined by lines of the colour and width; a hidden
// point breaks the line. Frame coordinates are window pixels less the globe's frame
// origin, halved while the pixel-doubled view runs.
void DrawPathOnFrame(AviFrameCursor* frame, const PointLine* line, int colour, int width);
// The same through any globe record, with frame coordinates shifted right by `shift`.
void DrawPathThroughGlobe(AviFrameCursor* frame, GlobeRecord* globe, const PointLine* line, int colour, int width,
                          int shift);
int DrawLatitudeLine(AviFrameCursor* frame, BinaryAngle lat, int colour, int width);
int DrawLongitudeLine(AviFrameCursor* frame, BinaryAngle lon, int colour, int width);

// A line's frame pixels as the drawing above visits them, so that a view's lines can be
// kept and drawn again without projecting them anew: each step either lifts the pen to
// the point or draws from the pen to it.
struct FramePathStep {
    std::int32_t x;
    std::int32_t y;
    bool draw;
};
using FramePath = std::vector<FramePathStep>;
// The steps of DrawLatitudeLine and DrawLongitudeLine through the main globe, appended.
void TraceLatitudeLine(BinaryAngle lat, FramePath& path);
void TraceLongitudeLine(BinaryAngle lon, FramePath& path);
// Draws traced steps: the same pixels as the line they were traced from.
void DrawFramePath(AviFrameCursor* frame, const FramePath& path, int colour, int width);
