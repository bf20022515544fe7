// Places under the pointer: click-map values to place ids, the small territories that
// share one click region, and the hovered country.
#include "globe/places/PlaceDatabase.h"

#include "globe/geometry/GlobeMovement.h"
#include "globe/places/PlaceResources.h"
#include "globe/records/ByteOrder.h"

#include <cstring>

namespace {

// Compared with the first word of a box, its latMin, so this value cannot serve as a real lower
// latitude.
constexpr std::uint32_t kEndOfBoxes = 0x80000000u;
// Four little-endian 32-bit words: latMin, latMax, longMin, longMax.
constexpr std::size_t kBoxSize = 16;
constexpr int kMostBoxes = 0xFFFF; // the boxes are counted in 16 bits

std::span<const std::uint8_t> SmallTerritoryTable(HINSTANCE instance) {
    // A failure is reported as one the user may continue from and gives an empty span, which then
    // counts as no boxes. This table is not kept in the place caches, so each call locks it again.
    return LockPlaceResource(instance, kSmallTerritoryResource, "TPLI", true);
}

// Boxes that the table holds in full before its end word.
int CountBoxes(std::span<const std::uint8_t> table) {
    int n = 0;
    // A 40-byte table without an end word counts as 2 boxes, because a third would need 48 bytes.
    for (std::size_t at = 0; n < kMostBoxes && at + kBoxSize <= table.size(); at += kBoxSize, ++n) {
        if (ReadLittleEndian32(table.data() + at) == kEndOfBoxes) {
            break;
        }
    }
    return n;
}

// Does no bounds check: j must be from 0 to CountBoxes(table) - 1.
SmallIslandBox BoxAt(std::span<const std::uint8_t> table, int j) {
    const std::uint8_t* p = table.data() + kBoxSize * static_cast<std::size_t>(j);
    return {static_cast<BinaryAngle>(ReadLittleEndian32(p)), static_cast<BinaryAngle>(ReadLittleEndian32(p + 4)),
            static_cast<BinaryAngle>(ReadLittleEndian32(p + 8)), static_cast<BinaryAngle>(ReadLittleEndian32(p + 12))};
}

// The first box strictly containing the point (no longitude wrap), or -1.
int FindBox(std::span<const std::uint8_t> table, BinaryAngle lat, BinaryAngle lon) {
    const int n = CountBoxes(table);
    for (int j = 0; j < n; ++j) {
        SmallIslandBox b = BoxAt(table, j);
        // A point on an edge is outside. A box with longMin above longMax matches nothing, and
        // where boxes overlap the earlier one wins.
        if (b.latMin < lat && lat < b.latMax && b.longMin < lon && lon < b.longMax) {
            return j;
        }
    }
    return -1;
}

} // namespace

int CountTPLIBoxes(HINSTANCE instance) { return CountBoxes(SmallTerritoryTable(instance)); }

placeID getTPLIPlaceID(HINSTANCE instance, const BinaryAngle* lat, const BinaryAngle* lon) {
    const int j = FindBox(SmallTerritoryTable(instance), *lat, *lon);
    // Box order is id order: box 0 is kFirstSmallTerritory and box 2 is that plus 2, so moving a
    // box in the table changes the ids after it.
    return j < 0 ? 0 : static_cast<placeID>(kFirstSmallTerritory + j);
}

// When no box holds the point, *box is left untouched, so the caller has to set it beforehand to
// notice that.
void getTPLIBox(HINSTANCE instance, const BinaryAngle* lat, const BinaryAngle* lon, SmallIslandBox* box) {
    std::span<const std::uint8_t> table = SmallTerritoryTable(instance);
    const int j = FindBox(table, *lat, *lon);
    if (j >= 0) {
        *box = BoxAt(table, j);
    }
}

placeID getTPLIPlaceIDAtPixel(HINSTANCE instance, GlobeRecord* globe, std::int32_t x, std::int32_t y) {
    BinaryAngle lat = 0, lon = 0;
    if (PixelToLatLong(globe, x, y, &lat, &lon) != 0) {
        return 0;
    }
    return getTPLIPlaceID(instance, &lat, &lon);
}

placeID getPlaceIDFromClickValue(HINSTANCE instance, GlobeRecord* globe, std::int32_t x, std::int32_t y, int clickValue,
                                 PlaceType kind) {
    const PlaceIdList table(LockPlaceTable(instance, PlaceFamily::Click, kind));
    // Click values count from 1, so value 1 reads entry 0. A table that could not be locked has
    // size 0 and turns down any value here.
    if (clickValue <= 0 || static_cast<std::size_t>(clickValue) > table.size()) {
        return 0;
    }
    const placeID id = table[static_cast<std::size_t>(clickValue - 1)];
    if (id == kSmallIslandRegion && kind == kPlaceCountries) {
        // Every small territory shares one click region; its box tells them apart.
        return getTPLIPlaceIDAtPixel(instance, globe, x, y);
    }
    return id;
}

const char* SetGlobeHoverCountry(HINSTANCE instance, GlobeRecord* globe, std::int32_t, std::int32_t,
                                 std::int16_t clickId) {
    // Click id 0 is no country at all: there is no record 0 to name.
    const char* name = clickId != 0 ? getPlaceNameFromPlaceID(instance, clickId, kPlaceCountries) : nullptr;
    // The name is looked up before this test so that a repeated id still returns it, while the
    // globe's hover id and centre stay as they are.
    if (clickId == globe->hoverId) {
        return name;
    }
    globe->hoverId = clickId;
    // Click id 0 and the open sea do become the hover id, but the centre of the last country is
    // kept.
    if (clickId != 0 && clickId != kOpenSeaClick) {
        BinaryAngle lat = 0, lon = 0;
        // A result of 0 means no record was found; without the test the centre would jump to 0, 0.
        if (getLatLongKindFromPlaceID(instance, clickId, &lat, &lon, kPlaceCountries) != 0) {
            globe->centreLat = lat;
            globe->centreLong = lon;
        }
    }
    return name;
}

const char* GlobeHoverOrEdgeStep(HINSTANCE instance, GlobeRecord* globe, std::int32_t x, std::int32_t y,
                                 std::int16_t clickId) {
    // IsPixelOnGlobe returns 0 for a pixel on the sphere. If either test fails, the globe is moved
    // instead and the null result means that no country was looked up.
    if (PointInInnerGlobeRect(x, y, globe->globeRect) && IsPixelOnGlobe(globe, x, y) == 0) {
        return SetGlobeHoverCountry(instance, globe, x, y, clickId);
    }
    MoveGlobeTowardPoint(globe, x, y);
    return nullptr;
}
