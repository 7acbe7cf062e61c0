#!/usr/bin/env bash
# CI for 64-bit Windows: installs what this machine lacks (non-interactively), then runs the
# README's preset line as it stands (cross build with MinGW-w64 into build-win/, the whole test
# suite under Wine, whose prefix the first test program makes). The preset gives a failed test
# a second run (under Wine a program now and then dies before it prints anything, a different
# one each time); this script lists every test that needed it and fails when a test needed it
# in the previous run as well (build-win/retried-tests.txt keeps the list), so a flake that
# repeats is seen and fixed rather than passed.
#
#   .ci/windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source .ci/lib.sh
ci_install_missing cmake ninja-build googletest g++-mingw-w64-x86-64-posix wine64

windows_line=$(ci_readme_line windows-line)
# Console programs only: no display. Wine's server for the prefix is stopped at the end.
unset DISPLAY WAYLAND_DISPLAY
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap 'WINEPREFIX=$root/build-win/wine-prefix "$wineserver" -k >/dev/null 2>&1 || true' EXIT
ci_phase "$windows_line"
mkdir -p build-win
bash -euo pipefail -c "$windows_line" 2>&1 | tee build-win/ctest-output.txt
ci_check_retries build-win/ctest-output.txt build-win/retried-tests.txt
# The two-module test (a DLL's handles used by a program) must have run: a build that dropped it
# fails here rather than passing unseen.
grep -q 'zor_modules_test\.TwoModules\.' build-win/ctest-output.txt ||
  { echo "the two-module test (zor_modules_test) did not run" >&2; exit 1; }
grep -q 'zor_modules_test\.TwoModulesTyped\.' build-win/ctest-output.txt ||
  { echo "the typed two-module test (zor_modules_test) did not run" >&2; exit 1; }
