/*
 * Tests the arithmetic behind the day and night display, stage by stage and without a window.
 * Panel settings become seconds of the year, a time becomes the point under the sun, and the sun
 * with a camera becomes a shade map in which 0 is full day and 255 full night. The shade then
 * weights day pixels against night pixels, directly in 24 bits, or through mix tables or the
 * palette in 8 bits. Each stage gets inputs made by hand, so a failure points to one step.
 */
#include "globe/geometry/WorldClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Radians in one degree; SunPosition answers in radians while the tables here are in degrees.
constexpr double kDegree = std::numbers::pi / 180;

TEST(SunPosition, FollowsTheSeasonsAndTheDay) {
    const struct {
        const char* what;
        std::int64_t t;
        double lat, lon; // degrees
        double tolerance;
    } cases[] = {
        // Noon UTC: the sun stands near the prime meridian, off it by the equation of time.
        {"March equinox 2000, noon UTC", 953553600, 0.0, 1.8, 2.0},
        {"June solstice 2000, noon UTC", 961588800, 23.44, 0.4, 2.0},
        {"December solstice 2000, noon UTC", 977400000, -23.44, 0.4, 2.0},
        // Midnight UTC: the sun is over the date line.
        {"1 January 1970, midnight UTC", 0, -23.0, 179.2, 2.0},
    };
    for (const auto& c : cases) {
        double lat = 0, lon = 0;
        SunPosition(c.t, &lat, &lon);
        EXPECT_NEAR(lat / kDegree, c.lat, 0.3) << c.what;
        // The remainder compares longitudes around the circle. A result of -179.9 against 179.2
        // differs by -359.1 as plain numbers but by only 0.9 here.
        EXPECT_NEAR(std::remainder(lon / kDegree - c.lon, 360.0), 0.0, c.tolerance) << c.what;
        EXPECT_GE(lon, -std::numbers::pi);
        EXPECT_LE(lon, std::numbers::pi);
    }
    // Six hours later the sun is a quarter turn further west.
    double lat0, lon0, lat6, lon6;
    SunPosition(953553600, &lat0, &lon0);
    SunPosition(953553600 + 6 * 3600, &lat6, &lon6);
    // The sun moves west, so the later longitude is the smaller one: 6 / 24 x 360 = 90 degrees.
    // The remainder covers a crossing of the date line.
    EXPECT_NEAR(std::remainder((lon0 - lon6) / kDegree, 360.0), 90.0, 0.1);
}

TEST(ClockTime, PanelSettingsBecomeSecondsOfTheYear) {
    auto at = [](int hour, int minute, int pm, int day, int month) {
        ClockSettings s;
        s.hour = hour, s.minute = minute, s.pm = pm, s.day = day, s.month = month;
        return ClockTimeFromSettings(s);
    };
    EXPECT_EQ(at(12, 0, 0, 1, 1), 0);      // 12 AM: the first hour of the day
    // Hour 12 counts as 0 before the afternoon adds its 12 hours, so 12:30 PM is 12 x 3600 + 30 x
    // 60 = 45000.
    EXPECT_EQ(at(12, 30, 1, 1, 1), 45000); // 12 PM: noon
    EXPECT_EQ(at(3, 5, 1, 2, 1), 86400 + 15 * 3600 + 300);
    // The day itself has not passed yet: 31 December is day 365, so 364 whole days count.
    EXPECT_EQ(at(11, 55, 1, 31, 12), 364 * 86400 + 23 * 3600 + 55 * 60);
    EXPECT_EQ(at(1, 0, 0, 1, 3), (31 + 28) * 86400 + 3600); // February has 28 days

    // The sign turns round, because the offset is added to local time to get UTC.
    EXPECT_EQ(TimeZoneOffset(-8), 28800); // "Pacific"
    EXPECT_EQ(ClampTimeZone(40), 12);
    EXPECT_EQ(ClampTimeZone(-30), -11);
    // The marker for no zone must pass through unchanged rather than be pulled into -11..12.
    EXPECT_EQ(ClampTimeZone(kNoTimeZone), kNoTimeZone);
}

TEST(ClockTime, LocalTimesShowInTwelveHourForm) {
    // Minutes go down to a multiple of five, so 11:59 shows as 11:55 and never spills into the
    // next hour. Hours 0 and 12 both show as 12 and differ only in the pm flag.
    const struct {
        int hour24, minute;
        int hour, shownMinute, pm;
    } cases[] = {{0, 40, 12, 40, 0}, {12, 10, 12, 10, 1}, {15, 7, 3, 5, 1}, {11, 59, 11, 55, 0}, {23, 0, 11, 0, 1}};
    for (const auto& c : cases) {
        const ClockSettings s = ClockSettingsFromTime(c.hour24, c.minute, 5, 6, -8);
        EXPECT_EQ(s.hour, c.hour) << c.hour24 << ":" << c.minute;
        EXPECT_EQ(s.minute, c.shownMinute);
        EXPECT_EQ(s.pm, c.pm);
    }
}

TEST(ClockTime, PanelChanges) {
    ClockSettings s = ClockSettingsFromTime(9, 0, 30, 1, 0);
    // Most values count from 0: month 1 is February, day 27 is the 28th and hour 11 is 12. Minutes
    // count in steps of five, so 11 is 55. February has no 30th, and the day falls back to the
    // 1st, not to the 28th.
    ApplyClockPanelChange(s, 29, 1, 0); // February
    EXPECT_EQ(s.month, 2);
    EXPECT_EQ(s.day, 1);
    EXPECT_EQ(DaysInMonth(s.month), 28);
    ApplyClockPanelChange(s, 28, 27, 0);
    ApplyClockPanelChange(s, 29, 2, 0); // March keeps the 28th
    EXPECT_EQ(s.day, 28);
    ApplyClockPanelChange(s, 25, 11, 0);
    ApplyClockPanelChange(s, 26, 11, 0);
    ApplyClockPanelChange(s, 27, 1, 0);
    EXPECT_EQ(s.hour, 12);
    EXPECT_EQ(s.minute, 55);
    EXPECT_EQ(s.pm, 1);
    // The zone comes from the last argument, not from the 3.
    ApplyClockPanelChange(s, 30, 3, -8);
    EXPECT_EQ(s.zone, -8);
}

// Pixel (156, 156) of this camera looks at the given point. The focal scale is 16.16 fixed point:
// 7.631 x 65536 is cut to 500105.
GlobeCamera CameraAbove(double latDeg, double lonDeg) {
    GlobeCamera camera;
    // The whole Earth fills most of the frame, as at the outermost zoom level.
    SetupCellCamera(camera, DegreesToAngle(latDeg), DegreesToAngle(lonDeg), 51022000,
                    static_cast<std::int32_t>(7.631 * 65536), kClockFrameSize, kClockFrameSize);
    return camera;
}

// Gives a direction of length 1. The spherical point takes longitude before latitude, the reverse
// of this function's parameters.
Vector3 SunOver(double latDeg, double lonDeg) {
    const CartesianPoint c = SphericalToCartesian({1.0, lonDeg * kDegree, latDeg * kDegree});
    return {c.x, c.y, c.z};
}

TEST(ShadeMap, DayNightAndTheTerminator) {
    const GlobeCamera camera = CameraAbove(0, 0);
    ShadeMap map;
    BuildShadeMap(map, camera, SunOver(0, 0));
    EXPECT_EQ(map.at(156, 156), 0); // noon under the camera
    BuildShadeMap(map, camera, SunOver(0, 180));
    EXPECT_EQ(map.at(156, 156), 255);

    // The sun over 90 E: the western half of the disc is night, the eastern day.
    map.clear();
    BuildShadeMap(map, camera, SunOver(0, 90));
    EXPECT_EQ(map.at(60, 156), 255);
    EXPECT_EQ(map.at(250, 156), 0);
    // Along the terminator the shade passes through twilight.
    const int mid = map.at(156, 156);
    // The limits lie evenly about half shade, 40 from either end of 0..255. They leave room for
    // the exact twilight curve but reject a hard edge.
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 215);
    // The corners are off the Earth and stay as they were.
    EXPECT_EQ(map.at(2, 2), 0);
    EXPECT_EQ(map.at(309, 309), 0);
}

TEST(ShadeMap, BlocksInterpolateTheirCorners) {
    ShadeMap map;
    // row(y)[x] takes y first while at(x, y) takes x first, so the 80 lies to the right and the
    // 160 below. The centre is (0 + 80 + 160 + 240) / 4 = 120.
    map.row(16)[16] = 0;
    map.row(16)[24] = 80;
    map.row(24)[16] = 160;
    map.row(24)[24] = 240;
    FillShadeBlock(map, 16, 16);
    EXPECT_EQ(map.at(16, 16), 0);
    EXPECT_EQ(map.at(20, 16), 40);
    EXPECT_EQ(map.at(16, 20), 80);
    EXPECT_EQ(map.at(20, 20), 120);

    // The corners at 8 belong to the neighbouring blocks, so they must hold their shades before
    // this block is filled.
    map.row(0)[0] = map.row(0)[8] = map.row(8)[0] = map.row(8)[8] = 9;
    FillShadeBlock(map, 0, 0);
    EXPECT_EQ(map.at(7, 7), 9);
    // A block at the map's edge stays inside it.
    FillShadeBlock(map, 308, 308);
}

// Flat day, night and shade frames with the row pointers that the blend functions take. The day
// rows are writable because the mix is written over them. The pointers lead into this object's own
// vectors, so resizing those or copying the object would leave rows aimed at the wrong memory.
struct Frames {
    explicit Frames(int bytesPerPixel, std::uint8_t dayValue, std::uint8_t nightValue, std::uint8_t shadeValue)
        : day(kClockFrameSize * kClockFrameSize * bytesPerPixel, dayValue), night(day.size(), nightValue),
          shade(kClockFrameSize * kClockFrameSize, shadeValue) {
        for (int y = 0; y < kClockFrameSize; ++y) {
            dayRows.push_back(day.data() + y * kClockFrameSize * bytesPerPixel);
            nightRows.push_back(night.data() + y * kClockFrameSize * bytesPerPixel);
            shadeRows.push_back(shade.data() + y * kClockFrameSize);
        }
    }
    // The order counts: night takes its size from day, so day must be declared, and so
    // constructed, first.
    std::vector<std::uint8_t> day, night, shade;
    std::vector<std::uint8_t*> dayRows;
    std::vector<const std::uint8_t*> nightRows, shadeRows;
};

TEST(DayNightMix, TwentyFourBitsByWeight) {
    // The weights add up to 256: shade 128 gives (25600 + 5120) >> 8 = 120, and 247 gives 11680 >>
    // 8 = 45. From 248 upwards the result is pure night.
    const struct {
        int shade;
        int expected;
    } cases[] = {{0, 200}, {128, (200 * 128 + 40 * 128) >> 8}, {247, (200 * 9 + 40 * 247) >> 8}, {248, 40}, {255, 40}};
    for (const auto& c : cases) {
        Frames f(3, 200, 40, static_cast<std::uint8_t>(c.shade));
        BlendDayNight24(f.dayRows.data(), f.nightRows.data(), f.shadeRows.data());
        // The first and last bytes together show that the loop covers the whole frame.
        EXPECT_EQ(f.day[0], c.expected) << c.shade;
        EXPECT_EQ(f.day.back(), c.expected) << c.shade;
    }
}

TEST(DayNightMix, EightBitsThroughTheMixTables) {
    BlendTables tables;
    // Build the tables through the file reader as the program does.
    std::FILE* file = std::tmpfile();
    for (int t = 0; t < kBlendTableCount; ++t) {
        std::vector<std::uint8_t> bytes(kBlendTableSize);
        // Marks the cell for the pair 200 and 40, with the higher index as the row, and its mirror
        // from the end of the table. Even values mark the first cell and odd ones the mirror, so a
        // result names both table and cell: 101 is the mirror in table 0, 111 the mirror in table
        // 5.
        bytes[200 * 256 + 40] = static_cast<std::uint8_t>(100 + 2 * t);
        bytes[65535 - (200 * 256 + 40)] = static_cast<std::uint8_t>(101 + 2 * t);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    // Writing left the position at the end of the file, and load reads from where it stands.
    std::rewind(file);
    std::string problem;
    ASSERT_TRUE(tables.load(file, problem)) << problem;
    std::fclose(file);

    // These are the lowest and highest blended shades. The first two cases below show that 0 and
    // 255 give plain day and night; a pair of equal indices also stays as it is, where its table
    // cell would give 0.
    EXPECT_EQ(BlendLevel(1), 1);
    EXPECT_EQ(BlendLevel(254), 11);
    const struct {
        std::uint8_t day, night, shade, expected;
    } cases[] = {
        {200, 40, 0, 200},
        {200, 40, 255, 40},
        {7, 7, 128, 7},
        // Day is the higher index: the weight of the lower (night) index is the shade.
        {200, 40, 1, 101},   // level 1
        {200, 40, 254, 111}, // level 11
        // Day is the lower index: its weight is 255 - shade.
        {40, 200, 254, 101},
    };
    for (const auto& c : cases) {
        Frames f(1, c.day, c.night, c.shade);
        BlendDayNight8(f.dayRows.data(), f.nightRows.data(), f.shadeRows.data(), tables);
        EXPECT_EQ(f.day[0], c.expected) << int(c.day) << " " << int(c.night) << " " << int(c.shade);
    }
}

TEST(DayNightMix, EightBitsWithoutTablesMixThePaletteColours) {
    RGBQUAD grey[256];
    // In a grey palette an index equals its brightness, so the mix of 200 and 40 at shade 128 has
    // an exact match at index 120.
    for (int i = 0; i < 256; ++i)
        grey[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    BlendTables none;
    Frames f(1, 200, 40, 128);
    BlendDayNight8(f.dayRows.data(), f.nightRows.data(), f.shadeRows.data(), none, grey);
    EXPECT_EQ(f.day[0], 120);

    std::string problem;
    std::FILE* shortFile = std::tmpfile();
    std::fputs("too short", shortFile);
    std::rewind(shortFile);
    // A failed load must leave the tables unloaded, because that state selects the palette mix.
    EXPECT_FALSE(none.load(shortFile, problem));
    EXPECT_EQ(problem, "Failed to read correct data from blend file");
    EXPECT_FALSE(none.loaded());
    std::fclose(shortFile);
}

TEST(ClockGeometry, MoveRectToOrigin) {
    // The size is kept while the corner moves: 110 - 10 = 100 wide and 70 - 20 = 50 high.
    const RECT r = MoveRectToOrigin(RECT{10, 20, 110, 70});
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 50);
}

} // namespace
