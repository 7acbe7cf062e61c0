#!/usr/bin/env bash
# CI for 64-bit Windows: installs what this machine lacks (non-interactively), then cross-builds
# with MinGW-w64 and runs the whole test suite under Wine (tools/windows_tests.sh).
#
#   tools/ci_windows.sh [build-dir]           (default: build-ci-win)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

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

exec bash "$root/tools/windows_tests.sh" "${1:-$root/build-ci-win}"
