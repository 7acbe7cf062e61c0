#!/usr/bin/env bash
# API reference: configures a library-only build and runs the `docs` target, which fails on
# any Doxygen warning (an undocumented public entity among them).
# Usage: .ci/docs.sh [build-dir]   (default: build-docs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-docs}

if ! command -v doxygen >/dev/null 2>&1; then
  echo "installing: doxygen"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends doxygen
fi

cmake -S . -B "$build" -G Ninja -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" --target docs
test -s "$build/docs/html/index.html"
echo "API reference: $build/docs/html/index.html"
