// Feeds arbitrary bytes to the globe description loader; what it accepts must then
// survive a round of searches, moves, zooms and projections.
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto description = SwapGlobeDescription(std::span<const std::uint8_t>(data, size), nullptr);
    if (!description) {
        return 0;
    }
    GlobeRecord globe;
    InitGlobeRecordFromDescription(globe, std::move(description), {44, 108, 356, 420}, 2000, 0x12345678, -0x2345678, 3);
    for (BinaryAngle a : {0, 0x40000000, -0x40000000, 0x7FFFFFFF, INT32_MIN}) {
        MoveGlobeToLatLong(&globe, a, a);
        ZoomGlobeOneStep(&globe, 1);
        MoveGlobeTowardPoint(&globe, 50, 400);
        BinaryAngle lat, lon;
        GlobePixelToLatLong(&globe, 200, 264, &lat, &lon);
        GlobeLatLongToPixel(&globe, a, AngleSub(0, a));
        GlobeBounds bounds;
        GetGlobeVisibleBounds(&globe, bounds);
    }
    SetGlobeZoomLevel(&globe, 99);
    SetGlobeZoomLevel(&globe, -1);
    return 0;
}
