/*
 * Moves and zooms a globe over its grid of cells, keeps the wanted position in view, and works out
 * which part of the Earth the window shows. Settling picks a cell through SetGlobeLatLong, zooms
 * out while the position falls outside globeRect, and then lets the slave follow: it receives the
 * master's visible quad and settles on its centre, which repeats the process for its own slave.
 * The quad comes from turning window pixels into positions, with inset pixels tried when the outer
 * ones miss the Earth.
 */
#include "globe/geometry/GlobeMovement.h"

#include "globe/geometry/GeometryReport.h"
#include "globe/geometry/WindowGeometry.h"

#include <algorithm>

namespace {

struct EdgeMargins {
    int top = 16;
    int bottom = 16;
    int left = 16;
    int right = 16;
};

int gCornerInset = 8;
EdgeMargins gEdgeMargins;

bool ProjectsInside(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    POINT p = GlobeLatLongToPixel(globe, lat, lon);
    return PointInRectangle(globe->globeRect, p.x, p.y);
}

using ZoomOutStep = void (*)(GlobeRecord*);

// Zooms out while the position would fall outside the globe square, at most as many
// steps as the record had levels when it started.
void ZoomOutUntilVisible(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon, ZoomOutStep zoomOut) {
    // The count ends the loop even if zoomOut is refused and the level stays the same. From level
    // 2 at most two steps are taken, so the position may still be outside on return.
    std::int32_t stepsLeft = globe->zoomLevel;
    while (!ProjectsInside(globe, lat, lon)) {
        if (stepsLeft-- <= 0 || globe->zoomLevel == 0) {
            break;
        }
        zoomOut(globe);
    }
}

void ZoomOutByOneStep(GlobeRecord* globe) { ZoomGlobeOneStep(globe, 0); }

void SlaveFollows(GlobeRecord* master);

// Settles at a position: the nearest cell at the current level, zooming out until the
// position shows, then the locator follows.
void Settle(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    SetGlobeLatLong(globe, lat, lon);
    ZoomOutUntilVisible(globe, lat, lon, ZoomGlobeOutOneLevel);
    SlaveFollows(globe);
}

void SlaveFollows(GlobeRecord* master) {
    GlobeRecord* slave = master->slave.get();
    if (!slave) {
        return;
    }
    // Starts zeroed because a pixel that misses the Earth leaves its point untouched; the centre
    // would then be latitude and longitude 0.
    VisibleQuad q{};
    GetGlobeVisibleQuad(master, q);
    slave->masterArea = q;
    slave->outlineValid = IsQuadEmpty(q) ? 0 : 1;
    Settle(slave, q.centre.lat, q.centre.lon);
}

// Changes only level and rectangle; the callers choose the cell afterwards with SetGlobeLatLong.
// The record is unchanged when this returns false.
bool StepLevel(GlobeRecord* globe, bool in) {
    if (!globe->description || globe->rectIndex < 0 || globe->rectIndex >= globe->description->rectCount()) {
        return false;
    }
    if (in ? !globe->canZoomIn : !globe->canZoomOut) {
        return false;
    }
    // A link to a rectangle the description does not have is reported and not followed.
    const std::int32_t link = in ? globe->currentRect().zoomIn : globe->currentRect().zoomOut;
    if (link < 0 || link >= globe->description->rectCount()) {
        ReportGeometryProblem(GeometryProblem::MissingRectangle);
        return false;
    }
    globe->zoomLevel += in ? 1 : -1;
    SetGlobeRect(globe, link);
    return true;
}

// With a third of 100, offsets below 100 give -1, 100 to 200 give 0 and 201 upward gives 1.
std::int16_t ThirdDirection(std::int32_t offset, std::int32_t third) {
    if (offset < third) {
        return -1;
    }
    return offset > 2 * third ? 1 : 0;
}

// Fills four points of a quad from window pixels; a pixel off the sphere leaves its
// point as it was. True when all four hit.
bool FillQuadPoints(GlobeRecord* globe, VisibleQuad& quad, const POINT (&pixels)[4]) {
    LatLong* points[4] = {&quad.p0, &quad.p1, &quad.p2, &quad.p3};
    bool all = true;
    for (int k = 0; k < 4; ++k) {
        // The call stands left of && so that it runs for all four points even after a miss.
        all = PixelToLatLong(globe, pixels[k].x, pixels[k].y, &points[k]->lat, &points[k]->lon) == 0 && all;
    }
    return all;
}

void FillQuad(GlobeRecord* globe, VisibleQuad& quad, const POINT (&first)[4], const POINT (&inset)[4]) {
    const RECT& r = globe->globeRect;
    POINT mid = MidPoint(r.left, r.top, r.right, r.bottom);
    PixelToLatLong(globe, mid.x, mid.y, &quad.centre.lat, &quad.centre.lon);
    if (FillQuadPoints(globe, quad, first)) {
        return;
    }
    // If the inset points miss as well, zeros in p0 and p1 mark the quad as empty for IsQuadEmpty;
    // p2, p3 and the centre may still hold positions.
    if (!FillQuadPoints(globe, quad, inset)) {
        quad.p0 = {0, 0};
        quad.p1 = {0, 0};
    }
}

// True when candidate lies east of reference by the wrapping difference.
bool IsEastOf(BinaryAngle candidate, BinaryAngle reference) { return AngleSub(candidate, reference) > 0; }

} // namespace

void RecentreGlobe(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    if (globe) {
        Settle(globe, lat, lon);
    }
}

void MoveGlobeToLatLong(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) { RecentreGlobe(globe, lat, lon); }

// Steps by whole cells from the snapped position, then settles there. Rows count from the north,
// so a positive drow lowers the latitude, while a positive dcol moves east.
void MoveGlobeByCells(GlobeRecord* globe, std::int32_t dcol, std::int32_t drow) {
    if (!globe || !globe->description) {
        return;
    }
    globe->col += dcol;
    globe->row += drow;
    // The latitude is kept in range before it is clamped, so a step past a pole stops
    // at the pole instead of wrapping to the other one.
    const std::int64_t lat =
        static_cast<std::int64_t>(globe->snappedLat) - static_cast<std::int64_t>(drow) * globe->latStep;
    globe->snappedLat = static_cast<BinaryAngle>(std::clamp<std::int64_t>(lat, -kQuarterTurn, kQuarterTurn));
    globe->snappedLong = AngleAdd(globe->snappedLong, static_cast<std::int64_t>(dcol) * globe->longStep);

    const BinaryAngle targetLat = globe->snappedLat, targetLong = globe->snappedLong;
    SetGlobeLatLong(globe, targetLat, targetLong);
    ZoomOutUntilVisible(globe, targetLat, targetLong, ZoomOutByOneStep);
    SlaveFollows(globe);

    // Back onto the grid along the axis that did not move.
    BinaryAngle cellLat = 0, cellLong = 0;
    GetGlobeCellLatLong(globe, globe->col, globe->row, cellLat, cellLong);
    // After a pure column step only the latitude returns to the cell's value and the longitude is
    // left alone; a diagonal step takes both from the cell.
    if (drow != 0) {
        globe->snappedLong = globe->centreLong = cellLong;
    }
    if (dcol != 0) {
        globe->snappedLat = globe->centreLat = cellLat;
    }
    SlaveFollows(globe);
}

// A point in the top left third gives (-1, -1), one cell west and one north; the middle gives (0,
// 0), which still settles the globe again.
void MoveGlobeTowardPoint(GlobeRecord* globe, std::int32_t x, std::int32_t y) {
    if (!globe) {
        return;
    }
    std::int16_t dx = 0, dy = 0;
    GetGlobeEdgeDirection(globe, x, y, dx, dy);
    MoveGlobeByCells(globe, dx, dy);
}

void GetGlobeEdgeDirection(const GlobeRecord* globe, std::int32_t x, std::int32_t y, std::int16_t& dx,
                           std::int16_t& dy) {
    const std::int32_t third = RectWidth(globe->globeRect) / 3; // the width's third serves both axes
    dx = ThirdDirection(x - globe->globeRect.left, third);
    dy = ThirdDirection(y - globe->globeRect.top, third);
}

int PointInInnerGlobeRect(std::int32_t x, std::int32_t y, RECT rect) {
    RECT inner;
    InsetRectBy(inner, rect, 16);
    return PointInRectangle(inner, x, y) ? 1 : 0;
}

void ZoomGlobeOneStep(GlobeRecord* globe, int zoomIn) {
    if (!globe || !StepLevel(globe, zoomIn != 0)) {
        return;
    }
    // The nearest cell among every rectangle of the new level, not just the linked one.
    SetGlobeLatLong(globe, globe->centreLat, globe->centreLong);
    // ZoomOutByOneStep calls back into this function from one level lower each time, so the
    // recursion ends at level 0 or at a refused step.
    ZoomOutUntilVisible(globe, globe->centreLat, globe->centreLong, ZoomOutByOneStep);
    SlaveFollows(globe);
}

// Leaves visibility and the slave to the caller; Settle relies on that to zoom out several levels
// and update the slave once.
void ZoomGlobeOutOneLevel(GlobeRecord* globe) {
    if (globe && StepLevel(globe, false)) {
        SetGlobeLatLong(globe, globe->centreLat, globe->centreLong);
    }
}

// Walks one level at a time so that the position is checked at each. Zooming in falls back when
// the position leaves the view, so the globe can end on a lower level than asked.
void SetGlobeZoomLevel(GlobeRecord* globe, std::int32_t level) {
    if (!globe || !globe->description) {
        return;
    }
    const std::int32_t top = globe->description->zoomLevelCount - 1;
    const std::int32_t target = std::clamp(level, 0, top);
    std::int32_t steps = target > globe->zoomLevel ? target - globe->zoomLevel : globe->zoomLevel - target;
    if (!globe->zoomEnabled || steps == 0) {
        return;
    }
    globe->hoverId = 0;
    // The number of passes is fixed beforehand, so a refused step cannot keep the loop running.
    while (steps-- > 0) {
        if (globe->zoomLevel < target && globe->canZoomIn) {
            StepLevel(globe, true);
            SetGlobeLatLong(globe, globe->centreLat, globe->centreLong);
            ZoomOutUntilVisible(globe, globe->centreLat, globe->centreLong, ZoomOutByOneStep);
            SyncSlaveGlobes(globe);
        } else if (globe->zoomLevel >= target && globe->canZoomOut) {
            StepLevel(globe, false);
            RecentreGlobe(globe, globe->centreLat, globe->centreLong);
        }
    }
    SlaveFollows(globe);
}

int IsGlobeZoomEnabled(const GlobeRecord* globe) { return globe && globe->zoomEnabled ? 1 : 0; }

void SyncSlaveGlobes(GlobeRecord* globe) {
    if (globe) {
        SlaveFollows(globe); // each slave's settle makes its own slave follow
    }
}

void SetSlaveVisibleArea(GlobeRecord* slave, const VisibleQuad& quad) {
    if (!slave) {
        return;
    }
    slave->masterArea = quad;
    slave->outlineValid = IsQuadEmpty(quad) ? 0 : 1;
    Settle(slave, quad.centre.lat, quad.centre.lon);
}

// Takes the first rectangle of the level; if there is none the slave keeps its own. The master's
// slave follows afterwards and may zoom out again to keep the centre in view.
void SetSlaveGlobeZoom(GlobeRecord* master, GlobeRecord* slave, std::int32_t level) {
    if (!slave || !slave->description) {
        return;
    }
    const auto& rects = slave->description->rects;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].zoomLevel == level) {
            slave->zoomLevel = level;
            SetGlobeRect(slave, static_cast<std::int32_t>(i));
            slave->cameraDirty = 1;
            break;
        }
    }
    if (master) {
        SlaveFollows(master);
    }
}

void GlobeOutlinePoints(GlobeRecord* globe, const VisibleQuad& quad, POINT out[5]) {
    const LatLong* corners[4] = {&quad.p0, &quad.p1, &quad.p2, &quad.p3};
    for (int k = 0; k < 4; ++k) {
        out[k] = GlobeLatLongToPixel(globe, corners[k]->lat, corners[k]->lon);
    }
    out[4] = out[0];
}

void GetGlobeVisibleQuad(GlobeRecord* globe, VisibleQuad& quad) {
    const RECT& r = globe->globeRect;
    const LONG i = gCornerInset;
    // Clockwise from the top left, the order that GetGlobeVisibleBounds relies on.
    const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    const POINT inset[4] = {
        {r.left + i, r.top + i}, {r.right - i, r.top + i}, {r.right - i, r.bottom - i}, {r.left + i, r.bottom - i}};
    FillQuad(globe, quad, corners, inset);
}

void GetGlobeVisibleEdgeMidpoints(GlobeRecord* globe, VisibleQuad& quad) {
    const RECT& r = globe->globeRect;
    const LONG i = gCornerInset;
    const POINT mid = MidPoint(r.left, r.top, r.right, r.bottom);
    const POINT edges[4] = {{mid.x, r.top}, {r.right, mid.y}, {mid.x, r.bottom}, {r.left, mid.y}};
    const POINT inset[4] = {{mid.x, r.top + i}, {r.right - i, mid.y}, {mid.x, r.bottom - i}, {r.left + i, mid.y}};
    FillQuad(globe, quad, edges, inset);
}

void GetGlobeVisibleBounds(GlobeRecord* globe, GlobeBounds& b) {
    constexpr GlobeBounds kWholeRange{-kQuarterTurn, kQuarterTurn, INT32_MIN, INT32_MAX};
    VisibleQuad m{};
    // Edge middles are nearer the centre than corners, so they can hit the Earth when the corners
    // look past it. If even these miss, the whole range is returned.
    GetGlobeVisibleEdgeMidpoints(globe, m);
    if (IsQuadEmpty(m)) {
        b = kWholeRange;
        return;
    }
    b = {m.p2.lat, m.p0.lat, m.p3.lon, m.p1.lon};
    VisibleQuad c{};
    GetGlobeVisibleQuad(globe, c);
    if (!IsQuadEmpty(c)) {
        b.latMax = std::max({b.latMax, c.p0.lat, c.p1.lat});
        b.latMin = std::min({b.latMin, c.p2.lat, c.p3.lat});
        // Compared by wrapping difference, not by value: from 170 degrees east, 175 west is 15
        // degrees further east and wins. longMax can therefore be numerically below longMin.
        for (BinaryAngle candidate : {c.p1.lon, c.p2.lon}) {
            if (IsEastOf(candidate, b.longMax)) {
                b.longMax = candidate;
            }
        }
        for (BinaryAngle candidate : {c.p0.lon, c.p3.lon}) {
            if (IsEastOf(b.longMin, candidate)) {
                b.longMin = candidate;
            }
        }
    }
    // Around a visible pole every longitude is in view, though the edge points cannot show it; 0
    // serves as longitude because all meridians meet there. A perspective view shows less than
    // half the sphere, so both poles cannot appear together.
    if (ProjectsInside(globe, kQuarterTurn, 0)) {
        b.longMin = kWholeRange.longMin;
        b.longMax = kWholeRange.longMax;
        b.latMax = kQuarterTurn;
    } else if (ProjectsInside(globe, -kQuarterTurn, 0)) {
        b.longMin = kWholeRange.longMin;
        b.longMax = kWholeRange.longMax;
        b.latMin = -kQuarterTurn;
    }
}

// Matches the marker FillQuad writes; a quad that is still zeroed counts as empty too.
int IsQuadEmpty(const VisibleQuad& q) { return q.p0.lat == 0 && q.p0.lon == 0 && q.p1.lat == 0 && q.p1.lon == 0; }

int SetGlobeCornerInset(int inset) {
    int previous = gCornerInset;
    gCornerInset = inset;
    return previous;
}

void SetGlobeEdgeMargins(int top, int bottom, int left, int right) { gEdgeMargins = {top, bottom, left, right}; }

int IsPointInGlobeEdgeBand(const GlobeRecord* globe, std::int32_t x, std::int32_t y) {
    const RECT& r = globe->globeRect;
    if (!PointInRectangle(r, x, y)) {
        return 0;
    }
    // With margins of 16 and a globe from 0 to 300, (10, 150) is in the band and (150, 150) is
    // not.
    const RECT inner{r.left + gEdgeMargins.left, r.top + gEdgeMargins.top, r.right - gEdgeMargins.right,
                     r.bottom - gEdgeMargins.bottom};
    return PointInRectangle(inner, x, y) ? 0 : 1;
}
