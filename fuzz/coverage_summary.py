#!/usr/bin/env python3
"""Per-file coverage of the container code and of the typed headers from `llvm-cov export` JSON.

Library: functions and branches, counted as llvm-cov counts them (each condition's true and
false outcome). The outcome of a fatal check that ends the process cannot be reached by a run
that goes on, so the branches inside the check macros are also shown apart, and the total
without them.
Typed headers (templates): lines, functions, instantiations, branches and regions as llvm-cov
sums them per file. Only instantiated members are in llvm-cov's data, so the public members
that the harness never instantiates are listed after the table, by their names.
The first line names the commit measured: the source root's (with "+ local changes" when
tracked files differ from it), which fuzz/fuzz.sh coverage has just built.
With --totals FILE, both totals are also written to FILE as JSON (fuzz/figures.py reads them).
Usage: coverage_summary.py EXPORT.json [--missed] [--totals FILE]   (run from the source root)
"""
import glob
import json
import os
import re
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
# The typed layer: header-only templates.
TYPED = "ZorInterfaces/ExportedHeaders/XELZorTyped"
# The classes of the typed layer's namespace detail whose public members are the callers':
# the containers' common base and their iterators.
SURFACE_DETAIL = ("HandleOf", "Iterator", "VectorIterator")


def commit():
    def git(*args):
        return subprocess.run(["git", *args], capture_output=True, text=True, check=False).stdout.strip()
    head = git("rev-parse", "HEAD")
    if not head:
        return "unknown (not a git checkout)"
    local = git("status", "--porcelain", "--untracked-files=no")
    return head + (" + local changes" if local else "")


def relative(name):
    cut = name.find("ZorInterfaces/")
    return name[cut:] if cut >= 0 else name


def pct(a, b):
    return f"{100.0 * a / b:5.1f}%" if b else "    -"


def library(data, missed_list):
    print("library: the container code")
    rows = []
    tot = dict(fn=0, fnhit=0, br=0, brhit=0, chk=0, chkhit=0)
    for f in data["data"][0]["files"]:
        name = relative(f["filename"])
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

    width = max(len(row[0]) for row in rows)
    print(f"{'file':{width}} {'functions':>12} {'branches':>16} {'in checks':>10} {'without checks':>16}")
    for name, fh, fc, bh, bc, ch, cc in rows + [("TOTAL", tot["fnhit"], tot["fn"], tot["brhit"], tot["br"],
                                                  tot["chkhit"], tot["chk"])]:
        print(f"{name:{width}} {fh:4}/{fc:<4}{pct(fh, fc)} {bh:5}/{bc:<5}{pct(bh, bc)} {ch:4}/{cc:<4} "
              f"{bh - ch:5}/{bc - cc:<5}{pct(bh - ch, bc - cc)}")
    # A check's outcome that no run takes is its failing side (the process ends there), or the
    # check lies in code that no run reaches.
    fatal = tot["chk"] - tot["chkhit"]
    print(f"branches outside the checks' untaken outcomes: {tot['brhit']}/{tot['br'] - fatal} "
          f"{pct(tot['brhit'], tot['br'] - fatal)}")
    return tot


# An operator's name (operator(), operator->, operator==, operator bool, ...), so that template
# arguments and parameter lists around it can be told from it.
OPERATOR = re.compile(r"operator\s*(\(\)|\[\]|->\*?|<=>|<<=?|>>=?|[-+*/%^&|~!=<>,]+|\s[A-Za-z_][\w:]*)")


def member_key(demangled):
    """(innermost scope, name) of a demangled function name: XELZorTyped::Hash<int>::insert(int
    const&) gives ("Hash", "insert"); a lambda inside a member counts as that member."""
    ops = []

    def keep(m):  # operator==, operator(), operator bool (a conversion: one space)
        op = m.group(1).strip()
        ops.append("operator" + (" " + op if op[0].isalpha() or op[0] == "_" else op))
        return f"@{len(ops) - 1}@"

    text = OPERATOR.sub(keep, demangled)
    out, depth = [], 0
    for ch in text:  # drops template arguments
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            out.append(ch)
    text = "".join(out)
    text = text[:text.find("(")] if "(" in text else text
    parts = text.split(" ")[-1].split("::")
    name = re.sub(r"@(\d+)@", lambda m: ops[int(m.group(1))], parts[-1])
    return (parts[-2] if len(parts) > 1 else "", name)


MEMBER = re.compile(r"(operator\s*(?:\(\)|\[\]|->\*?|<=>|[-+*/%^&|~!=<>,]+|\s[A-Za-z_][\w:]*)|~?[A-Za-z_]\w*)\s*\(")
NOT_MEMBERS = ("//", "/*", "*", "typedef", "using", "static_assert", "template", "return", "#", ":", ",")


def public_members(path):
    """(scope, name, line) of the public member functions a typed header declares (the classes
    outside namespace detail, and SURFACE_DETAIL), and of its free functions outside detail.
    The headers are clang-formatted: a member stands 4 columns in from its class."""
    found = []
    spaces, frames = [], []  # namespaces; classes as [name, indent, access]
    with open(path) as f:
        lines = f.read().split("\n")
    for number, body in enumerate(lines, 1):
        indent = len(body) - len(body.lstrip(" "))
        text = body.strip()
        m = re.match(r"namespace (\w+) \{", text)
        if m:
            spaces.append(m.group(1))
            continue
        if text.startswith("}  // namespace"):
            spaces.pop()
            continue
        if frames and indent == frames[-1][1] and text.startswith("}"):
            frames.pop()
            continue
        m = re.match(r"(class|struct)\s+(?:alignas\(\w+\)\s+)?(\w+)\s*(?:final\b|:(?!:)|\{|$)", text)
        if m and (not frames or indent == frames[-1][1] + 4) and not text.endswith(";"):
            frames.append([m.group(2), indent, "public" if m.group(1) == "struct" else "private"])
            continue
        if frames and indent == frames[-1][1] and re.match(r"(public|private|protected):", text):
            frames[-1][2] = text[:-1]
            continue
        if not text or text.startswith(NOT_MEMBERS) or "= delete" in text:
            continue
        in_detail = "detail" in spaces
        if frames:
            if indent != frames[-1][1] + 4 or any(f[2] != "public" for f in frames):
                continue
            if in_detail and frames[0][0] not in SURFACE_DETAIL:
                continue
            scope = frames[-1][0]
        elif indent == 0 and spaces and not in_detail:
            scope = spaces[-1]
        else:
            continue
        m = MEMBER.search(text)
        if not m or " = " in text[:m.start()] or m.group(1) in ("alignas", "alignof", "decltype", "noexcept"):
            continue  # a data member
        name = re.sub(r"\s+", " ", m.group(1))
        if text.startswith("friend"):  # a friend defined in the class is of its namespace
            scope = spaces[-1] if spaces else ""
        found.append((scope, name, number))
    return found


def typed(data):
    print("typed headers: only instantiated members are counted (a member the harness never "
          "instantiates is not in llvm-cov's data; those are listed below the table)")
    kinds = ("lines", "functions", "instantiations", "branches", "regions")
    widths = (16, 14, 16, 14, 16)
    tot = {k: [0, 0] for k in kinds}
    rows = []
    for f in data["data"][0]["files"]:
        name = relative(f["filename"])
        if name.startswith(TYPED):
            rows.append((name, f["summary"]))
            for k in kinds:
                tot[k][0] += f["summary"][k]["covered"]
                tot[k][1] += f["summary"][k]["count"]

    def cells(pairs):
        out = []
        for (hit, count), w in zip(pairs, widths):
            cell = f"{hit}/{count} {pct(hit, count)}"
            out.append(f"{cell:>{w}}")
        return " ".join(out)

    width = max([len(name) for name, _ in rows] + [5])
    print(f"{'file':{width}} " + " ".join(f"{k:>{w}}" for k, w in zip(kinds, widths)))
    for name, summary in sorted(rows):
        print(f"{name:{width}} {cells([(summary[k]['covered'], summary[k]['count']) for k in kinds])}")
    print(f"{'TOTAL':{width}} {cells([tot[k] for k in kinds])}")

    # The public members against the functions llvm-cov reports, by scope and name.
    mangled = [fn["name"] for fn in data["data"][0]["functions"]
               if fn["filenames"] and relative(fn["filenames"][0]).startswith(TYPED)]
    demangled = subprocess.run(["llvm-cxxfilt"], input="\n".join(mangled), capture_output=True, text=True,
                               check=False).stdout.split("\n")
    reported = {member_key(d) for d in demangled if d}
    members = []
    for path in sorted(glob.glob(TYPED + "*.h")):
        members += [(os.path.basename(path), scope, name, line) for scope, name, line in public_members(path)]
    absent = [m for m in members if (m[1], m[2]) not in reported]
    print(f"typed public members without an instantiation: {len(absent)} of {len(members)} declarations "
          "(by class and name: one instantiated overload covers its name)")
    for header, scope, name, line in absent:
        print(f"  not instantiated {header}:{line}: {scope}::{name}")
    return dict(tot, members=len(members), absent=len(absent))


def main():
    data = json.load(open(sys.argv[1]))
    print(f"commit {commit()}")
    totals = dict(commit=commit(), library=library(data, "--missed" in sys.argv), typed=typed(data))
    if "--totals" in sys.argv:
        with open(sys.argv[sys.argv.index("--totals") + 1], "w") as out:
            json.dump(totals, out, indent=1)


if __name__ == "__main__":
    main()
