// Latitudes and longitudes as the program stores them: 32-bit binary angles, a full
// turn being 2^32 units, north and east positive.
#pragma once

#include <cmath>
#include <cstdint>

namespace builder {

inline constexpr double kAngleUnitsPerDegree = 4294967296.0 / 360.0;

// Truncates toward zero, like the program's own conversion; 180 degrees wraps to -180.
inline std::int32_t DegreesToAngle(double degrees) {
  auto units = static_cast<std::int64_t>(degrees * kAngleUnitsPerDegree);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(units & 0xFFFFFFFF));
}

inline double AngleToDegrees(std::int32_t angle) { return angle / kAngleUnitsPerDegree; }

}  // namespace builder
