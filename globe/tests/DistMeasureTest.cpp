/*
 * Follows a distance measurement from the pressed label to its end. The constructor takes the
 * origin from a label, setEOL_Feature then sets, replaces or clears the end as the pointer moves,
 * and computeDistance uses both positions. Places are looked up in shared tables and a shared home
 * location, so the fixture installs both before each test.
 */
#include "globe/distance/DistMeasure.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "TestDescriptions.h"
#include "TestPlaces.h"
#include "TestReports.h"
#include "globe/geometry/GreatCircle.h"
#include "globe/labels/PlaceLabelQueue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DistMeasureTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        testdata::PutPlaceTables();
        HomeLocation home;
        home.latitude = DegreesToAngle(47.5);
        home.longitude = DegreesToAngle(8.5);
        std::strcpy(home.name, "Home");
        // The home location has a kind of its own, which is what endType must show when a
        // measurement ends there.
        home.kind = kPlaceCities;
        SetPlaceHomeLocation(home);
    }
    // The home location is shared by the whole program, so it goes back to its default before the
    // next test.
    void TearDown() override {
        SetPlaceHomeLocation(HomeLocation{});
        ErrorFixture::TearDown();
    }
    static const HomeLocation& Home() { return GetPlaceHomeLocation(); }
    // Only id and kind are filled in; they are enough to look the place up.
    static PlaceLabel Label(int id, PlaceType kind) {
        PlaceLabel label;
        label.id = id;
        label.kind = kind;
        return label;
    }
};

TEST_F(DistMeasureTest, TheOriginComesFromThePressedLabel) {
    const PlaceLabel city = Label(3, kPlaceCities);
    DistMeasure m(100, 120, nullptr, &city);
    // City ids count from 1, so id 3 is element 2 of the list.
    const testdata::City& c = testdata::Cities()[2];
    EXPECT_EQ(m.originLat, DegreesToAngle(c.lat));
    EXPECT_EQ(m.originLong, DegreesToAngle(c.lon));
    EXPECT_EQ(m.originQuantity, c.population);
    EXPECT_STREQ(m.originName, c.name.c_str());
    EXPECT_EQ(m.pressX, 100);
    EXPECT_FALSE(m.hasEnd());
    // Before an end is set its name is a single space. A measurement to an unnamed point leaves an
    // empty string instead, so the two differ.
    EXPECT_STREQ(m.endName, " ");
    EXPECT_EQ(m.firstMove, 1);

    const PlaceLabel homeLabel = Label(0, kPlaceHomeLocation);
    DistMeasure fromHome(0, 0, nullptr, &homeLabel);
    EXPECT_EQ(fromHome.originLat, Home().latitude);
    // Home is of the city kind but carries no population, so its quantity is 0.
    EXPECT_EQ(fromHome.originQuantity, 0u);
    EXPECT_STREQ(fromHome.originName, "Home");
}

TEST_F(DistMeasureTest, EndsFollowLabelsAndTheOriginUnsetsIt) {
    const PlaceLabel origin = Label(3, kPlaceCities);
    const PlaceLabel other = Label(5, kPlaceCities);
    const PlaceLabel homeLabel = Label(0, kPlaceHomeLocation);
    DistMeasure m(0, 0, nullptr, &origin);

    // No globe is needed here: the label's place supplies the position, and the pixel is not used.
    m.setEOL_Feature(nullptr, &other, 0, 0);
    ASSERT_TRUE(m.hasEnd());
    EXPECT_TRUE(m.isEnd(&other));
    EXPECT_STREQ(m.endName, testdata::Cities()[4].name.c_str());
    const testdata::City& a = testdata::Cities()[2];
    const testdata::City& b = testdata::Cities()[4];
    EXPECT_DOUBLE_EQ(m.computeDistance(), GreatCircleAngle(DegreesToAngle(a.lat), DegreesToAngle(a.lon),
                                                           DegreesToAngle(b.lat), DegreesToAngle(b.lon)));

    m.setEOL_Feature(nullptr, &homeLabel, 0, 0);
    EXPECT_EQ(m.endLat, Home().latitude);
    // Home is not an entry in the place tables, so there is no id to give.
    EXPECT_EQ(m.endID, -1);
    EXPECT_EQ(m.endType, kPlaceCities); // the kind the home location is
    EXPECT_STREQ(m.endName, "Home");

    // Pointing back at the origin's own label clears the end instead of measuring a zero distance.
    m.setEOL_Feature(nullptr, &origin, 0, 0);
    EXPECT_FALSE(m.hasEnd());
    EXPECT_TRUE(m.isEnd(nullptr));
}

TEST_F(DistMeasureTest, RiversSeasAndOpenGlobeMeasureToThePointUnderThePointer) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    const PlaceLabel origin = Label(3, kPlaceCities);
    const PlaceLabel river = Label(1, kPlaceRivers);
    DistMeasure m(0, 0, nullptr, &origin);

    const RECT& r = globe->globeRect;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    BinaryAngle lat = 0, lon = 0;
    // Asserted because on a miss lat and lon would stay 0 and the comparisons below would mean
    // nothing.
    ASSERT_EQ(GlobePixelToLatLong(globe.get(), cx, cy, &lat, &lon), 0);
    m.setEOL_Feature(globe.get(), &river, cx, cy);
    EXPECT_EQ(m.endLat, lat);
    EXPECT_EQ(m.endLong, lon);
    EXPECT_EQ(m.endID, -1);
    EXPECT_EQ(m.endType, -1);
    EXPECT_STREQ(m.endName, "");
    // isEnd(nullptr) is true although an end position was just stored, so it cannot tell a free
    // point from no end at all.
    EXPECT_TRUE(m.isEnd(nullptr));

    // The end set over the river must be dropped when the pointer leaves the Earth, not kept at
    // its last position.
    m.setEOL_Feature(globe.get(), nullptr, r.left + 1, r.top + 1); // a corner off the Earth
    EXPECT_FALSE(m.hasEnd());
}

TEST_F(DistMeasureTest, MissingPlacesAreReported) {
    platform::ClearMessageBoxLog();
    const PlaceLabel missing = Label(999, kPlaceCities);
    DistMeasure m(0, 0, nullptr, &missing);
    // An unknown id is reported and the object is still constructed. The log is not cleared
    // between the two cases, which are told apart by their text.
    EXPECT_TRUE(testdata::SomeBoxSays(BoxTexts(), "found NULL PlaceRecord"));
    DistMeasure none(0, 0, nullptr, nullptr);
    EXPECT_TRUE(testdata::SomeBoxSays(BoxTexts(), "originIT param. set to NULL"));
    EXPECT_FALSE(none.hasEnd());
}

TEST_F(DistMeasureTest, LongNamesFromTheDataAreCutToTheField) {
    testdata::PutKind(kPlaceMountains, {{std::string(400, 'x'), 10, 10, 1000}}, 33);
    const PlaceLabel peak = Label(1, kPlaceMountains);
    DistMeasure m(0, 0, nullptr, &peak);
    // The 400 letters are cut to leave room for the closing zero, without which strlen would run
    // on past the field.
    EXPECT_EQ(std::strlen(m.originName), static_cast<std::size_t>(kMeasureNameSize - 1));
    // Drops the table with the overlong name so that later tests do not find it loaded.
    FreePlaceNameTables();
}

// Bit 0x40000 is set when the first and last arguments are both nonzero and cleared otherwise; the
// other bits, here 0x1, pass through.
TEST(DistanceFlag, SetOnlyWhenBothFlagsAreOn) {
    EXPECT_EQ(SetDistanceFlag(1, 0x1, 1), 0x40001u);
    EXPECT_EQ(SetDistanceFlag(1, 0x40001, 0), 0x1u);
    EXPECT_EQ(SetDistanceFlag(0, 0x40001, 1), 0x1u);
}

} // namespace
