// Where the globe of a mode without a kept view starts: the mode's record in the mode
// picture-panel table (RCDATA 27000), which names the place each mode shows and the
// zoom level it is seen at.
#pragma once

#include "globe/records/BinaryAngle.h"

#include <optional>

struct ModeViewRecord {
    BinaryAngle latitude = 0;
    BinaryAngle longitude = 0;
    int zoomLevel = 0; // 1-based; 0 and below zoom fully out
};

// The first record of the table for the mode; none without the table or a record.
std::optional<ModeViewRecord> FindModeViewRecord(int mode);
