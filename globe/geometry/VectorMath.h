// Earth-centred geometry in kilometres: spherical and cartesian points and 4x4 matrices
// in the row-vector convention (p' = p x M, translations in row 3, A x B applies A first).
// x points to latitude 0 / longitude 0, y to longitude +90 degrees, z to the north pole.
#pragma once

struct SphericalPoint {
    double radius;    // km
    double longitude; // radians
    double latitude;  // radians
};

struct CartesianPoint {
    double x;
    double y;
    double z;
    double w; // 1.0 for points
};

struct Vector3 {
    double x;
    double y;
    double z;
};

struct Matrix4 {
    double m[4][4];
};

CartesianPoint SphericalToCartesian(const SphericalPoint& s);
// Longitude in -pi..pi and latitude in -pi/2..pi/2; at a pole the longitude is 0.
SphericalPoint CartesianToSpherical(double x, double y, double z);

void IdentityMatrix(Matrix4& out);
// out = a x b; out must not be a or b.
void MultiplyMatrices(Matrix4& out, const Matrix4& a, const Matrix4& b);
// The point (with its w) times the matrix; the fourth column is not produced.
Vector3 TransformPoint(const CartesianPoint& p, const Matrix4& m);
// A direction times the matrix: no translation.
Vector3 TransformDirection(const Vector3& v, const Matrix4& m);
// 1 / (angular radius of the Earth seen from p); -1.0 on or inside the sphere.
double InverseAngularRadius(const CartesianPoint& p);
