#!/usr/bin/env python3
"""Writes the figures of `fuzz/fuzz.sh figures` into a document, between the lines
`<!-- fuzz figures -->` and `<!-- end of fuzz figures -->` (replacing what stands there): the
run's executions, the corpus's input lengths, and the coverage totals of fuzz/coverage_summary.py,
with the commit they were measured at and the command that made them.
Usage: figures.py --doc DOC --seconds S --workers W --corpus DIR --run-log LOG --totals JSON
"""
import argparse
import datetime
import json
import os
import re
import statistics

BEGIN = "<!-- fuzz figures -->"
END = "<!-- end of fuzz figures -->"


def pct(a, b):
    return f"{100.0 * a / b:.1f}%" if b else "-"


def main():
    ap = argparse.ArgumentParser()
    for flag in ("--doc", "--seconds", "--workers", "--corpus", "--run-log", "--totals"):
        ap.add_argument(flag, required=True)
    args = ap.parse_args()

    # libFuzzer's -fork status lines: "#EXECS: cov: ... corp: N ... oom/timeout/crash: A/B/C time: Ts".
    status = [line for line in open(args.run_log, errors="replace") if line.startswith("#")]
    m = re.match(r"#(\d+):.*oom/timeout/crash: (\d+)/(\d+)/(\d+) time: (\d+)s", status[-1]) if status else None
    if not m:
        raise SystemExit(f"figures: no status line in {args.run_log}")
    execs, oom, timeout, crash, elapsed = (int(g) for g in m.groups())
    sizes = sorted(os.path.getsize(os.path.join(args.corpus, f)) for f in os.listdir(args.corpus))
    t = json.load(open(args.totals))
    lib, typed = t["library"], t["typed"]
    fatal = lib["chk"] - lib["chkhit"]
    found = "nothing found" if oom + timeout + crash == 0 else f"{crash} crashes, {timeout} timeouts, {oom} out of memory"

    def cell(kind):
        hit, count = typed[kind]
        return f"{hit}/{count} {kind} ({pct(hit, count)})"

    text = "\n".join([
        BEGIN,
        f"At commit {t['commit']}, on {datetime.date.today().isoformat()}, "
        f"`fuzz/fuzz.sh figures {args.seconds} {args.workers}` (that is `fuzz/fuzz.sh run "
        f"build-fuzz/figures-corpus {args.seconds} {args.workers}` from an empty corpus, then "
        f"`fuzz/fuzz.sh coverage build-fuzz/figures-corpus`) made these figures:",
        "",
        f"- the run: {execs} executions in {elapsed} s on {args.workers} workers "
        f"({execs // max(elapsed, 1)} per second), {found};",
        f"- the corpus: {len(sizes)} inputs, the longest {sizes[-1] if sizes else 0} bytes, the median "
        f"{int(statistics.median(sizes)) if sizes else 0} bytes;",
        f"- the container code: {lib['fnhit']}/{lib['fn']} functions ({pct(lib['fnhit'], lib['fn'])}), "
        f"{lib['brhit']}/{lib['br']} branch outcomes ({pct(lib['brhit'], lib['br'])}), "
        f"{lib['brhit']}/{lib['br'] - fatal} ({pct(lib['brhit'], lib['br'] - fatal)}) without the failing sides "
        "of the fatal checks, which end the process;",
        f"- the typed headers: {cell('lines')}, {cell('functions')}, {cell('instantiations')}, "
        f"{cell('branches')}, {cell('regions')}; llvm-cov knows only the members the harness instantiates, "
        f"and {typed['absent']} of the {typed['members']} public member declarations are never instantiated "
        "(`fuzz/fuzz.sh coverage` lists them).",
        END,
    ])
    doc = open(args.doc).read()
    if BEGIN not in doc or END not in doc:
        raise SystemExit(f"figures: {args.doc} has no {BEGIN} ... {END} lines")
    head, rest = doc.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    open(args.doc, "w").write(head + text + tail)
    print(text)


main()
