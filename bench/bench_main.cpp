#include "bench/BenchEnd.h"
#include "bench/BenchProgram.h"
#include "bench/PinSteps.h"

#include <benchmark/benchmark.h>

#include <cstring>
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
    if (argc > 1 && std::strcmp(argv[1], "--pin-step") == 0)
        return RunPinStep(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::Program::Get().finish();
    benchmark::Shutdown();
    for (auto step = EndSteps().rbegin(); step != EndSteps().rend(); ++step)
        (*step)();
    EndSteps().clear();
    return 0;
}
