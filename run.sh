#!/usr/bin/env bash
# Installs what the project needs, builds the program and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERROX_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/app/terrox" "$@"
