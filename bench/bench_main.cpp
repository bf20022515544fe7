/*
 * With --pin-step as its first argument the process runs just that step and returns its result;
 * otherwise it runs the registered benchmarks, finishes the shared program, then runs the end
 * steps.
 */
#include "bench/BenchEnd.h"
#include "bench/BenchProgram.h"
#include "bench/PinSteps.h"

#include <benchmark/benchmark.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--pin-step") == 0)
        return RunPinStep(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::Program::Get().finish();
    benchmark::Shutdown();
    RunBenchmarksEndSteps();
    return 0;
}
