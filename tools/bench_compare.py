#!/usr/bin/env python3
"""Hash workload figures of a benchmark report, or before and after side by side.

    python3 tools/bench_compare.py RESULTS.json [--out FILE]            one report's figures
    python3 tools/bench_compare.py BEFORE.json AFTER.json [--out FILE]  before -> after
    --all: every workload (vector and list too), not only the hash ones

RESULTS.json files are written by tools/bench_report.py (docs/bench/results.json);
docs/bench/hash_before.json holds the figures of the hash body before its redesign.
For each hash workload (set, map, multimap, string map) at n = 100,000 and
1,000,000: ns per operation, its ratio to std, GLib, abseil and boost, instructions and
last-level misses per operation (callgrind), and bytes and allocations per element
(at the same n when the report measured it there, else at its memory n). Times come from one run each on a shared
machine: compare the ratios, and the instruction and miss counts, before the times.
"""
import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_format import fmt  # noqa: E402

FAMILIES = ("hash", "map", "multimap", "strmap")
SIZES = (100000, 1000000)
COLUMNS = ("ns/op", "/std", "/GLib", "/abseil", "/boost", "instr/op", "LL/op", "B/elem", "allocs/elem")
PEERS = ("std", "glib", "absl", "boost")


def figures(results, w, n):
    """The COLUMNS of workload w at size n. A report of time ratios (1.2 on) has no ns/op: its
    ratios are taken as they stand."""
    if "ratio" in results:
        r = lambda impl: (results["ratio"].get("%s|%s|%d" % (w, impl, n)) or {}).get("median")
        cg = results.get("callgrind", {}).get("%s/zor|%d" % (w, n), {})
        memory = results.get("memory_by_n", {}).get(str(n), results.get("memory", {}))
        mem = memory.get("%s|zor" % w.split("/")[0], {})
        return (None,) + tuple(map(r, PEERS)) + (cg.get("ir_per_op"), cg.get("ll_per_op"),
                                                mem.get("bytes_per_element"), mem.get("allocs_per_element"))
    ns = lambda impl: results["ns_op"].get("%s|%s|%d" % (w, impl, n))
    cg = results.get("callgrind", {}).get("%s/zor|%d" % (w, n), {})
    memory = results.get("memory_by_n", {}).get(str(n), results.get("memory", {}))
    mem = memory.get("%s|zor" % w.split("/")[0], {})
    z = ns("zor")
    ratios = tuple(z / p if z and p else None for p in map(ns, PEERS))
    return (z,) + ratios + (cg.get("ir_per_op"), cg.get("ll_per_op"), mem.get("bytes_per_element"),
                            mem.get("allocs_per_element"))


DIGITS = (1, 2, 2, 2, 2, 1, 2, 1, 2)


def hash_workloads(results, families=FAMILIES):
    seen = []
    for key in results["ns_op"]:
        w = key.split("|")[0]
        if (families is None or w.split("/")[0] in families) and w not in seen:
            seen.append(w)
    return seen


def table(before, after=None, families=FAMILIES):
    lines = ["| workload | n | " + " | ".join(COLUMNS) + " |", "|---|--:|" + "--:|" * len(COLUMNS)]
    workloads = hash_workloads(before, families)
    if after is not None:
        workloads += [w for w in hash_workloads(after, families) if w not in workloads]
    for w in workloads:
        for n in SIZES:
            b = figures(before, w, n)
            if after is None:
                if b[0] is None:
                    continue
                cells = [fmt(v, d) for v, d in zip(b, DIGITS)]
            else:
                a = figures(after, w, n)
                if b[0] is None and a[0] is None:
                    continue
                cells = ["%s → %s" % (fmt(x, d), fmt(y, d)) for x, y, d in zip(b, a, DIGITS)]
            lines.append("| %s | %s | %s |" % (w, "{:,}".format(n), " | ".join(cells)))
    return "\n".join(lines)


def describe(results):
    sizes = results.get("memory_by_n") or {str(results.get("memory_n", 0)): None}
    return "%s; memory at n = %s; callgrind cache %s" % (
        results.get("host", "?"), " and ".join("{:,}".format(int(n)) for n in sizes),
        " ".join(results.get("cache", [])) or "-")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("reports", nargs="+", metavar="RESULTS.json", help="one report, or before and after")
    ap.add_argument("--out", help="write the markdown here instead of printing it")
    ap.add_argument("--title", default=None)
    ap.add_argument("--all", action="store_true", help="every workload, not only the hash ones")
    args = ap.parse_args()
    if len(args.reports) > 2:
        ap.error("give one report, or two (before and after)")
    families = None if args.all else FAMILIES
    loaded = []
    for path in args.reports:
        with open(path) as f:
            loaded.append(json.load(f))
    if len(loaded) == 1:
        title = args.title or "Hash workloads"
        text = ["# %s" % title, "",
                "Ours per operation (ns, and its ratio to each peer in the same run), instructions and "
                "last-level misses per operation (callgrind), bytes and allocations per element. From `%s` "
                "(%s), written by `tools/bench_compare.py`." % (args.reports[0], describe(loaded[0])), "",
                table(loaded[0], families=families), ""]
    else:
        title = args.title or "Hash workloads, before → after"
        text = ["# %s" % title, "",
                "Each cell is before → after. Before: `%s` (%s). After: `%s` (%s). Written by "
                "`tools/bench_compare.py`; times are from one run each, so compare ratios and counts first." % (
                    args.reports[0], describe(loaded[0]), args.reports[1], describe(loaded[1])), "",
                table(loaded[0], loaded[1], families), ""]
    out = "\n".join(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(out)
    else:
        sys.stdout.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
