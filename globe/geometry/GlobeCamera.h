// The perspective camera of a globe view, placed where the movie's virtual camera was:
// the eye above one grid cell, looking at the Earth's centre, east to the right and
// north up. Pixels are counted in the view (0..width, 0..height), y down.
#pragma once

#include "globe/geometry/VectorMath.h"
#include "globe/records/BinaryAngle.h"

#include <cstdint>

struct GlobeCamera {
    CartesianPoint eye{};    // km, Earth-centred
    CartesianPoint target{}; // always the Earth's centre
    std::int32_t width = 0;
    std::int32_t height = 0;
    double focal = 0.0; // pixels: height x scale x 0.5
    Matrix4 viewToWorld{};
    Matrix4 worldToView{}; // view space: x right, y up, z depth
    double azimuth = 0.0;
    double elevation = 0.0;
    double roll = 0.0;
    Vector3 eyeToTarget{};
    double horizonDepth = -1.0; // depth at and beyond which a point is on the far side
    double eyeTerm = 0.0;       // 4 (|eye|^2 - R^2)
};

struct ViewPoint {
    double x;
    double y;
    double z; // depth
};

void SetupGlobeCamera(GlobeCamera& camera, const CartesianPoint& eye, const CartesianPoint& target, double roll,
                      double scale, std::int32_t width, std::int32_t height);
void BuildGlobeCameraInverse(GlobeCamera& camera);
void UpdateHorizonDepth(GlobeCamera& camera);

// 0 visible, 1 hidden (behind the eye or on the far side of the Earth).
int ProjectCameraPoint(const GlobeCamera& camera, ViewPoint& out, const CartesianPoint& p);
int ProjectSpherical(const GlobeCamera& camera, ViewPoint& out, const SphericalPoint& s);
// A world point on the viewing ray through the view pixel, at view depth 1.
Vector3 ScreenToCameraRay(const GlobeCamera& camera, double sx, double sy);
// 0 when the ray through the view pixel meets the sphere (the nearer point in out), 1 when not.
int GlobeSphereIntersect(const GlobeCamera& camera, SphericalPoint& out, double sx, double sy);

// A ready camera above the cell position (cellLat, cellLong): eye distance in metres,
// focal scale as the description's 16.16 zoom word, view size in pixels.
void SetupCellCamera(GlobeCamera& camera, BinaryAngle cellLat, BinaryAngle cellLong, std::int32_t eyeDistanceMetres,
                     std::int32_t zoomWord, std::int32_t width, std::int32_t height);

constexpr std::int32_t kOffGlobe = 2001;    // a pixel that does not hit the Earth
constexpr std::int32_t kHiddenPixel = 8000; // both coordinates of a hidden position

// View pixel (integer coordinates, y down) to latitude/longitude: 0, or kOffGlobe with
// lat/long unchanged.
std::int32_t CameraPixelToLatLong(const GlobeCamera& camera, std::int32_t sx, std::int32_t sy, BinaryAngle& lat,
                                  BinaryAngle& lon);
// Latitude/longitude to the view pixel, truncated toward zero; false when hidden.
bool CameraLatLongToPixel(const GlobeCamera& camera, BinaryAngle lat, BinaryAngle lon, std::int32_t& sx,
                          std::int32_t& sy);
