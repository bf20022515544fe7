#!/usr/bin/env bash
# Installs every Debian package listed in tools/deps/apt-packages.txt that is not
# installed yet. Does nothing (and needs no root) when all are there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list="$here/deps/apt-packages.txt"

# A line is a package name, optionally followed by a command: the package then also
# counts as present when that command is on the PATH (npm, which comes with other
# builds of Node.js too).
missing=()
while read -r line; do
  line=${line%%#*}
  read -r pkg cmd _ <<< "$line" || true
  [ -n "${pkg:-}" ] || continue
  if [ -n "${cmd:-}" ] && command -v "$cmd" >/dev/null 2>&1; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$list"

[ ${#missing[@]} -eq 0 ] && exit 0

echo "The project needs these Debian packages, which are not installed: ${missing[*]}"
# What to run by hand when this script cannot install them.
by_hand() {
  echo "To install them by hand, run as root, then run the command again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
}
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "install-deps: cannot install them: this user is not root and sudo is not installed." >&2
    by_hand
    exit 1
  fi
fi
# Another apt-get, or an unattended upgrade, may hold the package locks for a while.
# apt-get itself waits for the dpkg lock; the package lists' lock it does not wait for,
# so an update that found it held is tried again, for up to ten minutes in all.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
waited=0
echo "Updating the package lists (apt-get update)"
until "${apt[@]}" update -q 2>&1 | tee "$log"; do
  if ! grep -q "Could not get lock" "$log" || [ "$waited" -ge 600 ]; then
    echo "install-deps: apt-get update failed (see above)." >&2
    by_hand
    exit 1
  fi
  echo "Another program holds the package lists' lock; waiting for it (${waited} s so far)"
  sleep 10
  waited=$((waited + 10))
done
echo "Installing ${#missing[@]} packages (apt-get install)"
if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get install failed (see above)." >&2
  by_hand
  exit 1
fi
echo "Installed: ${missing[*]}"
