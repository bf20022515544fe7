// Binary angles: every latitude and longitude is a signed 32-bit integer with 2^32 units
// to the full turn, so longitude arithmetic wraps across the 180th meridian by itself.
#pragma once

#include <cstdint>

using BinaryAngle = std::int32_t;

constexpr BinaryAngle kQuarterTurn = 0x40000000;      // 90 degrees
constexpr BinaryAngle kHalfTurn = INT32_MIN;          // -180 degrees, the same meridian as +180
constexpr std::uint32_t kAngleSnapMask = 0xFF800000u; // keeps 512 steps per turn

// The Earth is a sphere of this radius, in kilometres; its square is kept as its own
// constant so that nothing squares it at run time.
constexpr double kEarthRadius = 6378.134344407706;
constexpr double kEarthRadiusSquared = 40680597.715313114;

constexpr double kRadiansPerAngleUnit = 1.4629180792671596e-9; // 2 pi / 2^32
constexpr double kDegreesPerAngleUnit = 8.381903171539307e-8;  // 360 / 2^32
constexpr double kAngleUnitsPerDegree = 11930464.711111112;    // 2^32 / 360
constexpr double kTurnsPerRadian = 0.15915494309189535;        // 1 / (2 pi)

// Wraps a 64-bit integer to its low 32 bits as a binary angle.
constexpr BinaryAngle WrapAngle(std::int64_t v) {
    return static_cast<BinaryAngle>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
// a + b and a - b with two's-complement wrapping (no signed overflow).
constexpr BinaryAngle AngleAdd(BinaryAngle a, std::int64_t b) { return WrapAngle(static_cast<std::int64_t>(a) + b); }
constexpr BinaryAngle AngleSub(BinaryAngle a, std::int64_t b) { return WrapAngle(static_cast<std::int64_t>(a) - b); }

inline double AngleToRadians(BinaryAngle a) { return a * kRadiansPerAngleUnit; }
inline double AngleToDegrees(BinaryAngle a) { return a * kDegreesPerAngleUnit; }
// Truncates toward zero; the result keeps the low 32 bits, so 180 degrees is -180.
BinaryAngle DegreesToAngle(double degrees);
// Wraps to -half .. +half turn; exactly half a turn comes out as -180 degrees.
BinaryAngle RadiansToAngle(double radians);
// Keeps a latitude within -90 .. +90 degrees.
void ClampLatitude(BinaryAngle& a);
BinaryAngle ClampedLatitude(BinaryAngle a);
// The 0.703125-degree grid; negative values snap toward minus infinity.
constexpr BinaryAngle SnapAngle(BinaryAngle a) {
    return static_cast<BinaryAngle>(static_cast<std::uint32_t>(a) & kAngleSnapMask);
}
