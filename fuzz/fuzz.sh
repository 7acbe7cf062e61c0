#!/usr/bin/env bash
# Grows a corpus with the fuzz harness, and measures the library's and the typed headers'
# source-based coverage over a corpus (clang, llvm-profdata and llvm-cov).
#   fuzz/fuzz.sh run CORPUS [SECONDS] [WORKERS]   fuzz for a bounded time (600 s, 4 workers) into CORPUS
#   fuzz/fuzz.sh coverage CORPUS...               coverage of the container code over the corpora
#   fuzz/fuzz.sh figures [SECONDS] [WORKERS]      a run from an empty corpus, then its coverage; writes
#                                                 the figures into docs/reliability.md
# Build dirs: build-fuzz (the harness) and build-fuzz-cov (the harness with coverage).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:?usage: fuzz/fuzz.sh run|coverage|figures ...}
shift

build() {  # build dir, extra cmake options
  local dir=$1
  shift
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DZOR_BUILD_FUZZ=ON -DZOR_WERROR=ON \
    -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"${ZOR_FUZZ_BUILD_JOBS:-8}" --target zor_fuzz >/dev/null
}

run() {  # corpus, seconds, workers
  build build-fuzz
  mkdir -p "$1"
  # The harness grows inputs up to -max_len from the first job on (its own length policy, in
  # zor_fuzz.cpp); past a few KB, a step's checks over ever larger containers cost more than the
  # steps find. A failing input is written as crash-* in the current directory, and the run
  # goes on.
  build-fuzz/bin/zor_fuzz -fork="$3" -ignore_crashes=1 -max_total_time="$2" -max_len=4096 \
    -print_final_stats=1 "$1"
}

coverage() {  # corpora
  build build-fuzz-cov -DZOR_FUZZ_COVERAGE=ON
  out=$root/build-fuzz-cov/coverage
  rm -rf "$out"
  mkdir -p "$out"
  # One profile per process; each input runs once.
  LLVM_PROFILE_FILE="$out/zor-%p.profraw" build-fuzz-cov/bin/zor_fuzz -runs=0 "$@" >"$out/run.log" 2>&1
  llvm-profdata merge -sparse "$out"/zor-*.profraw -o "$out/zor.profdata"
  # The container code's files and the typed headers are chosen by fuzz/coverage_summary.py.
  llvm-cov export build-fuzz-cov/bin/zor_fuzz -instr-profile="$out/zor.profdata" >"$out/export.json"
  python3 fuzz/coverage_summary.py "$out/export.json" --missed --totals "$out/totals.json" >"$out/missed.txt"
  grep -v "^  missed" "$out/missed.txt"
  # Sources are recorded relative to the build dir.
  llvm-cov show build-fuzz-cov/bin/zor_fuzz -instr-profile="$out/zor.profdata" -show-branches=count \
    -path-equivalence="build-fuzz-cov,$root" ZorInterfaces >"$out/show.txt"
  # Every catch block of the container code, with the count of its first line.
  echo "catch blocks (file, line: times run):"
  awk '/^[^ ].*\.(cpp|h):$/ { file = $1 }
       /catch \(/ { at = $1; do { getline next_line; split(next_line, f, "|"); gsub(/ /, "", f[2]) } while (f[2] == "");
                    print "  " file " " at " " f[2] }' "$out/show.txt" | grep -v 'Checked'
  echo "missed branches: $out/missed.txt; line and branch counts: $out/show.txt"
}

case $mode in
  run)
    run "${1:?corpus directory}" "${2:-600}" "${3:-4}"
    ;;
  coverage)
    [ $# -gt 0 ] || { echo "coverage: corpus directories needed" >&2; exit 2; }
    coverage "$@"
    ;;
  figures)
    seconds=${1:-600}
    workers=${2:-4}
    corpus=$root/build-fuzz/figures-corpus
    rm -rf "$corpus"
    mkdir -p "$root/build-fuzz"
    run "$corpus" "$seconds" "$workers" 2>&1 | tee "$root/build-fuzz/figures-run.log" | grep -a '^#' | tail -1
    coverage "$corpus"
    python3 fuzz/figures.py --doc docs/reliability.md --seconds "$seconds" --workers "$workers" \
      --corpus "$corpus" --run-log "$root/build-fuzz/figures-run.log" \
      --totals "$root/build-fuzz-cov/coverage/totals.json"
    ;;
  *)
    echo "usage: fuzz/fuzz.sh run|coverage|figures ..." >&2
    exit 2
    ;;
esac
