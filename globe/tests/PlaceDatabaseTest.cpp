/*
 * Checks the lookups that turn a kind and an id into a record, a name, a position or a count, and
 * those that turn clicks and hovering into places. Fixed places come from resources put by the
 * fixture, while map pins and the home location are set at run time. Errors show up as message
 * boxes, which the error fixture lets the tests read. A test that replaces a kind's tables frees
 * the loaded ones before looking anything up.
 */
#include "globe/places/PlaceDatabase.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "TestDescriptions.h"
#include "TestPlaces.h"
#include "TestReports.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testdata::Bytes;
using testdata::Deg;

// The base fixture is set up first and torn down last. Pins are held outside the fixture, so they
// are removed after each test; one left over would upset the pin count another test expects to
// start at 0.
class PlaceDatabase : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        testdata::PutPlaceTables();
    }
    void TearDown() override {
        RemoveAllMapPins();
        ErrorFixture::TearDown();
    }
};

TEST_F(PlaceDatabase, RecordsAndNamesByKindAndId) {
    const PlaceRecord* r = getPlaceRecordFromPlaceID(nullptr, 2, kPlaceCountries);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->latitude, Deg(56));
    EXPECT_EQ(r->category, 2);
    EXPECT_STREQ(getPlaceNameFromPlaceID(nullptr, 2, kPlaceCountries), "Denmark");
    EXPECT_STREQ(getPlaceNameFromPlaceID(nullptr, 100, kPlaceCountries), "Small Island");
    // A record carries its own name index, which need not equal the place id: id 321 uses name 12.
    EXPECT_EQ(getNameIndexFromPlaceID(nullptr, 321, kPlaceCountries), 12);
    EXPECT_STREQ(getPlaceNameFromPlaceID(nullptr, 321, kPlaceCountries), "United Kingdom");

    const PlaceRecord* city = getPlaceRecordFromPlaceID(nullptr, 17, kPlaceCities);
    ASSERT_TRUE(city);
    // For this city the id and the name index agree, yet the text is "City 16", because name 1 is
    // "Longview, TX" and "City 1" is name 2.
    EXPECT_EQ(city->nameIndex, 17);
    EXPECT_EQ(city->category, 32);
    EXPECT_STREQ(GetPlaceName(nullptr, city->nameIndex, kPlaceCities), "City 16");
    // Names point into the table itself: past "Longview, TX", "City 1".."City 9" and
    // "City 10".."City 15" with their ends.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(GetPlaceName(nullptr, 17, kPlaceCities)) -
                  getPlaceNamesData(nullptr, kPlaceCities).data(),
              13 + 9 * 7 + 6 * 8);
}

TEST_F(PlaceDatabase, TheCountryFamilySharesOneNameTable) {
    const char* three = GetPlaceName(nullptr, 4, kPlaceCountries);
    // EXPECT_EQ on two char pointers compares addresses, so this shows one shared table and not
    // merely equal text.
    EXPECT_EQ(GetPlaceName(nullptr, 4, kPlaceContinents), three);
    EXPECT_EQ(GetPlaceName(nullptr, 4, kPlaceGroups), three);
    EXPECT_EQ(GetPlaceName(nullptr, 4, kPlaceStatGlobe), three);
    EXPECT_STREQ(three, "Falkland Islands (UK)");
}

TEST_F(PlaceDatabase, CountsComeFromTheData) {
    EXPECT_EQ(GetPlaceCount(kPlaceCities), 48);
    EXPECT_EQ(GetPlaceCount(kPlaceVolcanoes), 2);
    // This count is no upper limit for country ids: id 321 has a record although the count is 16.
    EXPECT_EQ(GetPlaceCount(kPlaceCountries), 16);
    EXPECT_EQ(GetPlaceCount(kPlaceContinents), 10);
    EXPECT_EQ(GetPlaceCount(kPlaceGroups), 20);
    EXPECT_EQ(GetPlaceCount(kPlaceHomeLocation), 1);
    // Pins are counted as they stand at the call: 0 here and 1 after the next line.
    EXPECT_EQ(GetPlaceCount(kPlaceMapPins), 0);
    AddMapPin(1, 2, "pin", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetPlaceCount(kPlaceMapPins), 1);
}

TEST_F(PlaceDatabase, LookupsOutsideTheTablesGiveNoPlace) {
    struct Case {
        int id;
        PlaceType kind;
    };
    const Case cases[] = {{0, kPlaceCountries}, {388, kPlaceCountries}, {-1, kPlaceCountries}, {0, kPlaceCities},
                          {49, kPlaceCities},   {65535, kPlaceCities},  {3, kPlaceVolcanoes},  {1, kPlaceMapPins}};
    for (const Case& c : cases) {
        EXPECT_EQ(getPlaceRecordFromPlaceID(nullptr, c.id, c.kind), nullptr) << c.id << "/" << c.kind;
        EXPECT_EQ(getPlaceNameFromPlaceID(nullptr, c.id, c.kind), nullptr) << c.id << "/" << c.kind;
        // Starting from 7 shows that a failed lookup writes zeros to both outputs instead of
        // leaving them as they were.
        BinaryAngle lat = 7, lon = 7;
        getLatLongFromPlaceID(nullptr, c.id, c.kind, &lat, &lon);
        EXPECT_EQ(lat, 0);
        EXPECT_EQ(lon, 0);
        EXPECT_EQ(getLatLongKindFromPlaceID(nullptr, c.id, &lat, &lon, c.kind), 0);
    }
    // Name indexes start at 1, so 0 and 17 lie just outside the 16 country names.
    EXPECT_EQ(GetPlaceName(nullptr, 0, kPlaceCountries), nullptr);
    EXPECT_EQ(GetPlaceName(nullptr, 17, kPlaceCountries), nullptr);
    // A reserved record has no name: its name index 0 names nothing.
    EXPECT_EQ(getPlaceNameFromPlaceID(nullptr, 310, kPlaceCountries), nullptr);
    // A lookup that finds no place is an ordinary answer and raises no message box.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PlaceDatabase, DamagedTablesAreReadOnlyAsFarAsTheyReach) {
    // A name table whose last name lost its end, and a record table cut mid-record.
    Bytes names = testdata::Names({"Alpha", "Beta"});
    names.insert(names.end(), {'G', 'a', 'm'});
    testdata::PutRcData(16013, names);
    Bytes records = testdata::Records({{Deg(1), Deg(2), 3, 33, 1, 6}, {Deg(4), Deg(5), 6, 33, 2, 6}});
    // Five bytes less leave the second record incomplete, so only the first one counts.
    records.resize(records.size() - 5);
    testdata::PutRcData(16014, records);
    FreePlaceNameTables();
    EXPECT_EQ(GetPlaceCount(kPlaceVolcanoes), 1);
    EXPECT_STREQ(getPlaceNameFromPlaceID(nullptr, 1, kPlaceVolcanoes), "Alpha");
    EXPECT_EQ(getPlaceRecordFromPlaceID(nullptr, 2, kPlaceVolcanoes), nullptr);
    // "Gam" has no closing zero and is not offered as name 3. "Beta" can still be reached by its
    // index, although the record that used it is gone.
    EXPECT_EQ(GetPlaceName(nullptr, 3, kPlaceVolcanoes), nullptr);
    EXPECT_STREQ(GetPlaceName(nullptr, 2, kPlaceVolcanoes), "Beta");
}

TEST_F(PlaceDatabase, MapPinsAndHomeComeFromTheirOwners) {
    // The returned id is what the lookups take. The last numeric argument comes back unchanged in
    // the record's extra field.
    int pin = AddMapPin(Deg(10), Deg(20), "Camp", 0x8000 | 311, nullptr, nullptr, nullptr);
    const PlaceRecord* r = getPlaceRecordFromPlaceID(nullptr, pin, kPlaceMapPins);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->extra, 0x8000 | 311);
    EXPECT_STREQ(getPlaceNameFromPlaceID(nullptr, pin, kPlaceMapPins), "Camp");
    BinaryAngle lat, lon;
    getLatLongFromPlaceID(nullptr, pin, kPlaceMapPins, &lat, &lon);
    EXPECT_EQ(lat, Deg(10));
    HomeLocation home;
    home.latitude = Deg(-33);
    home.longitude = Deg(151);
    std::snprintf(home.name, sizeof home.name, "%s", "Home");
    SetPlaceHomeLocation(home);
    // The home location answers to id 0, which gives no place for countries and cities.
    getLatLongFromPlaceID(nullptr, 0, kPlaceHomeLocation, &lat, &lon);
    EXPECT_EQ(lon, Deg(151));
    EXPECT_STREQ(getPlaceNameFromPlaceID(nullptr, 0, kPlaceHomeLocation), "Home");
}

TEST_F(PlaceDatabase, ClickValuesToPlaces) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, Deg(-52), Deg(-60), 3);
    // The view is centred close to the point, so that it has a real pixel; the box lookup needs a
    // click that can be turned back into a latitude and longitude.
    POINT falklands = GlobeLatLongToPixel(globe.get(), Deg(-51.8), Deg(-59.5));
    ASSERT_NE(falklands.x, kHiddenPixel);
    struct Case {
        int value;
        PlaceType kind;
        placeID id;
    };
    // 256 gives 0 even though country ids go higher, as 266 and 322 show: click values have a
    // range of their own.
    const Case cases[] = {
        {100, kPlaceCountries, 266}, // a small territory: told apart by its box
        {100, kPlaceCities, 100},    // other kinds keep the region itself
        {54, kPlaceCountries, 322},  // a part answers with its composite
        {2, kPlaceCountries, 2},     {0, kPlaceCountries, 0}, {256, kPlaceCountries, 0}, // outside the table
        {-4, kPlaceCountries, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getPlaceIDFromClickValue(nullptr, globe.get(), falklands.x, falklands.y, c.value, c.kind), c.id)
            << c.value << "/" << c.kind;
    }
    // Off the sphere there is no territory to find.
    EXPECT_EQ(getPlaceIDFromClickValue(nullptr, globe.get(), 44, 108, 100, kPlaceCountries), 0);
}

TEST_F(PlaceDatabase, SmallTerritoryBoxesAreStrict) {
    EXPECT_EQ(CountTPLIBoxes(nullptr), 11);
    struct Case {
        double lat, lon;
        placeID id;
    };
    // The second and third points change one coordinate of the first and are no longer inside: a
    // point on the edge of a box does not belong to it.
    const Case cases[] = {{-51.8, -59.5, 266}, {-51, -59.5, 0},    {-51.8, -61.5, 0},
                          {10.5, 100.5, 256},  {19.5, 100.5, 265}, {0, 0, 0}};
    for (const Case& c : cases) {
        BinaryAngle lat = Deg(c.lat), lon = Deg(c.lon);
        EXPECT_EQ(getTPLIPlaceID(nullptr, &lat, &lon), c.id) << c.lat << "," << c.lon;
    }
    // The box is filled beforehand because getTPLIBox leaves it alone when nothing is found,
    // unlike getLatLongFromPlaceID, which writes zeros.
    SmallIslandBox box{1, 2, 3, 4};
    BinaryAngle lat = Deg(0), lon = Deg(0);
    getTPLIBox(nullptr, &lat, &lon, &box);
    EXPECT_EQ(box.latMin, 1); // untouched when no box holds the point
    lat = Deg(-52);
    lon = Deg(-60);
    getTPLIBox(nullptr, &lat, &lon, &box);
    EXPECT_EQ(box.latMin, Deg(-52.5));
}

TEST_F(PlaceDatabase, ASmallTerritoryTableWithoutItsEndWordStopsAtItsLastWholeBox) {
    Bytes table = testdata::SmallTerritories();
    table.resize(table.size() - 4 - 7); // end word gone, the last box cut
    testdata::PutRcData(kSmallTerritoryResource, table);
    // One box fewer than the 11 of the whole table.
    EXPECT_EQ(CountTPLIBoxes(nullptr), 10);
    BinaryAngle lat = Deg(-51.8), lon = Deg(-59.5);
    // This point gives 266 with the whole table, so the box that was cut is the one holding it.
    EXPECT_EQ(getTPLIPlaceID(nullptr, &lat, &lon), 0);
}

// Hovering over a new country stores its id and moves the globe's centre to the country's
// position. The tests change the centre by hand between calls, so that a second write would show.
TEST_F(PlaceDatabase, HoverCountry) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    globe->centreLat = Deg(5);
    globe->centreLong = Deg(6);
    // Click id 0 names nothing and looks nothing up.
    EXPECT_EQ(SetGlobeHoverCountry(nullptr, globe.get(), 0, 0, 0), nullptr);
    EXPECT_STREQ(SetGlobeHoverCountry(nullptr, globe.get(), 0, 0, 2), "Denmark");
    EXPECT_EQ(globe->hoverId, 2);
    EXPECT_EQ(globe->centreLat, Deg(56));
    EXPECT_EQ(globe->centreLong, Deg(10));
    globe->centreLat = Deg(1);
    EXPECT_STREQ(SetGlobeHoverCountry(nullptr, globe.get(), 0, 0, 2), "Denmark");
    EXPECT_EQ(globe->centreLat, Deg(1)); // the same country again changes nothing
    EXPECT_STREQ(SetGlobeHoverCountry(nullptr, globe.get(), 0, 0, 125), "Open Sea");
    EXPECT_EQ(globe->hoverId, 125);
    EXPECT_EQ(globe->centreLat, Deg(1)); // the open sea keeps the centre
    SetGlobeHoverCountry(nullptr, globe.get(), 0, 0, 0);
    // Click id 0 clears the stored id, so the next country counts as new again.
    EXPECT_EQ(globe->hoverId, 0);
}

TEST_F(PlaceDatabase, SortedListsAreReadInPlace) {
    PlaceIdList byLat = getByLatitudeList(nullptr, kPlaceCities);
    ASSERT_EQ(byLat.size(), 48u);
    for (std::size_t i = 1; i < byLat.size(); ++i) {
        EXPECT_LE(getPlaceRecordFromPlaceID(nullptr, byLat[i - 1], kPlaceCities)->latitude,
                  getPlaceRecordFromPlaceID(nullptr, byLat[i], kPlaceCities)->latitude);
    }
    EXPECT_EQ(byLat[48], 0); // past the end reads as no place
    // This list ends with a zero id, and lengthBeforeZero counts the ids in front of it.
    PlaceIdList lb = getPlaceLBList(nullptr, kPlaceCountries);
    EXPECT_EQ(lb.lengthBeforeZero(), 8u);
}

TEST_F(PlaceDatabase, MissingTablesAndUnsupportedKindsAreReported) {
    // The fixture lets fatal reports return, so what each lookup gives back shows.
    EXPECT_TRUE(getQuantList(nullptr, kPlaceMountains).empty()); // never registered
    EXPECT_EQ(GetPlaceCount(kPlaceNoKind), 0);
    EXPECT_EQ(GetPlaceName(nullptr, 1, 17), nullptr);
    EXPECT_EQ(getkLatList(kPlaceCountries), 0);
    EXPECT_EQ(getkClickResouceValue(kPlaceHomeLocation), 0);
    // The numbers in the texts are the kinds passed above: 12 for kPlaceNoKind, 17 as given, 3 for
    // kPlaceCountries and 11 for kPlaceHomeLocation.
    for (const char* text :
         {"FindResource QUANT failed", "Request for undefined name type = 12 from GetPlaceCount.",
          "Request for place name for unsupported type 17.", "Request for for getkLatList with type = 3.",
          "Request for undefined click resource value 11 from getkClickResouceValue."}) {
        EXPECT_TRUE(testdata::SomeBoxSays(BoxTexts(), text)) << text;
    }
}

} // namespace
