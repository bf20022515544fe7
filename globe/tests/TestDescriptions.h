// Small globe descriptions built in the tests, shaped like the program's: whole-world
// 9 x 16 grids 22.5 degrees apart (latitudes +90..-90, longitudes -157.5..+180) and a
// partial rectangle for the zoomed-in levels.
#pragma once

#include "globe/geometry/GlobeDescription.h"
#include "globe/geometry/GlobeRecord.h"

#include <cmath>
#include <memory>

namespace testdata {

constexpr RECT kMainGlobeRect{44, 108, 356, 420};

// 16.16 focal scale of a level: 7.631 x sqrt(2)^level.
inline std::int32_t ZoomWord(int level) {
    return static_cast<std::int32_t>(std::lround(7.631 * std::pow(std::sqrt(2.0), level) * 65536.0));
}

inline GridRect WholeWorldRect(std::int32_t level, std::int32_t frameOffset) {
    GridRect r;
    r.rows = 9;
    r.cols = 16;
    r.latOrigin = 0x40000000;
    r.longOrigin = static_cast<BinaryAngle>(0x90000000u); // -157.5 degrees
    r.latExtent = 0x80000000u;
    r.longExtent = 0xF0000000u;
    r.frameOffset = frameOffset;
    r.zoomLevel = level;
    return r;
}

// Levels 0-3 whole-world, linked in and out; level 4 one partial rectangle of 5 x 5
// cells 11.25 degrees apart from 60 N / 0 E, linked out to level 3.
inline GlobeDescription MainDescription() {
    GlobeDescription d;
    d.zoomLevelCount = 5;
    for (int level = 0; level < 5; ++level) {
        d.zoomTable[level] = ZoomWord(level);
    }
    for (int level = 0; level < 4; ++level) {
        GridRect r = WholeWorldRect(level, 144 * level);
        r.zoomIn = level + 1;
        r.zoomOut = level == 0 ? kNoGridRect : level - 1;
        d.rects.push_back(r);
    }
    GridRect part;
    part.rows = 5;
    part.cols = 5;
    part.latOrigin = 0x2AAAAAAA;   // 60 degrees
    part.longOrigin = 0;           // 0 degrees
    part.latExtent = 0x20000000u;  // 45 degrees: 11.25 per row
    part.longExtent = 0x20000000u; // 45 degrees: 11.25 per column
    part.zoomOut = 3;
    part.north = part.south = part.east = part.west = 0; // has neighbours: columns clamp
    part.frameOffset = 4 * 144;
    part.zoomLevel = 4;
    d.rects.push_back(part);
    d.rects[3].zoomIn = 4;
    return d;
}

// The locator: one level counted, three whole-world rectangles for the three globe
// styles, neighbour words 0.
inline GlobeDescription LocatorDescription() {
    GlobeDescription d;
    d.zoomLevelCount = 1;
    for (int level = 0; level < 3; ++level) {
        d.zoomTable[level] = ZoomWord(0);
        GridRect r = WholeWorldRect(level, 144 * level);
        r.zoomIn = r.zoomOut = r.north = r.south = r.east = r.west = 0;
        d.rects.push_back(r);
    }
    return d;
}

inline std::unique_ptr<GlobeDescription> Copy(const GlobeDescription& d) {
    return std::make_unique<GlobeDescription>(d);
}

inline std::unique_ptr<GlobeRecord> MakeGlobe(const GlobeDescription& d, int mode = 2000, BinaryAngle lat = 0,
                                              BinaryAngle lon = 0, std::int32_t level = 0, RECT rect = kMainGlobeRect) {
    auto g = std::make_unique<GlobeRecord>();
    InitGlobeRecordFromDescription(*g, Copy(d), rect, mode, lat, lon, level);
    return g;
}

// A main globe with a locator slave, as the main window makes them.
inline std::unique_ptr<GlobeRecord> MakeGlobeWithSlave(BinaryAngle lat = 0, BinaryAngle lon = 0,
                                                       std::int32_t level = 0) {
    auto g = MakeGlobe(MainDescription(), 2000, lat, lon, level);
    g->slave = MakeGlobe(LocatorDescription(), kLocatorGlobeMode, lat, lon, 0, RECT{509, 364, 573, 428});
    return g;
}

} // namespace testdata
