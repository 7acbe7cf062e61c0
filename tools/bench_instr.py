#!/usr/bin/env python3
"""Instructions and last-level cache misses per operation of every benchmark
workload, counted by callgrind.

Runs build/bin/zor_bench_instr once per workload and size under
`valgrind --tool=callgrind --cache-sim=yes`. Only the measured run is counted:
collection is off at start and toggled on for the function zor_bench_measured,
which wraps the workload's Run (its n operations and nothing else); building the
keys, preparing the container, a first warm-up run and dropping the container
all happen outside it. Dividing by n gives the cost of one operation of the
measured loop. The cache simulation runs throughout, so the measured run starts
with the cache as the preparation left it. Last-level misses are
DLmr + DLmw + ILmr with a fixed cache geometry (CACHE_ARGS), so figures do not
depend on what valgrind detects on the machine.

    python3 tools/bench_instr.py [BUILD_DIR] [--n 100000 --n 1000000] [--impl zor]
                                 [--family hash] [--lib-dir DIR] [--jobs 8] [--json FILE]

--lib-dir runs the programs against the libZorInterfaces.so.1 in DIR
(LD_LIBRARY_PATH=DIR; the programs link the shared library).
"""
import argparse
import glob
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# I1 and D1: 32 KiB, 8-way, 64-byte lines; LL: 32 MiB, 16-way, 64-byte lines (the L3 of the
# machine the first reports were made on).
CACHE_ARGS = ["--I1=32768,8,64", "--D1=32768,8,64", "--LL=33554432,16,64"]
MAX_JOBS = 8


class UnreadableBuild(RuntimeError):
    """Valgrind cannot read the build's debug information (valgrind 3.19 and clang's DWARF 5)."""


def program_of(build_dir):
    return os.path.join(build_dir, "bin", "zor_bench_instr")


def environment(lib_dir=None):
    env = dict(os.environ, LD_BIND_NOW="1")
    if lib_dir:
        env["LD_LIBRARY_PATH"] = os.path.abspath(lib_dir) + (
            ":" + env["LD_LIBRARY_PATH"] if env.get("LD_LIBRARY_PATH") else "")
    return env


def no_aslr_prefix():
    """setarch -R, when it works here: heap addresses, and with them the pointer hashes, stay
    the same from run to run."""
    setarch = shutil.which("setarch")
    if setarch and subprocess.run([setarch, platform.machine(), "-R", "true"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        return [setarch, platform.machine(), "-R"]
    return []


def cache_value(build_dir, name):
    with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
        for line in f:
            m = re.match(r"%s:[A-Z]+=(.*)" % re.escape(name), line)
            if m:
                return m.group(1).strip()
    return ""


def configuration(build_dir):
    """'<compiler id> <version> <build type>' of a CMake build directory."""
    compiler = {}
    for path in glob.glob(os.path.join(build_dir, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
        with open(path) as f:
            for m in re.finditer(r'set\(CMAKE_CXX_COMPILER_(ID|VERSION) "([^"]*)"\)', f.read()):
                compiler[m.group(1)] = m.group(2)
    if "ID" not in compiler:
        raise RuntimeError("%s is not a configured CMake build directory" % build_dir)
    return "%s %s %s" % (compiler["ID"], compiler.get("VERSION", "?"), cache_value(build_dir, "CMAKE_BUILD_TYPE") or "-")


def require_valgrind():
    if not shutil.which("valgrind"):
        raise RuntimeError("valgrind is not installed (Debian package valgrind)")


def workload_ids(build_dir, impls=None, families=None):
    ids = subprocess.run([program_of(build_dir), "--list"], check=True, capture_output=True,
                         text=True).stdout.split()
    if impls:
        ids = [i for i in ids if i.split("/")[2] in impls]
    if families:
        ids = [i for i in ids if i.split("/")[0] in families]
    return ids


def loaded_library(build_dir, lib_dir=None):
    """The libZorInterfaces file the programs load with this lib_dir."""
    out = subprocess.run([program_of(build_dir), "--which-lib"], check=True, capture_output=True,
                         text=True, env=environment(lib_dir)).stdout.strip()
    return os.path.realpath(out)


def callgrind_totals(lines, what):
    """{event: total} of the lines of a callgrind output file (of @p what, for the error)."""
    events, totals = None, None
    for line in lines:
        if line.startswith("events:"):
            events = line.split()[1:]
        m = re.match(r"(?:summary|totals):\s+(.*)", line)
        if m:
            totals = [int(v) for v in m.group(1).split()]
    if not events or not totals:
        raise RuntimeError("no totals in the callgrind output of " + what)
    return dict(zip(events, totals + [0] * (len(events) - len(totals))))


def count_one(program, workload, n, lib_dir=None, cache_sim=True, prefix=()):
    """{"ir": instructions, "ll": last-level misses or None} of one measured run."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        cmd = list(prefix) + ["valgrind", "--tool=callgrind", "--collect-atstart=no",
                              "--toggle-collect=zor_bench_measured", "--callgrind-out-file=" + out]
        if cache_sim:
            cmd += ["--cache-sim=yes"] + CACHE_ARGS
        cmd += [program, workload, str(n)]
        run = subprocess.run(cmd, env=environment(lib_dir), stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        if run.returncode != 0 and "debuginfo reader" in run.stderr:
            raise UnreadableBuild("valgrind cannot read the debug information of this build "
                                  "(clang's DWARF 5 needs valgrind 3.20 or -gdwarf-4)")
        if run.returncode != 0:
            raise RuntimeError("%s n=%d failed under callgrind:\n%s" % (workload, n, run.stderr[-2000:]))
        with open(out) as f:
            value = callgrind_totals(f, workload)
        ll = value["DLmr"] + value["DLmw"] + value["ILmr"] if "DLmr" in value else None
        return {"ir": value["Ir"], "ll": ll}


def count_tasks(build_dir, tasks, jobs=None, cache_sim=True, log=None):
    """Counts of (workload, n, lib_dir) tasks, run jobs at a time (callgrind is single-threaded):
    {(workload, n, lib_dir): {"ir_per_op": ..., "ll_per_op": ...}}."""
    require_valgrind()
    program = program_of(build_dir)
    # Largest first, so the long runs do not end the batch alone.
    tasks = sorted(tasks, key=lambda t: -t[1])
    jobs = max(1, min(jobs or MAX_JOBS, MAX_JOBS, os.cpu_count() or 1, len(tasks) or 1))
    prefix = no_aslr_prefix()

    def one(task):
        w, n, lib_dir = task
        c = count_one(program, w, n, lib_dir, cache_sim, prefix)
        if log:
            log("  %s n=%d%s: %.1f instr/op" % (w, n, " (%s)" % lib_dir if lib_dir else "", c["ir"] / n))
        return {"ir_per_op": c["ir"] / n, "ll_per_op": None if c["ll"] is None else c["ll"] / n}

    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return dict(zip(tasks, pool.map(one, tasks)))


def count_all(build_dir, sizes=(100000,), impls=None, families=None, jobs=None, lib_dir=None,
              cache_sim=True, log=None):
    """{"family/workload/impl|n": {"ir_per_op": ..., "ll_per_op": ...}} for the chosen workloads."""
    require_valgrind()
    tasks = [(w, n, lib_dir) for n in sizes for w in workload_ids(build_dir, impls, families)]
    counts = count_tasks(build_dir, tasks, jobs, cache_sim, log)
    return {"%s|%d" % (w, n): counts[(w, n, lib_dir)] for w, n, _ in tasks}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir", nargs="?", default="build-bench")
    ap.add_argument("--n", type=int, action="append", help="elements per workload (repeatable; default 100000)")
    ap.add_argument("--impl", action="append", help="only these implementations (zor, std, glib, absl, boost)")
    ap.add_argument("--family", action="append", help="only these families (vector, list, hash, map, ...)")
    ap.add_argument("--lib-dir", help="run against the libZorInterfaces.so.1 in this directory")
    ap.add_argument("--jobs", type=int, default=MAX_JOBS, help="callgrind runs at once (at most %d)" % MAX_JOBS)
    ap.add_argument("--no-cache-sim", action="store_true", help="count instructions only (faster)")
    ap.add_argument("--json", help="also write the figures to this file")
    args = ap.parse_args()
    sizes = args.n or [100000]
    try:
        per_op = count_all(args.build_dir, sizes, args.impl, args.family, args.jobs, args.lib_dir,
                           not args.no_cache_sim)
        lib = loaded_library(args.build_dir, args.lib_dir)
    except (RuntimeError, subprocess.CalledProcessError, FileNotFoundError) as e:
        print("bench_instr: %s" % e, file=sys.stderr)
        return 1
    workloads = list(dict.fromkeys(k.split("|")[0].rsplit("/", 1)[0] for k in per_op))
    cell = lambda v: "%10.2f" % v if v is not None else "%10s" % "-"
    print("library: %s" % lib)
    for n in sizes:
        print("\nper operation, n = %d (instructions; last-level misses)" % n)
        # The usual columns, then any other implementation measured (typed, the node peers).
        found = list(dict.fromkeys(k.split("|")[0].rsplit("/", 1)[1] for k in per_op))
        impls = [i for i in ("zor", "std", "glib", "absl", "boost") if i in found] + \
            [i for i in found if i not in ("zor", "std", "glib", "absl", "boost")]
        print("%-24s" % "workload" + "".join(" %10s" % i for i in impls) + "".join(" %10s" % (i + " LL") for i in impls))
        for w in workloads:
            c = [per_op.get("%s/%s|%d" % (w, i, n), {}) for i in impls]
            print("%-24s" % w + "".join(" " + cell(x.get("ir_per_op")) for x in c)
                  + "".join(" " + cell(x.get("ll_per_op")) for x in c))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"library": lib, "cache": CACHE_ARGS, "callgrind": per_op}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
