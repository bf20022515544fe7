// The main of the main window's own benchmarks: Google Benchmark's, then the end steps
// the benchmarks registered (the program they started ends before the process does).
#include "bench/BenchEnd.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunBenchmarksEndSteps();
    return 0;
}
