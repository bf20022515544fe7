// The model of one globe view: its square in the window, the grid rectangle and cell of
// its description that it shows, the movie frame of that cell, the zoom level and the
// camera that projects between window pixels and latitude/longitude. The main globe
// owns a second record, its slave, for the small locator globe.
#pragma once

#include "globe/geometry/GlobeCamera.h"
#include "globe/geometry/GlobeDescription.h"
#include "globe/records/BinaryAngle.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

struct LatLong {
    BinaryAngle lat;
    BinaryAngle lon;
};

// A globe's visible area: corners (top-left, top-right, bottom-right, bottom-left) or
// edge midpoints (top, right, bottom, left), and the centre. A quad whose p0 and p1 are
// all zero carries no outline.
struct VisibleQuad {
    LatLong p0, p1, p2, p3, centre;
};

struct GlobeRecord {
    std::unique_ptr<GlobeRecord> slave; // the locator globe, or null
    std::int32_t frameIndex = 0;
    RECT globeRect{};
    RECT edgeRight{}, edgeLeft{}, edgeBottom{}, edgeTop{};
    RECT cornerTopRight{}, cornerTopLeft{}, cornerBottomLeft{}, cornerBottomRight{};
    RECT innerRect{};
    std::int32_t col = 0;
    std::int32_t row = 0;
    std::int16_t hoverId = 0; // click-map id of the country last hovered
    std::int16_t cols = 16;
    std::int16_t rows = 9;
    std::int16_t cells = 144;
    std::int32_t zoomLevel = 0;
    std::int32_t frameStep = 1;
    std::int32_t outlineValid = 0; // slave only
    std::int32_t canZoomIn = 1;
    std::int32_t canZoomOut = 1;
    std::int32_t cameraDirty = 1;
    std::int32_t zoomEnabled = 1;
    VisibleQuad masterArea{}; // slave only: the master's visible area
    std::int32_t rectIndex = 0;
    BinaryAngle snappedLat = 0;
    BinaryAngle snappedLong = 0;
    BinaryAngle centreLat = 0;
    BinaryAngle centreLong = 0;
    std::uint32_t longStep = 0;
    std::uint32_t latStep = 0;
    std::unique_ptr<GlobeDescription> description;
    std::int32_t frameBase = 0;
    GlobeCamera camera;
    std::int16_t framesPerCell = 1;
    std::int16_t subFrame = 0;
    std::int16_t tileId = 0;
    std::int32_t mode = 0; // the display mode the record was made for
    // Rectangles of the description whose zero step was reported: a report the user
    // let go on does not come back for the same rectangle.
    std::vector<bool> zeroStepReported;

    const GridRect& currentRect() const { return description->rects[static_cast<std::size_t>(rectIndex)]; }
};

struct FramesPerCell {
    std::int16_t framesPerCell;
    std::int16_t subFrame;
};
// Movie frames per grid cell and the frame of a cell's block shown, by display mode.
FramesPerCell FramesPerCellForMode(int mode);

// Sets a record up from a description it takes over: the square, the zoom level
// (clamped to the description's levels), the frames per cell, and the nearest cell to
// (lat, long). Any slave the record had is released.
void InitGlobeRecordFromDescription(GlobeRecord& globe, std::unique_ptr<GlobeDescription> description, RECT rect,
                                    int mode, BinaryAngle lat, BinaryAngle lon, std::int32_t level);

// Grid.
void SetGlobeScreenRect(GlobeRecord* globe, RECT rect);
void SetGlobeRect(GlobeRecord* globe, std::int32_t n);
void FindNearestGlobeCell(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
void SetGlobeLatLong(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
void SetGlobeSnappedLatLong(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
std::int32_t GetGlobeFrameIndex(const GlobeRecord* globe, std::int32_t col, std::int32_t row);
void GetGlobeCellFromFrame(const GlobeRecord* globe, std::int32_t frame, std::int32_t& col, std::int32_t& row);
void GetGlobeCellLatLong(const GlobeRecord* globe, std::int32_t col, std::int32_t row, BinaryAngle& lat,
                         BinaryAngle& lon);
void GetGlobeCurrentCellLatLong(const GlobeRecord* globe, BinaryAngle out[2]);

// One grid cell as the movie renderer sees it: its position, its movie frame and a
// camera over it, exactly as a record showing that cell has them.
LatLong GridCellLatLong(const GridRect& rect, std::int32_t col, std::int32_t row);
std::int32_t GridCellFrameIndex(const GridRect& rect, std::int32_t col, std::int32_t row, FramesPerCell frames,
                                std::int32_t subFrameOfBlock);
void SetupGridCellCamera(GlobeCamera& camera, const GlobeDescription& description, std::int32_t rectIndex,
                         std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height);

// Camera and projection. Window pixels; positions the camera cannot see give
// (8000, 8000), pixels off the Earth give 2001.
void UpdateGlobeCamera(GlobeRecord* globe);
POINT GlobeLatLongToPixel(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
POINT LatLongToPixel(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
POINT LatLongPairToPixel(GlobeRecord* globe, const std::int32_t latLong[2]);
std::int32_t GlobePixelToLatLong(GlobeRecord* globe, std::int32_t x, std::int32_t y, BinaryAngle* lat,
                                 BinaryAngle* lon);
std::int32_t PixelToLatLong(GlobeRecord* globe, std::int32_t x, std::int32_t y, BinaryAngle* lat, BinaryAngle* lon);
std::int32_t IsPixelOnGlobe(GlobeRecord* globe, std::int32_t x, std::int32_t y);
int IsLatLongVisible(GlobeRecord* globe, BinaryAngle lat, BinaryAngle lon);
