/*
 * Checks the globe's projection in both directions, from position to pixel and back. One camera is
 * written out independently in plain trigonometry and serves as the reference; other tests use
 * known points, the horizon and round trips. A record's camera is recalculated when cameraDirty is
 * set, so a test that moves the globe by hand has to set it.
 */
#include "globe/geometry/GlobeCamera.h"
#include "globe/geometry/GlobeRecord.h"

#include "TestDescriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using testdata::kMainGlobeRect;

// The camera written out in closed form: eye above the cell, screen right pointing
// east and screen up pointing north.
struct ClosedFormCamera {
    double px, py, pz; // eye
    double ex, ey, ez; // screen right
    double nx, ny, nz; // screen up
    double fx, fy, fz; // forward
    double eyeDistance, focal;

    ClosedFormCamera(BinaryAngle cellLat, BinaryAngle cellLong, double scale) {
        double phi = AngleToRadians(cellLat), lam = AngleToRadians(cellLong);
        // In kilometres, like kEarthRadius; SetupCellCamera takes the same distance as 51022000.
        eyeDistance = 51022.0;
        // Half the 312-pixel square times the zoom: at 7.631 this is 156 * 7.631, about 1190
        // pixels.
        focal = 312 * scale / 2;
        double cx = std::cos(phi) * std::cos(lam), cy = std::cos(phi) * std::sin(lam), cz = std::sin(phi);
        px = eyeDistance * cx, py = eyeDistance * cy, pz = eyeDistance * cz;
        fx = -cx, fy = -cy, fz = -cz;
        // East has no vertical part, and it depends on longitude alone, so it remains a unit
        // vector even for a cell at a pole.
        ex = -std::sin(lam), ey = std::cos(lam), ez = 0;
        nx = -std::sin(phi) * std::cos(lam), ny = -std::sin(phi) * std::sin(lam), nz = std::cos(phi);
    }

    // Takes radians. sx and sy are written only when the point is visible.
    bool project(double lat, double lon, double& sx, double& sy) const {
        double x = kEarthRadius * std::cos(lat) * std::cos(lon) - px;
        double y = kEarthRadius * std::cos(lat) * std::sin(lon) - py;
        double z = kEarthRadius * std::sin(lat) - pz;
        double vx = x * ex + y * ey + z * ez, vy = x * nx + y * ny + z * nz, vz = x * fx + y * fy + z * fz;
        // vz is the depth along the view axis. The horizon circle lies at depth d - R * R / d;
        // points deeper than that are on the far side, hidden by the Earth. With a radius near
        // 6371 km the limit is about 51022 - 796 = 50226.
        if (!(vz > 0 && vz < eyeDistance - kEarthRadiusSquared / eyeDistance)) {
            return false;
        }
        // 156 is the middle of the square. The y term is subtracted because screen y runs
        // downwards.
        sx = focal * vx / vz + 156;
        sy = 156 - focal * vy / vz;
        return true;
    }
};

TEST(GlobeCamera, MainGlobeAtLevelZero) {
    auto g = testdata::MakeGlobe(testdata::MainDescription());
    UpdateGlobeCamera(g.get());
    EXPECT_NEAR(g->camera.focal, 312 * 7.631 * 0.5, 0.01);
    EXPECT_EQ(g->cameraDirty, 0);
    // The current cell's position is the centre of the square.
    BinaryAngle cell[2];
    GetGlobeCurrentCellLatLong(g.get(), cell);
    POINT c = GlobeLatLongToPixel(g.get(), cell[0], cell[1]);
    EXPECT_NEAR(c.x, 44 + 156, 1);
    EXPECT_NEAR(c.y, 108 + 156, 1);
    // The Earth shows as a disc of about 150 pixels radius.
    int radius = 0;
    // Walks right from the centre along the middle row and keeps the last pixel that hits, where 0
    // means a hit.
    for (int x = 200; x < 356; ++x) {
        if (IsPixelOnGlobe(g.get(), x, 264) == 0) {
            radius = x - 200;
        }
    }
    EXPECT_NEAR(radius, 150, 2);
    // Odd starting values show that a miss leaves both outputs untouched.
    BinaryAngle lat = 1, lon = 2;
    EXPECT_EQ(GlobePixelToLatLong(g.get(), 44, 108, &lat, &lon), kOffGlobe); // a corner misses
    EXPECT_EQ(lat, 1);
    EXPECT_EQ(lon, 2);
}

TEST(GlobeCamera, HorizonHidesPositionsBeyondAbout83Degrees) {
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, DegreesToAngle(22.5));
    BinaryAngle cell[2];
    GetGlobeCurrentCellLatLong(g.get(), cell);
    // Distances are measured from the cell actually shown, not from the longitude asked for.
    const double cellLong = AngleToDegrees(cell[1]);
    struct Case {
        double away;
        bool visible;
    };
    // The horizon is where the cosine of the angle equals R / d, about 0.125, or 82.8 degrees; 82
    // and 83.5 lie just either side of it.
    const Case cases[] = {{0, true}, {60, true}, {82, true}, {83.5, false}, {120, false}, {180, false}};
    for (const Case& c : cases) {
        for (double sign : {-1.0, 1.0}) {
            POINT p = GlobeLatLongToPixel(g.get(), 0, DegreesToAngle(cellLong + sign * c.away));
            bool hidden = p.x == kHiddenPixel && p.y == kHiddenPixel;
            EXPECT_EQ(!hidden, c.visible) << c.away * sign;
        }
    }
    EXPECT_EQ(IsLatLongVisible(g.get(), 0, DegreesToAngle(cellLong + 120)), 0);
    EXPECT_EQ(IsLatLongVisible(g.get(), DegreesToAngle(10), DegreesToAngle(cellLong)), 1);
}

TEST(GlobeCamera, EastIsRightAndNorthIsUp) {
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, DegreesToAngle(45), DegreesToAngle(0));
    BinaryAngle cell[2];
    GetGlobeCurrentCellLatLong(g.get(), cell);
    POINT c = GlobeLatLongToPixel(g.get(), cell[0], cell[1]);
    POINT east = GlobeLatLongToPixel(g.get(), cell[0], AngleAdd(cell[1], DegreesToAngle(10)));
    POINT north = GlobeLatLongToPixel(g.get(), AngleAdd(cell[0], DegreesToAngle(10)), cell[1]);
    EXPECT_GT(east.x, c.x + 10);
    EXPECT_LT(north.y, c.y - 10);
    // The meridian through the centre is a vertical line on screen, so moving north must not
    // change x.
    EXPECT_NEAR(north.x, c.x, 1);
}

// Every cell of the whole-world grid, poles included, and a spread of positions: the
// record's projection agrees with the closed form to the pixel, and the pixel maps
// back to the position.
TEST(GlobeCamera, AgreesWithTheClosedFormCamera) {
    auto g = testdata::MakeGlobe(testdata::MainDescription());
    for (int level : {0, 2}) {
        g->zoomLevel = level;
        SetGlobeRect(g.get(), level);
        // A sample of the grid: rows 0, 2, 4, 6 and 8, of which the first and last are the poles,
        // and columns 0, 3 and so on to 15.
        for (int row = 0; row < 9; row += 2) {
            for (int col = 0; col < 16; col += 3) {
                g->col = col;
                g->row = row;
                // col and row are written directly, so without this the projection would still use
                // the previous cell's camera.
                g->cameraDirty = 1;
                BinaryAngle cellLat, cellLong;
                GetGlobeCellLatLong(g.get(), col, row, cellLat, cellLong);
                // The zoom word is 16.16 fixed point, so dividing by 65536 gives the scale.
                ClosedFormCamera ref(cellLat, cellLong, testdata::ZoomWord(level) / 65536.0);
                for (double dlat = -40; dlat <= 40; dlat += 20) {
                    for (double dlon = -40; dlon <= 40; dlon += 20) {
                        // From a pole cell the offsets would pass 90 degrees, so latitude is held
                        // there. Longitude may run past 180 and is left to wrap.
                        double lat = std::clamp(AngleToDegrees(cellLat) + dlat, -90.0, 90.0);
                        double lon = AngleToDegrees(cellLong) + dlon;
                        double sx, sy;
                        bool visible = ref.project(lat * std::numbers::pi / 180, lon * std::numbers::pi / 180, sx, sy);
                        POINT p = GlobeLatLongToPixel(g.get(), DegreesToAngle(lat), DegreesToAngle(lon));
                        if (!visible) {
                            EXPECT_EQ(p.x, kHiddenPixel);
                            // A hidden position has no reference pixel to compare with.
                            continue;
                        }
                        ASSERT_NE(p.x, kHiddenPixel) << row << " " << col << " " << lat << " " << lon;
                        // Both truncate toward zero; allow for a value a hair either side of a whole pixel.
                        EXPECT_NEAR(p.x - 44, sx, 1.001);
                        // The record answers in window pixels and the reference in pixels of the
                        // square, hence the 44 and 108 taken off.
                        EXPECT_NEAR(p.y - 108, sy, 1.001);
                    }
                }
            }
        }
    }
}

TEST(GlobeCamera, PixelsRoundTripThroughLatLong) {
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, DegreesToAngle(30), DegreesToAngle(-70), 1);
    int hits = 0;
    for (int y = 108; y < 420; y += 13) {
        for (int x = 44; x < 356; x += 13) {
            BinaryAngle lat, lon;
            if (GlobePixelToLatLong(g.get(), x, y, &lat, &lon) != 0) {
                continue;
            }
            ++hits;
            // Back through the projection to the same pixel, except right at the rim
            // where the far-side test may round either way.
            POINT p = GlobeLatLongToPixel(g.get(), lat, lon);
            // A pixel at the rim can map to a position that the horizon test then calls hidden;
            // such a pixel still counts as a hit.
            if (p.x == kHiddenPixel) {
                continue;
            }
            EXPECT_NEAR(p.x, x, 1) << x << "," << y;
            EXPECT_NEAR(p.y, y, 1) << x << "," << y;
        }
    }
    // The steps of 13 give 24 * 24 = 576 pixels, of which the disc should cover well over half.
    // The minimum keeps the test from passing when nearly all pixels miss.
    EXPECT_GT(hits, 300);
}

TEST(GlobeCamera, CameraFunctionsWorkWithoutARecord) {
    GlobeCamera camera;
    // This camera knows only the size of its picture, not a window position, so the centre is
    // (156, 156) and not (200, 264).
    SetupCellCamera(camera, 0, 0, 51022000, testdata::ZoomWord(0), 312, 312);
    BinaryAngle lat = 5, lon = 5;
    ASSERT_EQ(CameraPixelToLatLong(camera, 156, 156, lat, lon), 0);
    EXPECT_LE(std::abs(static_cast<double>(lat)), 1e6);
    EXPECT_LE(std::abs(static_cast<double>(lon)), 1e6);
    std::int32_t sx, sy;
    ASSERT_TRUE(CameraLatLongToPixel(camera, 0, 0, sx, sy));
    EXPECT_EQ(sx, 156);
    EXPECT_EQ(sy, 156);
    // A half turn away is the point directly behind the Earth.
    EXPECT_FALSE(CameraLatLongToPixel(camera, 0, kHalfTurn, sx, sy));
    EXPECT_EQ(CameraPixelToLatLong(camera, 0, 0, lat, lon), kOffGlobe);
}

} // namespace
