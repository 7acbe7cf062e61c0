#!/usr/bin/env python3
"""Benchmark report: runs the time ratios, the memory program and callgrind, and
writes docs/bench/report.md (time ratios to std, GLib, abseil and boost with their spread,
instructions and last-level misses per operation, bytes and allocations per element, lookups
per second on 1 and 8 threads in one shared set),
docs/bench/results.json and a chart of the time ratios (ratios.png with matplotlib,
else ratios.svg). No absolute time is published: this machine is shared, and a time from
one run does not reproduce; a ratio of rounds run side by side in one process does.

    python3 tools/bench_report.py [BUILD_DIR] [--checked-lib-dir DIR] [--jobs 8]
    python3 tools/bench_report.py --from docs/bench/results.json   (tables and chart only)

BUILD_DIR is a Release build with the benchmarks (default build-bench).
--checked-lib-dir DIR also counts our workloads' instructions against the libZorInterfaces.so.1
in DIR (LD_LIBRARY_PATH=DIR) and adds a "checked instr" column beside ours.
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
# The lookups that batch or skip the iterator (1.2) are timed at 10,000,000 too.
LARGE_N = 10000000
LARGE_WORKLOADS = ("hash/find_hit", "hash/lookup_hit", "hash/lookup_batch", "map/index_hit", "map/lookup_hit",
                   "map/lookup_batch")
# The 1.2 lookups against the per-element forms they stand for, each set of rows run side by side
# with its reference (the first id) at LOOKUP_SIZES: the peers one key at a time. A set of the
# value families (built with their string keys too) stops at 1,000,000.
LOOKUP_SIZES = (100000, 1000000, 10000000)
LOOKUP_PEERS = ("std", "glib", "absl", "absl_node", "boost", "boost_node")
VALUE_LOOKUP_MAX_N = 1000000
LOOKUP_SETS = (
    ("hash/find_hit/zor", ["hash/lookup_hit/zor", "hash/lookup_batch/zor"] + ["hash/lookup_batch/" + i for i in LOOKUP_PEERS]),
    ("hash/find_miss/zor", ["hash/lookup_miss/zor"] + ["hash/lookup_miss/" + i for i in LOOKUP_PEERS]),
    ("map/index_hit/zor", ["map/lookup_hit/zor", "map/lookup_batch/zor"] + ["map/lookup_batch/" + i for i in LOOKUP_PEERS]),
    ("vector/read_index/zor", ["vector/get/zor", "vector/get/std"]),
    ("vector/write_index/zor", ["vector/write_chunks/zor", "vector/write_index/std", "vector/write_chunks/std"]),
    # The descriptor set of long through the hashed lookups (1.3), the caller hashing, against
    # abseil's flat set one key at a time.
    ("hash_long/find_hit/absl", ["hash_long/lookup_batch/zor", "hash_long/find_hit/zor", "hash_long/find_hit/typed",
                                 "hash_long/find_hit/std"]),
)


def lookup_sizes(reference, sizes):
    """The sizes a lookup set is run at."""
    if reference.split("/")[0] in ("hash", "map", "vector"):
        return sizes
    return [n for n in sizes if n <= VALUE_LOOKUP_MAX_N]
INSTR_SIZES = (100000, 1000000)
README_SIZES = (1000, 1000000)
IMPLS = ("zor", "std", "glib", "absl", "absl_node", "boost", "boost_node", "typed")
# Column labels of the implementations; the peers after ours, each shown when the build had it.
LABELS = {"zor": "zor", "std": "std", "glib": "GLib", "absl": "abseil", "absl_node": "abseil node",
          "boost": "boost", "boost_node": "boost node", "typed": "typed"}
PEERS = IMPLS[1:]
ROUNDS = 7
# Lookups on several threads: round pairs of bench/zor_bench_threads (1 and THREADS threads).
THREAD_ROUNDS = 11
THREADS = 8
# Figures measured by hand on the 1.2.0 library, before lookups compared the change count after
# each callback; quoted as they were, since that library is not what this report runs.
THREADS_BEFORE = [
    "Before lookups compared the change count (the 1.2.0 library, measured by hand with the same "
    "program and options: three runs, median of the runs' medians, the ratio's range over all pairs): "
    "`Lookup` 3.04e7 lookups/s on 1 thread, 2.25e8 on 8, 8 over 1 7.39 (6.41-8.50); batched `Lookup` "
    "8.19e7 and 6.31e8, 7.69 (5.02-7.84). With the change count, the same hand runs gave 2.81e7, 2.10e8, "
    "7.50 (6.15-7.99) and 8.09e7, 6.24e8, 7.64 (5.97-7.94).",
]


def log(message):
    print(message, flush=True)


def run_ratios(build_dir, rounds, sizes, large_n):
    """{"workload|impl|n": {"median", "min", "max"}}: ours over the peer's time, per round of
    zor_bench_ratio (every implementation of a workload built in one process, run in rounds
    whose order rotates), the median and the spread of the rounds' ratios."""
    program = os.path.join(build_dir, "bin", "zor_bench_ratio")
    by_workload = {}
    for w in bench_instr.workload_ids(build_dir):
        family, name, impl = w.split("/")
        by_workload.setdefault("%s/%s" % (family, name), []).append(impl)
    ratios = {}
    for w, impls in by_workload.items():
        if "zor" not in impls or len(impls) < 2:
            continue
        peers = [i for i in impls if i != "zor"]
        for n in list(sizes) + ([large_n] if large_n and w in LARGE_WORKLOADS else []):
            cmd = [program, "--n", str(n), "--rounds", str(rounds), "--json", w + "/zor"] + [w + "/" + i for i in peers]
            log("+ " + " ".join(cmd))
            out = json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True,
                                            env=bench_instr.environment()).stdout)
            for i in peers:
                r = out["ratios"]["%s/%s" % (w, i)]  # the peer's time over ours: inverted
                ratios["%s|%s|%d" % (w, i, n)] = {"median": 1 / r["median"], "min": 1 / r["max"], "max": 1 / r["min"]}
    return ratios


def run_lookup_ratios(build_dir, rounds, sizes):
    """{"reference|id|n": {"median", "min", "max"}}: the time of id over its reference's, per
    round, for the LOOKUP_SETS found in the build."""
    program = os.path.join(build_dir, "bin", "zor_bench_ratio")
    known = set(bench_instr.workload_ids(build_dir))
    ratios = {}
    for reference, ids in LOOKUP_SETS:
        ids = [i for i in ids if i in known]
        if reference not in known or not ids:
            continue
        for n in lookup_sizes(reference, sizes):
            cmd = [program, "--n", str(n), "--rounds", str(rounds), "--json", reference] + ids
            log("+ " + " ".join(cmd))
            out = json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True,
                                            env=bench_instr.environment()).stdout)
            for i in ids:
                ratios["%s|%s|%d" % (reference, i, n)] = out["ratios"][i]
    return ratios


def run_threads(build_dir, rounds, threads):
    """The rows of bench/zor_bench_threads: {"keys", "lookups", "threads", "rounds", "rows": [{"lookup",
    "one", "many", "median", "min", "max"}]}, or None when the build has no such program."""
    program = os.path.join(build_dir, "bin", "zor_bench_threads")
    if not os.path.exists(program):
        return None
    cmd = [program, "--threads", str(threads), "--rounds", str(rounds)]
    log("+ " + " ".join(cmd))
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, env=bench_instr.environment()).stdout
    lines = out.splitlines()
    # "1000000 keys, 4000000 lookups per thread, 1 and 8 threads, 11 round pairs", a heading, then
    # one row per lookup: name, 1-thread rate, T-thread rate, median, lowest and highest ratio.
    head = lines[0].replace(",", "").split()
    result = {"keys": int(head[0]), "lookups": int(head[2]), "threads": threads, "rounds": rounds, "rows": []}
    for line in lines[2:]:
        words = line.split()
        if len(words) < 6:
            continue
        one, many, median, low, high = (float(w) for w in words[-5:])
        result["rows"].append({"lookup": " ".join(words[:-5]), "one": one, "many": many, "median": median,
                               "min": low, "max": high})
    return result


def rate(v):
    """A rate in three digits, 2.81e7 rather than 2.81e+07."""
    return ("%.3g" % v).replace("e+0", "e").replace("e+", "e")


def threads_table(results):
    """The section of lookups on several threads, from the figures of run_threads."""
    th = results.get("threads")
    if not th or not th.get("rows"):
        return []
    t = th["threads"]
    lines = ["## Lookups on several threads", "",
             "Lookups per second in one shared set of {:,} pointer keys, by 1 thread and by {} at once "
             "(`bench/zor_bench_threads --rounds {}`, Release build: each thread looks up {:,} stored keys in an "
             "order of its own; {} round pairs, 1 and {} threads alternating; the rates are the medians of the "
             "rounds, the ratio is the {}-thread rate over the 1-thread rate of the same pair, median and "
             "lowest-highest pair). The rates swing with this shared machine's load; the ratio of a pair much "
             "less.".format(th["keys"], t, th["rounds"], th["lookups"], th["rounds"], t, t), "",
             "| lookup | 1 thread, lookups/s | %d threads, lookups/s | %d over 1 |" % (t, t), "|---|--:|--:|--:|"]
    for r in th["rows"]:
        name = r["lookup"].replace("Lookup", "`Lookup`")
        lines.append("| %s | %s | %s | %s |" % (name, rate(r["one"]), rate(r["many"]), spread(r)))
    return lines + ["", "A lookup writes nothing to the body (it reads the change count, on a line no lookup writes), "
                    "so the readers share the set's lines without contention; what is left of %d is the machine's "
                    "other load and the memory system." % t, ""] + THREADS_BEFORE + [""]


def lookup_table(results):
    """The lookup rows: each id's time over its reference's, at each size."""
    rt = results.get("lookup_ratio", {})
    if not rt:
        return []
    sizes = sorted({int(k.rsplit("|", 1)[1]) for k in rt})
    lines = ["## Lookups without iterators, batched lookups, one-call vector access", "",
             "Time of each row over the time of its reference row in the same rounds (median, lowest-highest "
             "round); below 1 is faster. The peers' rows look one key up at a time.", "",
             "| reference | row | " + " | ".join("n = {:,}".format(n) for n in sizes) + " |",
             "|---|---|" + "--:|" * len(sizes)]
    for reference, ids in LOOKUP_SETS:
        for i in ids:
            cells = [rt.get("%s|%s|%d" % (reference, i, n)) for n in sizes]
            if any(cells):
                lines.append("| %s | %s | " % (reference, i) + " | ".join(spread(c) for c in cells) + " |")
    return lines + [""]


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
    for key in list(results.get("ratio", {})) + [k.rsplit("|", 1)[0] for k in results.get("callgrind", {})]:
        w = key.split("|")[0]
        w = "/".join(w.split("/")[:2])
        if w not in seen:
            seen.append(w)
    return seen


def getter(results):
    rt = results.get("ratio", {})
    cg = results.get("callgrind", {})
    chk = results.get("checked", {})
    return {
        "ratio": lambda w, i, n: rt.get("%s|%s|%d" % (w, i, n)),
        "ir": lambda w, i, n: cg.get("%s/%s|%d" % (w, i, n), {}).get("ir_per_op"),
        "ll": lambda w, i, n: cg.get("%s/%s|%d" % (w, i, n), {}).get("ll_per_op"),
        "cir": lambda w, n: chk.get("callgrind", {}).get("%s/zor|%d" % (w, n), {}).get("ir_per_op"),
        "mem": lambda w, i, key: results.get("memory", {}).get("%s|%s" % (w.split("/")[0], i), {}).get(key),
    }


def spread(r):
    """A ratio with its spread: median (lowest-highest round)."""
    if not r:
        return "-"
    return "%s (%s-%s)" % (fmt(r["median"], 2), fmt(r["min"], 2), fmt(r["max"], 2))


def method_text(results):
    sizes = ", ".join("{:,}".format(n) for n in results.get("callgrind_sizes", []))
    cache = " ".join(results.get("cache", []))
    return ("Time ratios are ours divided by the peer's, so above 1 means slower. They come from "
            "`bench/zor_bench_ratio`: ours and every peer of a workload are built in one process, then "
            "run in %s rounds, one after the other in an order that rotates from round to round, each "
            "timed with a steady clock around its measured part (containers are prepared and dropped "
            "unmeasured); a round's ratio is ours over the peer's in that round, and the table gives "
            "the median with the lowest and highest round in brackets. No absolute time is published: "
            "this machine is shared and a time from one run does not reproduce, a same-run ratio does. "
            "The lookups that batch or skip the iterator are also timed at 10,000,000. Bytes and "
            "allocations per element are taken after building the container with %s elements (heap "
            "in use before and after, allocations counted by a malloc wrapper).\n\n"
            "Instructions (instr) and last-level cache misses (LL) per operation are counted by "
            "callgrind at n = %s: the program builds the keys and the container, runs the workload "
            "once to warm the allocator and the cache, then runs it again inside the function "
            "`zor_bench_measured`; collection is off at start and on only inside that function "
            "(`--collect-atstart=no --toggle-collect=zor_bench_measured`), so setup, warm-up and "
            "teardown are not counted and the total divided by n is the cost of one operation of the "
            "measured loop. LL misses are DLmr + DLmw + ILmr of the cache simulation (`--cache-sim=yes %s`), "
            "with the cache simulated through the setup too, so the measured run starts with the cache "
            "its preparation left. Runs are made with address randomisation off (`setarch -R`) and "
            "`LD_BIND_NOW=1`; the counts are repeatable."
            % (results.get("rounds", ROUNDS), " and ".join("{:,}".format(int(n)) for n in sorted(
                results.get("memory_by_n", {}), key=int)) or "{:,}".format(results.get("memory_n", 0)), sizes, cache))


def present(results, g, sizes, what):
    """The implementations that have a figure of kind what (ratio, ir) anywhere."""
    out = []
    for i in IMPLS:
        if any(g[what](w, i, n) is not None for w in workloads_of(results) for n in sizes):
            out.append(i)
    return out


def write_markdown(results, path):
    g = getter(results)
    checked = "checked" in results
    ratio_sizes = list(SIZES) + [LARGE_N]
    instr_sizes = results.get("callgrind_sizes", [])
    lines = ["# Benchmarks", "",
             "Generated by `tools/bench_report.py` on %s (%s; %s)%s." % (
                 results.get("host", "?"), results.get("build", "Release"), results.get("compiler", "?"),
                 "; the whole run took %.0f s" % results["elapsed_s"] if results.get("elapsed_s") else ""),
             "", method_text(results), ""]
    if checked:
        lines += ["The checked column counts ours run against `%s` (`LD_LIBRARY_PATH=%s`): instructions per "
                  "operation." % (results["checked"].get("library", "?"), results["checked"].get("lib_dir", "?")), ""]
    lines += lookup_table(results)
    lines += threads_table(results)
    peers = [i for i in present(results, g, ratio_sizes, "ratio") if i != "zor"]
    lines += ["## Time ratios", "", "Ours over the peer's time, median of the rounds (lowest-highest round).", "",
              "| workload | n | " + " | ".join("zor/%s" % LABELS[i] for i in peers) + " |",
              "|---|--:|" + "--:|" * len(peers)]
    for w in workloads_of(results):
        for n in ratio_sizes:
            r = [g["ratio"](w, i, n) for i in peers]
            if not any(r):
                continue
            lines.append("| %s | %s | " % (w, "{:,}".format(n)) + " | ".join(spread(v) for v in r) + " |")
    impls = present(results, g, instr_sizes, "ir")
    if impls:
        head = (["workload", "n"] + ["%s instr" % LABELS[i] for i in impls] + ["%s LL" % LABELS[i] for i in impls])
        if checked:
            head += ["checked instr"]
        lines += ["", "## Instructions and last-level misses per operation", "",
                  "| " + " | ".join(head) + " |", "|---|" + "--:|" * (len(head) - 1)]
        for w in workloads_of(results):
            for n in instr_sizes:
                ir = [g["ir"](w, i, n) for i in impls]
                if ir[0] is None and not any(ir):
                    continue
                row = [w, "{:,}".format(n)] + [fmt(v) for v in ir] + [fmt(g["ll"](w, i, n), 2) for i in impls]
                if checked:
                    row += [fmt(g["cir"](w, n))]
                lines.append("| " + " | ".join(row) + " |")
    by_n = results.get("memory_by_n") or {str(results.get("memory_n", 0)): results.get("memory", {})}
    mem_impls = [i for i in IMPLS if any("%s|%s" % (k.split("|")[0], i) in mem for mem in by_n.values() for k in mem)]
    if any(by_n.values()):
        lines += ["", "## Memory", "",
                  "| container | n | " + " | ".join("%s B/elem" % LABELS[i] for i in mem_impls) + " | "
                  + " | ".join("%s allocs/elem" % LABELS[i] for i in mem_impls) + " |",
                  "|---|--:|" + "--:|" * (2 * len(mem_impls))]
        families = dict.fromkeys(k.split("|")[0] for mem in by_n.values() for k in mem)
        for family in families:
            for n, mem in sorted(by_n.items(), key=lambda kv: int(kv[0])):
                rows = [mem.get("%s|%s" % (family, i), {}) for i in mem_impls]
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
              "",
              "The lookups without an iterator: `hash/lookup_hit` and `lookup_miss` call ours' `Lookup(p)` "
              "and every peer's find; `hash/lookup_batch` asks ours' batched `Lookup` for 256 keys at a time "
              "and every peer for one key at a time, as their users look keys up (so its ratio to a peer "
              "compares a batch with the peer's best single lookup; the row `hash/find_hit` is ours one by "
              "one); `map/lookup_hit` and `lookup_batch` do the same with `Lookup(key)` and the batched "
              "map lookup, beside `map[key]` (`map/index_hit`). `vector/get` reads every element with "
              "`Get(i)`, `vector/write_index` writes every element of a full vector with `v[i] = p`, "
              "`vector/write_chunks` with `Write` in chunks of 256 (std's with `std::copy`). The "
              "node-based peers (abseil's node set and map, boost's `unordered_set` and `unordered_map`) "
              "keep one node per element, as ours does.",
              "", "Chart: `%s`." % results.get("chart", "-"), ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def readme_table(results):
    g = getter(results)
    peers = [i for i in present(results, g, list(README_SIZES), "ratio") if i != "zor"]
    lines = ["Time ratios, ours over the peer's (%s, %s; median of alternating rounds in one process):" % (
        results.get("host", "?"), results.get("compiler", "Release build")), "",
        "| workload | n | " + " | ".join("ours/%s" % LABELS[i] for i in peers) + " |",
        "|---|--:|" + "--:|" * len(peers)]
    for w in workloads_of(results):
        for n in README_SIZES:
            r = [g["ratio"](w, i, n) for i in peers]
            if any(r):
                lines.append("| %s | %s | " % (w, "{:,}".format(n)) + " | ".join(fmt(v and v["median"], 2) for v in r) + " |")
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
    g = getter(results)
    names = workloads_of(results)
    series = []
    for peer in ("std", "absl", "absl_node", "boost"):
        for n in (SIZES[0], SIZES[-1]):
            vals = [(g["ratio"](w, peer, n) or {}).get("median") for w in names]
            if any(v is not None for v in vals):
                series.append(("ours / %s, n = %s" % (LABELS[peer], "{:,}".format(n)), vals))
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
    ap.add_argument("--readme", default=os.path.join(ROOT, "README.md"),
                    help="README whose figures table (between bench-table markers, when it has them) to refresh")
    ap.add_argument("--no-readme", action="store_true", help="leave the README alone")
    ap.add_argument("--from", dest="source", help="rewrite the tables and chart from a results.json")
    ap.add_argument("--rounds", type=int, default=ROUNDS, help="timed rounds per workload (default %d)" % ROUNDS)
    ap.add_argument("--n", type=int, action="append", help="sizes of the time ratios (repeatable; default %s)"
                    % ", ".join(map(str, SIZES)))
    ap.add_argument("--lookup-n", type=int, action="append", help="sizes of the lookup rows (repeatable; default %s)"
                    % ", ".join(map(str, LOOKUP_SIZES)))
    ap.add_argument("--large-n", type=int, default=LARGE_N,
                    help="the further size of the lookup rows' ratios (default %d; 0: none)" % LARGE_N)
    ap.add_argument("--thread-rounds", type=int, default=THREAD_ROUNDS,
                    help="round pairs of the lookups on several threads (default %d)" % THREAD_ROUNDS)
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
        # Timed rounds first and alone: callgrind runs beside them would disturb the clock.
        results = {"host": "%s, %s CPUs" % (platform.machine(), os.cpu_count()),
                   "build": "Release build; time ratios of alternating rounds in one process",
                   "compiler": bench_instr.configuration(args.build_dir),
                   "rounds": args.rounds,
                   "ratio": run_ratios(args.build_dir, args.rounds, args.n or SIZES, args.large_n),
                   "lookup_ratio": run_lookup_ratios(args.build_dir, args.rounds, args.lookup_n or LOOKUP_SIZES),
                   "threads": run_threads(args.build_dir, args.thread_rounds, THREADS),
                   "library": bench_instr.loaded_library(args.build_dir)}
        if checked_dir:
            library = bench_instr.loaded_library(args.build_dir, checked_dir)
            if os.path.dirname(library) != os.path.realpath(checked_dir):
                log("bench_report: LD_LIBRARY_PATH=%s still loads %s" % (checked_dir, library))
                return 2
            results["checked"] = {"lib_dir": checked_dir, "library": library}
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
