// The quiz's random numbers: the layer's 15-bit generator, so every index drawn from
// a range stays inside it whatever the host C library's rand() gives.
#pragma once

namespace game {

constexpr int kRandomBits = 15;

// An integer from low to high, both included: low + rand * (high - low + 1) / 32768.
int RandomInRange(int low, int high);
// One raw draw, 0 to 32767.
int RandomDraw();
// Seeds the generator.
void SeedRandom(unsigned int seed);

} // namespace game
