#!/usr/bin/env bash
# Installs what the project needs, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Asan -DTERROX_WERROR=ON >/dev/null
cmake --build "$build" -j "${TERROX_JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The tests get a temporary folder of this run alone; anything they leave in it fails the run.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/terrox.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
status=0
TMPDIR=$tmp ctest --test-dir "$build" --output-on-failure -j "${TERROX_JOBS:-$(nproc)}" "$@" || status=$?
if [ -n "$(ls -A "$tmp")" ]; then
  echo "test.sh: the tests left these in the temporary folder:" >&2
  ls -A "$tmp" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
