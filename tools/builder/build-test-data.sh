#!/usr/bin/env bash
# Builds the test data set, the sample-data builders' smallest profile, into OUT, unless
# the data there was built by the same builders from the same sources. Exits with 77
# (skipped) when the npm sources are not installed.
#   build-test-data.sh TERROX_DATA TERROX_MOVIES NODE_MODULES FACTS OUT
set -euo pipefail
data=$1 movies=$2 sources=$3 facts=$4 out=$5
if [ ! -f "$sources/.package-lock.json" ]; then
  echo "the npm sources are not installed in $sources: no test data"
  exit 77
fi
stamp=$( (sha256sum "$data" "$movies" "$sources/.package-lock.json" "$facts"/*; echo --test
          espeak-ng --version 2>/dev/null || true) | sha256sum | cut -d' ' -f1)
if [ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$stamp" ]; then
  echo "the test data in $out is up to date"
  exit 0
fi
started=$(date +%s)
rm -rf "$out" "$out.new"
"$data" --sources "$sources" --facts "$facts" --out "$out.new" --test
"$movies" --sources "$sources" --facts "$facts" --out "$out.new" --test --jobs "${TERROX_DATA_JOBS:-4}"
echo "$stamp" > "$out.new/.stamp"
mv "$out.new" "$out"
echo "test data built in $out in $(($(date +%s) - started)) s"
