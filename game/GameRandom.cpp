/*
 * Ranges are met by scaling a raw draw, not by a remainder.
 */
#include "game/GameRandom.h"

#include "platform/kernel.h"

namespace game {

int RandomDraw() { return platform::WinRand(); }

int RandomInRange(int low, int high) {
    const long long span = static_cast<long long>(high) - low + 1;
    // For 1 to 6, a draw of 16384 gives 1 + 3 = 4.
    return low + static_cast<int>((static_cast<long long>(RandomDraw()) * span) >> kRandomBits);
}

void SeedRandom(unsigned int seed) { platform::WinSrand(seed); }

} // namespace game
