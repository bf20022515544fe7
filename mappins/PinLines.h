// Parallels and meridians drawn into the globe frame as chains of great-circle paths
// through the main globe's projection: the map-pin dialog's cross-hair and the globe's
// grid lines.
#pragma once

#include "globe/distance/GreatCircle.h"
#include "globe/geometry/GlobeRecord.h"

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
