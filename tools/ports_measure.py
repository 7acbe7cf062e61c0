#!/usr/bin/env python3
"""Instructions and peak heap of the ported programs, typed build over standard build.

Each program of bench/ports is built twice from one source, on the standard containers
(port_<name>_std) and on the typed ones (port_<name>_typed). For each pair this runs both
builds with the same arguments and measures, per build:

  instr   the whole program's instructions (valgrind --tool=callgrind, total Ir; input
          generation and output included: they are the same code in both builds);
  heap    the peak of the heap in use, the allocator's own overhead included (valgrind
          --tool=massif, the largest mem_heap_B + mem_heap_extra_B of its snapshots;
          massif finds the peak within 1%);
  rss     the largest resident size of a plain run (the kernel's, in KiB, by /usr/bin/time:
          code and stacks included; "-" without /usr/bin/time).

It checks first that both builds print the same output, then prints each figure with the
ratio typed/std. The targets of the typed layer are at most 1.8 times the instructions and 1.3
times the heap of the standard containers; --check exits 1 when a ratio is over its target.

    python3 tools/ports_measure.py [BUILD_DIR] [--build] [--jobs 8] [--json FILE] [--check]
                                   [--args word_count=200000 --args lru_cache=300000,10000 ...]

BUILD_DIR defaults to build-bench (a Release build, as the benchmarks use). --build configures
it when it has no CMakeCache.txt (Release, Ninja) and builds the six programs.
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_instr  # noqa: E402

# The programs with the arguments of their measured runs (each program's defaults).
PORTS = {
    "word_count": ["200000"],
    "graph_search": ["100000"],
    "lru_cache": ["300000", "10000"],
}
KINDS = ("std", "typed")
TARGETS = {"instr": 1.8, "heap": 1.3}
MAX_JOBS = 8


def program(build_dir, port, kind):
    return os.path.join(build_dir, "bin", "port_%s_%s" % (port, kind))


def environment():
    return dict(os.environ, LD_BIND_NOW="1")


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."), "-B", build_dir,
                        "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    targets = ["port_%s_%s" % (p, k) for p in PORTS for k in KINDS]
    subprocess.run(["cmake", "--build", build_dir, "--parallel", str(MAX_JOBS), "--target"] + targets, check=True,
                   stdout=subprocess.DEVNULL)


def output_and_rss(exe, args):
    """(stdout, max RSS in KiB or None) of a plain run. The size comes from /usr/bin/time, a
    small parent: a child of this script would count the interpreter's pages it was forked with."""
    with tempfile.TemporaryDirectory() as tmp:
        rss_file = os.path.join(tmp, "rss")
        timer = ["/usr/bin/time", "-f", "%M", "-o", rss_file] if os.access("/usr/bin/time", os.X_OK) else []
        run = subprocess.run(timer + [exe] + args, env=environment(), stdout=subprocess.PIPE)
        if run.returncode != 0:
            raise RuntimeError("%s %s exited with %d" % (exe, " ".join(args), run.returncode))
        rss = None
        if timer:
            with open(rss_file) as f:
                rss = int(f.read().split()[-1])
        return run.stdout, rss


def valgrind(tool_args, exe, args):
    """The output file of one valgrind run, read as text."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        cmd = ["valgrind"] + tool_args + ["--%s-out-file=%s" % (tool_args[0].split("=")[1], out), exe] + args
        run = subprocess.run(cmd, env=environment(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            raise RuntimeError("%s failed under valgrind:\n%s" % (exe, run.stderr[-2000:]))
        with open(out) as f:
            return f.read()


def instructions(exe, args):
    text = valgrind(["--tool=callgrind"], exe, args)
    return bench_instr.callgrind_totals(text.splitlines(), exe)["Ir"]


def peak_heap(exe, args):
    text = valgrind(["--tool=massif", "--depth=1"], exe, args)
    heap = [int(v) for v in re.findall(r"^mem_heap_B=(\d+)", text, re.M)]
    extra = [int(v) for v in re.findall(r"^mem_heap_extra_B=(\d+)", text, re.M)]
    if not heap:
        raise RuntimeError("no snapshots in the massif output of " + exe)
    return max(h + e for h, e in zip(heap, extra))


def measure(build_dir, ports, jobs):
    """{port: {kind: {"instr", "heap", "rss"}}}, after checking both builds print the same."""
    figures = {p: {k: {} for k in KINDS} for p in ports}
    for port, args in ports.items():
        outputs = {}
        for kind in KINDS:
            outputs[kind], figures[port][kind]["rss"] = output_and_rss(program(build_dir, port, kind), args)
        if outputs["std"] != outputs["typed"]:
            raise RuntimeError("%s: the two builds print different outputs with %s" % (port, " ".join(args)))
    tasks = [(p, k, what) for p in ports for k in KINDS for what in ("instr", "heap")]
    measure_one = {"instr": instructions, "heap": peak_heap}

    def one(task):
        port, kind, what = task
        return measure_one[what](program(build_dir, port, kind), ports[port])

    with ThreadPoolExecutor(max_workers=max(1, min(jobs, MAX_JOBS, len(tasks)))) as pool:
        for (port, kind, what), value in zip(tasks, pool.map(one, tasks)):
            figures[port][kind][what] = value
    return figures


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir", nargs="?", default="build-bench")
    ap.add_argument("--build", action="store_true", help="configure (if needed) and build the six programs first")
    ap.add_argument("--args", action="append", default=[], metavar="PORT=A,B",
                    help="the arguments of one program (default: %s)" %
                    ", ".join("%s=%s" % (p, ",".join(a)) for p, a in PORTS.items()))
    ap.add_argument("--jobs", type=int, default=MAX_JOBS, help="valgrind runs at once (at most %d)" % MAX_JOBS)
    ap.add_argument("--json", help="also write the figures to this file")
    ap.add_argument("--check", action="store_true", help="exit 1 when a ratio is over its target")
    opts = ap.parse_args()
    ports = dict(PORTS)
    for a in opts.args:
        name, _, values = a.partition("=")
        if name not in PORTS:
            ap.error("unknown program %s (one of %s)" % (name, ", ".join(PORTS)))
        ports[name] = values.split(",") if values else []
    try:
        if not shutil.which("valgrind"):
            raise RuntimeError("valgrind is not installed (Debian package valgrind)")
        if opts.build:
            build(opts.build_dir)
        figures = measure(opts.build_dir, ports, opts.jobs)
    except (RuntimeError, subprocess.CalledProcessError, FileNotFoundError) as e:
        print("ports_measure: %s" % e, file=sys.stderr)
        return 1

    print("%-13s %-16s %14s %14s %6s %12s %12s %6s %9s %9s %6s" %
          ("program", "arguments", "std instr", "typed instr", "ratio", "std heap", "typed heap", "ratio", "std rss",
           "typed rss", "ratio"))
    over = []
    for port, f in figures.items():
        ratio = {w: f["typed"][w] / f["std"][w] if f["std"][w] else float("nan") for w in ("instr", "heap", "rss")}
        for w, target in TARGETS.items():
            if ratio[w] > target:
                over.append("%s %s %.2fx > %.1fx" % (port, w, ratio[w], target))
        print("%-13s %-16s %14d %14d %5.2fx %12d %12d %5.2fx %9s %9s %5.2fx" %
              (port, ",".join(ports[port]), f["std"]["instr"], f["typed"]["instr"], ratio["instr"], f["std"]["heap"],
               f["typed"]["heap"], ratio["heap"], f["std"]["rss"] or "-", f["typed"]["rss"] or "-", ratio["rss"]))
    print("instr: instructions (callgrind Ir); heap: peak heap bytes with the allocator's overhead (massif); "
          "rss: max resident KiB")
    print("targets: instructions <= %.1fx, heap <= %.1fx: %s" %
          (TARGETS["instr"], TARGETS["heap"], "; ".join(over) if over else "all met"))
    if opts.json:
        with open(opts.json, "w") as out:
            json.dump({p: {"args": ports[p], **figures[p]} for p in figures}, out, indent=2)
            out.write("\n")
    return 1 if opts.check and over else 0


if __name__ == "__main__":
    sys.exit(main())
