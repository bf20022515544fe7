// Place tables of arbitrary bytes and sizes: every lookup must stay inside them (the
// sanitizers watch) and answer with a place or with none.
#include "globe/places/PlaceCandidates.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceGroups.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "TestDescriptions.h"
#include "TestPlaces.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Supplies random table bytes from a fixed seed. Each test gets a new fixture and so restarts the
// sequence, which lets a failure be repeated with the same build.
class DamagedPlaceTables : public ErrorFixture {
protected:
    // The size is drawn from 0 to maxSize inclusive, so empty tables and tables cut in mid-record
    // both turn up.
    testdata::Bytes RandomBytes(std::size_t maxSize) {
        std::uniform_int_distribution<std::size_t> size(0, maxSize);
        std::uniform_int_distribution<int> byte(0, 255);
        testdata::Bytes b(size(rng));
        // The first draw decides the range: 200 times in 256, about 78 percent, the byte is below
        // 8, otherwise it can be anything.
        for (auto& v : b) {
            // Mostly small values, so that ids and indices often land in range.
            v = static_cast<std::uint8_t>(byte(rng) < 200 ? byte(rng) % 8 : byte(rng));
        }
        return b;
    }
    std::mt19937 rng{12345};
};

// Most results are dropped on purpose, since random tables have no right answer; an access outside
// a table is what fails here.
TEST_F(DamagedPlaceTables, LookupsStayInsideTablesOfAnySize) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 2);
    for (int round = 0; round < 40; ++round) {
        for (PlaceType kind : {kPlaceCities, kPlaceCountries}) {
            const PlaceKindResources r = PlaceResourcesOfKind(kind);
            for (int id : {r.names, r.records, r.listBox, r.byQuantity, r.byLatitude, r.byLongitude}) {
                // An id of 0 means the kind has no table of that sort.
                if (id != 0) {
                    testdata::PutRcData(id, RandomBytes(400));
                }
            }
        }
        testdata::PutRcData(kClickTableResource, RandomBytes(600));
        testdata::PutRcData(kSmallTerritoryResource, RandomBytes(200));
        for (int group = 320; group <= 330; ++group) {
            testdata::PutRcData(group, RandomBytes(40));
        }
        // Must follow the resource changes: it drops the tables loaded so far, so that the lookups
        // below load this round's bytes.
        FreePlaceNameTables();

        for (PlaceType kind : {kPlaceCities, kPlaceCountries, kPlaceGroups}) {
            GetPlaceCount(kind);
            // Ids run -2, 1, 4 and so on to 397, from below the first id to beyond what a table of
            // at most 400 bytes can describe.
            for (int id = -2; id < 400; id += 3) {
                getPlaceNameFromPlaceID(nullptr, id, kind);
                BinaryAngle lat, lon;
                getLatLongFromPlaceID(nullptr, id, kind, &lat, &lon);
                getLatLongKindFromPlaceID(nullptr, id, &lat, &lon, kind);
                GetPlaceName(nullptr, id, kind);
            }
        }
        // Values from -1 to 293 reach past both ends of the byte range 0 to 255.
        for (int v = -1; v < 300; v += 7) {
            getPlaceIDFromClickValue(nullptr, globe.get(), 200, 264, v, kPlaceCountries);
        }
        CountTPLIBoxes(nullptr);
        VisiblePlaceCandidates(nullptr, globe.get(), kPlaceCities);
        PlaceIdVector out;
        for (int group = 320; group <= 330; ++group) {
            ExpandGroupResource(nullptr, group, out);
            // The list ends in a 0 even for an empty resource, so back() has an element to read.
            // The size limit allows one place for that 0.
            EXPECT_EQ(out.back(), 0);
            EXPECT_LE(out.size(), kMostExpandedIds + 1);
        }
    }
}

} // namespace
