#!/usr/bin/env bash
# Regenerates the ABI baselines under tests/abi from the shared libraries of a build directory:
# the exported-symbol list (ZorInterfaces.symbols) and the abidw descriptions of both libraries
# (ZorInterfaces.abi, HOSTSYS.abi). Run it on the default build (g++, RelWithDebInfo) after an
# intended ABI change, and commit what it writes:
#
#   cmake -S . -B build -G Ninja && cmake --build build && tools/update_abi.sh build
#
# Usage: tools/update_abi.sh <build-dir>   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
abi=$root/tests/abi
library=$build/lib/libZorInterfaces.so
[ -e "$library" ] || { echo "$library not found: build the library first" >&2; exit 2; }
list=$abi/ZorInterfaces.symbols
"$abi/check_abi.sh" --list "$library" > "$list"
echo "$(wc -l < "$list") symbols written to $list"
for lib in ZorInterfaces HOSTSYS; do
    "$abi/abidiff.sh" write "$(readlink -f "$build/lib/lib$lib.so")" "$abi/$lib.abi"
    echo "ABI of lib$lib.so written to $abi/$lib.abi"
done
