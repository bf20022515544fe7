/*
 * Checks the wording of the distance line: digit grouping, the line for a single place, and the
 * line for a measurement between two. A place's kind decides which quantity is named and whether a
 * position is shown, and the metric flag selects units and coordinate style.
 */
#include "globe/geometry/DistanceText.h"

#include <gtest/gtest.h>

namespace {

// Groups of three are counted within the run of digits only, so a sign, leading blanks or a unit
// neither takes a comma nor shifts one: "-12" and "999" stay as they are.
TEST(DistanceText, ThousandsSeparators) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"-1234567", "-1,234,567"},
        {"-12", "-12"},
        {"  4500 km", "  4,500 km"},
        {"", ""},
        {"no digits", "no digits"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        InsertThousandsSeparators(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    std::string out;
    FormatWithSeparators(11906331, out);
    EXPECT_EQ(out, "11,906,331");
}

// The quantity means people, metres or kilometres depending on the kind, always in metric units.
DistanceInfo Place(PlaceType kind, const char* name, double lat, double lon, std::uint32_t quantity) {
    return {kind, name, DegreesToAngle(lat), DegreesToAngle(lon), quantity};
}

TEST(DistanceText, PlaceLines) {
    // Conversions are cut, not rounded: 4808 m is 15,774.3 ft and prints 15,774, and 101 km is
    // 62.8 miles and prints 62. The river limit is tested in kilometres even when miles are
    // printed. In the non-metric form 0.75 degrees becomes 45 minutes.
    const struct {
        DistanceInfo place;
        bool metric;
        const char* text;
    } cases[] = {
        {Place(kPlaceCities, "Mexico City", 19.5, -99.25, 11906331), true,
         "19.50 N 99.25 W  Pop: 11,906,331  Mexico City"},
        {Place(kPlaceMountains, "Mont Blanc", 45.75, 6.75, 4808), true, "45.75 N 6.75 E  Height: 4,808 m  Mont Blanc"},
        {Place(kPlaceMountains, "Mont Blanc", 45.75, 6.75, 4808), false,
         " 45 45' N   6 45' E  Height: 15,774 ft.  Mont Blanc"},
        {Place(kPlaceOceanDepths, "Deep", -11.5, 142.5, 10911), true, "11.50 S 142.50 E  Depth: 10,911 m  Deep"},
        // Rivers and seas have no position; lengths of 100 km or less are not shown.
        {Place(kPlaceRivers, "Short", 1, 1, 100), true, "  Short"},
        {Place(kPlaceRivers, "Longer", 1, 1, 101), false, "  Length: 62 miles  Longer"},
        {Place(kPlaceSeasAndLakes, "Lake", 1, 1, 5000), true, "  Lake"},
        // No quantity, or a kind without one: position and name.
        {Place(kPlaceCities, "Tiny", 0.5, 0.5, 0), true, "0.50 N 0.50 E  Tiny"},
        {Place(kPlaceCountries, "Chile", -30, -71, 12), true, "30.00 S 71.00 W  Chile"},
    };
    // A null end and an angle of 0 ask for the line about a single place.
    for (const auto& c : cases)
        EXPECT_EQ(BuildDistanceText(c.place, nullptr, 0.0, c.metric), c.text) << c.place.name;
}

TEST(DistanceText, DistancesAreCutToWholeUnits) {
    const DistanceInfo from = Place(kPlaceCities, "Paris", 48.85, 2.35, 2000000);
    const DistanceInfo to = Place(kPlaceCities, "London", 51.5, -0.12, 7000000);
    // 344.9 km as an angle at the Earth's centre. It prints as 344, not 345, and its 214.3 miles
    // as 214.
    const double angle = 344.9 / kEarthRadius;
    EXPECT_EQ(BuildDistanceText(from, &to, angle, true), "344 km from Paris to London");
    EXPECT_EQ(BuildDistanceText(from, &to, angle, false), "214 miles from Paris to London");
    // The places are unchanged but the distance is now 9,000 km: the text trusts the angle passed
    // in and does not work it out from the positions.
    EXPECT_EQ(BuildDistanceText(from, &to, 9000.2 / kEarthRadius, true), "9,000 km from Paris to London");

    // A free point has kind -1 and no name, so a question mark and its position stand in for the
    // name.
    const DistanceInfo point = Place(-1, "", 10, 20, 0);
    EXPECT_EQ(BuildDistanceText(from, &point, angle, true), "344 km from Paris to ?10.00 N 20.00 E");
    // No angle: the origin's own line, even with an end given.
    EXPECT_EQ(BuildDistanceText(from, &to, 0.0, true), "48.85 N 2.35 E  Pop: 2,000,000  Paris");
}

} // namespace
