#!/usr/bin/env bash
# CI for 64-bit Windows: installs what this machine lacks (non-interactively), then runs the
# README's preset line as it stands (cross build with MinGW-w64 into build-win/, the whole test
# suite under Wine, whose prefix the first test program makes).
#
#   .ci/windows.sh
# For another build directory, tools/windows_tests.sh <build-dir> does the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

packages=(cmake ninja-build googletest g++-mingw-w64-x86-64-posix wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

windows_line=$(sed -n '/<!-- windows-line -->/{n;n;p;q}' README.md)
[ -n "$windows_line" ] || { echo "README Windows preset line not found" >&2; exit 1; }
# Console programs only: no display. Wine's server for the prefix is stopped at the end.
unset DISPLAY WAYLAND_DISPLAY
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap 'WINEPREFIX=$root/build-win/wine-prefix "$wineserver" -k >/dev/null 2>&1 || true' EXIT
echo "+ $windows_line"
bash -euo pipefail -c "$windows_line"
