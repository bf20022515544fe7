/*
 * Turns a requested latitude and longitude into the grid cell and movie frame that show it, and
 * projects between that cell's picture and window pixels. A position is clamped and stored, then
 * the rectangles at the record's zoom level are searched; the winner fixes the cell, its frame and
 * the steps between cells, and marks the camera dirty. Projection calls rebuild a dirty camera on
 * first use, so moving the globe costs no camera work by itself. The zoom level, frame step and
 * frames per cell must be set before a search, because it reads them.
 */
#include "globe/geometry/GlobeRecord.h"

#include "globe/geometry/GeometryReport.h"
#include "globe/geometry/WindowGeometry.h"

#include <cmath>

namespace {

constexpr double kFarthestDistance = 3.4028234663852886e38;
constexpr int kEdgeBand = 16; // pixels of the edge bands and of the inner rectangle

// Cells sit on both ends of the extent, so the gaps number one fewer than the cells: an extent of
// 900 over 10 cells gives 100. A single cell takes the whole extent, which avoids dividing by
// zero.
std::uint32_t StepOf(std::uint32_t extent, std::int32_t count) {
    return count > 1 ? extent / static_cast<std::uint32_t>(count - 1) : extent;
}

// Position of a cell in a rectangle; 32-bit wrapping arithmetic as the grid is laid out.
LatLong CellPosition(const GridRect& r, std::uint32_t latStep, std::uint32_t longStep, std::int32_t col,
                     std::int32_t row) {
    // Rows count down from the latitude origin while columns add to the longitude: origin 1000,
    // step 100 and row 2 give latitude 800. The products are formed in 64 bits and only then
    // wrapped.
    return {WrapAngle(static_cast<std::int64_t>(r.latOrigin) - static_cast<std::int64_t>(row) * latStep),
            WrapAngle(static_cast<std::int64_t>(r.longOrigin) + static_cast<std::int64_t>(col) * longStep)};
}

// Rows never wrap, so positions beyond either end stick to the end row. Adding 0.5 and truncating
// rounds correctly here because negatives have already returned: 2.5 gives row 3.
std::int32_t NearestRow(double rowF, std::int32_t rows) {
    if (rowF < 0.0) {
        return 0;
    }
    if (rowF > rows - 1) {
        return rows - 1;
    }
    return static_cast<std::int32_t>(rowF + 0.5);
}

// A rectangle without east and west neighbours spans the whole globe, so a position
// more than half a column beyond one end belongs to the column at the other end.
std::int32_t NearestColumn(double colF, const GridRect& r) {
    // With 36 columns and no neighbours, -0.4 stays in column 0 and -0.6 goes to 35; 35.4 stays in
    // 35 and 35.6 goes to 0. With a neighbour on the tested side the end column is kept.
    if (colF < 0.0) {
        return (r.east == kNoGridRect && colF < -0.5) ? r.cols - 1 : 0;
    }
    if (colF > r.cols - 1) {
        return (r.west == kNoGridRect && colF > r.cols - 0.5) ? 0 : r.cols - 1;
    }
    return static_cast<std::int32_t>(colF + 0.5);
}

bool HasRect(const GlobeRecord* globe, std::int32_t n) {
    return globe && globe->description && n >= 0 && n < globe->description->rectCount();
}

} // namespace

// The sub-frame counts from zero inside a cell's block, so 40 is the last of 41 frames. A mode not
// listed gets one frame per cell.
FramesPerCell FramesPerCellForMode(int mode) {
    switch (mode) {
    case 2101:
        return {182, 0};
    case 2102:
        return {41, 40};
    case 2701:
        return {26, 0};
    case 2702:
    case 2703:
    case 2704:
        return {12, 0};
    case 2705:
    case 2706:
        return {4, 0};
    case 2707:
        return {24, 0};
    default:
        return {1, 0};
    }
}

void InitGlobeRecordFromDescription(GlobeRecord& globe, std::unique_ptr<GlobeDescription> description, RECT rect,
                                    int mode, BinaryAngle lat, BinaryAngle lon, std::int32_t level) {
    globe.mode = mode;
    globe.description = std::move(description);
    globe.zeroStepReported.clear();
    globe.cameraDirty = 1;
    globe.slave.reset();
    globe.outlineValid = 0;
    globe.masterArea = {};
    globe.hoverId = 0;
    // Provisional values: loading a rectangle replaces the zoom flags, frame base, columns and
    // rows. The frame step is the exception and must be set before that, since the frame base is
    // multiplied by it.
    globe.canZoomIn = globe.canZoomOut = 1;
    globe.frameBase = 0;
    globe.frameStep = 1;
    globe.cols = 16;
    globe.rows = 9;
    globe.zoomEnabled = 1;
    globe.rectIndex = 0;
    globe.col = globe.row = 0;
    globe.frameIndex = 0;
    SetGlobeScreenRect(&globe, rect);
    // Without a description the count is 1, so any requested level becomes 0. With four levels, a
    // request for 7 becomes 3.
    const std::int32_t count = globe.description ? globe.description->zoomLevelCount : 1;
    // A negative level would match no rectangle and leave the record without a cell.
    globe.zoomLevel = level < 0 ? 0 : (level < count ? level : count - 1);
    FramesPerCell f = mode == kLocatorGlobeMode ? FramesPerCell{1, 0} : FramesPerCellForMode(mode);
    globe.framesPerCell = f.framesPerCell;
    globe.subFrame = f.subFrame;
    globe.cells = static_cast<std::int16_t>(globe.cols * globe.rows);
    if (globe.description) {
        // Loading rectangle 0 first leaves the record with a usable grid even if no rectangle
        // matches the zoom level. The search that follows needs the level and frame counts set
        // above.
        SetGlobeRect(&globe, 0);
        SetGlobeLatLong(&globe, lat, lon);
    }
}

// One third of the width serves both axes, the globe area being a square. For a 300-pixel square
// at the origin, the corners are 100 by 100 and the top band runs from x 100 to 200, 16 pixels
// deep.
void SetGlobeScreenRect(GlobeRecord* globe, RECT rect) {
    globe->globeRect = rect;
    const LONG third = RectWidth(rect) / 3;
    const LONG l = rect.left + third, rt = rect.right - third, t = rect.top + third, b = rect.bottom - third;
    globe->edgeTop = {l, rect.top, rt, rect.top + kEdgeBand};
    globe->edgeBottom = {l, rect.bottom - kEdgeBand, rt, rect.bottom};
    globe->edgeRight = {rect.right - kEdgeBand, t, rect.right, b};
    globe->edgeLeft = {rect.left, t, rect.left + kEdgeBand, b};
    globe->cornerTopRight = {rt, rect.top, rect.right, t};
    globe->cornerTopLeft = {rect.left, rect.top, l, t};
    globe->cornerBottomRight = {rt, b, rect.right, rect.bottom};
    globe->cornerBottomLeft = {rect.left, b, l, rect.bottom};
    InsetRectBy(globe->innerRect, rect, kEdgeBand);
}

// Loads the grid values of one rectangle. A bad index is reported and changes nothing. Column,
// row, frame index and the camera flag are left alone, so a caller that changes rectangle must set
// them afterwards.
void SetGlobeRect(GlobeRecord* globe, std::int32_t n) {
    if (!HasRect(globe, n)) {
        ReportGeometryProblem(GeometryProblem::MissingRectangle);
        return;
    }
    const GridRect& r = globe->description->rects[static_cast<std::size_t>(n)];
    globe->cols = static_cast<std::int16_t>(r.cols);
    globe->rows = static_cast<std::int16_t>(r.rows);
    globe->rectIndex = n;
    globe->cells = static_cast<std::int16_t>(r.cols * r.rows);
    globe->longStep = StepOf(r.longExtent, r.cols);
    globe->latStep = StepOf(r.latExtent, r.rows);
    globe->canZoomIn = r.zoomIn != kNoGridRect;
    globe->canZoomOut = r.zoomOut != kNoGridRect;
    globe->frameBase = globe->frameStep * r.frameOffset;
}

// Tries each rectangle at the current zoom level and keeps the cell nearest to the position. The
// unsnapped position is stored even when there is no description to search.
void FindNearestGlobeCell(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    ClampLatitude(lat);
    globe->snappedLat = lat;
    globe->snappedLong = lon;
    if (!globe->description) {
        return;
    }
    double best = kFarthestDistance;
    // Starting from the current cell means that a level without rectangles leaves the record where
    // it was.
    std::int32_t bestRect = globe->rectIndex, bestCol = globe->col, bestRow = globe->row;
    std::int32_t bestFrame = globe->frameIndex;
    const std::int32_t n = globe->description->rectCount();
    for (std::int32_t i = 0; i < n; ++i) {
        const GridRect& r = globe->description->rects[static_cast<std::size_t>(i)];
        if (r.zoomLevel != globe->zoomLevel) {
            continue;
        }
        // The candidate is loaded into the record itself, because the steps and the frame
        // calculation read from there. The record therefore ends the loop on the last candidate,
        // not necessarily the best.
        SetGlobeRect(globe, i);
        if (globe->latStep == 0 || globe->longStep == 0) {
            std::vector<bool>& reported = globe->zeroStepReported;
            // A different rectangle count makes the old flags meaningless, so they all start again
            // as unreported.
            if (reported.size() != static_cast<std::size_t>(n)) {
                reported.assign(static_cast<std::size_t>(n), false);
            }
            if (!reported[static_cast<std::size_t>(i)]) {
                reported[static_cast<std::size_t>(i)] = true;
                ReportGeometryProblem(GeometryProblem::SillyValues);
            }
        }
        // The differences are taken in floating point, unwrapped, against unsigned steps;
        // a zero step leaves that axis at its first cell.
        const double rowF = globe->latStep ? (static_cast<double>(r.latOrigin) - lat) / globe->latStep : 0.0;
        const double colF = globe->longStep ? (static_cast<double>(lon) - r.longOrigin) / globe->longStep : 0.0;
        const std::int32_t row = NearestRow(rowF, r.rows);
        const std::int32_t col = NearestColumn(colF, r);
        // The frame has to be worked out while this rectangle is loaded, since it depends on its
        // column count and frame base.
        const std::int32_t frame = GetGlobeFrameIndex(globe, col, row);
        const LatLong cell = CellPosition(r, globe->latStep, globe->longStep, col, row);
        const double dLong = std::fabs(static_cast<double>(AngleSub(lon, cell.lon)));
        const double dLat = static_cast<double>(AngleSub(lat, cell.lat));
        // Meridians draw together toward the poles, so longitude differences shrink by the cosine
        // of the latitude: at 60 degrees, 8 units count as 4. With a latitude difference of 3 the
        // squared distance is 25; the root isn't needed for comparing.
        const double across = std::cos(AngleToRadians(cell.lat)) * dLong;
        const double distance = across * across + dLat * dLat;
        // On equal distances the rectangle earlier in the description wins.
        if (distance < best) {
            best = distance;
            bestRect = i;
            bestCol = col;
            bestRow = row;
            bestFrame = frame;
        }
    }
    // Puts the winner's grid values back if a later candidate replaced them.
    if (bestRect != globe->rectIndex) {
        SetGlobeRect(globe, bestRect);
    }
    globe->frameIndex = bestFrame;
    globe->col = bestCol;
    globe->row = bestRow;
    globe->cameraDirty = 1;
}

void SetGlobeLatLong(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    ClampLatitude(lat);
    globe->centreLat = lat;
    globe->centreLong = lon;
    FindNearestGlobeCell(globe, lat, lon);
    // The search has just written the unsnapped position into these fields, so snapping must come
    // after it. The centre keeps the exact clamped position.
    globe->snappedLat = SnapAngle(lat);
    globe->snappedLong = SnapAngle(lon);
}

// Changes the snapped position alone; the centre, cell and camera stay as they are.
void SetGlobeSnappedLatLong(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    globe->snappedLat = SnapAngle(lat);
    globe->snappedLong = SnapAngle(lon);
}

// For 16 columns and 9 rows, column -1 becomes 15 and row 12 becomes 8, giving cell 143. With four
// frames per cell, sub-frame 0, step 1 and base 0 that is frame 572.
std::int32_t GetGlobeFrameIndex(const GlobeRecord* globe, std::int32_t col, std::int32_t row) {
    const std::int32_t cols = globe->cols > 0 ? globe->cols : 1;
    const std::int32_t rows = globe->rows > 0 ? globe->rows : 1;
    col %= cols; // columns wrap, rows clamp
    if (col < 0) {
        col += cols;
    }
    row = row < 0 ? 0 : (row > rows - 1 ? rows - 1 : row);
    return ((col + cols * row) * globe->framesPerCell + globe->subFrame) * globe->frameStep + globe->frameBase;
}

// With one frame per cell, base 100, step 1 and 16 columns, frame 135 is cell 35, which is column
// 3 of row 2. Zero step or columns count as 1 to avoid dividing by zero.
void GetGlobeCellFromFrame(const GlobeRecord* globe, std::int32_t frame, std::int32_t& col, std::int32_t& row) {
    const std::int32_t step = globe->frameStep ? globe->frameStep : 1;
    const std::int32_t cols = globe->cols > 0 ? globe->cols : 1;
    const std::int32_t cell = (frame - globe->frameBase) / step;
    col = cell % cols;
    row = cell / cols;
}

void GetGlobeCellLatLong(const GlobeRecord* globe, std::int32_t col, std::int32_t row, BinaryAngle& lat,
                         BinaryAngle& lon) {
    // A null globe is passed on as index -1, so it ends in the zero position instead of being
    // dereferenced.
    if (!HasRect(globe, globe ? globe->rectIndex : -1)) {
        lat = lon = 0;
        return;
    }
    LatLong cell = CellPosition(globe->currentRect(), globe->latStep, globe->longStep, col, row);
    lat = cell.lat;
    lon = cell.lon;
}

void GetGlobeCurrentCellLatLong(const GlobeRecord* globe, BinaryAngle out[2]) {
    GetGlobeCellLatLong(globe, globe->col, globe->row, out[0], out[1]);
}

LatLong GridCellLatLong(const GridRect& rect, std::int32_t col, std::int32_t row) {
    return CellPosition(rect, StepOf(rect.latExtent, rect.rows), StepOf(rect.longExtent, rect.cols), col, row);
}

// Column and row must already be in range, as nothing wraps or clamps here. Offset 500, 10
// columns, column 3, row 2, four frames per cell and sub-frame 1 give 500 + 23 * 4 + 1 = 593.
std::int32_t GridCellFrameIndex(const GridRect& rect, std::int32_t col, std::int32_t row, FramesPerCell frames,
                                std::int32_t subFrameOfBlock) {
    return rect.frameOffset + (col + rect.cols * row) * frames.framesPerCell + subFrameOfBlock;
}

void SetupGridCellCamera(GlobeCamera& camera, const GlobeDescription& description, std::int32_t rectIndex,
                         std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height) {
    // An index outside the description throws std::out_of_range.
    const GridRect& rect = description.rects.at(static_cast<std::size_t>(rectIndex));
    const LatLong cell = GridCellLatLong(rect, col, row);
    SetupCellCamera(camera, cell.lat, cell.lon, description.eyeDistance, description.zoomTable[rect.zoomLevel], width,
                    height);
}

void UpdateGlobeCamera(GlobeRecord* globe) {
    // Returning here leaves the camera dirty, so the next projection tries again.
    if (!HasRect(globe, globe->rectIndex)) {
        return;
    }
    BinaryAngle lat = 0, lon = 0;
    // The camera stands over the cell, not over the requested centre, so that projected points
    // line up with the frame being shown.
    GetGlobeCellLatLong(globe, globe->col, globe->row, lat, lon);
    const GlobeDescription& d = *globe->description;
    // The level indexes the zoom table; the rectangle's own level always has a scale.
    const std::int32_t level =
        globe->zoomLevel >= 0 && globe->zoomLevel < kZoomTableSize && d.zoomTable[globe->zoomLevel] > 0
            ? globe->zoomLevel
            : globe->currentRect().zoomLevel;
    SetupCellCamera(globe->camera, lat, lon, d.eyeDistance, d.zoomTable[level], RectWidth(globe->globeRect),
                    RectHeight(globe->globeRect));
    globe->cameraDirty = 0;
}

POINT GlobeLatLongToPixel(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    if (globe->cameraDirty) {
        UpdateGlobeCamera(globe);
    }
    std::int32_t x = 0, y = 0;
    // A focal length that isn't positive means no usable camera, and the position counts as
    // hidden.
    if (globe->camera.focal <= 0.0 || !CameraLatLongToPixel(globe->camera, lat, lon, x, y)) {
        return {kHiddenPixel, kHiddenPixel};
    }
    return {x + globe->globeRect.left, y + globe->globeRect.top};
}

POINT LatLongToPixel(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    return GlobeLatLongToPixel(globe, lat, lon);
}

POINT LatLongPairToPixel(GlobeRecord* globe, const std::int32_t latLong[2]) {
    return GlobeLatLongToPixel(globe, latLong[0], latLong[1]);
}

// Camera pixels start at the globe square's corner, hence the subtraction. Either output may be
// null, and both are left untouched when the pixel misses.
std::int32_t GlobePixelToLatLong(GlobeRecord* globe, std::int32_t x, std::int32_t y, BinaryAngle* lat,
                                 BinaryAngle* lon) {
    if (globe->cameraDirty) {
        UpdateGlobeCamera(globe);
    }
    if (globe->camera.focal <= 0.0) {
        return kOffGlobe;
    }
    BinaryAngle a = 0, b = 0;
    if (CameraPixelToLatLong(globe->camera, x - globe->globeRect.left, y - globe->globeRect.top, a, b) != 0) {
        return kOffGlobe;
    }
    if (lat) {
        *lat = a;
    }
    if (lon) {
        *lon = b;
    }
    return 0;
}

std::int32_t PixelToLatLong(GlobeRecord* globe, std::int32_t x, std::int32_t y, BinaryAngle* lat, BinaryAngle* lon) {
    return GlobePixelToLatLong(globe, x, y, lat, lon);
}

// Zero means the pixel is on the globe, so the result must not be read as a boolean.
std::int32_t IsPixelOnGlobe(GlobeRecord* globe, std::int32_t x, std::int32_t y) {
    return GlobePixelToLatLong(globe, x, y, nullptr, nullptr) == 0 ? 0 : kOffGlobe;
}

// Here 1 means visible. The position is projected to a pixel, which must lie in the globe square
// and also map back onto the sphere.
int IsLatLongVisible(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon) {
    POINT p = GlobeLatLongToPixel(globe, lat, lon);
    if (!PointInRectangle(globe->globeRect, p.x, p.y)) {
        return 0;
    }
    return IsPixelOnGlobe(globe, p.x, p.y) == 0 ? 1 : 0;
}
