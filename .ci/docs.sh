#!/usr/bin/env bash
# API reference: configures a library-only build and runs the `docs` target, which fails on
# any Doxygen warning (an undocumented public entity among them) and on a member documented
# with another member's text (docs/check_reference.py over Doxygen's XML).
# Usage: .ci/docs.sh [build-dir]   (default: build-docs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-docs}

source .ci/lib.sh
ci_install_missing doxygen

cmake -S . -B "$build" -G Ninja -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" --target docs
test -s "$build/docs/html/index.html"
echo "API reference: $build/docs/html/index.html"
