// A deck of integers dealt in random order: every value comes once in each cycle of
// `size` draws, and each new cycle starts with a fresh shuffle.
#pragma once

#include <cstddef>
#include <vector>

namespace game {

class ShuffledDeck {
public:
    // Values first, first + step, ...; shuffled at once.
    explicit ShuffledDeck(std::size_t size, int first = 0, int step = 1);

    void fill(int first, int step);
    void shuffle();
    // The next value; 0 for an empty deck.
    int next();

    std::size_t size() const { return items.size(); }
    std::size_t dealt() const { return position; }
    const std::vector<int>& values() const { return items; }
    void setReshuffle(bool on) { reshuffle = on; }

private:
    std::vector<int> items;
    std::size_t position = 0;
    bool reshuffle = true;
};

} // namespace game
