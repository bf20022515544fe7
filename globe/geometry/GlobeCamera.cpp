/*
 * Builds a perspective camera aimed at the Earth's centre and converts between positions on the
 * sphere and view pixels. SetupGlobeCamera has to run first, because it fills worldToView and
 * focal; BuildGlobeCameraInverse then derives viewToWorld from the stored angles, and
 * UpdateHorizonDepth finds where the far side starts. Projection uses worldToView and
 * horizonDepth, while picking a pixel uses viewToWorld and eyeTerm. Translations sit in the bottom
 * row, so matrix products apply from left to right.
 */
#include "globe/geometry/GlobeCamera.h"

#include <cmath>

namespace {

constexpr double kHalfPi = 1.5707963267948966;

Matrix4 Translation(double x, double y, double z) {
    Matrix4 t;
    IdentityMatrix(t);
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    return t;
}

// A reflection (determinant -1) that turns the right-handed world into a view with x right, y up
// and z as depth.
Matrix4 AzimuthRotation(double a) {
    double c = std::cos(a), s = std::sin(a);
    return {{{c, -s, 0, 0}, {-s, -c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Matrix4 ElevationRotation(double e) {
    double c = std::cos(e), s = std::sin(e);
    return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

Matrix4 RollRotation(double r) {
    double c = std::cos(r), s = std::sin(r);
    return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Matrix4 Transposed(const Matrix4& m) {
    Matrix4 t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t.m[r][c] = m.m[c][r];
        }
    }
    return t;
}

// acc = acc x next, through a temporary since the product may not alias its inputs.
void MultiplyOnRight(Matrix4& acc, const Matrix4& next) {
    Matrix4 product;
    MultiplyMatrices(product, acc, next);
    acc = product;
}

// Truncation toward zero of a projected coordinate; far-off values are kept in range.
std::int32_t TruncatePixel(double v) {
    // Written as a negated comparison so that NaN is caught too; converting such values to 32 bits
    // would be undefined.
    if (!(std::fabs(v) < 1.0e9)) {
        return v < 0 ? -1000000000 : 1000000000;
    }
    return static_cast<std::int32_t>(v);
}

} // namespace

void SetupGlobeCamera(GlobeCamera& camera, const CartesianPoint& eye, const CartesianPoint& target, double roll,
                      double scale, std::int32_t width, std::int32_t height) {
    camera.eye = eye;
    camera.target = target;
    Vector3 d{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    camera.eyeToTarget = d;
    // The two angles swing the eye-to-target vector onto the positive z axis: azimuth takes it to
    // (-h, 0, d.z), with h its horizontal length, and elevation then to (0, 0, |d|).
    camera.azimuth = std::atan2(d.y, -d.x);
    camera.elevation = std::atan2(std::sqrt(d.x * d.x + d.y * d.y), d.z);
    camera.roll = roll + kHalfPi;

    Matrix4 m;
    IdentityMatrix(m);
    // Moving by target minus eye puts the eye at the origin only while the target is the Earth's
    // centre.
    MultiplyOnRight(m, Translation(d.x, d.y, d.z));
    MultiplyOnRight(m, AzimuthRotation(camera.azimuth));
    MultiplyOnRight(m, ElevationRotation(camera.elevation));
    MultiplyOnRight(m, RollRotation(camera.roll));
    camera.worldToView = m;

    camera.width = width;
    camera.height = height;
    camera.horizonDepth = -1.0;
    camera.focal = height * scale * 0.5;
    camera.eyeTerm = (eye.x * eye.x + eye.y * eye.y + eye.z * eye.z - kEarthRadiusSquared) * 4.0;
}

// Multiplies the inverses in reverse order; a pure rotation's inverse is its transpose.
void BuildGlobeCameraInverse(GlobeCamera& camera) {
    const Vector3& d = camera.eyeToTarget;
    Matrix4 m = Transposed(RollRotation(camera.roll));
    MultiplyOnRight(m, Transposed(ElevationRotation(camera.elevation)));
    MultiplyOnRight(m, AzimuthRotation(camera.azimuth)); // its own inverse
    MultiplyOnRight(m, Translation(-d.x, -d.y, -d.z));
    camera.viewToWorld = m;
}

int ProjectCameraPoint(const GlobeCamera& camera, ViewPoint& out, const CartesianPoint& p) {
    Vector3 v = TransformPoint(p, camera.worldToView);
    out.z = v.z;
    // At or behind the eye the division would fail or mirror the point, so only z is written.
    if (!(v.z > 0.0)) {
        return 1;
    }
    out.x = camera.focal * v.x / v.z + (camera.width >> 1);
    out.y = (camera.height >> 1) - camera.focal * v.y / v.z;
    if (camera.horizonDepth > 0.0 && v.z >= camera.horizonDepth) {
        return 1;
    }
    return 0;
}

int ProjectSpherical(const GlobeCamera& camera, ViewPoint& out, const SphericalPoint& s) {
    return ProjectCameraPoint(camera, out, SphericalToCartesian(s));
}

void UpdateHorizonDepth(GlobeCamera& camera) {
    ViewPoint centre{};
    // Needs horizonDepth still negative, or the centre itself counts as hidden and nothing is
    // updated. The visible rim lies R^2/D before the centre's depth D: with D = 2R it is at 1.5R.
    if (ProjectCameraPoint(camera, centre, {0.0, 0.0, 0.0, 1.0}) == 0) {
        camera.horizonDepth = centre.z - kEarthRadiusSquared / centre.z;
    }
}

Vector3 ScreenToCameraRay(const GlobeCamera& camera, double sx, double sy) {
    // Undoes the projection for depth 1: with width 400 and focal 200, sx = 300 gives x = 0.5.
    CartesianPoint v{(sx - (camera.width >> 1)) / camera.focal, -(sy - (camera.height >> 1)) / camera.focal, 1.0, 1.0};
    return TransformPoint(v, camera.viewToWorld);
}

int GlobeSphereIntersect(const GlobeCamera& camera, SphericalPoint& out, double sx, double sy) {
    Vector3 p = ScreenToCameraRay(camera, sx, sy);
    const CartesianPoint& e = camera.eye;
    Vector3 d{p.x - e.x, p.y - e.y, p.z - e.z};
    double a = d.x * d.x + d.y * d.y + d.z * d.z;
    double b = 2.0 * (e.x * d.x + e.y * d.y + e.z * d.z);
    double disc = b * b - camera.eyeTerm * a;
    if (disc < 0.0) {
        return 1;
    }
    // The smaller of the two roots, so the point facing the eye.
    double t = -(b + std::sqrt(disc)) / (2.0 * a);
    out = CartesianToSpherical(e.x + t * d.x, e.y + t * d.y, e.z + t * d.z);
    return 0;
}

void SetupCellCamera(GlobeCamera& camera, BinaryAngle cellLat, BinaryAngle cellLong, std::int32_t eyeDistanceMetres,
                     std::int32_t zoomWord, std::int32_t width, std::int32_t height) {
    CartesianPoint eye =
        SphericalToCartesian({eyeDistanceMetres * 0.001, AngleToRadians(cellLong), AngleToRadians(cellLat)});
    // A zoom word of 98304 gives scale 1.5.
    SetupGlobeCamera(camera, eye, {0.0, 0.0, 0.0, 1.0}, 0.0, zoomWord / 65536.0, width, height);
    BuildGlobeCameraInverse(camera);
    UpdateHorizonDepth(camera);
}

std::int32_t CameraPixelToLatLong(const GlobeCamera& camera, std::int32_t sx, std::int32_t sy, BinaryAngle& lat,
                                  BinaryAngle& lon) {
    SphericalPoint hit{};
    if (GlobeSphereIntersect(camera, hit, sx, sy) != 0) {
        return kOffGlobe;
    }
    lon = RadiansToAngle(hit.longitude);
    lat = RadiansToAngle(hit.latitude);
    return 0;
}

bool CameraLatLongToPixel(const GlobeCamera& camera, BinaryAngle lat, BinaryAngle lon, std::int32_t& sx,
                          std::int32_t& sy) {
    ViewPoint v{};
    if (ProjectSpherical(camera, v, {kEarthRadius, AngleToRadians(lon), AngleToRadians(lat)}) != 0) {
        return false;
    }
    sx = TruncatePixel(v.x);
    sy = TruncatePixel(v.y);
    return true;
}
