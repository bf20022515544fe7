/*
 * Finds the resource for a table family and kind, locks it, and keeps the result for later calls.
 * PlaceResourceId picks the resource number, LockPlaceTable supplies the raw bytes, and
 * PlaceRecordsOfKind and PlaceNameOffsets build decoded forms on top of them, each with its own
 * cache. Errors are reported at the step that fails, and the caller then gets an empty result.
 * ForgetPlaceTables empties all three caches together and raises a generation number.
 */
#include "globe/places/PlaceResources.h"

#include "globe/GlobeErrors.h"
#include "globe/ModuleResources.h"

#include <map>
#include <string>
#include <utility>

namespace {

// The spans view resource memory, while records and names own decoded data. The instance is in
// none of the keys, so the first instance to load a table serves later callers. std::map keeps its
// elements in place as others are added, which is why references to the vectors can be handed out.
struct PlaceCaches {
    std::map<std::pair<PlaceFamily, int>, std::span<const std::uint8_t>> tables; // by family and resource id
    std::map<int, std::vector<PlaceRecord>> records;                             // by resource id
    std::map<int, std::vector<std::uint32_t>> names;                             // by resource id
};

PlaceCaches& Caches() {
    static PlaceCaches caches;
    return caches;
}

// The text a family's failures use, and whether they let the user go on.
struct FamilyTexts {
    const char* what;
    bool findContinues;
    bool lockContinues;
};

// Only the click table lets the user go on after a failure; the other families end in a fatal
// report.
FamilyTexts TextsOf(PlaceFamily family) {
    switch (family) {
    case PlaceFamily::Records:
        return {"COUNTRY_RECORD_DATA+", false, false};
    case PlaceFamily::Latitude:
        return {"byLatitude+", false, false};
    case PlaceFamily::Longitude:
        return {"byLongitude+", false, false};
    case PlaceFamily::Quantity:
        return {"QUANT", false, false};
    case PlaceFamily::ListBox:
        return {"COUNTRIES_CTRY_LIST", false, false};
    case PlaceFamily::Click:
        return {"CLICK_COUNTRIES+", true, true};
    default:
        return {"PLACE_NAMES", false, false};
    }
}

// Takes the family because the wording differs by table, and for the two position lists also by
// kind.
void ReportUnsupported(PlaceFamily family, PlaceType kind) {
    switch (family) {
    case PlaceFamily::Names:
        GlobeError(false, "Request for undefined name type = %d from getkNamesResouceValue.", kind);
        break;
    case PlaceFamily::Records:
        GlobeError(false, "Request for undefined name type = %d from getkRecordDataFromType.", kind);
        break;
    case PlaceFamily::ListBox:
        GlobeError(false, "Request for undefined name type = %d from getkPlaceLBList.", kind);
        break;
    case PlaceFamily::Quantity:
        GlobeError(false, "Request for undefined quant resource value %d from getkQuantResouceValue.", kind);
        break;
    case PlaceFamily::Latitude:
        if (kind >= kPlaceContinents && kind <= kPlaceGroups) {
            GlobeError(false, "Request for for getkLatList with type = %d.", kind);
        } else {
            GlobeError(false, "Request for undefined name type = %d from getkLatList.", kind);
        }
        break;
    case PlaceFamily::Longitude:
        if (kind >= kPlaceContinents && kind <= kPlaceGroups) {
            GlobeError(false, "Request for for getkLongList with type = %d.", kind);
        } else {
            GlobeError(false, "Request for undefined name type = %d from getkLongList.", kind);
        }
        break;
    case PlaceFamily::Click:
        GlobeError(false, "Request for undefined click resource value %d from getkClickResouceValue.", kind);
        break;
    }
}

// One click resource serves all of these kinds, so whether a kind has a click table is decided by
// its number and not by a resource id of its own.
bool HasClickTable(PlaceType kind) {
    return (kind >= kPlaceCities && kind <= kPlaceGroups) || (kind >= kPlaceMountains && kind <= kPlaceVolcanoes) ||
           (kind >= kPlaceStatGlobe && kind <= kPlaceStatScatter);
}

} // namespace

int PlaceResourceId(PlaceFamily family, PlaceType kind) {
    const PlaceKindResources r = PlaceResourcesOfKind(kind);
    int id = 0;
    switch (family) {
    case PlaceFamily::Names:
        id = r.names;
        break;
    case PlaceFamily::Records:
        id = r.records;
        break;
    case PlaceFamily::ListBox:
        id = r.listBox;
        break;
    case PlaceFamily::Quantity:
        id = r.byQuantity;
        break;
    case PlaceFamily::Latitude:
        id = r.byLatitude;
        break;
    case PlaceFamily::Longitude:
        id = r.byLongitude;
        break;
    case PlaceFamily::Click:
        id = HasClickTable(kind) ? kClickTableResource : 0;
        break;
    }
    // Id 0 stands for "no such table" and is reported at once, so asking is not a silent test;
    // code that only wants to know should look at PlaceResourcesOfKind first.
    if (id == 0) {
        ReportUnsupported(family, kind);
    }
    return id;
}

std::span<const std::uint8_t> LockPlaceTable(HINSTANCE instance, PlaceFamily family, PlaceType kind) {
    const int id = PlaceResourceId(family, kind);
    if (id == 0) {
        return {};
    }
    auto& tables = Caches().tables;
    // The family is part of the key, so two families that use the same resource number have
    // separate entries.
    if (auto found = tables.find({family, id}); found != tables.end()) {
        return found->second;
    }
    std::span<const std::uint8_t> bytes;
    const ResourceStep failed = LockModuleResource(instance, MAKEINTRESOURCE(kRcDataType), id, bytes);
    if (failed != ResourceStep::None) {
        const FamilyTexts texts = TextsOf(family);
        // A failed load is fatal for any family; the family's own flags count only for the find
        // and lock steps. For Click, a failed find or lock can therefore be continued, a failed
        // load cannot.
        const bool continues = failed == ResourceStep::Find   ? texts.findContinues
                               : failed == ResourceStep::Load ? false
                                                              : texts.lockContinues;
        if (family == PlaceFamily::Names) {
            GlobeError(continues, "%s PLACE_NAMES %d failed", ResourceStepName(failed), id);
        } else {
            GlobeError(continues, "%s %s failed", ResourceStepName(failed), texts.what);
        }
        // Failures are not cached, so the next call tries again and may report again.
        return {};
    }
    tables[{family, id}] = bytes;
    return bytes;
}

// Takes a bare resource number for tables that belong to no family, such as group members and
// territory boxes. Nothing is cached here, and the caller chooses the text and whether the user
// may go on.
std::span<const std::uint8_t> LockPlaceResource(HINSTANCE instance, int id, const char* what, bool continuable) {
    std::span<const std::uint8_t> bytes;
    const ResourceStep failed = LockModuleResource(instance, MAKEINTRESOURCE(kRcDataType), id, bytes);
    if (failed != ResourceStep::None) {
        GlobeError(continuable, "%s %s failed", ResourceStepName(failed), what);
        return {};
    }
    return bytes;
}

const std::vector<PlaceRecord>& PlaceRecordsOfKind(HINSTANCE instance, PlaceType kind) {
    // A static empty vector, so that the returned reference stays valid when there is nothing to
    // return.
    static const std::vector<PlaceRecord> kNone;
    const int id = PlaceResourceId(PlaceFamily::Records, kind);
    if (id == 0) {
        return kNone;
    }
    auto& records = Caches().records;
    if (auto found = records.find(id); found != records.end()) {
        return found->second;
    }
    std::span<const std::uint8_t> bytes = LockPlaceTable(instance, PlaceFamily::Records, kind);
    // Returning before the cache is filled lets a later call retry the resource.
    if (bytes.empty()) {
        return kNone;
    }
    // The division drops an incomplete record at the end: bytes for two and a half records give 2.
    std::vector<PlaceRecord> decoded(bytes.size() / kPlaceRecordSize);
    for (std::size_t n = 1; n <= decoded.size(); ++n) {
        // ReadPlaceRecord numbers records from 1, so record 1 fills decoded[0].
        ReadPlaceRecord(bytes, n, decoded[n - 1]);
    }
    // The reference stays valid until ForgetPlaceTables clears the map. Kinds that share a
    // resource id share this one vector.
    return records[id] = std::move(decoded);
}

const std::vector<std::uint32_t>& PlaceNameOffsets(HINSTANCE instance, PlaceType kind) {
    static const std::vector<std::uint32_t> kNone;
    const int id = PlaceResourceId(PlaceFamily::Names, kind);
    if (id == 0) {
        return kNone;
    }
    auto& names = Caches().names;
    if (auto found = names.find(id); found != names.end()) {
        return found->second;
    }
    std::span<const std::uint8_t> bytes = LockPlaceTable(instance, PlaceFamily::Names, kind);
    if (bytes.empty()) {
        return kNone;
    }
    std::vector<std::uint32_t> offsets;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A name is entered only when its closing 0 is found. The bytes "A", 0, "BC", 0, "D" give
        // offsets 0 and 2, and "D" is dropped. Two zeros in a row make an empty name that still
        // takes a number, which keeps the later indexes right.
        if (bytes[i] == 0) {
            offsets.push_back(static_cast<std::uint32_t>(start));
            start = i + 1;
        }
    }
    return names[id] = std::move(offsets);
}

namespace {
std::uint32_t gPlaceTablesGeneration = 0;
}

// Code that holds references or pointers from the caches can save this number and compare it
// later; a different value means they are no longer valid.
std::uint32_t PlaceTablesGeneration() { return gPlaceTablesGeneration; }

// Ends the life of all references returned by PlaceRecordsOfKind and PlaceNameOffsets. The locked
// spans are only forgotten, not released, and the next request for a table locks and decodes it
// anew.
void ForgetPlaceTables() {
    ++gPlaceTablesGeneration;
    auto& caches = Caches();
    caches.tables.clear();
    caches.records.clear();
    caches.names.clear();
}
