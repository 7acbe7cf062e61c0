#!/usr/bin/env python3
"""Instruction regression check of the hash workloads.

Counts the instructions per operation of every hash workload of ours (set, map,
multimap, string map), of the rows of the descriptor handles (the "zor" rows of
hash_long, multi_long and vector_int) and of the typed containers' rows of those families and
of map_long, map_string16 and list_int, with callgrind at the baseline's n, and fails when any of
them is more than 10% above the committed baseline (bench/instr_baseline.json).
Instruction counts depend on the compiler and the build type, so the baseline
holds one entry per configuration ("<compiler id> <version> <build type>", read
from the build directory); a configuration without an entry is skipped, as is a
run without valgrind, a build whose debug information valgrind cannot read, a
sanitizer build, or a run whose programs load another libZorInterfaces than the
build's own (LD_LIBRARY_PATH). Skips exit with 77.

    python3 tools/bench_instr_check.py BUILD_DIR              check
    python3 tools/bench_instr_check.py --update BUILD_DIR...   refresh the baseline of these builds
"""
import argparse
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_instr  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BASELINE = os.path.join(ROOT, "bench", "instr_baseline.json")
FAMILIES = ("hash", "map", "multimap", "strmap", "hash_long", "multi_long", "vector_int", "map_long", "map_string16",
            "list_int")
IMPLS = ("zor", "typed")
DEFAULT_N = 10000
TOLERANCE = 0.10
SKIP = 77
REFRESH = "python3 tools/bench_instr_check.py --update build"


class Skip(Exception):
    pass


def measure(build_dir, n):
    if bench_instr.cache_value(build_dir, "ZOR_SANITIZE"):
        raise Skip("a sanitizer build: callgrind does not run it")
    try:
        bench_instr.require_valgrind()
    except RuntimeError as e:
        raise Skip(str(e))
    own = os.path.realpath(os.path.join(build_dir, "lib"))
    lib = bench_instr.loaded_library(build_dir)
    if os.path.dirname(lib) != own:
        raise Skip("the programs load %s, not this build's library" % lib)
    try:
        counts = bench_instr.count_all(build_dir, (n,), impls=IMPLS, families=FAMILIES, cache_sim=False)
    except bench_instr.UnreadableBuild as e:
        raise Skip(str(e))
    return {k.split("|")[0]: round(v["ir_per_op"], 2) for k, v in counts.items()}


def load(path):
    if os.path.exists(path):
        with open(path) as f:
            return json.load(f)
    return {"n": DEFAULT_N, "tolerance": TOLERANCE, "configurations": {}}


def check(build_dir, baseline):
    config = bench_instr.configuration(build_dir)
    expected = baseline["configurations"].get(config)
    if expected is None:
        measure(build_dir, 10)  # skips, with its reason, a build that cannot be measured at all
        raise Skip("no baseline for '%s'; add one with: %s" % (config, REFRESH.replace("--update build", "--update " + build_dir)))
    measured = measure(build_dir, baseline["n"])
    tolerance = baseline.get("tolerance", TOLERANCE)
    print("instructions per operation at n = %d, %s (limit: baseline + %d%%)" % (
        baseline["n"], config, round(tolerance * 100)))
    print("%-26s %10s %10s %8s" % ("workload", "baseline", "now", "change"))
    failed = []
    for w, now in measured.items():
        base = expected.get(w)
        if base is None:
            print("%-26s %10s %10.1f %8s  (not in the baseline)" % (w, "-", now, "-"))
            continue
        change = now / base - 1
        over = change > tolerance
        print("%-26s %10.1f %10.1f %+7.1f%%%s" % (w, base, now, change * 100, "  FAIL" if over else ""))
        if over:
            failed.append(w)
    for w in expected:
        if w not in measured:
            print("%-26s %10.1f %10s  (no longer measured)" % (w, expected[w], "-"))
    if failed:
        print("\n%d workload(s) rose more than %d%% above the baseline: %s" % (
            len(failed), round(tolerance * 100), ", ".join(failed)))
        print("If the rise is intended, refresh the baseline: %s" % REFRESH)
        return 1
    print("\nall %d within the limit" % len(measured))
    return 0


def update(build_dirs, baseline, path):
    for build_dir in build_dirs:
        config = bench_instr.configuration(build_dir)
        baseline["configurations"][config] = measure(build_dir, baseline["n"])
        print("baseline of '%s': %d workloads at n = %d" % (config, len(baseline["configurations"][config]),
                                                              baseline["n"]))
    with open(path, "w") as f:
        json.dump(baseline, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote %s" % path)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dirs", nargs="+", metavar="BUILD_DIR")
    ap.add_argument("--baseline", default=DEFAULT_BASELINE)
    ap.add_argument("--update", action="store_true", help="write the measured figures as the baseline")
    args = ap.parse_args()
    baseline = load(args.baseline)
    try:
        if args.update:
            return update(args.build_dirs, baseline, args.baseline)
        return max(check(d, baseline) for d in args.build_dirs)
    except Skip as e:
        print("SKIPPED: %s" % e)
        return SKIP
    except (RuntimeError, subprocess.CalledProcessError, OSError) as e:
        print("bench_instr_check: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
