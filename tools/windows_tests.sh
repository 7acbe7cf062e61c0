#!/usr/bin/env bash
# Cross-builds the library and its tests for 64-bit Windows with MinGW-w64 (posix thread model)
# and runs the whole test suite under Wine:
#
#   tools/windows_tests.sh [build-dir]        (default: build-win)
#
# Needs g++-mingw-w64-x86-64-posix and wine64 (.ci/windows.sh installs them). Wine keeps its
# state in <build-dir>/wine-prefix; WINE names another wine binary. Extra ctest arguments go in
# ZOR_CTEST_ARGS, e.g. ZOR_CTEST_ARGS="-R diag_".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-win}
case $build in /*) ;; *) build=$PWD/$build ;; esac

wine=${WINE:-}
if [ -z "$wine" ]; then
  for w in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [ -n "$w" ] && [ -x "$w" ]; then wine=$w; break; fi
  done
fi
[ -n "$wine" ] || { echo "wine64 not found (apt-get install wine64)" >&2; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)

# Console programs only: no display, no Mono or Gecko set-up in a new prefix, no Wine chatter.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

# The windows-cross preset's settings, in the given build directory.
(cd "$root" && cmake --preset windows-cross -B "$build" -DZOR_WINE="$wine")
cmake --build "$build"

# Make the prefix once, before the tests start Wine in parallel; stop its server at the end.
mkdir -p "$WINEPREFIX"
if [ -n "$wineserver" ]; then trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT; fi
"$wine" wineboot --init >/dev/null 2>&1 || true
[ -z "$wineserver" ] || "$wineserver" -w

# With many programs starting under Wine at once, one now and then dies before it prints
# anything (seen once in many runs, a different test each time). Such a test gets a second run;
# a test that fails twice fails the suite. Every retried test is named at the end, and a test
# retried in the previous run of this build directory too fails the suite.
source "$root/.ci/lib.sh"
# shellcheck disable=SC2086  # ZOR_CTEST_ARGS is a list of words
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 --repeat until-pass:2 ${ZOR_CTEST_ARGS:-} \
  2>&1 | tee "$build/ctest-output.txt"
ci_check_retries "$build/ctest-output.txt" "$build/retried-tests.txt"
