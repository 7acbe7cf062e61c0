// XELZorTyped::HashMultiMap: several values per key, equal ones included; the values of one
// key come back oldest first through equal_range.
#include <cstdio>
#include <string>

#include "XELZorTypedHashMultiMap.h"

int main() {
    XELZorTyped::HashMultiMap<std::string, std::string> languages;
    languages.insert("ken", "b");
    languages.insert("dennis", "c");
    languages.insert("ken", "go");
    languages.insert("ken", "utf-8");
    std::printf("multimap (%zu), ken has %zu:", languages.size(), languages.count("ken"));
    for (auto entry : languages.equal_range("ken")) std::printf(" %s", entry.second.c_str());
    const std::size_t erased = languages.erase("ken");
    std::printf("\nerase ken: %zu, left:", erased);
    for (auto [who, what] : languages) std::printf(" %s=%s", who.c_str(), what.c_str());
    std::printf("\n");
}
