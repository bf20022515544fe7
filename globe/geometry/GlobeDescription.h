// Globe descriptions: how a globe movie's frames are laid out as grid rectangles of
// viewing positions per zoom level. They are stored big-endian as "TILE" resources
// (header "VMNT", 128 bytes, then 56 bytes per rectangle) and used as native copies.
#pragma once

#include "globe/records/BinaryAngle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t kGlobeDescriptionHeaderSize = 128;
constexpr std::size_t kGridRectSize = 56;
constexpr int kZoomTableSize = 15;
constexpr std::int32_t kNoGridRect = -1;

struct GridRect {
    std::int32_t rows = 1;
    std::int32_t cols = 1;
    BinaryAngle latOrigin = 0;    // row 0, the northernmost
    BinaryAngle longOrigin = 0;   // column 0, the westernmost
    std::uint32_t latExtent = 0;  // from row 0 to the last row
    std::uint32_t longExtent = 0; // from column 0 to the last column
    std::int32_t zoomIn = kNoGridRect;
    std::int32_t zoomOut = kNoGridRect;
    std::int32_t north = kNoGridRect;
    std::int32_t south = kNoGridRect;
    std::int32_t east = kNoGridRect; // east and west both -1: the columns wrap around the globe
    std::int32_t west = kNoGridRect;
    std::int32_t frameOffset = 0; // movie frame of the rectangle's first cell
    std::int32_t zoomLevel = 0;   // 0 = furthest out
};

struct GlobeDescription {
    std::int32_t size = 0;
    std::int32_t version = 2;
    std::int32_t reserved = 0;
    std::int32_t zoomLevelCount = 1;
    std::int32_t eyeDistance = 51022000; // metres from the Earth's centre
    std::int32_t baseZoom = 0;           // 16.16
    std::int32_t flags = 0;
    std::int32_t zoomTable[kZoomTableSize] = {}; // focal scale per level, 16.16
    std::vector<GridRect> rects;

    std::int32_t rectCount() const { return static_cast<std::int32_t>(rects.size()); }
};

// Makes a validated native copy of a big-endian description. Returns null and says why
// in *error when the bytes do not hold a usable description: fewer bytes than the
// rectangle count needs, a zoom level count outside 1..15, a rectangle without rows or
// columns, a zoom link to no rectangle, a level without a rectangle or without a scale,
// or an eye inside the Earth. The magic, size and version words are not checked.
std::unique_ptr<GlobeDescription> SwapGlobeDescription(std::span<const std::uint8_t> resource, std::string* error);

// The big-endian resource bytes of a description (magic "VMNT", empty name), as the
// loader above reads them.
std::vector<std::uint8_t> EncodeGlobeDescription(const GlobeDescription& description);

// The "TILE" id of the description a display mode uses; 1001 is the locator globe.
int GlobeTileIdForMode(int mode);
constexpr int kLocatorGlobeMode = 1001;
