/*
 * Formats a coordinate pair for readouts by turning each binary angle into degrees, splitting off
 * the sign as a hemisphere letter and appending the text to the caller's string.
 */
#include "globe/geometry/LatLongText.h"

#include <cmath>
#include <cstdio>

namespace {

void AppendOne(std::string& dst, BinaryAngle a, int decimal, char positive, char negative) {
    const double v = AngleToDegrees(a);
    const char hemisphere = v > 0 ? positive : negative;
    const double magnitude = v > 0 ? v : 0.0 - v; // 0.0 - v keeps zero from printing as -0.00
    char text[32];
    if (decimal) {
        // The shortest result, "0.00", already exceeds the width of 3, so decimal values are never
        // padded.
        std::snprintf(text, sizeof text, "%3.2f %c", magnitude, hemisphere);
    } else {
        const long totalMinutes = std::lround(magnitude * 60.0);
        std::snprintf(text, sizeof text, "%3ld %2ld' %c", totalMinutes / 60, totalMinutes % 60, hemisphere);
    }
    dst += text;
}

} // namespace

void FormatLatLong(std::string& dst, BinaryAngle lat, BinaryAngle lon, int decimal) {
    AppendOne(dst, lat, decimal, 'N', 'S');
    dst += ' ';
    AppendOne(dst, lon, decimal, 'E', 'W');
}
