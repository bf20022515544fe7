/*
 * FormatLatLong is checked as text appended to a string from two binary angles: its last argument
 * picks padded degrees and minutes (0) or decimal degrees (1).
 */
#include "globe/geometry/LatLongText.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatLatLong, DegreesAndMinutes) {
    struct Case {
        double lat, lon;
        const char* text;
    };
    // In the last case 0.8666 x 60 is 51.996 minutes, which rounds to 52.
    const Case cases[] = {
        {0.0, 0.0, "  0  0' S   0  0' W"}, // zero counts as south and west
        {51.5, -0.25, " 51 30' N   0 15' W"},
        {-0.25, 179.5, "  0 15' S 179 30' E"},
        {51.999995, 10.0, " 52  0' N  10  0' E"},
        {51.995, 10.0, " 52  0' N  10  0' E"}, // minutes round into the degrees
        {-33.8666, 151.2, " 33 52' S 151 12' E"},
    };
    for (const Case& c : cases) {
        std::string text;
        FormatLatLong(text, DegreesToAngle(c.lat), DegreesToAngle(c.lon), 0);
        EXPECT_EQ(text, c.text) << c.lat << "," << c.lon;
    }
}

TEST(FormatLatLong, DecimalDegreesAppend) {
    std::string text = "At ";
    // The "At " already in the string stays in front, and 122.4194 rounds to 122.42.
    FormatLatLong(text, DegreesToAngle(51.5), DegreesToAngle(-122.4194), 1);
    EXPECT_EQ(text, "At 51.50 N 122.42 W");
    std::string zero;
    FormatLatLong(zero, 0, 0, 1);
    EXPECT_EQ(zero, "0.00 S 0.00 W");
}

} // namespace
