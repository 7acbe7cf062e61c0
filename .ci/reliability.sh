#!/usr/bin/env bash
# Reliability suite: the tests under AddressSanitizer + UndefinedBehaviorSanitizer, the
# concurrent diagnostic test under ThreadSanitizer, the allocation-failure sweep, and valgrind
# memcheck over the unit tests (death tests excluded: they end their child on purpose).
# Build folders, each named for what it holds: build-asan (the asan preset's own, Debug),
# build-tsan, build-minsizerel.
# Usage: .ci/reliability.sh [build-root]   (default: the repository root)
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/lib.sh
root=${1:-.}
jobs=$(nproc)
common=(-G Ninja -DZOR_WERROR=ON -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF)
ci_install_missing valgrind

ci_phase "ASan+UBSan build (the asan preset: Debug) and tests"
# With the static library built as shipped (ZOR_BUILD_STATIC_LIBRARY): the carving tests run
# against it and against the shared library.
cmake --preset asan -B "$root/build-asan" -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF -DZOR_BUILD_STATIC_LIBRARY=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
# Not here: the consumer tests (and the README's consumer blocks) build unsanitized programs
# against the installed package, the parent-project, package and reference tests configure
# unsanitized trees of their own (the test line runs them), and the exported-symbol list belongs
# to the shipped build
# (instrumented code inlines less and exports template instances that the shipped library does
# not).
ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -E '^(consumer_|readme_consumers$|abi_|parent_project_|package_deb$|api_reference$)'

ci_phase "TSan: concurrent first calls of the diagnostics, element copies shared across threads"
cmake -S . -B "$root/build-tsan" "${common[@]}" -DZOR_SANITIZE=thread >/dev/null
cmake --build "$root/build-tsan" -j"$jobs" --target zor_diag_concurrent zor_element_threads ZorEnv XELMOK_STREAM
ctest --test-dir "$root/build-tsan" --output-on-failure --timeout 300 -R '^(diag_concurrent_first_calls|element_threads)$'

ci_phase "Allocation-failure sweep"
# MinSizeRel, so that CI builds each standard build type once.
cmake -S . -B "$root/build-minsizerel" "${common[@]}" -DCMAKE_BUILD_TYPE=MinSizeRel -DZOR_BUILD_STATIC_LIBRARY=ON >/dev/null
cmake --build "$root/build-minsizerel" -j"$jobs" --target zor_oom_sweep zor_unit_tests zor_carving_static zor_carving_shared \
  zor_diag_scenarios ZorEnv
ctest --test-dir "$root/build-minsizerel" --output-on-failure -R '^oom_sweep$'

ci_phase "valgrind memcheck over the unit tests"
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --quiet \
  "$root/build-minsizerel/bin/zor_unit_tests" --gtest_filter='-*Death*:*death*' --gtest_brief=1

ci_phase "valgrind memcheck over the carving tests, against the static and the shared library"
for kind in static shared; do
  valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --quiet \
    "$root/build-minsizerel/bin/zor_carving_$kind" --gtest_filter='-*Death*:*death*' --gtest_brief=1
done

ci_phase "valgrind memcheck: diagnostics called after the exit teardown"
late=$(env -u RIG_LOG_NAME -u XELZorLogAbend -u XEL_ABEND_LOG -u ZORENV_RIG XEL_DEVELOPMENT_STAGE=1 ZORENV_DEBUG=1 \
  ZORENV_ACTIVE=alpha valgrind --error-exitcode=1 --quiet "$root/build-minsizerel/bin/zor_diag_scenarios" \
  --gtest_filter='DiagTeardown.*' --gtest_brief=1)
grep -q 'probes after teardown passed: 2' <<<"$late"

ci_phase "valgrind memcheck: threads inside trace and logAbend while the process exits"
cmake --build "$root/build-minsizerel" -j"$jobs" --target zor_diag_concurrent
exiting=$(env -u RIG_LOG_NAME -u XELZorLogAbend -u ZORENV_RIG -u ZORENV_ACTIVE XEL_DEVELOPMENT_STAGE=1 ZORENV_DEBUG=1 \
  XEL_ABEND_LOG=/dev/null valgrind --error-exitcode=1 --quiet --fair-sched=yes "$root/build-minsizerel/bin/zor_diag_concurrent" \
  --gtest_filter='DiagExit.*' --gtest_brief=1 2>&1)
grep -q 'tracers stopped after the teardown: 4' <<<"$exiting"

ci_phase "reliability suite passed"
