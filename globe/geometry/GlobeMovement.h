// Turning and zooming a globe record, the locator globe that follows it, and the
// visible-area queries. Every operation changes only the records it is given and keeps
// the position asked for on screen by zooming out while it would fall outside.
#pragma once

#include "globe/geometry/GlobeRecord.h"

#include <cstdint>

struct GlobeBounds {
    BinaryAngle latMin;
    BinaryAngle latMax;
    BinaryAngle longMin;
    BinaryAngle longMax;
};

// Movement.
void RecentreGlobe(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
void MoveGlobeToLatLong(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
// One cell toward the third of the globe square that the window point lies in.
void MoveGlobeTowardPoint(GlobeRecord* globe, std::int32_t x, std::int32_t y);
void MoveGlobeByCells(GlobeRecord* globe, std::int32_t dcol, std::int32_t drow);
void GetGlobeEdgeDirection(const GlobeRecord* globe, std::int32_t x, std::int32_t y, std::int16_t& dx,
                           std::int16_t& dy);
int PointInInnerGlobeRect(std::int32_t x, std::int32_t y, RECT rect);

// Zoom.
void ZoomGlobeOneStep(GlobeRecord* globe, int zoomIn);
// Steps level by level to the level, clamped to the description's levels.
void SetGlobeZoomLevel(GlobeRecord* globe, std::int32_t level);
void ZoomGlobeOutOneLevel(GlobeRecord* globe);
int IsGlobeZoomEnabled(const GlobeRecord* globe);

// The locator globe.
void SyncSlaveGlobes(GlobeRecord* globe);
void SetSlaveVisibleArea(GlobeRecord* slave, const VisibleQuad& quad);
// The locator shows one whole-world level per globe style: it moves to the first of its
// rectangles at `level` (a level it lacks leaves it as it is).
void SetSlaveGlobeZoom(GlobeRecord* master, GlobeRecord* slave, std::int32_t level);
// The closed outline p0-p1-p2-p3-p0 of a quad through the globe's camera; hidden
// points take part as (8000, 8000).
void GlobeOutlinePoints(GlobeRecord* globe, const VisibleQuad& quad, POINT out[5]);

// Visible area.
void GetGlobeVisibleQuad(GlobeRecord* globe, VisibleQuad& quad);
void GetGlobeVisibleEdgeMidpoints(GlobeRecord* globe, VisibleQuad& quad);
void GetGlobeVisibleBounds(GlobeRecord* globe, GlobeBounds& bounds);
int IsQuadEmpty(const VisibleQuad& quad);
// Pixels by which corners and midpoints move inward when they miss the sphere (8).
int SetGlobeCornerInset(int inset);
void SetGlobeEdgeMargins(int top, int bottom, int left, int right);
int IsPointInGlobeEdgeBand(const GlobeRecord* globe, std::int32_t x, std::int32_t y);
