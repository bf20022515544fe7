#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer (sanitizers on, coverage in every
# library) and runs each once over its seed corpus, so that a seed which crashes, trips a
# sanitizer or breaks a target's own check fails. Arguments go to ctest.
# Fuzz for real with a target and a scratch copy of its seeds, for example:
#   build/fuzz/imaging/dib_reader_fuzzer -max_total_time=600 /tmp/seeds imaging/tests/corpus/dib_reader_fuzzer
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/install-deps.sh
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Asan -DTERROX_FUZZ=ON -DTERROX_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j "${TERROX_JOBS:-$(nproc)}" --target fuzzers
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -L fuzz --output-on-failure -j "${TERROX_JOBS:-$(nproc)}" "$@"
