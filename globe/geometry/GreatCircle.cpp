#include "globe/geometry/GreatCircle.h"

#include "globe/geometry/GeometryReport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr double kQuarterTurnRadians = std::numbers::pi / 2;
// Below this length the sum of two unit vectors gives no direction: the points are
// antipodal (or as near as the angles can say).
constexpr double kDegenerateLength = 1e-12;

std::uint8_t* Bytes(PointLine* line) { return reinterpret_cast<std::uint8_t*>(line); }
const std::uint8_t* Bytes(const PointLine* line) { return reinterpret_cast<const std::uint8_t*>(line); }

void SetCount(PointLine* line, std::int16_t count) { std::memcpy(Bytes(line), &count, sizeof count); }

void SetPoint(PointLine* line, int index, LatLongPoint p) {
    std::uint8_t* at = Bytes(line) + kPointLineHeader + static_cast<std::size_t>(index) * kPointLinePointSize;
    std::memcpy(at, &p.latitude, 4);
    std::memcpy(at + 4, &p.longitude, 4);
}

PointLine* AllocateLine(int count) {
    void* block = std::malloc(kPointLineHeader + static_cast<std::size_t>(count) * kPointLinePointSize);
    if (!block)
        return nullptr;
    auto* line = static_cast<PointLine*>(block);
    SetCount(line, static_cast<std::int16_t>(count));
    return line;
}

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Scale(const Vector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Length(const Vector3& a) { return std::sqrt(DotProduct3(a, a)); }

double AngleBetween(const Vector3& u, const Vector3& w) { return std::acos(std::clamp(DotProduct3(u, w), -1.0, 1.0)); }

bool SamePair(BinaryAngle lat1, BinaryAngle long1, BinaryAngle lat2, BinaryAngle long2) {
    return lat1 == lat2 && long1 == long2;
}

// A unit vector at a right angle to u, used where two antipodal points leave the
// great circle between them open: the direction of latitude 0 / longitude 0 seen
// from u, or of the north pole when u lies on that axis.
Vector3 PerpendicularTo(const Vector3& u) {
    for (const Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 0, 1}}) {
        const Vector3 v = Add(axis, Scale(u, -DotProduct3(axis, u)));
        const double length = Length(v);
        if (length > 1e-6)
            return Scale(v, 1.0 / length);
    }
    return {0, 1, 0}; // not reached for a unit vector u
}

// The arc's midpoint direction: u + w, or for antipodal points a direction at a right
// angle to both, so that each half is a quarter turn and the split ends.
Vector3 Midpoint(const Vector3& u, const Vector3& w) {
    const Vector3 sum = Add(u, w);
    if (Length(sum) < kDegenerateLength)
        return PerpendicularTo(u);
    return sum;
}

PointLine* Join(PointLine* first, PointLine* second) {
    const int a = PointLineCount(first);
    const int b = PointLineCount(second);
    const int total = a + b - 1; // the second path's first point repeats the first's last
    void* grown = std::realloc(first, kPointLineHeader + static_cast<std::size_t>(total) * kPointLinePointSize);
    if (!grown)
        return nullptr;
    auto* line = static_cast<PointLine*>(grown);
    std::memcpy(Bytes(line) + kPointLineHeader + static_cast<std::size_t>(a) * kPointLinePointSize,
                Bytes(second) + kPointLineHeader + kPointLinePointSize,
                static_cast<std::size_t>(b - 1) * kPointLinePointSize);
    SetCount(line, static_cast<std::int16_t>(total));
    return line;
}

PointLine* BuildPath(const Vector3& u, const Vector3& w, LatLongPoint p, LatLongPoint q, double theta) {
    if (theta > kQuarterTurnRadians) {
        const Vector3 m = Midpoint(u, w);
        const Vector3 mUnit = Scale(m, 1.0 / Length(m));
        const LatLongPoint mid = UnitVectorToLatLong(m);
        PointLine* first = BuildPath(u, mUnit, p, mid, AngleBetween(u, mUnit));
        if (!first)
            return nullptr;
        PointLine* second = BuildPath(mUnit, w, mid, q, AngleBetween(mUnit, w));
        if (!second) {
            FreePointLine(first);
            return nullptr;
        }
        PointLine* joined = Join(first, second);
        FreePointLine(second);
        if (!joined)
            FreePointLine(first);
        return joined;
    }
    int n = static_cast<int>(theta * kPathPointsPerRadian) + 1;
    if (n % 2 == 0)
        ++n;
    n = std::max(n, 3);
    PointLine* line = AllocateLine(n);
    if (!line)
        return nullptr;
    SetPoint(line, 0, p);
    for (int i = 1; i < n - 1; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        SetPoint(line, i, UnitVectorToLatLong(Add(Scale(u, 1.0 - t), Scale(w, t))));
    }
    SetPoint(line, n - 1, q);
    return line;
}

} // namespace

int PointLineCount(const PointLine* line) {
    if (!line)
        return 0;
    std::int16_t count;
    std::memcpy(&count, Bytes(line), sizeof count);
    return count;
}

LatLongPoint PointLinePoint(const PointLine* line, int index) {
    LatLongPoint p{};
    const std::uint8_t* at = Bytes(line) + kPointLineHeader + static_cast<std::size_t>(index) * kPointLinePointSize;
    std::memcpy(&p.latitude, at, 4);
    std::memcpy(&p.longitude, at + 4, 4);
    return p;
}

void FreePointLine(PointLine* line) { std::free(line); }

double DotProduct3(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 LatLongToUnitVector(BinaryAngle lat, BinaryAngle lon) {
    const CartesianPoint c = SphericalToCartesian({1.0, AngleToRadians(lon), AngleToRadians(lat)});
    return {c.x, c.y, c.z};
}

LatLongPoint UnitVectorToLatLong(const Vector3& v) {
    const SphericalPoint s = CartesianToSpherical(v.x, v.y, v.z);
    return {RadiansToAngle(s.latitude), RadiansToAngle(s.longitude)};
}

double GreatCircleAngle(BinaryAngle lat1, BinaryAngle long1, BinaryAngle lat2, BinaryAngle long2) {
    if (SamePair(lat1, long1, lat2, long2))
        return 0.0;
    return AngleBetween(LatLongToUnitVector(lat1, long1), LatLongToUnitVector(lat2, long2));
}

double BuildGreatCirclePath(BinaryAngle lat1, BinaryAngle long1, BinaryAngle lat2, BinaryAngle long2,
                            PointLine** line) {
    const Vector3 u = LatLongToUnitVector(lat1, long1);
    const Vector3 w = LatLongToUnitVector(lat2, long2);
    const double theta = SamePair(lat1, long1, lat2, long2) ? 0.0 : AngleBetween(u, w);
    if (PointLine* built = BuildPath(u, w, {lat1, long1}, {lat2, long2}, theta))
        *line = built;
    return theta;
}

void GreatCirclePoint(BinaryAngle lat1, BinaryAngle long1, BinaryAngle lat2, BinaryAngle long2, BinaryAngle along,
                      LatLongPoint* out) {
    const Vector3 u = LatLongToUnitVector(lat1, long1);
    const Vector3 w = LatLongToUnitVector(lat2, long2);
    const double e = AngleToRadians(along);
    // The unit direction from u toward w at a right angle to u: (w - cos(theta) u) /
    // sin(theta). Identical points have none (the answer is the point itself) and
    // antipodal ones every one; the latter take the same direction the path split takes.
    const double cosTheta = SamePair(lat1, long1, lat2, long2) ? 1.0 : std::clamp(DotProduct3(u, w), -1.0, 1.0);
    const Vector3 toward = Add(w, Scale(u, -cosTheta));
    const double sinTheta = Length(toward);
    if (SamePair(lat1, long1, lat2, long2) || (sinTheta < kDegenerateLength && cosTheta > 0)) {
        *out = {lat1, long1};
        return;
    }
    const Vector3 v = sinTheta < kDegenerateLength ? PerpendicularTo(u) : Scale(toward, 1.0 / sinTheta);
    *out = UnitVectorToLatLong(Add(Scale(u, std::cos(e)), Scale(v, std::sin(e))));
}

PointLine* AddPointToLine(PointLine* line, BinaryAngle lat, BinaryAngle lon) {
    if (!line)
        return nullptr;
    const int count = PointLineCount(line);
    if (count >= std::numeric_limits<std::int16_t>::max())
        return line;
    void* grown = std::realloc(line, kPointLineHeader + static_cast<std::size_t>(count + 1) * kPointLinePointSize);
    if (!grown) {
        ReportGeometryProblem(GeometryProblem::LineGrowFailed);
        return line;
    }
    line = static_cast<PointLine*>(grown);
    SetPoint(line, count, {lat, lon});
    SetCount(line, static_cast<std::int16_t>(count + 1));
    return line;
}
