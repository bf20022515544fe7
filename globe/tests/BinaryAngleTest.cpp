/*
 * Checks the angle conversions, the vector and matrix helpers and the window rectangle helpers
 * against values worked out beforehand. The tests share no state and can run in any order. Where
 * rounding can creep in, the comparison allows a few last places or a stated tolerance.
 */
#include "globe/records/BinaryAngle.h"
#include "globe/geometry/VectorMath.h"
#include "globe/geometry/WindowGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(BinaryAngle, ConvertsToDegreesAndRadians) {
    EXPECT_DOUBLE_EQ(AngleToDegrees(0x40000000), 90.0);
    EXPECT_DOUBLE_EQ(AngleToDegrees(INT32_MIN), -180.0);
    EXPECT_DOUBLE_EQ(AngleToRadians(0x40000000), kPi / 2);
}

TEST(BinaryAngle, DegreesTruncateTowardZeroAndWrap) {
    struct Case {
        double degrees;
        BinaryAngle angle;
    };
    const Case cases[] = {
        {90.0, 0x40000000},   {180.0, INT32_MIN},  // the low 32 bits of 2^31
        {-90.0, -0x40000000}, {-45.5, -542836144}, // -542836144.35 truncated toward zero
        {45.5, 542836144},    {360.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DegreesToAngle(c.degrees), c.angle) << c.degrees;
    }
    // NaN fails the range check ahead of the integer conversion, which gives 0.
    EXPECT_EQ(DegreesToAngle(std::nan("")), 0);
}

TEST(BinaryAngle, RadiansWrapToHalfATurn) {
    struct Case {
        double radians;
        BinaryAngle angle;
    };
    // For example, -5 pi is -2.5 turns; the whole turns drop out and the fraction -0.5 becomes
    // -2^31 units.
    const Case cases[] = {
        {kPi, INT32_MIN},           // exactly half a turn is not wrapped, and comes out as -180
        {3 * kPi / 2, -0x40000000}, // three quarters wrap to minus a quarter
        {-5 * kPi, INT32_MIN},      {kPi / 2, 0x40000000}, {-kPi / 4, -0x20000000}, {0.0, 0},
    };
    EXPECT_EQ(RadiansToAngle(kPi), INT32_MIN);
    for (const Case& c : cases) {
        // The wrapping subtraction keeps neighbours across the half turn close: INT32_MAX against
        // INT32_MIN differs by 1 unit, not by almost 2^32. Going to double before abs avoids
        // negating INT32_MIN, which has no positive counterpart.
        EXPECT_LE(std::abs(static_cast<double>(AngleSub(RadiansToAngle(c.radians), c.angle))), 2.0) << c.radians;
    }
}

TEST(BinaryAngle, ClampAndSnap) {
    EXPECT_EQ(ClampedLatitude(0x40000001), 0x40000000);
    EXPECT_EQ(ClampedLatitude(-0x40000001), -0x40000000);
    EXPECT_EQ(ClampedLatitude(INT32_MIN), -0x40000000);
    EXPECT_EQ(ClampedLatitude(12345), 12345);
    // 40.5 degrees is 57.6 grid steps; the mask drops the fraction, and 57 steps of 0.703125 are
    // 40.078125.
    EXPECT_DOUBLE_EQ(AngleToDegrees(SnapAngle(DegreesToAngle(40.5))), 40.078125);
    EXPECT_DOUBLE_EQ(AngleToDegrees(SnapAngle(-1)), -0.703125); // toward minus infinity
    EXPECT_EQ(AngleAdd(INT32_MAX, 1), INT32_MIN);               // longitudes wrap
}

TEST(VectorMath, SphericalRoundTrip) {
    // The values stop short of the poles, where longitude is lost, and of plus or minus pi, where
    // its sign could flip.
    const double lats[] = {-1.5, -0.7, 0.0, 0.3, 1.5};
    const double lons[] = {-3.1, -1.0, 0.0, 2.0, 3.1};
    for (double lat : lats) {
        for (double lon : lons) {
            CartesianPoint c = SphericalToCartesian({kEarthRadius, lon, lat});
            EXPECT_DOUBLE_EQ(c.w, 1.0);
            SphericalPoint s = CartesianToSpherical(c.x, c.y, c.z);
            EXPECT_NEAR(s.radius, kEarthRadius, 1e-8);
            EXPECT_NEAR(s.longitude, lon, 1e-12);
            EXPECT_NEAR(s.latitude, lat, 1e-12);
        }
    }
    // On the polar axis every longitude names the same point, so the expected answer is fixed at
    // 0.
    SphericalPoint pole = CartesianToSpherical(0.0, 0.0, kEarthRadius);
    EXPECT_EQ(pole.longitude, 0.0);
    EXPECT_DOUBLE_EQ(pole.latitude, kPi / 2);
}

TEST(VectorMath, RowVectorProductsApplyLeftFirst) {
    Matrix4 translate;
    IdentityMatrix(translate);
    // Points are row vectors, so the translation sits in the last row.
    translate.m[3][0] = 10.0;
    Matrix4 swapXY{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Matrix4 both;
    MultiplyMatrices(both, translate, swapXY); // translate, then swap
    // (1, 2, 3) moves to (11, 2, 3) and then swaps to (2, 11, 3); the opposite order would give
    // (12, 1, 3).
    Vector3 p = TransformPoint({1.0, 2.0, 3.0, 1.0}, both);
    EXPECT_DOUBLE_EQ(p.x, 2.0);
    EXPECT_DOUBLE_EQ(p.y, 11.0);
    EXPECT_DOUBLE_EQ(p.z, 3.0);
    Vector3 d = TransformDirection({1.0, 2.0, 3.0}, both); // no translation for directions
    EXPECT_DOUBLE_EQ(d.y, 1.0);
}

TEST(VectorMath, InverseAngularRadius) {
    // A point on or inside the sphere has no angular radius to invert, and gets -1.
    EXPECT_EQ(InverseAngularRadius({kEarthRadius, 0, 0, 1}), -1.0);
    EXPECT_EQ(InverseAngularRadius({10.0, 0, 0, 1}), -1.0);
    double far = InverseAngularRadius({2 * kEarthRadius, 0, 0, 1}); // the Earth spans 30 degrees each side
    EXPECT_NEAR(far, 1.0 / (kPi / 6), 1e-12);
}

TEST(WindowGeometry, MidPointShiftsArithmetically) {
    POINT a = MidPoint(0, 0, 313, 313);
    EXPECT_EQ(a.x, 156);
    EXPECT_EQ(a.y, 156);
    // The sum -3 shifted right gives -2, where a division by 2 would truncate to -1.
    POINT b = MidPoint(-3, -3, 0, 0);
    EXPECT_EQ(b.x, -2);
    EXPECT_EQ(b.y, -2);
}

TEST(WindowGeometry, RectangleHelpers) {
    RECT r{44, 108, 356, 420};
    EXPECT_EQ(RectWidth(r), 312);
    EXPECT_EQ(RectHeight(r), 312);
    RECT in;
    InsetRectBy(in, r, 16);
    EXPECT_EQ(in.left, 60);
    EXPECT_EQ(in.bottom, 404);
    // A negative amount grows the rectangle: the top goes from 108 to 105.
    InsetRectangle(r, 2, -3);
    EXPECT_EQ(r.left, 46);
    EXPECT_EQ(r.top, 105);
    // This is the top left corner of the inset rectangle, so the left and top edges count as
    // inside.
    EXPECT_TRUE(PointInRectangle(in, 60, 124));
    EXPECT_FALSE(PointInRectangle(in, 340, 200)); // right edge excluded
    POINT p;
    SetPoint(p, -1, 7);
    OffsetPoint(p, 3, -7);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
}

} // namespace
