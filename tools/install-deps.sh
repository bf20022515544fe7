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

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
