// XELZorTyped::Hash: a set of owned strings in insertion order, looked up by std::string_view
// and C strings without building a string; a miss is end().
#include <cstdio>
#include <string>
#include <string_view>

#include "XELZorTypedHash.h"

int main() {
    XELZorTyped::Hash<std::string> tags;
    for (const char* tag : {"red", "green", "blue", "green"}) {
        auto [it, inserted] = tags.insert(tag);
        std::printf("%s %s\n", inserted ? "added" : "already there:", it->c_str());
    }
    std::string_view probe = "blue";
    std::printf("set (%zu): blue %s, cyan %s\n", tags.size(), tags.contains(probe) ? "found" : "missing",
                tags.find("cyan") == tags.end() ? "missing" : "found");
    tags.erase("red");
    std::printf("in insertion order:");
    for (const std::string& tag : tags) std::printf(" %s", tag.c_str());
    std::printf("\n");
}
