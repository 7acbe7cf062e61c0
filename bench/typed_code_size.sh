#!/usr/bin/env bash
# Code size of one instantiation of each typed container: the machine code (.text and the
# sections of inline functions) of a file that uses the container's common operations, less
# that of the same file without them. Usage: bench/typed_code_size.sh [compiler] [flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${1:-${CXX:-c++}}
shift || true
flags=("$@")
[ ${#flags[@]} -eq 0 ] && flags=(-O2)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
includes=(-IZorInterfaces/ExportedHeaders -IZorInterfaces/ProtectedInterfaces -IHOSTSYS)

text_bytes() {  # the code bytes of an object file
  size -A "$1" | awk '$1 ~ /^\.text/ { sum += $2 } END { print sum + 0 }'
}

compile() {  # $1: name, $2: body of the function that uses the container
  cat >"$tmp/$1.cpp" <<CPP
#include <string>
#include "XELZorTyped.h"
struct W { int id; };
void Use(int* p, const std::string& s);
void Use(int* p, const std::string& s) {
    (void)p; (void)s;
    $2
}
CPP
  "$cxx" -std=c++17 "${flags[@]}" "${includes[@]}" -c "$tmp/$1.cpp" -o "$tmp/$1.o"
  text_bytes "$tmp/$1.o"
}

base=$(compile base "")
printf '%-40s %8s\n' "instantiation" "bytes"
while IFS='|' read -r name body; do
  printf '%-40s %8d\n' "$name" $(( $(compile x "$body") - base ))
done <<'CASES'
Vector<int*>|XELZorTyped::Vector<int*> v; v.push_back(p); for (int* q : v) Use(q, s); Use(v[0], s);
Vector<std::string>|XELZorTyped::Vector<std::string> v; v.push_back(s); for (auto& q : v) Use(p, q); Use(p, v[0]);
List<int*>|XELZorTyped::List<int*> l; l.push_back(p); l.push_front(p); l.erase(l.begin()); for (int* q : l) Use(q, s);
List<std::string>|XELZorTyped::List<std::string> l; l.push_back(s); l.push_front(s); l.erase(l.begin()); for (auto& q : l) Use(p, q);
Hash<int*>|XELZorTyped::Hash<int*> h; h.insert(p); if (h.contains(p)) h.erase(p); for (int* q : h) Use(q, s);
Hash<std::string>|XELZorTyped::Hash<std::string> h; h.insert(s); if (h.contains(s)) h.erase(s); for (auto& q : h) Use(p, q);
HashMap<int*, int*>|XELZorTyped::HashMap<int*, int*> m; m.insert(p, p); Use(m.at(p), s); m.erase(p); for (auto e : m) Use(e.second, s);
HashMap<std::string, int>|XELZorTyped::HashMap<std::string, int> m; m[s] = 1; Use(&m.at(s), s); m.erase(s); for (auto e : m) Use(&e.second, e.first);
HashMultiMap<int*, int*>|XELZorTyped::HashMultiMap<int*, int*> m; m.insert(p, p); for (auto e : m.equal_range(p)) Use(e.second, s); m.erase(p);
HashMultiMap<std::string, int>|XELZorTyped::HashMultiMap<std::string, int> m; m.insert(s, 1); for (auto e : m.equal_range(s)) Use(&e.second, e.first); m.erase(s);
CASES
