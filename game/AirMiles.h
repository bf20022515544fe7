// The quiz's score is distance: air miles won by right answers carry a player's marker
// over the globe, out toward the point opposite home and then back; 24,900 miles is home.
#pragma once

#include "globe/records/BinaryAngle.h"

#include <cstdint>
#include <string>

namespace game {

constexpr int kQuestionValue = 1000;
constexpr int kQuestionsPerTurn = 5;
constexpr int kMaxRoundMiles = kQuestionValue * kQuestionsPerTurn;
constexpr std::uint32_t kHomeMiles = 24900;
constexpr std::uint32_t kTurningPointMiles = 12500;
constexpr int kLastRound = 12;
constexpr int kRatingFull = 1000; // tenths of a per cent
constexpr int kEndOfTurnEntries = 20;

// n miles as a binary angle: n km-equivalent over a 40,075 km circumference, cut.
BinaryAngle MilesToAngle(std::uint32_t miles);
// The end-of-turn comment and movie entry, 0 to 19, for a round's miles.
int EndOfTurnIndex(int roundMiles);
// Tenths of a per cent of the most a player could travel in the rounds played.
int Rating(std::uint32_t miles, int roundsPlayed);
// "Rating : 100%" or "Rating : 99.6%".
std::string RatingLine(int rating);
bool IsHome(std::uint32_t miles);
// The point a fraction t of the way from b to a: b at 0, a at 1.
double Interpolate(double a, double b, double t);

struct GlobePoint {
    BinaryAngle latitude = 0;
    BinaryAngle longitude = 0;
    bool operator==(const GlobePoint&) const = default;
};

// Where a player heads: the point opposite home below the turning point, else home.
GlobePoint TravelTarget(std::uint32_t miles, GlobePoint home);
// The point `miles` from `from` along the great circle toward `to`.
GlobePoint PointToward(GlobePoint from, GlobePoint to, std::uint32_t miles);

} // namespace game
