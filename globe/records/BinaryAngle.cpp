#include "globe/records/BinaryAngle.h"

#include <cmath>

namespace {

// Converts a finite double to int64 by truncation; values outside its range (and NaN)
// give 0 instead of undefined behaviour.
std::int64_t TruncateToInt64(double v) {
    if (!(std::fabs(v) < 9.0e18)) {
        return 0;
    }
    return static_cast<std::int64_t>(v);
}

} // namespace

BinaryAngle DegreesToAngle(double degrees) { return WrapAngle(TruncateToInt64(degrees * kAngleUnitsPerDegree)); }

BinaryAngle RadiansToAngle(double radians) {
    double turns = radians * kTurnsPerRadian;
    double f = turns - std::trunc(turns);
    if (f > 0.5) {
        f -= 1.0;
    } else if (f < -0.5) {
        f += 1.0;
    }
    return WrapAngle(TruncateToInt64(f * 2.0 * 2147483648.0));
}

void ClampLatitude(BinaryAngle& a) {
    if (a > kQuarterTurn) {
        a = kQuarterTurn;
    } else if (a < -kQuarterTurn) {
        a = -kQuarterTurn;
    }
}

BinaryAngle ClampedLatitude(BinaryAngle a) {
    ClampLatitude(a);
    return a;
}
