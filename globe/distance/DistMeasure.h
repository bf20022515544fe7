// The distance measure of a drag on the globe: its origin is the place label the user
// pressed, its end follows the pointer (another label or any globe point). The main
// window keeps at most one while the drag lasts.
#pragma once

#include "globe/geometry/DistanceText.h"
#include "globe/geometry/GreatCircle.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/records/BinaryAngle.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

struct GlobeRecord;
struct PlaceLabel;

constexpr int kMeasureNameSize = 256;

class DistMeasure {
public:
    // The origin is the label's place (the home location, as the main window keeps it,
    // for a kind-11 label); the instance holds the place tables. A null label or a place
    // without a record is reported; the measure then has no origin place (originID 0).
    DistMeasure(std::int32_t x, std::int32_t y, HINSTANCE instance, const PlaceLabel* originIT);

    // The end from a label (any kind but rivers and seas), or else the globe point under
    // the window pixel (x, y); the origin's own label, or a pixel off the Earth, unsets it.
    void setEOL_Feature(GlobeRecord* globe, const PlaceLabel* label, std::int32_t x, std::int32_t y);
    void setEndPoint(const LatLongPoint& point, const char* name, PlaceType kind);
    int clearEnd();
    int hasEnd() const;
    int isOrigin(const PlaceLabel* label) const;
    int isEnd(const PlaceLabel* label) const;
    double computeDistance();

    // What the information line is built from.
    DistanceInfo startInfo() const;
    DistanceInfo endInfo() const;

    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
    BinaryAngle originLat = 0;
    BinaryAngle originLong = 0;
    std::int32_t originID = 0;
    std::int32_t originType = 0;
    char originName[kMeasureNameSize] = {};
    std::uint32_t originQuantity = 0;
    BinaryAngle endLat = -1;
    BinaryAngle endLong = -1;
    std::int32_t endID = -1;
    std::int32_t endType = -1;
    char endName[kMeasureNameSize] = " ";
    double angle = 0.0;
    std::int32_t pathDrawn = 0;
    std::int32_t firstMove = 1;

private:
    HINSTANCE instance_ = nullptr;
};

// Sets (when `on` and the window's flag are both set) or clears the measure bit of the
// main window's feature bits and returns the new bits.
constexpr std::uint32_t kFeatureDistanceMeasure = 0x40000;
std::uint32_t SetDistanceFlag(int on, std::uint32_t featureBits, int windowFlag);
