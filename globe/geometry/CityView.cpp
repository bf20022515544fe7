/*
 * Tracks the visible part of a city map as fractions of the whole map and works out which tiles
 * cover it. Dragging and scrolling only move viewLeft and viewTop; assemble then derives the tile
 * bounds from the view's centre, clamps view and bounds, and picks the four frames. drawOrigin and
 * pointAtTilePixel depend on the bounds of the last such update, while zooming changes level and
 * reassembles in one go.
 */
#include "globe/geometry/CityView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBorderMargin = 0.01;
constexpr double kJustUnderOne = 0.9999999;

std::int32_t Trunc(double v) { return static_cast<std::int32_t>(v); }

std::int32_t Mod(std::int32_t v, std::int32_t m) { return m > 0 ? v % m : 0; }

} // namespace

// The layout must hold at least one level, since level() indexes it at once. No mosaic is made
// here, and needsAssembly stays false with the initial bounds of 0 to 1, so the first assemble
// must be called for.
CityView::CityView(const CityTiles& tiles, std::int32_t size) : tiles_(tiles) {
    // A size of at least 2 keeps halfTile at 1 or more; the steps are divided by it.
    tileSize = std::max(size, 2);
    halfTile = tileSize / 2;
    sizeViewForLevel();
    setTestPoints();
}

void CityView::sizeViewForLevel() {
    const CityZoomLevel& l = level();
    // Tiles across the map area, a fraction when a tile is larger than the area.
    const double tilesAcross = static_cast<double>(kCityMapSize) / tileSize;
    viewWidth = tilesAcross / l.cols;
    viewHeight = tilesAcross / l.rows;
    // With 624-pixel tiles and 4 columns, viewWidth is 312 / 624 / 4 = 0.125 and a step is 0.125 /
    // 312, one pixel of the 2496-pixel level.
    stepX = viewWidth / halfTile;
    stepY = viewHeight / halfTile;
}

void CityView::updateViewBounds() {
    const CityZoomLevel& l = level();
    const double cx = viewLeft + viewWidth / 2;
    const double cy = viewTop + viewHeight / 2;
    // The bounds reach half a tile to either side of the centre, so they span one tile and touch
    // at most two columns. With 4 columns and centre 0.5 they are 0.375 and 0.625, in columns 1
    // and 2.
    tilesLeft = cx - 1.0 / (2 * l.cols);
    tilesRight = cx + 1.0 / (2 * l.cols);
    tilesTop = cy - 1.0 / (2 * l.rows);
    tilesBottom = cy + 1.0 / (2 * l.rows);
    clampView();
}

void CityView::clampView() {
    const CityZoomLevel& l = level();
    auto clampStart = [](double& v, double extent, double step) {
        if (v < 0)
            v = 0;
        else if (v > 1 - extent - step)
            v = 1 - extent - step;
    };
    // A view as large as the map clamps to its start rather than below zero.
    clampStart(viewLeft, viewWidth, stepX);
    viewLeft = std::max(viewLeft, 0.0);
    clampStart(viewTop, viewHeight, stepY);
    viewTop = std::max(viewTop, 0.0);

    auto clampTileStart = [](double& v, double extent, double step) {
        if (v <= 0)
            v = 0;
        else if (v >= 1 - extent - step)
            v = std::max(0.0, kJustUnderOne - extent - step);
    };
    clampTileStart(tilesLeft, viewWidth, stepX);
    clampTileStart(tilesTop, viewHeight, stepY);
    auto clampTileEnd = [](double& v, double oneTile, double step) {
        if (v <= oneTile)
            v = oneTile;
        else if (v >= 1 - step)
            v = kJustUnderOne - step;
    };
    // In a one-column level an end up to 1.0 becomes exactly 1.0, which truncates to column 1; the
    // clamp in assemble brings it back to column 0.
    clampTileEnd(tilesRight, 1.0 / l.cols, stepX);
    clampTileEnd(tilesBottom, 1.0 / l.rows, stepY);
}

bool CityView::needsAssembly() const {
    // Within 0.01 of the map's border there is nothing further to fetch, so crossing the bounds
    // there asks for no new mosaic.
    if (viewLeft < tilesLeft && viewLeft > kBorderMargin)
        return true;
    if (viewTop < tilesTop && viewTop > kBorderMargin)
        return true;
    const double right = viewLeft + viewWidth;
    if (right > tilesRight && right < 1 - kBorderMargin)
        return true;
    const double bottom = viewTop + viewHeight;
    return bottom > tilesBottom && bottom < 1 - kBorderMargin;
}

CityMosaic CityView::assemble() {
    updateViewBounds();
    const CityZoomLevel& l = level();
    const std::int32_t c = l.cols, r = l.rows, f = l.firstFrame;
    // Tiles past the last row or column (a view at the far border) stay on the map.
    auto col = [&](double x) { return std::clamp(Trunc(c * x), 0, c - 1); };
    auto row = [&](double y) { return std::clamp(Trunc(r * y), 0, r - 1); };
    mosaic.topLeft = c * row(tilesTop) + col(tilesLeft) + f;
    mosaic.topRight = c * row(tilesTop) + col(tilesRight) + f;
    mosaic.bottomLeft = c * row(tilesBottom) + col(tilesLeft) + f;
    mosaic.bottomRight = c * row(tilesBottom) + col(tilesRight) + f;
    // The distance in pixels from tilesLeft to the next tile boundary. In the example above
    // tilesLeft is pixel 936, the remainder is 312 and the offset 624 - 312 = 312. A remainder of
    // 0 gives a whole tile, not 0.
    mosaic.offsetX = tileSize - Mod(Trunc(tileSize * c * tilesLeft), tileSize);
    mosaic.offsetY = tileSize - Mod(Trunc(tileSize * r * tilesTop), tileSize);
    return mosaic;
}

POINT CityView::drawOrigin(std::int32_t w, std::int32_t h, std::int32_t top) const {
    const CityZoomLevel& l = level();
    const std::int32_t sx = Mod(Trunc(tileSize * (viewLeft - tilesLeft) * l.cols), tileSize);
    const std::int32_t sy = Mod(Trunc(tileSize * (viewTop - tilesTop) * l.rows), tileSize);
    std::int32_t x = kCityMapLeft - sx;
    std::int32_t y = top - sy;
    const std::int32_t right = kCityMapLeft + kCityMapSize;
    // Closes a gap at the right edge first; the later limits win, so a mosaic smaller than the
    // area ends up at its left and top.
    if (x + w <= right)
        x = right - w;
    if (top + kCityMapSize >= y + h)
        y = top + kCityMapSize - h;
    if (y > top)
        y = top;
    x = std::min(x, kCityMapLeft);
    return {x, y};
}

bool CityView::moveToLevel(std::int32_t target, double shiftFactor) {
    if (target < 0 || target >= static_cast<std::int32_t>(tiles_.levels.size()))
        return false;
    // The old extents must be read before sizeViewForLevel replaces them, as the shift is measured
    // in them.
    const double oldWidth = viewWidth, oldHeight = viewHeight;
    currentLevel = target;
    viewLeft += oldWidth * shiftFactor;
    viewTop += oldHeight * shiftFactor;
    sizeViewForLevel();
    updateViewBounds();
    assemble();
    return true;
}

// The factors keep the centre when the next level has twice or half the tiles: going in, a quarter
// plus half of the halved width is 0.5 of the old width; going out, -0.5 plus half of the doubled
// width is 0.5 again. Clamping can still move the centre near a border.
bool CityView::zoomIn() { return moveToLevel(level().zoomIn, 0.25); }

bool CityView::zoomOut() { return moveToLevel(level().zoomOut, -0.5); }

// The view moves against the drag, so the map follows the pointer. Neither this nor scroll clamps
// the view or rebuilds the mosaic.
void CityView::dragBy(std::int32_t dx, std::int32_t dy) {
    viewLeft -= stepX * dx;
    viewTop -= stepY * dy;
}

void CityView::scroll(std::int32_t columns, std::int32_t rows) {
    viewLeft += stepX * columns;
    viewTop += stepY * rows;
}

std::int32_t CityView::frameAtPoint(double x, double y, POINT* offset) const {
    const CityZoomLevel& l = level();
    if (offset)
        *offset = tileOffsetAtPoint(x, y);
    // Both fractions must be below 1: with 4 columns, x = 1.0 gives column 4, which is the first
    // tile of the next row.
    return Trunc(l.rows * y) * l.cols + l.firstFrame + Trunc(l.cols * x);
}

POINT CityView::tileOffsetAtPoint(double x, double y) const {
    const CityZoomLevel& l = level();
    return {Mod(Trunc(tileSize * x * l.cols), tileSize), Mod(Trunc(tileSize * y * l.rows), tileSize)};
}

void CityView::pointAtTilePixel(double out[2], std::int32_t px, std::int32_t py) const {
    const CityZoomLevel& l = level();
    // Pixels count from the mosaic's bounds, not from the corner of a single tile.
    out[0] = px / static_cast<double>(tileSize * l.cols) + tilesLeft;
    out[1] = py / static_cast<double>(tileSize * l.rows) + tilesTop;
}

// Levels from the fifth on get (0, 0), which the strict comparisons in testPointInView reject for
// a clamped view.
void CityView::setTestPoints() {
    for (int i = 0; i < kCityTestPoints; ++i)
        testPoints[i] = i < 4 ? CityTestPoint{0.28, 0.66} : CityTestPoint{};
}

bool CityView::testPointInView(POINT* pixel) const {
    if (currentLevel < 0 || currentLevel >= kCityTestPoints)
        return false;
    const CityTestPoint& t = testPoints[currentLevel];
    // The vertical test is against the view's height (the map area is square).
    if (!(viewLeft < t.x && t.x < viewLeft + viewWidth && viewTop < t.y && t.y < viewTop + viewHeight))
        return false;
    if (pixel)
        *pixel = tileOffsetAtPoint(t.x, t.y);
    return true;
}
