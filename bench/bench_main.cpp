#include "bench/BenchEnd.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::function<void()>>& EndSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

} // namespace

void AtBenchmarksEnd(std::function<void()> step) { EndSteps().push_back(std::move(step)); }

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto step = EndSteps().rbegin(); step != EndSteps().rend(); ++step)
        (*step)();
    EndSteps().clear();
    return 0;
}
