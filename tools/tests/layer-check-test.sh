#!/usr/bin/env bash
# The layer check on a small tree of its own: it must name each include that runs up a
# floor and each platform-only header above the platform, and nothing else.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
out=$("$here/../layer-check.py" --root "$here/layers" 2>/dev/null) || status=$?
fail() { echo "layer-check-test: $*" >&2; echo "$out" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
expected='high/High.cpp:3: high (floor 1) includes <sys/stat.h>, which only platform (floor 0) may include
low/Low.h:2: low (floor 0) includes "high/High.h" of high (floor 1)'
[ "$out" = "$expected" ] || fail "unexpected report"
# A table that cannot be read fails the check instead of passing it.
"$here/../layer-check.py" --root "$here/layers" --table /dev/null >/dev/null 2>&1 && fail "an empty table passed"
echo "layer-check-test: ok"
