#!/usr/bin/env bash
# Checked-library CI: the whole suite once more with every library of the build checked
# (-DZOR_CHECKED=ON), then the checked library's threaded bookkeeping test under
# ThreadSanitizer. The normal build's own ctest run covers the checked drop-in beside it.
# Usage: tools/ci_checked.sh [build-root]   (default: the repository root)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-.}
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
common=(-G Ninja -DZOR_WERROR=ON -DZOR_CHECKED=ON -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF)

phase() { echo "+ [$(date +%T)] $*"; }

phase "checked build: the whole suite"
cmake -S . -B "$root/build-checked" "${common[@]}" >/dev/null
cmake --build "$root/build-checked" -j"$jobs"
# Not the abidiff comparisons: their baseline describes the normal build, whose private bodies
# have no checked members (the exported-symbol list holds both libraries alike).
ctest --test-dir "$root/build-checked" --output-on-failure -j"$jobs" -E '^abi_abidiff_'

phase "checked build under valgrind: the library unloaded again and again leaves nothing behind"
if command -v valgrind >/dev/null 2>&1; then
  valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --quiet \
    "$root/build-checked/bin/zor_checked_unload" "$root/build-checked/lib/libzor_checked_unload_module.so" 20
else
  echo "valgrind not installed: skipped (tools/ci_reliability.sh installs it)"
fi

phase "checked build under ThreadSanitizer: containers on several threads"
cmake -S . -B "$root/build-checked-tsan" "${common[@]}" -DZOR_BUILD_CHECKED_LIBRARY=OFF -DZOR_SANITIZE=thread >/dev/null
cmake --build "$root/build-checked-tsan" -j"$jobs" --target zor_checked_concurrent
ctest --test-dir "$root/build-checked-tsan" --output-on-failure --timeout 300 -R '^checked_concurrent$'

phase "checked suite passed"
