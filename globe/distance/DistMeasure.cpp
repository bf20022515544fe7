/*
 * Keeps the two ends of a distance measurement on the globe and works out the great-circle angle
 * between them. The constructor fixes the origin from a label; the end is then set, replaced or
 * cleared as often as needed, from a label, a globe pixel or given coordinates. End coordinates of
 * -1 mean there is no end, so hasEnd should be asked before computeDistance, which does not check.
 */
#include "globe/distance/DistMeasure.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "globe/GlobeErrors.h"
#include "globe/geometry/GreatCircle.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies a name from the data into a fixed field, cut to fit, in the display
// character set.
void CopyDisplayName(char (&field)[kMeasureNameSize], const char* name) {
    std::string text = name ? name : "";
    // Leaves room for the terminator, so the copy of size() + 1 bytes below just fits the field.
    if (text.size() >= kMeasureNameSize)
        text.resize(kMeasureNameSize - 1);
    MacToAnsi(text.data());
    std::memcpy(field, text.c_str(), text.size() + 1);
}

// Copies without converting the character set, unlike CopyDisplayName. The name must not be null.
void CopyName(char (&field)[kMeasureNameSize], const char* name) {
    const std::size_t n = strnlen(name, kMeasureNameSize - 1);
    std::memcpy(field, name, n);
    field[n] = '\0';
}

} // namespace

DistMeasure::DistMeasure(std::int32_t x, std::int32_t y, HINSTANCE instance, const PlaceLabel* originIT)
    : pressX(x), pressY(y), instance_(instance) {
    if (!originIT) {
        GlobeError(false, "DistMeasure::DistMeasure originIT param. set to NULL.");
        return;
    }
    originID = originIT->id;
    originType = originIT->kind;
    // The home location is not looked up among the place records; its position and name come from
    // GetPlaceHomeLocation, and it has no quantity.
    if (originType == kPlaceHomeLocation) {
        const HomeLocation& home = GetPlaceHomeLocation();
        originLat = home.latitude;
        originLong = home.longitude;
        originQuantity = 0;
        CopyName(originName, home.name);
        return;
    }
    const PlaceRecord* record = getPlaceRecordFromPlaceID(instance_, originID, originType);
    if (!record) {
        GlobeError(false, "DistMeasure::DistMeasure - found NULL PlaceRecord.");
        originID = 0;
        return;
    }
    originLat = record->latitude;
    originLong = record->longitude;
    originQuantity = record->quantity;
    CopyDisplayName(originName, getPlaceNameFromPlaceID(instance_, originID, originType));
}

// Rivers and seas do not count as places to measure to; over them, or with no label, the end is
// the bare globe position under the pixel. Pointing at the origin itself clears the end.
void DistMeasure::setEOL_Feature(GlobeRecord* globe, const PlaceLabel* label, std::int32_t x, std::int32_t y) {
    if (label && label->kind != kPlaceRivers && label->kind != kPlaceSeasAndLakes) {
        if (isOrigin(label)) {
            clearEnd();
            return;
        }
        if (label->kind == kPlaceHomeLocation) {
            const HomeLocation& home = GetPlaceHomeLocation();
            endLat = home.latitude;
            endLong = home.longitude;
            CopyName(endName, home.name);
            endType = home.kind;
            endID = -1;
            return;
        }
        const PlaceRecord* record = getPlaceRecordFromPlaceID(instance_, label->id, label->kind);
        if (!record) {
            GlobeError(false, "DistMeasure::setEOL_Feature - found NULL PlaceRecord.");
            clearEnd();
            return;
        }
        endID = label->id;
        endType = label->kind;
        endLat = record->latitude;
        endLong = record->longitude;
        CopyDisplayName(endName, getPlaceNameFromPlaceID(instance_, label->id, label->kind));
        return;
    }
    BinaryAngle lat = -1;
    BinaryAngle lon = -1;
    // A pixel off the globe gives a nonzero result. Both values are then reset, as the call may
    // have written to them, and hasEnd reports no end.
    if (!globe || GlobePixelToLatLong(globe, x, y, &lat, &lon) != 0) {
        lat = -1;
        lon = -1;
    }
    endLat = lat;
    endLong = lon;
    endID = -1;
    endType = -1;
    endName[0] = '\0';
}

void DistMeasure::setEndPoint(const LatLongPoint& point, const char* name, PlaceType kind) {
    endLat = point.latitude;
    endLong = point.longitude;
    endID = -1;
    endType = kind;
    CopyName(endName, name ? name : "");
}

// Leaves endName as it was, so hasEnd and not the name tells whether there is an end.
int DistMeasure::clearEnd() {
    endLat = -1;
    endLong = -1;
    endID = -1;
    endType = -1;
    return -1;
}

int DistMeasure::hasEnd() const { return endLat != -1 && endLong != -1 ? 1 : 0; }

// The id and the kind must both match, since places are looked up by the two together.
int DistMeasure::isOrigin(const PlaceLabel* label) const {
    return label && label->id == originID && label->kind == originType ? 1 : 0;
}

// A null label stands for -1 and -1, so it matches an end that is cleared or is a bare globe
// position.
int DistMeasure::isEnd(const PlaceLabel* label) const {
    const std::int32_t id = label ? label->id : -1;
    const std::int32_t kind = label ? label->kind : -1;
    return id == endID && kind == endType ? 1 : 0;
}

// Gives an angle, not a length, and keeps it in the object as well.
double DistMeasure::computeDistance() {
    angle = GreatCircleAngle(originLat, originLong, endLat, endLong);
    return angle;
}

DistanceInfo DistMeasure::startInfo() const { return {originType, originName, originLat, originLong, originQuantity}; }

DistanceInfo DistMeasure::endInfo() const { return {endType, endName, endLat, endLong, 0}; }

// The bit is set only when both flags are nonzero; otherwise it is cleared. The other feature bits
// pass through unchanged.
std::uint32_t SetDistanceFlag(int on, std::uint32_t featureBits, int windowFlag) {
    if (on && windowFlag)
        return featureBits | kFeatureDistanceMeasure;
    return featureBits & ~kFeatureDistanceMeasure;
}
