/*
 * Turns miles into angles, ratings and places on the globe. A caller picks a destination with
 * TravelTarget and passes it to PointToward, which converts the miles to an angle along the great
 * circle.
 */
#include "game/AirMiles.h"

#include "globe/geometry/GreatCircle.h"

#include <cstdio>

namespace game {

namespace {
// 2^32 * 1.609344: kilometres of a mile in binary-angle units per kilometre of circumference.
constexpr double kMileAngleFactor = 6912079848.013824;
constexpr double kEarthCircumferenceKm = 40075.0;
constexpr std::uint32_t kHalfTurn = 0x80000000u;
} // namespace

BinaryAngle MilesToAngle(std::uint32_t miles) {
    const double units = static_cast<double>(miles) * kMileAngleFactor / kEarthCircumferenceKm;
    // Going through a 64-bit integer makes distances beyond a full turn wrap round; converting
    // such a double straight to 32 bits would be undefined. 1000 miles give 172478598.
    return static_cast<BinaryAngle>(static_cast<std::uint32_t>(static_cast<std::int64_t>(units)));
}

int EndOfTurnIndex(int roundMiles) {
    const double share = static_cast<double>(roundMiles) / kMaxRoundMiles;
    // Cutting leaves entry 19 to a full 5000 miles; 4000 give 15.2, so 15.
    int index = static_cast<int>(share * (kEndOfTurnEntries - 1));
    if (index < 0)
        index = 0;
    if (index > kEndOfTurnEntries - 1)
        index = kEndOfTurnEntries - 1;
    return index;
}

int Rating(std::uint32_t miles, int roundsPlayed) {
    if (roundsPlayed <= 0)
        return 0;
    // 64 bits keep miles * 1000 from overflowing. 15000 miles in 4 rounds rate 750.
    const std::uint64_t most = static_cast<std::uint64_t>(roundsPlayed) * kMaxRoundMiles;
    return static_cast<int>(static_cast<std::uint64_t>(miles) * kRatingFull / most);
}

std::string RatingLine(int rating) {
    if (rating >= kRatingFull)
        return "Rating : 100%";
    char text[40];
    std::snprintf(text, sizeof text, "Rating : %.1f%%", rating / 10.0);
    return text;
}

bool IsHome(std::uint32_t miles) { return miles >= kHomeMiles; }

GlobePoint TravelTarget(std::uint32_t miles, GlobePoint home) {
    if (miles >= kTurningPointMiles)
        return home;
    const auto lat = static_cast<std::uint32_t>(home.latitude);
    const auto lon = static_cast<std::uint32_t>(home.longitude);
    // Unsigned arithmetic lets both angles wrap round without signed overflow.
    return {static_cast<BinaryAngle>(0u - lat), static_cast<BinaryAngle>(lon + kHalfTurn)};
}

GlobePoint PointToward(GlobePoint from, GlobePoint to, std::uint32_t miles) {
    LatLongPoint out{};
    GreatCirclePoint(from.latitude, from.longitude, to.latitude, to.longitude, MilesToAngle(miles), &out);
    return {out.latitude, out.longitude};
}

double Interpolate(double a, double b, double t) { return (1 - t) * b + t * a; }

} // namespace game
