#!/usr/bin/env bash
# Regenerates tests/abi/ZorInterfaces.symbols from the shared library of a build directory.
# Usage: tools/update_abi.sh <build-dir>   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
library=$build/lib/libZorInterfaces.so
[ -e "$library" ] || { echo "$library not found: build the library first" >&2; exit 2; }
list=$root/tests/abi/ZorInterfaces.symbols
"$root/tests/abi/check_abi.sh" --list "$library" > "$list"
echo "$(wc -l < "$list") symbols written to $list"
