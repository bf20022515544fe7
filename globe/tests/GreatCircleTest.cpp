#include "globe/geometry/GreatCircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

BinaryAngle Deg(double d) { return DegreesToAngle(d); }

struct LineDeleter {
    void operator()(PointLine* line) const { FreePointLine(line); }
};
using Line = std::unique_ptr<PointLine, LineDeleter>;

Line Path(double lat1, double lon1, double lat2, double lon2, double* angle = nullptr) {
    PointLine* raw = nullptr;
    const double a = BuildGreatCirclePath(Deg(lat1), Deg(lon1), Deg(lat2), Deg(lon2), &raw);
    if (angle)
        *angle = a;
    return Line(raw);
}

// The haversine form of the central angle: an independent formula, well conditioned
// for short and long arcs alike.
double Haversine(double lat1, double lon1, double lat2, double lon2) {
    const double r = std::numbers::pi / 180;
    const double dLat = (lat2 - lat1) * r;
    const double dLon = (lon2 - lon1) * r;
    const double h =
        std::pow(std::sin(dLat / 2), 2) + std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin(dLon / 2), 2);
    return 2 * std::asin(std::min(1.0, std::sqrt(h)));
}

double PointAngle(LatLongPoint a, LatLongPoint b) {
    return GreatCircleAngle(a.latitude, a.longitude, b.latitude, b.longitude);
}

// Angles stored in the points are what the pair gives back as binary angles; compare
// them in degrees with a tolerance far below the display's minutes.
void ExpectNear(LatLongPoint p, double lat, double lon) {
    EXPECT_NEAR(AngleToDegrees(p.latitude), lat, 1e-5);
    double dLon = std::remainder(AngleToDegrees(p.longitude) - lon, 360.0);
    if (std::abs(lat) > 89.9999)
        dLon = 0; // every longitude is the pole
    EXPECT_NEAR(dLon, 0.0, 1e-5);
}

TEST(GreatCircle, DistancesMatchTheSphericalFormula) {
    struct Case {
        const char* what;
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {
        {"London to Paris", 51.5074, -0.1278, 48.8566, 2.3522},
        {"New York to Los Angeles", 40.7128, -74.0060, 34.0522, -118.2437},
        {"Sydney to Santiago", -33.8688, 151.2093, -33.4489, -70.6693},
        {"across the 180th meridian", 10, 179.5, -10, -179.5},
        {"pole to pole", 90, 0, -90, 0},
        {"a few hundred metres", 48.0, 11.0, 48.003, 11.002},
        {"nearly antipodal", 30, 40, -29.9, -139.9},
    };
    for (const Case& c : cases) {
        const double angle = GreatCircleAngle(Deg(c.lat1), Deg(c.lon1), Deg(c.lat2), Deg(c.lon2));
        // The binary angles are what both see: recompute the reference from them.
        const double lat1 = AngleToDegrees(Deg(c.lat1)), lon1 = AngleToDegrees(Deg(c.lon1));
        const double lat2 = AngleToDegrees(Deg(c.lat2)), lon2 = AngleToDegrees(Deg(c.lon2));
        const double km = Haversine(lat1, lon1, lat2, lon2) * kEarthRadius;
        // The display shows whole kilometres or miles.
        EXPECT_NEAR(angle * kEarthRadius, km, 0.01) << c.what;
    }
}

TEST(GreatCircle, IdenticalPointsHaveNoAngleAndAPathOfThreeEqualPoints) {
    double angle = -1;
    Line line = Path(12.5, -40, 12.5, -40, &angle);
    EXPECT_EQ(angle, 0.0);
    ASSERT_EQ(PointLineCount(line.get()), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PointLinePoint(line.get(), i).latitude, Deg(12.5));
        EXPECT_EQ(PointLinePoint(line.get(), i).longitude, Deg(-40));
    }
}

TEST(GreatCircle, ArcsOverAQuarterTurnAreSplitAtTheirMidpoint) {
    // Exactly a quarter turn: one run of 17 points (16 per quarter turn, made odd).
    Line quarter = Path(0, 0, 0, 90);
    EXPECT_EQ(PointLineCount(quarter.get()), 17);
    ExpectNear(PointLinePoint(quarter.get(), 8), 0, 45);

    // 91 degrees: two halves of 9 points sharing the midpoint.
    Line split = Path(0, 0, 0, 91);
    ASSERT_EQ(PointLineCount(split.get()), 17);
    ExpectNear(PointLinePoint(split.get(), 0), 0, 0);
    ExpectNear(PointLinePoint(split.get(), 8), 0, 45.5);
    ExpectNear(PointLinePoint(split.get(), 16), 0, 91);
}

TEST(GreatCircle, PathsRunEvenlyAlongTheirGreatCircle) {
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {
        {51.5, -0.1, 35.7, 139.7}, {-33.9, 151.2, 40.7, -74.0}, {10, 179.5, -10, -179.5}, {89, 0, 89, 180}};
    for (const Case& c : cases) {
        double angle = 0;
        Line line = Path(c.lat1, c.lon1, c.lat2, c.lon2, &angle);
        const int n = PointLineCount(line.get());
        ASSERT_GE(n, 3);
        ExpectNear(PointLinePoint(line.get(), 0), AngleToDegrees(Deg(c.lat1)), AngleToDegrees(Deg(c.lon1)));
        ExpectNear(PointLinePoint(line.get(), n - 1), AngleToDegrees(Deg(c.lat2)), AngleToDegrees(Deg(c.lon2)));
        double total = 0;
        for (int i = 1; i < n; ++i) {
            const double step = PointAngle(PointLinePoint(line.get(), i - 1), PointLinePoint(line.get(), i));
            EXPECT_LT(step, 0.15); // about 32 points per radian, a little closer near the ends
            total += step;
        }
        // Points on the great circle add up to its arc; any detour would be longer.
        EXPECT_NEAR(total, angle, 1e-6);
    }
}

TEST(GreatCircle, AntipodalPathsEndAndHalveTheCircle) {
    const struct {
        double lat1, lon1, lat2, lon2;
    } cases[] = {
        {0, 180, 0, 0}, // on the axis of the split point itself
        {30, 40, -30, -140},
        {90, 0, -90, 0},
    };
    for (const auto& c : cases) {
        double angle = 0;
        Line line = Path(c.lat1, c.lon1, c.lat2, c.lon2, &angle);
        const int n = PointLineCount(line.get());
        ASSERT_GT(n, 3);
        EXPECT_LT(n, 64);
        EXPECT_NEAR(angle, std::numbers::pi, 1e-6);
        double total = 0;
        for (int i = 1; i < n; ++i)
            total += PointAngle(PointLinePoint(line.get(), i - 1), PointLinePoint(line.get(), i));
        EXPECT_NEAR(total, std::numbers::pi, 1e-6);
    }
}

TEST(GreatCircle, PointsAlongTheArc) {
    LatLongPoint out{};
    GreatCirclePoint(Deg(0), Deg(0), Deg(0), Deg(90), Deg(30), &out);
    ExpectNear(out, 0, 30);
    GreatCirclePoint(Deg(0), Deg(10), Deg(60), Deg(10), Deg(45), &out);
    ExpectNear(out, 45, 10);
    // Past the end the point goes on around the circle.
    GreatCirclePoint(Deg(0), Deg(0), Deg(0), Deg(90), Deg(120), &out);
    ExpectNear(out, 0, 120);
    // Identical points: the point itself, not a division by zero.
    GreatCirclePoint(Deg(20), Deg(20), Deg(20), Deg(20), Deg(30), &out);
    ExpectNear(out, 20, 20);
    // Antipodal points: some point the right angle away from the start.
    GreatCirclePoint(Deg(0), Deg(180), Deg(0), Deg(0), Deg(60), &out);
    EXPECT_NEAR(PointAngle({Deg(0), Deg(180)}, out), std::numbers::pi / 3, 1e-6);
}

TEST(GreatCircle, AddingPointsGrowsTheLine) {
    EXPECT_EQ(AddPointToLine(nullptr, 1, 2), nullptr);
    Line line = Path(0, 0, 0, 10);
    const int before = PointLineCount(line.get());
    PointLine* grown = AddPointToLine(line.release(), Deg(5), Deg(6));
    line.reset(grown);
    ASSERT_EQ(PointLineCount(line.get()), before + 1);
    EXPECT_EQ(PointLinePoint(line.get(), before).latitude, Deg(5));
    EXPECT_EQ(PointLinePoint(line.get(), before).longitude, Deg(6));
}

TEST(GreatCircle, ALineStopsGrowingWhereItsCountEnds) {
    // A block laid out as the line format says, one point short of the most.
    const std::int16_t count = 32766;
    void* block = std::calloc(1, kPointLineHeader + count * kPointLinePointSize);
    std::memcpy(block, &count, sizeof count);
    Line line(static_cast<PointLine*>(block));
    line.reset(AddPointToLine(line.release(), 7, 8));
    ASSERT_EQ(PointLineCount(line.get()), 32767);
    EXPECT_EQ(PointLinePoint(line.get(), 32766).longitude, 8);
    line.reset(AddPointToLine(line.release(), 1, 1));
    EXPECT_EQ(PointLineCount(line.get()), 32767); // not wrapped to a negative count
}

} // namespace
