#!/usr/bin/env python3
"""Instructions per operation of every benchmark workload, counted by callgrind.

Runs build/bin/zor_bench_instr once per workload under
`valgrind --tool=callgrind`, counting only the measured run (the function
zor_bench_measured), and prints the instructions per operation of ours next to
the standard library's (and GLib's when built with it).

    python3 tools/bench_instr.py [BUILD_DIR] [--n 100000] [--json FILE]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def count_one(program, workload, n):
    """Instructions of one measured run of the workload at size n."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        cmd = ["valgrind", "--tool=callgrind", "--collect-atstart=no",
               "--toggle-collect=zor_bench_measured", "--callgrind-out-file=" + out,
               program, workload, str(n)]
        env = dict(os.environ, LD_BIND_NOW="1")
        subprocess.run(cmd, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with open(out) as f:
            for line in f:
                m = re.match(r"(?:summary|totals):\s+(\d+)", line)
                if m:
                    return int(m.group(1))
    raise RuntimeError("no instruction total for " + workload)


def count_all(build_dir, n=100000, impls=None, jobs=None):
    """{workload id: instructions per operation} for every workload of the program."""
    program = os.path.join(build_dir, "bin", "zor_bench_instr")
    if not shutil.which("valgrind"):
        raise RuntimeError("valgrind is not installed (Debian package valgrind)")
    ids = subprocess.run([program, "--list"], check=True, capture_output=True, text=True).stdout.split()
    if impls:
        ids = [i for i in ids if i.split("/")[2] in impls]
    jobs = jobs or max(1, (os.cpu_count() or 2) - 1)
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        totals = list(pool.map(lambda w: count_one(program, w, n), ids))
    return {w: t / n for w, t in zip(ids, totals)}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir", nargs="?", default="build-bench")
    ap.add_argument("--n", type=int, default=100000, help="elements per workload (default 100000)")
    ap.add_argument("--impl", action="append", help="only these implementations (zor, std, glib)")
    ap.add_argument("--json", help="also write the figures to this file")
    args = ap.parse_args()
    try:
        per_op = count_all(args.build_dir, args.n, args.impl)
    except (RuntimeError, subprocess.CalledProcessError, FileNotFoundError) as e:
        print("bench_instr: %s" % e, file=sys.stderr)
        return 1
    workloads = sorted({w.rsplit("/", 1)[0] for w in per_op}, key=lambda w: list(per_op).index(w + "/zor"))
    print("instructions per operation, n = %d" % args.n)
    print("%-22s %10s %10s %10s %9s" % ("workload", "zor", "std", "glib", "zor/std"))
    for w in workloads:
        z, s, g = (per_op.get(w + "/" + i) for i in ("zor", "std", "glib"))
        cell = lambda v: "%10.1f" % v if v is not None else "%10s" % "-"
        ratio = "%9.2f" % (z / s) if z is not None and s else "%9s" % "-"
        print("%-22s %s %s %s %s" % (w, cell(z), cell(s), cell(g), ratio))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"n": args.n, "instructions_per_op": per_op}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
