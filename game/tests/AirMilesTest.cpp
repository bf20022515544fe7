/*
 * Pins the arithmetic behind the air miles: their angle on the globe, the end-of-turn index, the
 * rating and the points a traveller heads for. Tables pair inputs with exact results, on both
 * sides of a limit where cutting or a turning point matters, while the great-circle test allows a
 * small error.
 */
#include "game/AirMiles.h"

#include "globe/geometry/GreatCircle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace game;

// A full circle is 2^32 units. Cutting per mile would give 172,478,000 for 1000 miles, 598 too
// few.
TEST(AirMiles, MilesToAngle) {
    const struct {
        std::uint32_t miles;
        std::uint32_t angle;
    } cases[] = {
        {0, 0},
        {1, 172478},       // 6,912,079,848.01 / 40,075 cut
        {1000, 172478598}, // 1000 miles, cut once, not per mile
        {5000, 862392994},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(MilesToAngle(c.miles)), c.angle) << c.miles;
}

TEST(AirMiles, EndOfTurnIndexByRoundMiles) {
    // The cases fit miles * 19 / 5000, cut and held at 19: 250 gives 0.95, so 0, and 264 gives
    // 1.003, so 1.
    const std::pair<int, int> cases[] = {{0, 0}, {250, 0}, {264, 1}, {2500, 9}, {4999, 18}, {5000, 19}, {9999, 19}};
    for (auto [miles, index] : cases)
        EXPECT_EQ(EndOfTurnIndex(miles), index) << miles;
}

TEST(AirMiles, RatingsAndTheirLines) {
    // Ratings are tenths of a percent of 5000 miles a round: 24900 over 12 rounds is 2075 a round,
    // so 415.
    const struct {
        std::uint32_t miles;
        int rounds;
        int rating;
        const char* line;
    } cases[] = {
        {24900, 5, 996, "Rating : 99.6%"},
        {25000, 5, 1000, "Rating : 100%"},
        {24900, 12, 415, "Rating : 41.5%"},
        {0, 12, 0, "Rating : 0.0%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rating(c.miles, c.rounds), c.rating);
        EXPECT_EQ(RatingLine(c.rating), c.line);
    }
    EXPECT_EQ(Rating(100, 0), 0) << "no rounds played divides by nothing";
}

TEST(AirMiles, HeadsOutBelowTheTurningPointAndHomeFromIt) {
    const GlobePoint home{0x10000000, 0x20000000};
    // The far side of the globe: the latitude negated, the longitude half a turn on.
    const GlobePoint opposite{static_cast<BinaryAngle>(-0x10000000), static_cast<BinaryAngle>(0xA0000000u)};
    EXPECT_EQ(TravelTarget(0, home), opposite);
    EXPECT_EQ(TravelTarget(12499, home), opposite);
    EXPECT_EQ(TravelTarget(12500, home), home);
    EXPECT_FALSE(IsHome(24899));
    EXPECT_TRUE(IsHome(24900));
}

TEST(AirMiles, PointTowardTravelsTheMilesAlongTheGreatCircle) {
    const GlobePoint from{0, 0};
    const GlobePoint to{0, 0x40000000}; // a quarter turn east along the equator
    const GlobePoint p = PointToward(from, to, 1000);
    const double degrees = GreatCircleAngle(from.latitude, from.longitude, p.latitude, p.longitude) * 180.0 / M_PI;
    EXPECT_NEAR(degrees, 1000 * 1.609344 / 40075.0 * 360.0, 0.01);
    EXPECT_NEAR(p.latitude, 0, 2);
}

TEST(AirMiles, InterpolateRunsFromTheSecondValueToTheFirst) {
    // t is not clamped: 2 gives 20 + 2 * (10 - 20) = 0.
    const struct {
        double a, b, t, expected;
    } cases[] = {{10, 20, 0, 20}, {10, 20, 1, 10}, {10, 20, 0.25, 17.5}, {-4, 4, 0.5, 0}, {10, 20, 2, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Interpolate(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
}
