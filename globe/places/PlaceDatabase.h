// Lookups of places by kind and number: records, positions, names, counts, the ordered
// id lists, the click-map table and the small territories. Everything is read in place
// from the program's resources and bounded by each resource's own size: an id, name
// index or click value outside its table gives no place (0 or null), never a read
// outside it. Map pins (kind 5) come from the pin table, the home location (kind 11)
// from what the main window set.
#pragma once

#include "globe/geometry/GlobeRecord.h"
#include "globe/places/PlaceIdList.h"
#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <cstdint>
#include <span>

// The home location as the main window keeps it.
struct HomeLocation {
    BinaryAngle latitude = 0;
    BinaryAngle longitude = 0;
    char name[41] = {};
    std::uint16_t iconId = 0;
    PlaceType kind = 0;
    placeID number = 0;
};
void SetPlaceHomeLocation(const HomeLocation& home);
const HomeLocation& GetPlaceHomeLocation();

struct SmallIslandBox {
    BinaryAngle latMin;
    BinaryAngle latMax;
    BinaryAngle longMin;
    BinaryAngle longMax;
};

// Resource ids by kind (a fatal report and 0 for a kind without that table).
int getkNamesResouceValue(PlaceType kind);
int getkRecordDataFromType(PlaceType kind);
int getkPlaceLBList(PlaceType kind);
int getkQuantResouceValue(PlaceType kind);
int getkLatList(PlaceType kind);
int getkLongList(PlaceType kind);
int getkClickResouceValue(PlaceType kind);

// Places of the kind: taken from the data (records of kinds 1 and 6-10, names of the
// country family, the live pins); 10 continents and 20 groups; 1 home location.
int GetPlaceCount(PlaceType kind);

std::span<const std::uint8_t> getPlaceRecords(HINSTANCE instance, PlaceType kind);
const PlaceRecord* getPlaceRecordFromPlaceID(HINSTANCE instance, int id, PlaceType kind);
void getLatLongFromPlaceID(HINSTANCE instance, int id, PlaceType kind, BinaryAngle* lat, BinaryAngle* lon);
std::uint16_t getNameIndexFromPlaceID(HINSTANCE instance, int id, PlaceType kind);
std::span<const std::uint8_t> getPlaceNamesData(HINSTANCE instance, PlaceType kind);
// The NUL-terminated name inside the resource (Mac Roman text), null for an index
// outside the kind's names.
const char* GetPlaceName(HINSTANCE instance, int nameIndex, PlaceType kind);
const char* getPlaceNameFromPlaceID(HINSTANCE instance, int id, PlaceType kind);
void FreePlaceNameTables();

PlaceIdList getByLatitudeList(HINSTANCE instance, PlaceType kind);
PlaceIdList getByLongitudeList(HINSTANCE instance, PlaceType kind);
PlaceIdList getQuantList(HINSTANCE instance, PlaceType kind);
PlaceIdList getPlaceLBList(HINSTANCE instance, PlaceType kind);

placeID getPlaceIDFromClickValue(HINSTANCE instance, GlobeRecord* globe, std::int32_t x, std::int32_t y, int clickValue,
                                 PlaceType kind);
placeID getTPLIPlaceID(HINSTANCE instance, const BinaryAngle* lat, const BinaryAngle* lon);
void getTPLIBox(HINSTANCE instance, const BinaryAngle* lat, const BinaryAngle* lon, SmallIslandBox* box);
placeID getTPLIPlaceIDAtPixel(HINSTANCE instance, GlobeRecord* globe, std::int32_t x, std::int32_t y);
int CountTPLIBoxes(HINSTANCE instance);
PlaceType getLatLongKindFromPlaceID(HINSTANCE instance, int id, BinaryAngle* lat, BinaryAngle* lon, PlaceType kind);
// The country under the pointer becomes the globe's hovered country and its position
// the centre a following zoom keeps; returns the country's name (null for click id 0).
const char* SetGlobeHoverCountry(HINSTANCE instance, GlobeRecord* globe, std::int32_t x, std::int32_t y,
                                 std::int16_t clickId);
// On the sphere well inside the square: the hovered country; elsewhere one cell
// toward the point's third.
const char* GlobeHoverOrEdgeStep(HINSTANCE instance, GlobeRecord* globe, std::int32_t x, std::int32_t y,
                                 std::int16_t clickId);
