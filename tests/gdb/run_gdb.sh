#!/usr/bin/env bash
# Runs gdb in batch mode on the test program and compares what the pretty-printers print with
# expected.txt. Addresses of heap blocks differ from run to run: any hexadecimal number of five
# digits or more reads as <address>.
#
#   run_gdb.sh <program> <library.so> manual <printers.py>
#       the printers loaded by hand, as the README says
#   run_gdb.sh <program> <library.so> autoload <build-dir> <work-dir>
#       the build installed into <work-dir>/prefix; the program runs on the installed library
#       and gdb auto-loads the printers for it
#
# Exit 77 (skipped) when gdb, its Python or the library's debug information is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
library=$2
mode=$3
skip=77

command -v gdb >/dev/null 2>&1 || { echo "skipped: gdb not found"; exit $skip; }
gdb -nx -batch -ex 'python print("zor-python")' 2>/dev/null | grep -q zor-python ||
    { echo "skipped: this gdb has no Python"; exit $skip; }
# The printers read the bodies, which only the library's own debug information describes.
readelf -S -W "$library" | grep -q ' \.debug_info ' ||
    { echo "skipped: $library has no debug information (not a RelWithDebInfo or Debug build)"; exit $skip; }

case $mode in
    manual)
        setup=(-ex "source $4")
        ;;
    autoload)
        build=$4
        prefix=$5/prefix
        rm -rf "$5"
        cmake --install "$build" --prefix "$prefix" > /dev/null
        # Added to gdb's own directories, so the standard library's printers load as well.
        setup=(-ex "add-auto-load-scripts-directory $prefix/share/gdb/auto-load"
               -ex "add-auto-load-safe-path $prefix"
               -ex "set environment LD_LIBRARY_PATH $prefix/lib")
        ;;
    *)
        echo "usage: $0 <program> <library.so> manual <printers.py> | autoload <build-dir> <work-dir>" >&2
        exit 2
        ;;
esac

# No debug-information server: the network may be closed, and everything needed is local.
output=$(gdb -nx -batch -iex "set debuginfod enabled off" "${setup[@]}" -x "$here/containers.gdb" "$program" 2>&1) || true
actual=$(printf '%s\n' "$output" | grep -E '^[A-Za-z][^ ]* = ' | sed -E 's/0x[0-9a-f]{5,}/<address>/g' || true)
status=0
if ! difference=$(diff "$here/expected.txt" <(printf '%s\n' "$actual")); then
    echo "The printers' text differs from $here/expected.txt ('<' expected, '>' printed):"
    printf '%s\n' "$difference"
    status=1
fi
if [ "$mode" = autoload ] &&
    ! printf '%s\n' "$output" | grep -q -E "^objfile $prefix/lib/libZorInterfaces[^ ]* pretty-printers:"; then
    echo "gdb did not auto-load the printers for the installed library from $prefix"
    status=1
fi
if [ $status -ne 0 ]; then
    echo "--- gdb output"
    printf '%s\n' "$output"
    exit 1
fi
echo "$(printf '%s\n' "$actual" | wc -l) values printed as expected"
