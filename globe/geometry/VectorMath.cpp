/*
 * Converts points between spherical and cartesian form and carries points and directions through
 * 4x4 matrices. The functions share no state, and angles are radians throughout.
 */
#include "globe/geometry/VectorMath.h"

#include "globe/records/BinaryAngle.h"

#include <cmath>

CartesianPoint SphericalToCartesian(const SphericalPoint& s) {
    double c = std::cos(s.latitude);
    return {s.radius * c * std::cos(s.longitude), s.radius * c * std::sin(s.longitude), s.radius * std::sin(s.latitude),
            1.0};
}

SphericalPoint CartesianToSpherical(double x, double y, double z) {
    double horizontal = std::sqrt(x * x + y * y);
    // atan2 takes both parts separately, so a point on the axis, where horizontal is 0, needs no
    // division.
    return {std::sqrt(x * x + y * y + z * z), std::atan2(y, x), std::atan2(z, horizontal)};
}

void IdentityMatrix(Matrix4& out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = r == c ? 1.0 : 0.0;
        }
    }
}

void MultiplyMatrices(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[r][k] * b.m[k][c];
            }
            out.m[r][c] = sum;
        }
    }
}

Vector3 TransformPoint(const CartesianPoint& p, const Matrix4& m) {
    double out[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = p.x * m.m[0][i] + p.y * m.m[1][i] + p.z * m.m[2][i] + p.w * m.m[3][i];
    }
    return {out[0], out[1], out[2]};
}

Vector3 TransformDirection(const Vector3& v, const Matrix4& m) {
    double out[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = v.x * m.m[0][i] + v.y * m.m[1][i] + v.z * m.m[2][i];
    }
    return {out[0], out[1], out[2]};
}

// The line of sight touching the sphere, the Earth's radius and the line to its centre form a
// right triangle. From two radii away the angular radius is pi / 6, so the result is about 1.91.
// The early return keeps the tangent length above zero.
double InverseAngularRadius(const CartesianPoint& p) {
    double d2 = p.x * p.x + p.y * p.y + p.z * p.z;
    if (d2 <= kEarthRadiusSquared) {
        return -1.0;
    }
    double tangent = std::sqrt(d2 - kEarthRadiusSquared);
    return 1.0 / std::atan(kEarthRadius / tangent);
}
