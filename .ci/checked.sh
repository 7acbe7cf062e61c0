#!/usr/bin/env bash
# Checked-library CI: the whole suite once more with every library of the build checked
# (-DZOR_CHECKED=ON; the differential driver's seeded sequences among it), the fuzz harness
# built checked over a fixed run, then the checked library's threaded bookkeeping test under
# ThreadSanitizer. The normal build's own ctest run covers the checked drop-in beside it.
# Usage: .ci/checked.sh [build-root]   (default: the repository root)
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/lib.sh
root=${1:-.}
jobs=$(ci_jobs)
common=(-G Ninja -DZOR_WERROR=ON -DZOR_CHECKED=ON -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF)

ci_phase "checked build: the whole suite"
cmake -S . -B "$root/build-checked" "${common[@]}" >/dev/null
cmake --build "$root/build-checked" -j"$jobs"
# Not the abidiff comparisons: their baseline describes the normal build, whose private bodies
# have no checked members (the exported-symbol list holds both libraries alike); nor the
# parent-project, package and reference tests, which build trees of their own without
# ZOR_CHECKED (the test line runs them).
ctest --test-dir "$root/build-checked" --output-on-failure -j"$jobs" -E '^(abi_abidiff_|parent_project_|package_deb$|api_reference$)'

ci_phase "checked build under valgrind: the library unloaded again and again leaves nothing behind"
ci_install_missing valgrind
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --quiet \
  "$root/build-checked/bin/zor_checked_unload" "$root/build-checked/lib/libzor_checked_unload_module.so" 20

ci_phase "checked fuzz harness (clang): a fixed run from an empty corpus"
# The driver makes no misuse: the checked bookkeeping must leave every result as it is.
ci_install_missing clang
CC=clang CXX=clang++ cmake -S . -B "$root/build-checked-fuzz" "${common[@]}" -DZOR_BUILD_FUZZ=ON -DZOR_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-checked-fuzz" -j"$jobs" --target zor_fuzz
rm -rf "$root/build-checked-fuzz/corpus"
mkdir -p "$root/build-checked-fuzz/corpus"
"$root/build-checked-fuzz/bin/zor_fuzz" -seed=1 -runs=50000 -max_len=4096 "$root/build-checked-fuzz/corpus"

ci_phase "checked build under ThreadSanitizer: containers on several threads"
cmake -S . -B "$root/build-checked-tsan" "${common[@]}" -DZOR_BUILD_CHECKED_LIBRARY=OFF -DZOR_SANITIZE=thread >/dev/null
cmake --build "$root/build-checked-tsan" -j"$jobs" --target zor_checked_concurrent
ctest --test-dir "$root/build-checked-tsan" --output-on-failure --timeout 300 -R '^checked_concurrent$'

ci_phase "checked suite passed"
