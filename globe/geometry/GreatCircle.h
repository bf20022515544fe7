// Great circles on the unit sphere: the central angle between two places, the path of
// points along the arc between them (drawn for distance measures, grid lines, pin
// cross-hairs and globe flights) and the point at a given angle along that arc.
#pragma once

#include "globe/geometry/VectorMath.h"
#include "globe/records/BinaryAngle.h"

#include <cstdint>

struct LatLongPoint {
    BinaryAngle latitude;
    BinaryAngle longitude;
};

// A malloc'ed block: an i16 point count followed directly by the points, each two
// binary angles {latitude, longitude} (8 bytes). The caller frees it with
// FreePointLine (or free).
struct PointLine;

constexpr std::size_t kPointLineHeader = 2;
constexpr std::size_t kPointLinePointSize = 8;
constexpr double kMilesPerKilometre = 0.621371192237334;
constexpr double kFeetPerMetre = 3.280839895;
constexpr double kPathPointsPerRadian = 10.185916357881302; // 32 / pi

int PointLineCount(const PointLine* line);
LatLongPoint PointLinePoint(const PointLine* line, int index);
void FreePointLine(PointLine* line);

double DotProduct3(const Vector3& a, const Vector3& b);

// The unit vector of a latitude/longitude pair, and the pair a vector points at (its
// length plays no part).
Vector3 LatLongToUnitVector(BinaryAngle lat, BinaryAngle lon);
LatLongPoint UnitVectorToLatLong(const Vector3& v);

// Central angle in radians; 0.0 for identical pairs.
double GreatCircleAngle(BinaryAngle lat1, BinaryAngle long1, BinaryAngle lat2, BinaryAngle long2);

// Builds the arc from the first pair to the second as a point line and returns its
// central angle. Arcs over a quarter turn are split at their midpoint. When the line
// cannot be allocated *line is left as it was.
double BuildGreatCirclePath(BinaryAngle lat1, BinaryAngle long1, BinaryAngle lat2, BinaryAngle long2, PointLine** line);

// The point at angle `along` from the first pair toward the second on their great circle.
void GreatCirclePoint(BinaryAngle lat1, BinaryAngle long1, BinaryAngle lat2, BinaryAngle long2, BinaryAngle along,
                      LatLongPoint* out);

// Appends a point and returns the (possibly moved) block; null in gives null. A line
// already holding the most points an i16 count can say is returned unchanged.
PointLine* AddPointToLine(PointLine* line, BinaryAngle lat, BinaryAngle lon);
