// Steps the benchmarks' main runs once every benchmark is done, newest first: a benchmark
// that started the program ends it there, while the program's static objects still exist.
#pragma once

#include <functional>

void AtBenchmarksEnd(std::function<void()> step);
// Runs the steps, the last registered first (the benchmark mains call it at their end).
void RunBenchmarksEndSteps();
