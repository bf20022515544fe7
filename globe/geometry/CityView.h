// Which part of a city map the 312 x 312 map area shows, and which four tiles make the
// mosaic it is drawn from. Positions on the map are fractions 0..1 of its width and
// height; the mosaic is rebuilt only when the view leaves the area it was made for.
#pragma once

#include "globe/geometry/CityTiles.h"
#include "platform/types.h"

#include <cstdint>

constexpr int kCityMapLeft = 104;
constexpr int kCityMapSize = 312;
constexpr int kCityTestPoints = 10;

struct CityTestPoint {
    double x = 0;
    double y = 0;
};

// The four tiles of a mosaic (movie frames) and where the view's corner lies in it.
struct CityMosaic {
    std::int32_t topLeft = 0;
    std::int32_t topRight = 0;
    std::int32_t bottomLeft = 0;
    std::int32_t bottomRight = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};

class CityView {
public:
    CityView(const CityTiles& tiles, std::int32_t tileSize);

    const CityZoomLevel& level() const { return tiles_.levels[static_cast<std::size_t>(currentLevel)]; }

    void updateViewBounds();
    void clampView();
    // Whether the view has left the assembled area (with a margin at the map's border).
    bool needsAssembly() const;
    // Makes the mosaic for the view's centre.
    CityMosaic assemble();
    // Where the mosaic (w x h pixels) is drawn so that the view fills the map area,
    // whose top is `top` in the window.
    POINT drawOrigin(std::int32_t mosaicWidth, std::int32_t mosaicHeight, std::int32_t top) const;
    // The next level in or out, keeping the view's centre; false where there is none.
    bool zoomIn();
    bool zoomOut();
    void dragBy(std::int32_t dx, std::int32_t dy);
    void scroll(std::int32_t columns, std::int32_t rows);

    std::int32_t frameAtPoint(double x, double y, POINT* offset) const;
    POINT tileOffsetAtPoint(double x, double y) const;
    void pointAtTilePixel(double out[2], std::int32_t px, std::int32_t py) const;
    void setTestPoints();
    // Whether the level's test point is in view, and its pixel in the tile.
    bool testPointInView(POINT* pixel) const;

    double tilesLeft = 0, tilesTop = 0, tilesRight = 1, tilesBottom = 1;
    std::int32_t currentLevel = 0;
    double viewLeft = 0, viewTop = 0;
    double stepX = 0, stepY = 0;
    double viewWidth = 0, viewHeight = 0;
    std::int32_t tileSize = 0;
    std::int32_t halfTile = 0;
    CityMosaic mosaic;
    CityTestPoint testPoints[kCityTestPoints];

private:
    void sizeViewForLevel();
    bool moveToLevel(std::int32_t target, double shiftFactor);

    CityTiles tiles_;
};
