/*
 * Collects callbacks in one shared list, then runs them in reverse and empties it.
 */
#include "bench/BenchEnd.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::function<void()>>& EndSteps() {
    // Built on first call, so static initialisers can register steps too.
    static std::vector<std::function<void()>> steps;
    return steps;
}

} // namespace

void AtBenchmarksEnd(std::function<void()> step) { EndSteps().push_back(std::move(step)); }

void RunBenchmarksEndSteps() {
    for (auto step = EndSteps().rbegin(); step != EndSteps().rend(); ++step)
        (*step)();
    EndSteps().clear();
}
