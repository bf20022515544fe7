/*
 * Shades the globe by day and night for a given moment. SunPosition turns a time into the place
 * under the sun, SunDirection makes that a unit vector, and BuildShadeMap casts camera rays onto
 * the sphere every eighth pixel and interpolates the blocks between. The blend functions then mix
 * a night frame into the day frame in place, where shade 0 keeps day and 255 takes night. Blend
 * tables must be loaded before mix is called; BlendDayNight8 checks this and has fallbacks. The
 * remaining functions convert and limit the clock panel's settings.
 */
#include "globe/geometry/WorldClock.h"

#include "globe/records/BinaryAngle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kEccentricity = 0.016713;
constexpr double kShadeScale = 0.20068564424678403;
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kSampleStep = 8;
constexpr int kCentre = kClockFrameSize / 2; // 156

// fmod keeps the sign of v, so a negative remainder is lifted by one period: Wrap(-1, 24) gives
// 23.
double Wrap(double v, double period) {
    v = std::fmod(v, period);
    return v < 0 ? v + period : v;
}

// Solves Kepler's equation E - e sin E = M by Newton's method.
double EccentricAnomaly(double m) {
    double e = m;
    for (int i = 0; i < 100; ++i) {
        const double c = e - kEccentricity * std::sin(e) - m;
        if (std::abs(c) <= 1e-10)
            break;
        e -= c / (1 - kEccentricity * std::cos(e));
    }
    return e;
}

// Carries the last shade while a row is walked outward from the centre; one miss repeats it, and
// later misses write 0.
struct Sample {
    int last = 0;
};

void ShadeSample(ShadeMap& map, const GlobeCamera& camera, const Vector3& sun, Sample& sample, int x, int y) {
    CartesianPoint p{};
    if (RaySphereHitPoint(camera, &p, x, y)) {
        // The dot product is positive on the day side, so the minus sign makes night the high end:
        // products of 600, 0 and -600 give shades 6, 127 and 247.
        const double v = -(sun.x * p.x + sun.y * p.y + sun.z * p.z) * kShadeScale;
        int shade;
        if (v >= 128)
            shade = 255;
        else if (v < -127)
            shade = 0;
        else
            shade = static_cast<int>(v + 127);
        map.row(y)[x] = static_cast<std::uint8_t>(shade);
        sample.last = shade;
    } else {
        // One sample past the limb repeats the last shade so that the blocks along the
        // rim are not darkened toward zero.
        map.row(y)[x] = static_cast<std::uint8_t>(sample.last);
        sample.last = 0;
    }
}

} // namespace

// Finds the sun's right ascension and declination from the yearly orbit, then subtracts Greenwich
// sidereal time to get the longitude beneath it. t is in Unix seconds and both results are
// radians.
void SunPosition(std::int64_t t, double* lat, double* lon) {
    const double d = static_cast<double>(t - 631065600) * 1.1574074074074073e-5;
    const double n = Wrap(d * 0.017202791632524146, kTwoPi);
    const double m = Wrap(n - 0.05873240627141918, kTwoPi);
    const double e = EccentricAnomaly(m);
    // 1.033994144130859 is (1 + e) / (1 - e) for kEccentricity, so the two must change together.
    const double v = 2 * std::atan(std::sqrt(1.033994144130859) * std::tan(e / 2));
    const double lambda = v + 4.935239984568769;
    const double epsilon = 0.4091155090166426;
    const double alpha = std::atan2(std::sin(lambda) * std::cos(epsilon), std::cos(lambda));
    const double delta = std::asin(std::sin(epsilon) * std::sin(lambda));

    const std::time_t when = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&when, &tm);
    int month = tm.tm_mon + 1;
    int year = tm.tm_year + 1900;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // last. For 1 January 2000, u is 428 + 730134 + 1 + 4 - 19 + 2 = 730550 and jd is 2451544.5.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const int a = year / 100;
    const double u = std::trunc((month + 1) * 30.6001) + std::trunc(year * 365.25) + tm.tm_mday + a / 4 - a + 2;
    const double jd = u + 1720994.5;
    const double tc = (jd - 2451545.0) / 36525;
    const double t0 = Wrap(6.697374558 + 2400.051336 * tc + 0.000025862 * tc * tc, 24);
    const double gst = Wrap((tm.tm_hour + (tm.tm_min + tm.tm_sec / 60.0) / 60) * 1.002737909 + t0, 24);

    double longitude = alpha - gst * 0.2617993877991494;
    // alpha lies in -pi..pi and the sidereal angle in 0..2 pi, so the difference can leave the
    // range only at the low end.
    while (longitude < -std::numbers::pi)
        longitude += kTwoPi;
    *lat = delta;
    *lon = longitude;
}

void SunDirection(std::int64_t t, Vector3* v) {
    double lat = 0, lon = 0;
    SunPosition(t, &lat, &lon);
    const CartesianPoint c = SphericalToCartesian({1.0, lon, lat});
    *v = {c.x, c.y, c.z};
}

ShadeMap::ShadeMap() {
    for (int p = 0; p < 2; ++p)
        planes_[p] = std::make_unique<std::uint8_t[]>(kShadePlaneRows * kShadePlaneStride);
    for (int y = 0; y < kClockFrameSize; ++y) {
        const int plane = y / kShadePlaneRows;
        rows_[static_cast<std::size_t>(y)] = planes_[plane].get() + (y % kShadePlaneRows) * kShadePlaneStride;
    }
}

void ShadeMap::clear() {
    for (auto& plane : planes_)
        std::memset(plane.get(), 0, kShadePlaneRows * kShadePlaneStride);
}

// Solves |eye + t * dir| = Earth radius as a quadratic in t and takes the smaller root, the near
// side of the globe. A miss returns 0 and leaves *point untouched; a ray that just grazes counts
// as a hit.
int RaySphereHitPoint(const GlobeCamera& camera, CartesianPoint* point, double sx, double sy) {
    const Vector3 through = ScreenToCameraRay(camera, sx, sy);
    const Vector3 dir{through.x - camera.eye.x, through.y - camera.eye.y, through.z - camera.eye.z};
    const double a = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    const double b = 2 * (camera.eye.x * dir.x + camera.eye.y * dir.y + camera.eye.z * dir.z);
    const double eye2 = camera.eye.x * camera.eye.x + camera.eye.y * camera.eye.y + camera.eye.z * camera.eye.z;
    const double disc = b * b - 4 * a * (eye2 - kEarthRadiusSquared);
    if (disc < 0 || a == 0)
        return 0;
    const double t = -(b + std::sqrt(disc)) / (2 * a);
    *point = {camera.eye.x + t * dir.x, camera.eye.y + t * dir.y, camera.eye.z + t * dir.z, 1.0};
    return 1;
}

void FillShadeBlock(ShadeMap& map, int x0, int y0) {
    // Blocks that would reach past the map are cut to it; the corners they need are
    // then taken from the nearest row and column inside.
    const int x1 = std::min(x0 + kSampleStep, kClockFrameSize - 1);
    const int y1 = std::min(y0 + kSampleStep, kClockFrameSize - 1);
    if (x0 < 0 || y0 < 0 || x0 >= kClockFrameSize || y0 >= kClockFrameSize)
        return;
    const int a = map.at(x0, y0), b = map.at(x1, y0), c = map.at(x0, y1), d = map.at(x1, y1);
    const int rows = std::min(kSampleStep, kClockFrameSize - y0);
    const int cols = std::min(kSampleStep, kClockFrameSize - x0);
    if (a == b && a == c && a == d) {
        for (int i = 0; i < rows; ++i)
            std::memset(map.row(y0 + i) + x0, a, static_cast<std::size_t>(cols));
        return;
    }
    for (int i = 0; i < rows; ++i) {
        // The left and right edges are interpolated with 8 fraction bits, then each row between
        // them. With a 100, c 108 and b and d 120, row 4 runs from 104 toward 120 and column 2
        // gets 108.
        const int left = a * 256 + i * (c - a) * 256 / kSampleStep;
        const int right = b * 256 + i * (d - b) * 256 / kSampleStep;
        std::uint8_t* out = map.row(y0 + i) + x0;
        for (int j = 0; j < cols; ++j)
            out[j] = static_cast<std::uint8_t>((left + j * (right - left) / kSampleStep) >> 8);
    }
}

void BuildShadeMap(ShadeMap& map, const GlobeCamera& camera, const Vector3& sun) {
    for (int y = 12; y <= 308; y += kSampleStep) {
        const int dy = y - kCentre;
        // Half the globe's width in this row plus 8, so that sampling reaches past the rim: row 12
        // gives 60 + 8 = 68.
        const int half = std::min(kCentre, static_cast<int>(std::sqrt(double(kCentre * kCentre - dy * dy))) + 8);
        Sample rightward, leftward;
        for (int k = 0; k < half; k += kSampleStep) {
            ShadeSample(map, camera, sun, rightward, kCentre + k, y);
            // The loop never visits row 4, so it is sampled along with row 12 to give the first
            // blocks their upper corners.
            if (y == 12)
                ShadeSample(map, camera, sun, rightward, kCentre + k, 4);
            // At k = 0 the lower left corner of this block, x 148, has no sample for this row yet;
            // the leftward pass fills the block again at j = 8, once it has.
            FillShadeBlock(map, kCentre - kSampleStep + k, y - kSampleStep);
        }
        for (int j = 0; j < half; j += kSampleStep) {
            ShadeSample(map, camera, sun, leftward, kCentre - j, y);
            if (y == 12)
                ShadeSample(map, camera, sun, leftward, kCentre - j, 4);
            FillShadeBlock(map, kCentre - j, y - kSampleStep);
        }
    }
}

bool ReadBlendTable(std::uint8_t* buffer, std::FILE* file) {
    constexpr std::size_t kHalf = kBlendTableSize / 2;
    return std::fread(buffer, 1, kHalf, file) == kHalf && std::fread(buffer + kHalf, 1, kHalf, file) == kHalf;
}

bool BlendTables::load(std::FILE* file, std::string& problem) {
    // Cleared first, so a failed reload leaves the set marked as not loaded even when some tables
    // were already overwritten.
    loaded_ = false;
    for (int t = 0; t < kBlendTableCount; ++t) {
        if (!tables_[t])
            tables_[t] = std::make_unique<std::uint8_t[]>(kBlendTableSize);
        if (!ReadBlendTable(tables_[t].get(), file)) {
            problem = "Failed to read correct data from blend file";
            return false;
        }
    }
    loaded_ = true;
    return true;
}

// Each table serves two levels, the odd one read backwards from the end. Since hi is not below lo,
// the two uses do not collide: hi 200 and lo 10 give entry 51210, or 14325 mirrored.
std::uint8_t BlendTables::mix(std::uint8_t hi, std::uint8_t lo, int level) const {
    const std::uint8_t* table = tables_[static_cast<std::size_t>(level / 2)].get();
    const std::size_t entry = static_cast<std::size_t>(hi) * 256 + lo;
    return level % 2 == 0 ? table[entry] : table[65535 - entry];
}

int BlendLevel(int weight) {
    static const std::array<std::uint8_t, 256> levels = [] {
        std::array<std::uint8_t, 256> l{};
        for (int w = 1; w <= 254; ++w)
            l[static_cast<std::size_t>(w)] = static_cast<std::uint8_t>(static_cast<int>((w - 1) * 0.04330709) + 1);
        l[0] = 1;
        l[255] = l[254];
        return l;
    }();
    return levels[static_cast<std::size_t>(std::clamp(weight, 0, 255))];
}

namespace {

std::uint8_t NearestMix(const RGBQUAD* palette, std::uint8_t day, std::uint8_t night, int s) {
    const RGBQUAD& a = palette[day];
    const RGBQUAD& b = palette[night];
    const int r = (a.rgbRed * (256 - s) + b.rgbRed * s) >> 8;
    const int g = (a.rgbGreen * (256 - s) + b.rgbGreen * s) >> 8;
    const int bl = (a.rgbBlue * (256 - s) + b.rgbBlue * s) >> 8;
    int best = day;
    int bestDistance = INT32_MAX;
    // Searches all 256 palette entries for the smallest squared colour distance; on a tie the
    // lowest index wins.
    for (int i = 0; i < 256; ++i) {
        const int dr = palette[i].rgbRed - r, dg = palette[i].rgbGreen - g, db = palette[i].rgbBlue - bl;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace

void BlendDayNight8(std::uint8_t* const* dayRows, const std::uint8_t* const* nightRows,
                    const std::uint8_t* const* shadeRows, const BlendTables& tables, const RGBQUAD* palette) {
    for (int y = 0; y < kClockFrameSize; ++y) {
        std::uint8_t* day = dayRows[y];
        const std::uint8_t* night = nightRows[y];
        const std::uint8_t* shade = shadeRows[y];
        for (int x = 0; x < kClockFrameSize; ++x) {
            const int s = shade[x];
            if (s == 0 || day[x] == night[x])
                continue;
            if (s == 255) {
                day[x] = night[x];
                continue;
            }
            if (!tables.loaded()) {
                day[x] = palette ? NearestMix(palette, day[x], night[x], s) : (s < 128 ? day[x] : night[x]);
                continue;
            }
            const std::uint8_t hi = std::max(day[x], night[x]);
            const std::uint8_t lo = std::min(day[x], night[x]);
            // The weight is the share of the lower index, whichever frame it came from. Day 40,
            // night 90 and shade 200 give w = 55, which is level 3.
            const int w = day[x] > night[x] ? s : 255 - s;
            day[x] = tables.mix(hi, lo, BlendLevel(w));
        }
    }
}

void BlendDayNight24(std::uint8_t* const* dayRows, const std::uint8_t* const* nightRows,
                     const std::uint8_t* const* shadeRows) {
    for (int y = 0; y < kClockFrameSize; ++y) {
        std::uint8_t* day = dayRows[y];
        const std::uint8_t* night = nightRows[y];
        const std::uint8_t* shade = shadeRows[y];
        for (int x = 0; x < kClockFrameSize; ++x) {
            const int s = shade[x];
            if (s == 0)
                continue;
            for (int c = 0; c < 3; ++c) {
                const int i = x * 3 + c;
                // Shades from 248 up take the night pixel outright. Below that the weights sum to
                // 256: day 200, night 40 and shade 64 give 160.
                day[i] = s >= 248 ? night[i] : static_cast<std::uint8_t>((day[i] * (256 - s) + night[i] * s) >> 8);
            }
        }
    }
}

int DaysInMonth(int month) { return kMonthLengths[std::clamp(month, 1, 12) - 1]; }

// Returns seconds since the start of a 365-day year, without applying the zone. The remainder by
// 12 turns 12 into 0: 2 March, 12:05 pm is 60 days plus 43500 seconds, or 5227500.
int ClockTimeFromSettings(const ClockSettings& s) {
    int days = std::clamp(s.day, 1, 31) - 1;
    for (int m = 1; m < std::clamp(s.month, 1, 12); ++m)
        days += kMonthLengths[m - 1];
    const int seconds = (s.hour % 12) * 3600 + s.minute * 60 + (s.pm ? 43200 : 0);
    return days * 86400 + seconds;
}

int TimeZoneOffset(int zone) { return -3600 * ClampTimeZone(zone); }

int ClampTimeZone(int zone) {
    // The no-zone value must pass before the clamp, which could otherwise turn it into a real
    // zone.
    if (zone == kNoTimeZone)
        return zone;
    return std::clamp(zone, -11, 12);
}

ClockSettings ClockSettingsFromTime(int hour24, int minute, int day, int month, int zone) {
    ClockSettings s;
    // Minutes round down to the panel's steps of five, so 37 becomes 35.
    s.minute = minute / 5 * 5;
    s.pm = hour24 >= 12 ? 1 : 0;
    s.hour = hour24 % 12 == 0 ? 12 : hour24 % 12;
    s.day = day;
    s.month = month;
    s.zone = ClampTimeZone(zone);
    return s;
}

void ApplyClockPanelChange(ClockSettings& s, int id, int selection, int zoneHours) {
    switch (id) {
    // clang-format off
    case 25: s.hour = selection + 1; break;
    case 26: s.minute = 5 * selection; break;
    case 27: s.pm = selection == 1 ? 1 : 0; break;
    case 28: s.day = selection + 1; break;
    case 29:
        // clang-format on
        s.month = selection + 1;
        // A day the new month lacks falls back to the first: 31 with April chosen becomes 1.
        if (s.day > DaysInMonth(s.month))
            s.day = 1;
        break;
    case 30:
        s.zone = ClampTimeZone(zoneHours);
        break;
    default:
        break;
    }
}

RECT MoveRectToOrigin(RECT r) {
    // Right and bottom must be reduced before left and top are zeroed, or the size would be lost.
    r.right -= r.left;
    r.bottom -= r.top;
    r.left = 0;
    r.top = 0;
    return r;
}
