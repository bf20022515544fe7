// The kinds of place, place numbers and the 18-byte little-endian place record that
// every place resource and every map pin share.
#pragma once

#include "globe/records/BinaryAngle.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using PlaceType = std::int32_t;
using placeID = std::uint16_t; // one-based within its kind; 0 is no place

enum : PlaceType {
    kPlaceCities = 1,
    kPlaceContinents = 2,
    kPlaceCountries = 3,
    kPlaceGroups = 4,
    kPlaceMapPins = 5,
    kPlaceMountains = 6,
    kPlaceOceanDepths = 7,
    kPlaceRivers = 8,
    kPlaceSeasAndLakes = 9,
    kPlaceVolcanoes = 10,
    kPlaceHomeLocation = 11,
    kPlaceNoKind = 12,
    kPlaceStatGlobe = 13, // 13..16: the country lists of the four chart kinds
    kPlaceStatScatter = 16,
};

constexpr int kPlaceKindSlots = 17; // kinds 0..16

struct PlaceRecord {
    BinaryAngle latitude = 0;
    BinaryAngle longitude = 0;
    std::uint32_t quantity = 0;  // population, height, depth, length or size rank
    std::uint16_t category = 0;  // 32 cities, 33 heights, 34 depths, 35 rivers, 38 waters; own id for countries
    std::uint16_t nameIndex = 0; // one-based index in the kind's name resource
    std::uint16_t extra = 0;     // symbol class, parent place or pin icon
};

constexpr std::size_t kPlaceRecordSize = 18;

// Record n (one-based) of a record resource, read field by field; false when the
// resource does not hold it in full.
bool ReadPlaceRecord(std::span<const std::uint8_t> resource, std::size_t n, PlaceRecord& out);
void AppendPlaceRecord(std::vector<std::uint8_t>& out, const PlaceRecord& record);

// Resource ids of each kind's tables (0: the kind has none). Kinds 2-4 and 13-16 share
// the country family's names and records.
struct PlaceKindResources {
    int names;
    int records;
    int listBox;
    int byQuantity;
    int byLatitude;
    int byLongitude;
};
PlaceKindResources PlaceResourcesOfKind(PlaceType kind);

constexpr int kClickTableResource = 16003;     // 255 u16 place ids, entry v - 1 for click value v
constexpr int kSmallTerritoryResource = 16002; // boxes of four i32 angles, ended by 0x80000000
constexpr int kNameIndexResource = 16004;      // u16 name index per country-family id
constexpr int kFirstGroupResource = 320;       // groups 320..387: u16 member lists ended by 0
constexpr int kLastGroupResource = 387;
constexpr placeID kFirstSmallTerritory = 256;
constexpr placeID kFirstGroup = 320;
constexpr placeID kSmallIslandRegion = 100;
constexpr std::int16_t kOpenSeaClick = 125;
