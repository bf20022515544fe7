// London's city-map layout: 1 x 1, 2 x 2, 4 x 4 and 8 x 8 tiles, each level linked to
// the next, with first frames 0, 1, 5 and 21.
#pragma once

#include "globe/geometry/CityTiles.h"

#include <cstring>

namespace testdata {

inline CityTiles LondonTiles() {
    CityTiles t;
    std::memcpy(t.header.magic, "ZmCy", 4);
    t.header.version = 1;
    const int sizes[] = {1, 2, 4, 8};
    const int first[] = {0, 1, 5, 21};
    for (int i = 0; i < 4; ++i) {
        CityZoomLevel l;
        l.rows = l.cols = sizes[i];
        l.zoomIn = i < 3 ? i + 1 : -1;
        l.zoomOut = i > 0 ? i - 1 : -1;
        l.firstFrame = first[i];
        l.level = i;
        t.levels.push_back(l);
    }
    return t;
}

} // namespace testdata
