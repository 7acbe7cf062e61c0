#!/usr/bin/env bash
# Checks the C++ sources against .clang-format without changing them; lists each file that
# would change and exits non-zero if any would. Usage: tools/check_format.sh [clang-format]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-${CLANG_FORMAT:-clang-format}}
command -v "$clang_format" >/dev/null || { echo "$clang_format not found" >&2; exit 2; }

dirs=(ZorInterfaces HOSTSYS ZorEnv tests examples bench fuzz)
existing=()
for d in "${dirs[@]}"; do [ -d "$d" ] && existing+=("$d"); done

total=0
failed=0
while IFS= read -r -d '' f; do
  total=$((total + 1))
  if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "would change: $f"
    failed=$((failed + 1))
  fi
done < <(find "${existing[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

echo "$failed of $total files would change"
[ "$failed" -eq 0 ]
