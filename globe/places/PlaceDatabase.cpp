/*
 * Answers questions about a place from its kind and id, choosing the source by kind: the home
 * location held here, the pin table, or the decoded resource tables. A name takes two steps, from
 * id to record and from the record's name index to the text, while positions come straight from
 * the record. Results are mostly pointers and views into shared storage rather than copies, so
 * FreePlaceNameTables ends the life of record pointers handed out earlier. Unknown ids come back
 * as null, 0 or a zero position.
 */
#include "globe/places/PlaceDatabase.h"

#include "globe/GlobeErrors.h"
#include "globe/places/PlaceResources.h"
#include "mappins/table/MapPinTable.h"

namespace {

// The one home location of the program, all zero with an empty name until SetPlaceHomeLocation
// runs.
HomeLocation gHome;

constexpr int kContinentCount = 10;
constexpr int kGroupCount = 20;

// These kinds share the countries' names, so NameKind maps them all to kPlaceCountries.
bool IsCountryFamily(PlaceType kind) {
    return kind == kPlaceContinents || kind == kPlaceCountries || kind == kPlaceGroups ||
           (kind >= kPlaceStatGlobe && kind <= kPlaceStatScatter);
}

// The name table a kind reads: one table for the whole country family.
PlaceType NameKind(PlaceType kind) { return IsCountryFamily(kind) ? kPlaceCountries : kind; }

} // namespace

void SetPlaceHomeLocation(const HomeLocation& home) {
    gHome = home;
    // getPlaceNameFromPlaceID returns this buffer as a C string, so byte 40 is forced to 0 and at
    // most 40 characters of a name survive.
    gHome.name[sizeof gHome.name - 1] = 0;
}
const HomeLocation& GetPlaceHomeLocation() { return gHome; }

// These getters pass the kind on as it is; the folding of the country family by NameKind happens
// only in getPlaceNamesData and GetPlaceName.
int getkNamesResouceValue(PlaceType kind) { return PlaceResourceId(PlaceFamily::Names, kind); }
int getkRecordDataFromType(PlaceType kind) { return PlaceResourceId(PlaceFamily::Records, kind); }
int getkPlaceLBList(PlaceType kind) { return PlaceResourceId(PlaceFamily::ListBox, kind); }
int getkQuantResouceValue(PlaceType kind) { return PlaceResourceId(PlaceFamily::Quantity, kind); }
int getkLatList(PlaceType kind) { return PlaceResourceId(PlaceFamily::Latitude, kind); }
int getkLongList(PlaceType kind) { return PlaceResourceId(PlaceFamily::Longitude, kind); }
int getkClickResouceValue(PlaceType kind) { return PlaceResourceId(PlaceFamily::Click, kind); }

int GetPlaceCount(PlaceType kind) {
    switch (kind) {
    case kPlaceCities:
    case kPlaceMountains:
    case kPlaceOceanDepths:
    case kPlaceRivers:
    case kPlaceSeasAndLakes:
    case kPlaceVolcanoes:
        // The caches are not keyed by instance, so a table loaded earlier under another instance
        // is reused despite the null here.
        return static_cast<int>(PlaceRecordsOfKind(nullptr, kind).size());
    case kPlaceCountries:
        // Countries are counted by their names, not their records, so this count must not be used
        // as a limit for record ids.
        return static_cast<int>(PlaceNameOffsets(nullptr, kind).size());
    case kPlaceContinents:
        return kContinentCount;
    case kPlaceGroups:
        return kGroupCount;
    case kPlaceMapPins:
        return GetMapPinCount();
    case kPlaceHomeLocation:
        return 1;
    default:
        GlobeError(false, "Request for undefined name type = %d from GetPlaceCount.", kind);
        return 0;
    }
}

// Gives the undecoded bytes; getPlaceRecordFromPlaceID reads the decoded copies instead.
std::span<const std::uint8_t> getPlaceRecords(HINSTANCE instance, PlaceType kind) {
    return LockPlaceTable(instance, PlaceFamily::Records, kind);
}

const PlaceRecord* getPlaceRecordFromPlaceID(HINSTANCE instance, int id, PlaceType kind) {
    if (kind == kPlaceMapPins) {
        MapPinEntry* pin = FindMapPin(id);
        return pin ? &pin->place : nullptr;
    }
    const std::vector<PlaceRecord>& records = PlaceRecordsOfKind(instance, kind);
    if (id < 1 || static_cast<std::size_t>(id) > records.size()) {
        return nullptr;
    }
    // Id 1 is the first record. The pointer leads into the cached vector and dies when the place
    // tables are forgotten.
    return &records[static_cast<std::size_t>(id - 1)];
}

void getLatLongFromPlaceID(HINSTANCE instance, int id, PlaceType kind, BinaryAngle* lat, BinaryAngle* lon) {
    BinaryAngle a = 0, b = 0;
    if (kind == kPlaceHomeLocation) {
        a = gHome.latitude;
        b = gHome.longitude;
    } else if (id != 0) {
        if (const PlaceRecord* r = getPlaceRecordFromPlaceID(instance, id, kind)) {
            a = r->latitude;
            b = r->longitude;
        }
    }
    *lat = a;
    *lon = b;
}

std::uint16_t getNameIndexFromPlaceID(HINSTANCE instance, int id, PlaceType kind) {
    const PlaceRecord* r = getPlaceRecordFromPlaceID(instance, id, kind);
    // The 0 for a missing record can be passed on, because GetPlaceName returns null for an index
    // below 1.
    return r ? r->nameIndex : 0;
}

std::span<const std::uint8_t> getPlaceNamesData(HINSTANCE instance, PlaceType kind) {
    return LockPlaceTable(instance, PlaceFamily::Names, NameKind(kind));
}

const char* GetPlaceName(HINSTANCE instance, int nameIndex, PlaceType kind) {
    // The kind is checked before any table is touched, so a bad kind gets this report and not one
    // about a resource.
    if (kind < 0 || kind >= kPlaceKindSlots) {
        GlobeError(false, "Request for place name for unsupported type %d.", kind);
        return nullptr;
    }
    const PlaceType nameKind = NameKind(kind);
    const std::vector<std::uint32_t>& offsets = PlaceNameOffsets(instance, nameKind);
    if (nameIndex < 1 || static_cast<std::size_t>(nameIndex) > offsets.size()) {
        return nullptr;
    }
    std::span<const std::uint8_t> names = getPlaceNamesData(instance, nameKind);
    // The offsets cover only names closed by a 0 byte, so the text ends inside the resource. In
    // the bytes "A", 0, "BC", 0, name index 2 has offset 2 and gives "BC".
    return reinterpret_cast<const char*>(names.data() + offsets[static_cast<std::size_t>(nameIndex - 1)]);
}

const char* getPlaceNameFromPlaceID(HINSTANCE instance, int id, PlaceType kind) {
    if (kind == kPlaceHomeLocation) {
        return gHome.name;
    }
    if (kind == kPlaceMapPins) {
        return GetMapPinName(id);
    }
    const PlaceRecord* r = getPlaceRecordFromPlaceID(instance, id, kind);
    // The record's name index picks the name, not the id, as the two need not be equal.
    return r ? GetPlaceName(instance, r->nameIndex, kind) : nullptr;
}

// Drops more than names: locked tables and decoded records go too.
void FreePlaceNameTables() { ForgetPlaceTables(); }

PlaceIdList getByLatitudeList(HINSTANCE instance, PlaceType kind) {
    return PlaceIdList(LockPlaceTable(instance, PlaceFamily::Latitude, kind));
}
PlaceIdList getByLongitudeList(HINSTANCE instance, PlaceType kind) {
    return PlaceIdList(LockPlaceTable(instance, PlaceFamily::Longitude, kind));
}
PlaceIdList getQuantList(HINSTANCE instance, PlaceType kind) {
    return PlaceIdList(LockPlaceTable(instance, PlaceFamily::Quantity, kind));
}
PlaceIdList getPlaceLBList(HINSTANCE instance, PlaceType kind) {
    return PlaceIdList(LockPlaceTable(instance, PlaceFamily::ListBox, kind));
}

PlaceType getLatLongKindFromPlaceID(HINSTANCE instance, int id, BinaryAngle* lat, BinaryAngle* lon, PlaceType kind) {
    const PlaceRecord* r = nullptr;
    // A kind without a records resource gives 0 quietly here, where PlaceRecordsOfKind would
    // report an error.
    if (id != 0 && PlaceResourcesOfKind(kind).records != 0) {
        r = getPlaceRecordFromPlaceID(instance, id, kind);
    }
    *lat = r ? r->latitude : 0;
    *lon = r ? r->longitude : 0;
    return r ? kind : 0;
}
