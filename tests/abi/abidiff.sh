#!/usr/bin/env bash
# Compares a shared library's ABI (exported functions and variables with the types they reach,
# their sizes and member offsets) with a committed description written by abidw.
#
#   abidiff.sh check <library.so> <baseline.abi>   exit 1 and print the changes on a difference;
#                                                  exit 77 (skipped) when the comparison cannot
#                                                  be made here
#   abidiff.sh write <library.so> <baseline.abi>   write the baseline from the library
#   abidiff.sh selftest <library.so> <baseline.abi> check that the comparison sees a public
#                                                  type change its size: against a copy of the
#                                                  baseline with a larger XELZorIterator, the
#                                                  check must fail
#
# The baseline describes the default build: g++, RelWithDebInfo, no sanitizer. Other builds
# are skipped, not compared: without debug information there are only symbol names (checked
# by check_abi.sh), clang describes the same classes differently, and sanitizers export
# instances of their own. abi.suppr beside this script says what is left out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
suppressions=$here/abi.suppr
skip=77

# Why the library cannot be compared with a baseline written from the default build; empty
# when it can.
unsuitable() {
    local library=$1
    command -v abidw >/dev/null 2>&1 && command -v abidiff >/dev/null 2>&1 ||
        { echo "abidiff and abidw not found (Debian package abigail-tools)"; return; }
    command -v readelf >/dev/null 2>&1 || { echo "readelf not found"; return; }
    readelf -S -W "$library" | grep -q ' \.debug_info ' ||
        { echo "$library has no debug information (not a RelWithDebInfo or Debug build)"; return; }
    readelf -p .comment "$library" 2>/dev/null | grep -q 'clang version' &&
        { echo "$library was built with clang++; the baseline describes a g++ build"; return; }
    readelf -d "$library" | grep -q -E 'NEEDED.*lib(a|t|ub|l)san' &&
        { echo "$library is built with a sanitizer"; return; }
    return 0
}

[ $# -eq 3 ] || { echo "usage: $0 check|write|selftest <library.so> <baseline.abi>" >&2; exit 2; }
mode=$1
library=$2
baseline=$3
[ -e "$library" ] || { echo "$library not found" >&2; exit 2; }

reason=$(unsuitable "$library")
case $mode in
    write)
        [ -z "$reason" ] || { echo "cannot write $baseline: $reason" >&2; exit 2; }
        # No paths, line numbers or dependency names: only what is ABI, so that moving code
        # inside a header leaves the baseline as it is.
        abidw --no-corpus-path --no-show-locs --no-comp-dir-path --no-elf-needed --type-id-style hash \
            --exported-interfaces-only --suppressions "$suppressions" --out-file "$baseline" "$library"
        ;;
    check)
        [ -z "$reason" ] || { echo "skipped: $reason"; exit $skip; }
        [ -e "$baseline" ] || { echo "$baseline not found" >&2; exit 2; }
        status=0
        report=$(abidiff --exported-interfaces-only --suppressions "$suppressions" --no-show-locs \
            "$baseline" "$library") || status=$?
        if [ $status -eq 0 ]; then
            echo "$(basename "$library"): ABI as described in $baseline"
            exit 0
        fi
        printf '%s\n' "$report"
        [ $((status & 3)) -eq 0 ] || { echo "abidiff failed (status $status)"; exit 1; }
        echo "The ABI of $library differs from $baseline."
        echo "If the change is intended, run tools/update_abi.sh <build-dir> on the default build and commit"
        echo "the files it writes under tests/abi/."
        exit 1
        ;;
    selftest)
        [ -z "$reason" ] || { echo "skipped: $reason"; exit $skip; }
        doctored=$(mktemp)
        trap 'rm -f "$doctored"' EXIT
        sed -E "s/(<class-decl name='XELZorIterator' size-in-bits='[0-9]+)'/\\10'/" "$baseline" > "$doctored"
        ! cmp -s "$baseline" "$doctored" || { echo "XELZorIterator not found in $baseline"; exit 1; }
        if report=$("$0" check "$library" "$doctored"); then
            echo "a baseline with another XELZorIterator size compares equal: the comparison is blind"
            exit 1
        fi
        printf '%s\n' "$report" | grep -m1 'type size changed' ||
            { printf '%s\n' "$report"; echo "the size change is not reported"; exit 1; }
        echo "the comparison sees a change of XELZorIterator's size"
        ;;
    *)
        echo "usage: $0 check|write|selftest <library.so> <baseline.abi>" >&2
        exit 2
        ;;
esac
