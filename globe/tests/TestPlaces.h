// Place tables built in the tests and registered as the module's resources: a small
// country family with its click table, small territories and groups, and a few
// dozen cities on a grid for the view and label tests.
#pragma once

#include "globe/ModuleResources.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/records/ByteOrder.h"
#include "mappins/table/MapPinTable.h"
#include "platform/kernel.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace testdata {

using Bytes = std::vector<std::uint8_t>;

inline void PutRcData(int id, Bytes bytes) {
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(static_cast<std::uintptr_t>(id)), std::move(bytes));
}

// Packs the names end to end, each closed by a zero byte, with no count in front. A name is found
// by its position, counted from 1, so the order of the list is part of the data. "Etna" and
// "Hekla" take 5 + 6 = 11 bytes.
inline Bytes Names(const std::vector<std::string>& names) {
    Bytes out;
    for (const std::string& n : names) {
        out.insert(out.end(), n.begin(), n.end());
        out.push_back(0);
    }
    return out;
}

inline Bytes Records(const std::vector<PlaceRecord>& records) {
    Bytes out;
    for (const PlaceRecord& r : records) {
        AppendPlaceRecord(out, r);
    }
    return out;
}

// Adds no terminator of its own: callers that need a closing 0 pass it as the last id. {1, 2, 0}
// becomes the bytes 01 00 02 00 00 00.
inline Bytes Ids(const std::vector<std::uint16_t>& ids) {
    Bytes out;
    for (std::uint16_t id : ids) {
        AppendLittleEndian16(out, id);
    }
    return out;
}

inline BinaryAngle Deg(double d) { return DegreesToAngle(d); }

// Country-family names by index.
inline const std::vector<std::string>& CountryNames() {
    static const std::vector<std::string> names = {
        "Argentina",             // 1
        "Denmark",               // 2
        "Small Island",          // 3
        "Falkland Islands (UK)", // 4
        "West Germany",          // 5
        "East Germany",          // 6
        "Germany",               // 7
        "England",               // 8
        "Scotland",              // 9
        "Wales",                 // 10
        "Northern Ireland",      // 11
        "United Kingdom",        // 12
        "United States",         // 13
        "NATO",                  // 14
        "The World",             // 15
        "Open Sea",              // 16
    };
    return names;
}

constexpr int kCountryRecords = 387;

// Records 1..387 (most empty, as the reserved ones are), then the end word.
inline Bytes CountryRecords() {
    // The table has its full length although only sixteen records are set, because a record is
    // found by its position: id 266 is element 265.
    std::vector<PlaceRecord> r(kCountryRecords);
    auto set = [&](int id, double lat, double lon, std::uint16_t name, std::uint16_t parent) {
        // The fourth field, which PutKind fills with one category for a whole kind, holds the
        // country's own id here. The last field is the parent: 92, 93, 95 and 96 name 321, while a
        // country that stands alone names itself.
        r[static_cast<std::size_t>(id - 1)] = {Deg(lat), Deg(lon), 0, static_cast<std::uint16_t>(id), name, parent};
    };
    set(1, -34, -64, 1, 1);
    set(2, 56, 10, 2, 2);
    set(54, 51, 9, 5, 322);
    set(92, 52.5, -1.5, 8, 321);
    set(93, 56.5, -4, 9, 321);
    set(95, 52.3, -3.7, 10, 321);
    set(96, 54.6, -6.7, 11, 321);
    set(100, 0, 0, 3, 100);
    set(103, 52, 12.5, 6, 322);
    set(125, 0, -30, 16, 125);
    set(266, -51.8, -59.5, 4, 224);
    set(320, 39, -98, 13, 320);
    set(321, 54, -2, 12, 321);
    set(322, 51, 10, 7, 322);
    set(330, 0, 0, 15, 330);
    set(347, 50, 0, 14, 347);
    Bytes out = Records(r);
    AppendLittleEndian32(out, 0x80000000u);
    return out;
}

// Identity but for the click regions that answer with their composite country.
inline Bytes ClickTable() {
    // Click value v is answered by element v - 1. The table starts as v -> v, then seven values
    // are redirected: 54 and 103 both answer 322, so a click on either part of Germany gives the
    // whole.
    std::vector<std::uint16_t> t(255);
    std::iota(t.begin(), t.end(), 1);
    for (auto [v, id] : {std::pair{54, 322}, {80, 329}, {103, 322}, {128, 342}, {144, 344}, {201, 327}, {244, 342}}) {
        t[static_cast<std::size_t>(v - 1)] = static_cast<std::uint16_t>(id);
    }
    return Ids(t);
}

// Eleven boxes: the eleventh (id 266) around the Falkland Islands.
inline Bytes SmallTerritories() {
    Bytes out;
    // Writes one box as four angles, both latitudes before both longitudes, and the smaller value
    // first in each pair.
    auto box = [&](double latMin, double latMax, double longMin, double longMax) {
        for (double v : {latMin, latMax, longMin, longMax}) {
            AppendLittleEndian32(out, static_cast<std::uint32_t>(Deg(v)));
        }
    };
    // Ten one-degree filler boxes between 10 and 20 N, far from the real one. They are needed
    // because the last box is known by its position in the list.
    for (int j = 0; j < 10; ++j) {
        box(10 + j, 11 + j, 100, 101);
    }
    box(-52.5, -51, -61.5, -57.5);
    // The end word stands where the next box would have its lowest latitude. Read as an angle it
    // is -180 degrees, which no latitude can be.
    AppendLittleEndian32(out, 0x80000000u);
    return out;
}

// Positions are in degrees here and become binary angles in PutKind, which stores the population
// as the record's quantity.
struct City {
    std::string name;
    double lat, lon;
    std::uint32_t population;
};

// Cities in name order on a spread of positions; id = name index = position + 1.
inline const std::vector<City>& Cities() {
    static const std::vector<City> cities = [] {
        std::vector<City> c;
        // Four rounds of twelve steps, each round shifted a little so that no two cities share a
        // position. City 13 lies at -60 + 10 + 0.5 = -49.5 and -170 + 29 + 7.5 = -133.5; the last
        // one, 47, at 51.5 and 171.5, still inside the valid ranges.
        for (int i = 0; i < 48; ++i) {
            const double lat = -60 + 10 * (i % 12) + 0.5 * (i / 12);
            const double lon = -170 + 29 * (i % 12) + 7.5 * (i / 12);
            // 7 and 48 have no common factor, so the 48 populations are all different, from 1000
            // to 2739, and do not follow the id order. City 1 has 1259 and city 7 has 1037.
            const auto population = static_cast<std::uint32_t>(1000 + 37 * ((i * 7) % 48));
            c.push_back({"City " + std::to_string(i), lat, lon, population});
        }
        c[0].name = "Longview, TX";
        return c;
    }();
    return cities;
}

// Registers a kind's names, records and its three sorted lists and its list-box list.
inline void PutKind(PlaceType kind, const std::vector<City>& places, std::uint16_t category) {
    PlaceKindResources res = PlaceResourcesOfKind(kind);
    std::vector<std::string> names;
    std::vector<PlaceRecord> records;
    for (std::size_t i = 0; i < places.size(); ++i) {
        names.push_back(places[i].name);
        // Ids count from 1, which leaves 0 free to end a list. The same number serves as the name
        // index, so names and records must be pushed in step.
        const auto id = static_cast<std::uint16_t>(i + 1);
        records.push_back({Deg(places[i].lat), Deg(places[i].lon), places[i].population, category, id,
                           static_cast<std::uint16_t>(i % 3)});
    }
    PutRcData(res.names, Names(names));
    PutRcData(res.records, Records(records));
    std::vector<std::uint16_t> ids(places.size());
    std::iota(ids.begin(), ids.end(), 1);
    // Sorts ids, not records, in ascending order of the key; the stable sort keeps equal keys in
    // id order. For the two volcanoes the quantities 3350 and 1491 give the list 2, 1, while their
    // latitudes give 1, 2.
    auto sortedBy = [&](auto key) {
        std::vector<std::uint16_t> s = ids;
        std::stable_sort(s.begin(), s.end(),
                         [&](std::uint16_t a, std::uint16_t b) { return key(records[a - 1u]) < key(records[b - 1u]); });
        return Ids(s);
    };
    PutRcData(res.byQuantity, sortedBy([](const PlaceRecord& r) { return r.quantity; }));
    PutRcData(res.byLatitude, sortedBy([](const PlaceRecord& r) { return r.latitude; }));
    PutRcData(res.byLongitude, sortedBy([](const PlaceRecord& r) { return r.longitude; }));
    std::vector<std::uint16_t> listBox = ids;
    // Only the list-box list is closed with a 0; the three sorted lists hold exactly one id per
    // record.
    listBox.push_back(0);
    PutRcData(res.listBox, Ids(listBox));
}

// Every table of the fixture, registered afresh.
inline void PutPlaceTables() {
    // Name tables and pins from an earlier test are dropped before the new resources go in, so
    // that a test starts from these tables alone.
    FreePlaceNameTables();
    RemoveAllMapPins();
    PutRcData(16005, Names(CountryNames()));
    PutRcData(16006, CountryRecords());
    PutRcData(16007, Ids({1, 2, 54, 92, 103, 320, 321, 322, 0}));
    PutRcData(kClickTableResource, ClickTable());
    PutRcData(kSmallTerritoryResource, SmallTerritories());
    PutRcData(320, Ids({1, 2, 0})); // stand-ins for the states
    // A group's members are stored under the group's own country id and end with 0. Groups nest:
    // 330 holds 347, which holds 322, which holds 54 and 103. Expanding 330 meets 321 twice, once
    // directly and once through 347, so its four members would appear twice if repeats were kept.
    PutRcData(321, Ids({92, 93, 95, 96, 0}));
    PutRcData(322, Ids({54, 103, 0}));
    PutRcData(347, Ids({322, 321, 320, 2, 0}));
    PutRcData(330, Ids({347, 321, 266, 0})); // repeats through two members
    PutKind(kPlaceCities, Cities(), 32);
    static const std::vector<City> volcanoes = {{"Etna", 37.75, 15, 3350}, {"Hekla", 64, -19.7, 1491}};
    PutKind(kPlaceVolcanoes, volcanoes, 33);
}

} // namespace testdata
