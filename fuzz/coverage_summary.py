#!/usr/bin/env python3
"""Per-file function and branch coverage of the container code from `llvm-cov export` JSON.

Branches are counted as llvm-cov counts them (each condition's true and false outcome). The
outcome of a fatal check that ends the process cannot be reached by a run that goes on, so
the branches inside the check macros are also shown apart, and the total without them.
The first line names the commit measured: the source root's (with "+ local changes" when
tracked files differ from it), which fuzz/fuzz.sh coverage has just built.
Usage: coverage_summary.py EXPORT.json [--missed]   (run from the source root)
"""
import json
import subprocess
import sys

# The fatal checks: the macros, and the iterator's collection check called for its message
# (in place, or in the function that makes it for a body).
CHECKS = ("XELZOR_CHECK", "XELZOR_ASSERT", ") (void)(", "if (XELZOR_UNLIKELY(iIt._collec != iBody))")
# The container code: the handles, the bodies, the iterator, the policies and pairs; not the
# diagnostics (XELZor.cpp) nor the checked build's bookkeeping.
SOURCES = ("ZorInterfaces/ZorInterfaces.m/src/", "ZorInterfaces/ZorInterfaces.m/LocalInterfaces/",
           "ZorInterfaces/ProtectedInterfaces/")
EXCLUDED = ("ZorInterfaces/ZorInterfaces.m/src/XELZor.cpp", "Checked")


def commit():
    def git(*args):
        return subprocess.run(["git", *args], capture_output=True, text=True, check=False).stdout.strip()
    head = git("rev-parse", "HEAD")
    if not head:
        return "unknown (not a git checkout)"
    local = git("status", "--porcelain", "--untracked-files=no")
    return head + (" + local changes" if local else "")


def main():
    data = json.load(open(sys.argv[1]))
    print(f"commit {commit()}")
    missed_list = "--missed" in sys.argv
    rows = []
    tot = dict(fn=0, fnhit=0, br=0, brhit=0, chk=0, chkhit=0)
    for f in data["data"][0]["files"]:
        name = f["filename"]
        cut = name.find("ZorInterfaces/")
        name = name[cut:] if cut >= 0 else name
        if not any(name.startswith(src) for src in SOURCES) or any(x in name for x in EXCLUDED):
            continue
        try:
            lines = open(name).read().split("\n")
        except OSError:
            lines = []
        fs = f["summary"]["functions"]
        br = brhit = chk = chkhit = 0
        missed = []

        def is_check(line):
            text = lines[line - 1] if 0 < line <= len(lines) else ""
            return any(c in text for c in CHECKS)

        def take(branches, check, where):
            nonlocal br, brhit, chk, chkhit
            for b in branches:
                fatal = check or is_check(b[0])
                for count in (b[4], b[5]):
                    br += 1
                    brhit += count > 0
                    if fatal:
                        chk += 1
                        chkhit += count > 0
                    elif count == 0:
                        missed.append(where or b[0])

        take(f.get("branches", []), False, None)
        for e in f.get("expansions", []):
            line = e["source_region"][0]
            take(e.get("branches", []), is_check(line), line)
        rows.append((name, fs["covered"], fs["count"], brhit, br, chkhit, chk))
        for k, v in zip(("fn", "fnhit", "br", "brhit", "chk", "chkhit"),
                        (fs["count"], fs["covered"], br, brhit, chk, chkhit)):
            tot[k] += v
        if missed_list:
            for line in sorted(set(missed)):
                text = lines[line - 1].strip() if 0 < line <= len(lines) else ""
                print(f"  missed {name}:{line}: {text}")

    def pct(a, b):
        return f"{100.0 * a / b:5.1f}%" if b else "    -"

    print(f"{'file':62} {'functions':>12} {'branches':>16} {'in checks':>10} {'without checks':>16}")
    for name, fh, fc, bh, bc, ch, cc in rows + [("TOTAL", tot["fnhit"], tot["fn"], tot["brhit"], tot["br"],
                                                  tot["chkhit"], tot["chk"])]:
        print(f"{name:62} {fh:4}/{fc:<4}{pct(fh, fc)} {bh:5}/{bc:<5}{pct(bh, bc)} {ch:4}/{cc:<4} "
              f"{bh - ch:5}/{bc - cc:<5}{pct(bh - ch, bc - cc)}")
    # A check's outcome that no run takes is its failing side (the process ends there), or the
    # check lies in code that no run reaches.
    fatal = tot["chk"] - tot["chkhit"]
    print(f"branches outside the checks' untaken outcomes: {tot['brhit']}/{tot['br'] - fatal} "
          f"{pct(tot['brhit'], tot['br'] - fatal)}")


main()
