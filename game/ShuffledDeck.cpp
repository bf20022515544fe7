/*
 * Deals evenly spaced integers in shuffled order. When the last has been dealt, next shuffles
 * again, or repeats the same order if reshuffling is off.
 */
#include "game/ShuffledDeck.h"

#include "game/GameRandom.h"

#include <utility>

namespace game {

ShuffledDeck::ShuffledDeck(std::size_t size, int first, int step) : items(size) {
    fill(first, step);
    shuffle();
}

void ShuffledDeck::fill(int first, int step) {
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k] = first + static_cast<int>(k) * step;
}

void ShuffledDeck::shuffle() {
    position = 0;
    const std::size_t n = items.size();
    if (n < 2)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        // Multiplying and shifting scales a draw of kRandomBits bits to 0 to n - 1, so j needs no
        // range check.
        const std::size_t j = (n * static_cast<std::size_t>(RandomDraw())) >> kRandomBits;
        if (j != i)
            std::swap(items[i], items[j]);
    }
}

int ShuffledDeck::next() {
    if (items.empty())
        return 0;
    if (position >= items.size()) {
        if (reshuffle)
            shuffle();
        position = 0;
    }
    return items[position++];
}

} // namespace game
