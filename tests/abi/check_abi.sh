#!/usr/bin/env bash
# Compares the symbols a shared library exports with a committed list.
#
#   check_abi.sh <library.so> <expected.symbols>   exit 1 and print the difference on a mismatch
#   check_abi.sh --list <library.so>               print the library's list
#
# The list holds the demangled names of the defined dynamic symbols, one per line, sorted
# bytewise and without duplicates (complete and base constructors demangle alike). Version
# suffixes and the linker's own section markers are dropped. NM names the nm to use.
set -euo pipefail
nm_tool=${NM:-nm}

list_exports() {
    # "<address> <type> <name>"; the name may contain spaces.
    "$nm_tool" -D --defined-only -C "$1" |
        sed -E 's/^[0-9a-fA-F]+ [A-Za-z] //; s/@@?[A-Za-z0-9_.]+$//' |
        grep -v -x -E '_init|_fini|_edata|_end|__bss_start' |
        LC_ALL=C sort -u
}

if [ "${1:-}" = "--list" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 --list <library.so>" >&2; exit 2; }
    list_exports "$2"
    exit 0
fi
[ $# -eq 2 ] || { echo "usage: $0 <library.so> <expected.symbols>" >&2; exit 2; }
library=$1
expected=$2

actual=$(list_exports "$library")
if diff_text=$(diff <(LC_ALL=C sort -u "$expected") <(printf '%s\n' "$actual")); then
    echo "$(printf '%s\n' "$actual" | wc -l) exported symbols, as listed in $expected"
    exit 0
fi
echo "The exported symbols of $library differ from $expected"
echo "('<' listed but no longer exported, '>' exported but not listed):"
printf '%s\n' "$diff_text" | grep -E '^[<>]'
echo "If the change is intended, run tools/update_abi.sh <build-dir> and commit the list."
exit 1
