#!/usr/bin/env python3
"""Benchmark report: runs the benchmark, the memory program and callgrind, and
writes docs/bench/report.md (ns/op, ratios to std, GLib, abseil and boost, instructions and
last-level misses per operation, bytes and allocations per element),
docs/bench/results.json, a chart of the time ratios (ratios.png with matplotlib,
else ratios.svg) and the figures table of the README's Benchmarks section.

    python3 tools/bench_report.py [BUILD_DIR] [--checked-lib-dir DIR] [--jobs 8]
    python3 tools/bench_report.py --from docs/bench/results.json   (tables and chart only)

BUILD_DIR is a Release build with the benchmarks (default build-bench).
--checked-lib-dir DIR also measures our workloads against the libZorInterfaces.so.1 in
DIR (LD_LIBRARY_PATH=DIR) and adds a "checked" column beside ours.
"""
import argparse
import json
import math
import os
import platform
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_instr  # noqa: E402
from bench_format import fmt, ratio  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (1000, 100000, 1000000)
INSTR_SIZES = (100000, 1000000)
README_SIZES = (1000, 1000000)
IMPLS = ("zor", "std", "glib", "absl", "boost")
# Column labels of the implementations; the peers after ours, each shown when the build had it.
LABELS = {"zor": "zor", "std": "std", "glib": "GLib", "absl": "abseil", "boost": "boost"}
PEERS = IMPLS[1:]


def log(message):
    print(message, flush=True)


def run_benchmark(build_dir, min_time, repetitions, lib_dir=None, impl_filter=None):
    """{"workload|impl|n": ns per operation}; the median over the repetitions."""
    program = os.path.join(build_dir, "bin", "zor_bench")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "bench.json")
        cmd = [program, "--benchmark_out=" + out, "--benchmark_out_format=json",
               "--benchmark_min_time=%g" % min_time, "--benchmark_repetitions=%d" % repetitions]
        if repetitions > 1:
            cmd.append("--benchmark_report_aggregates_only=true")
        if impl_filter:
            cmd.append("--benchmark_filter=/%s/" % impl_filter)
        log("+ %s%s" % ("LD_LIBRARY_PATH=%s " % lib_dir if lib_dir else "", " ".join(cmd)))
        subprocess.run(cmd, check=True, env=bench_instr.environment(lib_dir), stdout=subprocess.DEVNULL)
        with open(out) as f:
            data = json.load(f)
    ns = {}
    for b in data["benchmarks"]:
        if repetitions > 1 and b.get("aggregate_name") != "median":
            continue
        family, name, impl, n = b["run_name"].split("/")[:4]
        ns["%s/%s|%s|%s" % (family, name, impl, n)] = b["ns_op"]
    return ns, data.get("context", {})


def run_memory(build_dir, n):
    program = os.path.join(build_dir, "bin", "zor_bench_memory")
    log("+ %s %d --json" % (program, n))
    out = subprocess.run([program, str(n), "--json"], check=True, capture_output=True, text=True).stdout
    return {"%s|%s" % (r["container"], r["impl"]): r for r in json.loads(out)}


def run_callgrind(build_dir, sizes, checked_dir, jobs):
    """Normal counts of every workload and, with checked_dir, ours against that library, all in one
    pool of callgrind runs."""
    ids = bench_instr.workload_ids(build_dir)
    tasks = [(w, n, None) for n in sizes for w in ids]
    if checked_dir:
        tasks += [(w, n, checked_dir) for n in sizes for w in ids if w.endswith("/zor")]
    log("+ callgrind: %d runs, n = %s, %d at once" % (len(tasks), ", ".join(map(str, sizes)), jobs))
    counts = bench_instr.count_tasks(build_dir, tasks, jobs, log=log)
    normal = {"%s|%d" % (w, n): c for (w, n, d), c in counts.items() if d is None}
    checked = {"%s|%d" % (w, n): c for (w, n, d), c in counts.items() if d is not None}
    return normal, checked


def workloads_of(results):
    seen = []
    for key in results["ns_op"]:
        w = key.split("|")[0]
        if w not in seen:
            seen.append(w)
    return seen


def getter(results):
    ns = results["ns_op"]
    cg = results.get("callgrind", {})
    chk = results.get("checked", {})
    return {
        "ns": lambda w, i, n: ns.get("%s|%s|%d" % (w, i, n)),
        "ir": lambda w, i, n: cg.get("%s/%s|%d" % (w, i, n), {}).get("ir_per_op"),
        "ll": lambda w, i, n: cg.get("%s/%s|%d" % (w, i, n), {}).get("ll_per_op"),
        "cns": lambda w, n: chk.get("ns_op", {}).get("%s|zor|%d" % (w, n)),
        "cir": lambda w, n: chk.get("callgrind", {}).get("%s/zor|%d" % (w, n), {}).get("ir_per_op"),
        "mem": lambda w, i, key: results.get("memory", {}).get("%s|%s" % (w.split("/")[0], i), {}).get(key),
    }


def method_text(results):
    sizes = ", ".join("{:,}".format(n) for n in results.get("callgrind_sizes", []))
    cache = " ".join(results.get("cache", []))
    return ("Times are the median ns per operation of the measured part of each workload over %s runs "
            "(containers are prepared and dropped unmeasured, each run timed with a steady clock); ratios "
            "are ours divided by the peer's, so above 1 means slower; this machine is shared, so compare "
            "times only as ratios within one report. Bytes and allocations per element are taken after "
            "building the container with %s elements (heap in use before and after, allocations counted "
            "by a malloc wrapper).\n\n"
            "Instructions (instr) and last-level cache misses (LL) per operation are counted by callgrind "
            "at n = %s: the program builds the keys and the container, runs the workload once to warm "
            "the allocator and the cache, then runs it again inside the function `zor_bench_measured`; "
            "collection is off at start and on only inside that function (`--collect-atstart=no "
            "--toggle-collect=zor_bench_measured`), so setup, warm-up and teardown are not counted and "
            "the total divided by n is the cost of one operation of the measured loop. LL misses are "
            "DLmr + DLmw + ILmr of the cache simulation (`--cache-sim=yes %s`), with the cache simulated "
            "through the setup too, so the measured run starts with the cache its preparation left. "
            "Runs are made with address randomisation off (`setarch -R`) and `LD_BIND_NOW=1`; the "
            "counts are repeatable.") % (results.get("repetitions", "?"),
                                         " and ".join("{:,}".format(int(n)) for n in results.get(
                                             "memory_by_n", {str(results.get("memory_n", 0)): 0})),
                                         sizes or "-", cache)


def write_markdown(results, path):
    g = getter(results)
    checked = "checked" in results
    lines = ["# Benchmarks", "",
             "Generated by `tools/bench_report.py` on %s (%s)%s." % (
                 results.get("host", "?"), results.get("build", "Release"),
                 "; the whole run took %.0f s" % results["elapsed_s"] if results.get("elapsed_s") else ""),
             "", method_text(results), ""]
    if checked:
        lines += ["The checked columns are ours run against `%s` (`LD_LIBRARY_PATH=%s`): time and "
                  "instructions per operation, and the time ratio to the normal library in the same report."
                  % (results["checked"].get("library", "?"), results["checked"].get("lib_dir", "?")), ""]
    head = (["workload", "n"] + ["%s ns/op" % LABELS[i] for i in IMPLS] + ["zor/%s" % LABELS[i] for i in PEERS]
            + ["%s instr" % LABELS[i] for i in IMPLS] + ["%s LL" % LABELS[i] for i in IMPLS])
    if checked:
        head += ["checked ns/op", "checked/zor", "checked instr"]
    lines += ["| " + " | ".join(head) + " |", "|---|" + "--:|" * (len(head) - 1)]
    for w in workloads_of(results):
        for n in SIZES:
            t = [g["ns"](w, i, n) for i in IMPLS]
            z = t[0]
            if z is None:
                continue
            row = [w, "{:,}".format(n)] + [fmt(v) for v in t] + [fmt(ratio(z, v), 2) for v in t[1:]]
            row += [fmt(g["ir"](w, i, n)) for i in IMPLS]
            row += [fmt(g["ll"](w, i, n), 2) for i in IMPLS]
            if checked:
                c = g["cns"](w, n)
                row += [fmt(c), fmt(ratio(c, z), 2), fmt(g["cir"](w, n))]
            lines.append("| " + " | ".join(row) + " |")
    by_n = results.get("memory_by_n") or {str(results.get("memory_n", 0)): results.get("memory", {})}
    if any(by_n.values()):
        lines += ["", "## Memory", "",
                  "| container | n | " + " | ".join("%s B/elem" % LABELS[i] for i in IMPLS) + " | "
                  + " | ".join("%s allocs/elem" % LABELS[i] for i in IMPLS) + " |",
                  "|---|--:|" + "--:|" * (2 * len(IMPLS))]
        families = dict.fromkeys(k.split("|")[0] for mem in by_n.values() for k in mem)
        for family in families:
            for n, mem in sorted(by_n.items(), key=lambda kv: int(kv[0])):
                rows = [mem.get("%s|%s" % (family, i), {}) for i in IMPLS]
                lines.append("| %s | %s | " % (family, "{:,}".format(int(n))) + " | ".join(
                    [fmt(r.get("bytes_per_element")) for r in rows] + [fmt(r.get("allocs_per_element"), 3) for r in rows])
                    + " |")
    lines += ["", "## Workloads", "",
              "Every workload runs the same keys in the same order on each implementation: n distinct "
              "16-byte heap blocks, inserted in allocation order (`insert`) or in a fixed shuffled order "
              "(`insert_shuffled`), looked up and erased in another fixed shuffled order, and missed with "
              "n other live blocks. `strmap` is a map keyed by string content: n strings of 6 to 28 "
              "characters, hashed with 32-bit FNV-1a over the bytes and compared with `strcmp` (ours and "
              "GLib's through their hash and equality functions, the standard map with the same hash over "
              "a `std::string_view`), looked up by a copy of each key at another address. Every seed is fixed.",
              "", "Chart: `%s`." % results.get("chart", "-"), ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def readme_table(results):
    g = getter(results)
    instr_n = 100000 if 100000 in results.get("callgrind_sizes", []) else (results.get("callgrind_sizes") or [0])[0]
    mem_n = results.get("memory_n", 0)
    lines = ["Latest figures (%s, %s; bytes per element at %s" % (
        results.get("host", "?"), results.get("compiler", "Release build"), "{:,}".format(mem_n)),
        "elements, instructions per operation by callgrind at %s):" % "{:,}".format(instr_n), "",
        "| workload | n | ours ns/op | " + " | ".join("ours/%s" % LABELS[i] for i in PEERS)
        + " | ours B/elem | ours instr/op (std) |",
        "|---|--:|--:|" + "--:|" * len(PEERS) + "--:|--:|"]
    for w in workloads_of(results):
        for n in README_SIZES:
            t = [g["ns"](w, i, n) for i in IMPLS]
            z = t[0]
            if z is None:
                continue
            zi, si = g["ir"](w, "zor", instr_n), g["ir"](w, "std", instr_n)
            lines.append("| %s | %s | %s | " % (w, "{:,}".format(n), fmt(z))
                         + " | ".join(fmt(ratio(z, v), 2) for v in t[1:])
                         + " | %s | %s (%s) |" % (fmt(g["mem"](w, "zor", "bytes_per_element")), fmt(zi), fmt(si)))
    return "\n".join(lines)


def write_readme(results, path):
    """Rewrites the figures between the README's bench-table markers."""
    with open(path) as f:
        text = f.read()
    begin, end = "<!-- bench-table -->", "<!-- /bench-table -->"
    if begin not in text or end not in text:
        log("no %s ... %s markers in %s: README not updated" % (begin, end, path))
        return
    pre, rest = text.split(begin, 1)
    post = rest.split(end, 1)[1]
    with open(path, "w") as f:
        f.write(pre + begin + "\n" + readme_table(results) + "\n" + end + post)


def chart_series(results):
    ns = results["ns_op"]
    get = lambda w, i, n: ns.get("%s|%s|%d" % (w, i, n))
    names = workloads_of(results)
    series = []
    for peer, label in ((i, LABELS[i]) for i in PEERS):
        for n in (SIZES[0], SIZES[-1]):
            vals = [ratio(get(w, "zor", n), get(w, peer, n)) for w in names]
            if any(v is not None for v in vals):
                series.append(("ours / %s, n = %s" % (label, "{:,}".format(n)), vals))
    return names, series


COLOURS = ("#4c72b0", "#9db8e0", "#dd8452", "#f0c09a", "#55a868", "#a8d8b0", "#8172b3", "#c3b8e0")


def write_png(results, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    names, series = chart_series(results)
    fig, ax = plt.subplots(figsize=(9, 0.45 * len(names) * max(1, len(series)) / 2 + 1.5))
    height = 0.8 / max(1, len(series))
    for k, (label, vals) in enumerate(series):
        ys = [i + k * height for i in range(len(names))]
        ax.barh(ys, [(v or 1) - 1 for v in vals], left=1, height=height, label=label,
                color=COLOURS[k % len(COLOURS)])
    ax.set_yticks([i + 0.4 - height / 2 for i in range(len(names))])
    ax.set_yticklabels(names)
    ax.invert_yaxis()
    ax.set_xscale("log")
    ax.axvline(1, color="black", linewidth=0.8)
    ax.set_xlabel("time ratio, ours / peer (log scale; above 1 = ours slower)")
    ax.legend(loc="lower right", fontsize="small")
    fig.tight_layout()
    fig.savefig(path, dpi=110)


def write_svg(results, path):
    names, series = chart_series(results)
    vals = [v for _, vs in series for v in vs if v]
    lo = min([0.5] + vals)
    hi = max([2.0] + vals)
    lo_e, hi_e = math.floor(math.log10(lo)), math.ceil(math.log10(hi))
    left, top, width, bar = 150, 40, 600, 7
    group = bar * len(series) + 8
    height = top + group * len(names) + 60
    x = lambda v: left + width * (math.log10(v) - lo_e) / (hi_e - lo_e)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="11">'
           % (left + width + 30, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="20" font-size="13">Time ratio, ours / peer (log scale; above 1 = ours slower)</text>' % left]
    for e in range(lo_e, hi_e + 1):
        for m in (1, 2, 5):
            v = m * 10 ** e
            if v < 10 ** lo_e or v > 10 ** hi_e:
                continue
            out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="%s"/>' % (
                x(v), top - 4, x(v), top + group * len(names), "#999" if m == 1 else "#ddd"))
            if m == 1 or hi_e - lo_e <= 3:
                out.append('<text x="%.1f" y="%d" text-anchor="middle">%g</text>' % (
                    x(v), top + group * len(names) + 14, v))
    for i, w in enumerate(names):
        y0 = top + i * group
        out.append('<text x="%d" y="%d" text-anchor="end">%s</text>' % (left - 6, y0 + group / 2 + 2, w))
        for k, (_, vs) in enumerate(series):
            v = vs[i]
            if not v:
                continue
            # Bars grow from 1 (parity): right when ours is slower, left when faster.
            x0, x1 = sorted((x(1), x(v)))
            out.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="%s"><title>%s: %.2f</title></rect>' % (
                x0, y0 + k * bar, max(0.5, x1 - x0), bar - 1, COLOURS[k % len(COLOURS)], series[k][0], v))
    out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="black"/>' % (
        x(1), top - 4, x(1), top + group * len(names)))
    ly = top + group * len(names) + 30
    for k, (label, _) in enumerate(series):
        lx = 10 + k * 190
        out.append('<rect x="%d" y="%d" width="10" height="10" fill="%s"/>' % (lx, ly, COLOURS[k % len(COLOURS)]))
        out.append('<text x="%d" y="%d">%s</text>' % (lx + 14, ly + 9, label))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def write_chart(results, out_dir, force_svg):
    if not force_svg:
        try:
            import matplotlib  # noqa: F401
            path = os.path.join(out_dir, "ratios.png")
            write_png(results, path)
            return "ratios.png"
        except ImportError:
            pass
    write_svg(results, os.path.join(out_dir, "ratios.svg"))
    return "ratios.svg"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir", nargs="?", default="build-bench")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "bench"), help="output directory (default docs/bench)")
    ap.add_argument("--readme", default=os.path.join(ROOT, "README.md"), help="README whose figures table to refresh")
    ap.add_argument("--no-readme", action="store_true", help="leave the README alone")
    ap.add_argument("--from", dest="source", help="rewrite the tables and chart from a results.json")
    ap.add_argument("--min-time", type=float, default=0.2, help="seconds per benchmark run (default 0.2)")
    ap.add_argument("--repetitions", type=int, default=3, help="runs per benchmark; the median is kept (default 3)")
    ap.add_argument("--memory-n", type=int, action="append",
                    help="memory size (repeatable; default 100000 and 1000000; the tables use the largest)")
    ap.add_argument("--instr-n", type=int, action="append",
                    help="callgrind size (repeatable; default %s)" % " and ".join(map(str, INSTR_SIZES)))
    ap.add_argument("--no-instr", action="store_true", help="skip callgrind")
    ap.add_argument("--checked-lib-dir", help="also measure ours against the libZorInterfaces.so.1 in this directory")
    ap.add_argument("--jobs", type=int, default=bench_instr.MAX_JOBS,
                    help="callgrind runs at once (default and most %d)" % bench_instr.MAX_JOBS)
    ap.add_argument("--svg", action="store_true", help="write the SVG chart even when matplotlib is there")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    started = time.time()

    if args.source:
        with open(args.source) as f:
            results = json.load(f)
    else:
        checked_dir = os.path.abspath(args.checked_lib_dir) if args.checked_lib_dir else None
        if checked_dir and not os.path.exists(os.path.join(checked_dir, "libZorInterfaces.so.1")):
            log("bench_report: no libZorInterfaces.so.1 in %s" % checked_dir)
            return 2
        # Timed runs first and alone: callgrind runs beside them would disturb the clock.
        ns, context = run_benchmark(args.build_dir, args.min_time, args.repetitions)
        results = {"host": "%s, %s CPUs" % (platform.machine(), context.get("num_cpus", os.cpu_count())),
                   "build": "Release build; times taken with a steady clock around the measured part",
                   "compiler": bench_instr.configuration(args.build_dir),
                   "repetitions": args.repetitions, "ns_op": ns,
                   "library": bench_instr.loaded_library(args.build_dir)}
        if checked_dir:
            library = bench_instr.loaded_library(args.build_dir, checked_dir)
            if os.path.dirname(library) != os.path.realpath(checked_dir):
                log("bench_report: LD_LIBRARY_PATH=%s still loads %s" % (checked_dir, library))
                return 2
            checked_ns, _ = run_benchmark(args.build_dir, args.min_time, args.repetitions, checked_dir, "zor")
            results["checked"] = {"lib_dir": checked_dir, "library": library, "ns_op": checked_ns}
        memory_sizes = sorted(args.memory_n or [100000, 1000000])
        results["memory_by_n"] = {str(n): run_memory(args.build_dir, n) for n in memory_sizes}
        results["memory_n"] = memory_sizes[-1]
        results["memory"] = results["memory_by_n"][str(memory_sizes[-1])]
        if not args.no_instr:
            sizes = args.instr_n or list(INSTR_SIZES)
            try:
                normal, checked = run_callgrind(args.build_dir, sizes, checked_dir, args.jobs)
                results.update(callgrind=normal, callgrind_sizes=sizes, cache=bench_instr.CACHE_ARGS)
                if checked_dir:
                    results["checked"]["callgrind"] = checked
            except RuntimeError as e:
                log("callgrind counts skipped: %s" % e)
        results["elapsed_s"] = round(time.time() - started)
    results["chart"] = write_chart(results, args.out, args.svg)
    with open(os.path.join(args.out, "results.json"), "w") as f:
        json.dump(results, f, indent=1)
    write_markdown(results, os.path.join(args.out, "report.md"))
    if not args.no_readme:
        write_readme(results, args.readme)
    log("wrote %s%s" % (", ".join(os.path.join(args.out, p) for p in ("report.md", "results.json", results["chart"])),
                        "" if args.no_readme else ", " + args.readme))
    if not args.source:
        log("took %d s" % results["elapsed_s"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
