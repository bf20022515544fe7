/*
 * Checks which places are offered for drawing in a globe view, using made tables of 48 cities.
 * VisiblePlaceCandidates cuts a band from the list sorted by latitude or by longitude and orders
 * it by quantity; FindInSortedPlaceList is the bisection that finds positions in such a list. The
 * candidates may include places out of view, but must not miss one that is in view.
 */
#include "globe/places/PlaceCandidates.h"

#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/WindowGeometry.h"
#include "globe/places/PlaceDatabase.h"

#include "TestDescriptions.h"
#include "TestPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testdata::Deg;

// The tables are put anew before each test, because some tests below replace part of them.
class PlaceCandidates : public ::testing::Test {
protected:
    void SetUp() override { testdata::PutPlaceTables(); }

    // The id must have a record, since the lookup's pointer is dereferenced directly.
    const PlaceRecord& City(placeID id) { return *getPlaceRecordFromPlaceID(nullptr, id, kPlaceCities); }

    // Equal neighbours pass, and so does a list of one or none, as the loop starts at the second
    // id.
    void ExpectSortedByQuantity(const std::vector<placeID>& ids) {
        for (std::size_t i = 1; i < ids.size(); ++i) {
            EXPECT_LE(City(ids[i - 1]).quantity, City(ids[i]).quantity);
        }
    }

    bool Contains(const std::vector<placeID>& ids, placeID id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(PlaceCandidates, EveryVisibleCityIsACandidateOrderedByQuantity) {
    for (double lon : {-100.0, 0.0, 60.0}) {
        auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, Deg(0), Deg(lon), 2);
        std::vector<placeID> ids = VisiblePlaceCandidates(nullptr, g.get(), kPlaceCities);
        ASSERT_GE(ids.size(), 2u) << lon;
        ExpectSortedByQuantity(ids);
        for (placeID id = 1; id <= 48; ++id) {
            const PlaceRecord& c = City(id);
            POINT p = GlobeLatLongToPixel(g.get(), c.latitude, c.longitude);
            // The check runs one way: a city whose pixel falls in the globe's rectangle has to be
            // a candidate, while a candidate outside it is no failure.
            if (PointInRectangle(g->globeRect, p.x, p.y)) {
                EXPECT_TRUE(Contains(ids, id)) << "city " << id << " at view " << lon;
            }
        }
        EXPECT_LT(ids.size(), 48u) << lon; // a band, not the whole list
    }
}

// Places of equal quantity keep the order of the sorted list their band was cut from.
TEST_F(PlaceCandidates, EqualQuantitiesKeepTheirBandOrder) {
    std::vector<testdata::City> cities = testdata::Cities();
    for (std::size_t i = 0; i < cities.size(); ++i) {
        cities[i].population = i % 4 == 0 ? 5000 : 2000; // two large groups of ties
    }
    testdata::PutKind(kPlaceCities, cities, 32);
    const PlaceIdList byLat = getByLatitudeList(nullptr, kPlaceCities);
    const PlaceIdList byLong = getByLongitudeList(nullptr, kPlaceCities);
    // An id missing from the list gives the list's size, so two missing ids would fail the strict
    // comparison below.
    auto positionIn = [](const PlaceIdList& list, placeID id) {
        std::size_t i = 0;
        while (i < list.size() && list[i] != id) {
            ++i;
        }
        return i;
    };
    for (double lon : {-100.0, 0.0, 60.0}) {
        auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, Deg(0), Deg(lon), 2);
        const std::vector<placeID> ids = VisiblePlaceCandidates(nullptr, g.get(), kPlaceCities);
        ASSERT_GE(ids.size(), 4u) << lon;
        ExpectSortedByQuantity(ids);
        // The test does not know which list the band came from, so it follows both orders. One of
        // them has to explain all the ties of a view; a sort that is not stable could break both.
        bool latOrder = true, longOrder = true;
        for (std::size_t i = 1; i < ids.size(); ++i) {
            if (City(ids[i - 1]).quantity == City(ids[i]).quantity) {
                latOrder = latOrder && positionIn(byLat, ids[i - 1]) < positionIn(byLat, ids[i]);
                longOrder = longOrder && positionIn(byLong, ids[i - 1]) < positionIn(byLong, ids[i]);
            }
        }
        EXPECT_TRUE(latOrder || longOrder) << lon;
    }
}

TEST_F(PlaceCandidates, AViewAcrossTheDateLineTakesTheLatitudeBand) {
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, Deg(0), Deg(180), 1);
    VisibleQuad q{};
    GetGlobeVisibleQuad(g.get(), q);
    ASSERT_GT(q.p3.lon, q.p1.lon); // the west edge lies east of the east edge in plain numbers
    std::vector<placeID> ids = VisiblePlaceCandidates(nullptr, g.get(), kPlaceCities);
    ASSERT_GE(ids.size(), 2u);
    // From above longitude 180 a city within 90 degrees of longitude 0 is on the far side of the
    // globe. Finding one among the candidates shows the band was not chosen by longitude.
    bool farFromTheView = false;
    for (placeID id : ids) {
        farFromTheView = farFromTheView || std::abs(AngleToDegrees(City(id).longitude)) < 90;
    }
    EXPECT_TRUE(farFromTheView); // a latitude band runs round the whole globe
}

TEST_F(PlaceCandidates, WithTheNorthPoleInViewTheBandRunsToTheNorthernmostCity) {
    // 0x40000000 is a quarter of the 2^32 units in a full turn, so this is latitude 90 north.
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0x40000000, 0, 2);
    ASSERT_EQ(IsLatLongVisible(g.get(), 0x40000000, 0), 1);
    std::vector<placeID> ids = VisiblePlaceCandidates(nullptr, g.get(), kPlaceCities);
    PlaceIdList byLat = getByLatitudeList(nullptr, kPlaceCities);
    // The list runs from south to north, so of its 48 ids entry 47 is the northernmost city and
    // entry 0 the southernmost.
    EXPECT_TRUE(Contains(ids, byLat[47]));
    EXPECT_FALSE(Contains(ids, byLat[0]));
    for (placeID id : ids) {
        EXPECT_GT(AngleToDegrees(City(id).latitude), 0.0);
    }
}

TEST_F(PlaceCandidates, BisectionFindsPositionsInASortedList) {
    PlaceIdList byLat = getByLatitudeList(nullptr, kPlaceCities);
    // Place ids start at 1 and this vector at 0, hence the "- 1u" wherever an id from the list
    // indexes it.
    const std::vector<PlaceRecord> records = [] {
        std::vector<PlaceRecord> r;
        for (int id = 1; id <= 48; ++id) {
            r.push_back(*getPlaceRecordFromPlaceID(nullptr, id, kPlaceCities));
        }
        return r;
    }();
    const BinaryAngle exact = records[byLat[20] - 1u].latitude;
    const int at = FindInSortedPlaceList(records, byLat, 1, 48, exact, 0, SortedField::Latitude);
    // The latitude is compared rather than the position, because cities of equal latitude would
    // make more than one position right.
    EXPECT_EQ(records[byLat[static_cast<std::size_t>(at)] - 1u].latitude, exact);
    const BinaryAngle between = AngleAdd(exact, 1);
    // For a value between two entries the sixth argument picks the side: 1 gives the entry below,
    // 0 the one above.
    const int low = FindInSortedPlaceList(records, byLat, 1, 48, between, 1, SortedField::Latitude);
    const int high = FindInSortedPlaceList(records, byLat, 1, 48, between, 0, SortedField::Latitude);
    EXPECT_EQ(high, low + 1);
    EXPECT_LE(records[byLat[static_cast<std::size_t>(low)] - 1u].latitude, between);
    EXPECT_GE(records[byLat[static_cast<std::size_t>(high)] - 1u].latitude, between);
}

TEST_F(PlaceCandidates, ShortOrDamagedListsStayInBounds) {
    // Sorted lists shorter than the records, and ids past the records.
    testdata::PutRcData(16031, testdata::Ids({3, 900, 1}));
    // The list of three and the list of one are both far shorter than the 48 records, and id 900
    // has no record.
    testdata::PutRcData(16032, testdata::Ids({1}));
    // Comes after the replacement and before the lookups, so that they do not work from tables
    // read earlier.
    FreePlaceNameTables();
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, Deg(0), Deg(0), 2);
    std::vector<placeID> ids = VisiblePlaceCandidates(nullptr, g.get(), kPlaceCities);
    EXPECT_LE(ids.size(), 1u);
}

} // namespace
