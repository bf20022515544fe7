#!/usr/bin/env bash
# Installs what the project needs, builds the program and its sample data, and starts
# the program in the data folder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERROX_BENCH=OFF >/dev/null
cmake --build "$build" -j "${TERROX_JOBS:-$(nproc)}"

# The sample data is rebuilt only when the builder, the movie renderer, its fact tables,
# its pinned sources, the speech synthesiser or the profile change: a stamp in the data
# folder holds their hash.
# TERROX_DATA_PROFILE=full builds the full globe grids and larger city tiles.
builder=tools/builder
movies=tools/movies
profile=()
[ "${TERROX_DATA_PROFILE:-quick}" = full ] && profile=(--full)
jobs=()
[ -n "${TERROX_JOBS:-}" ] && jobs=(--jobs "$TERROX_JOBS")
stamp=$( (sha256sum "$build/$builder/terrox-data" "$build/$movies/terrox-movies" "$builder/package-lock.json" \
          "$builder"/facts/*; echo "${profile[*]}"; espeak-ng --version 2>/dev/null || true) | sha256sum | cut -d' ' -f1)
if [ ! -f data/.stamp ] || [ "$(cat data/.stamp)" != "$stamp" ]; then
  echo "Building the sample data into data/"
  rm -rf data.new
  "$build/$builder/terrox-data" --sources "$builder/node_modules" --facts "$builder/facts" --out data.new "${profile[@]}"
  "$build/$movies/terrox-movies" --sources "$builder/node_modules" --facts "$builder/facts" --out data.new "${profile[@]}" "${jobs[@]}"
  echo "$stamp" > data.new/.stamp
  # The settings file holds the user's preferences and home location: keep it.
  if [ -f data/tx97_95.log ]; then cp data/tx97_95.log data.new/tx97_95.log; fi
  rm -rf data
  mv data.new data
fi

cd data
exec "../$build/app/terrox" "$@"
