// XELZorTyped::Vector: a vector of owned strings that grows as std::vector does, handed to a
// module that takes the untyped XELZorVector.
#include <cstdio>
#include <string>

#include "XELZorTypedVector.h"

namespace {

// A module of the untyped world: it reads a vector's elements through the iterator.
unsigned long CountLetters(const XELZorVector& iVector) {
    unsigned long n = 0;
    for (XELZorIterator it = iVector.Begin(); it != iVector.End(); ++it) n += static_cast<std::string*>(*it)->size();
    return n;
}

}  // namespace

int main() {
    XELZorTyped::Vector<std::string> names;  // owns its strings
    for (const char* name : {"ada", "brian", "grace", "ken", "linus"}) names.push_back(name);
    names.emplace_back(3, 'z');
    names[0] += " lovelace";
    std::printf("vector (%zu, capacity %zu):", names.size(), names.capacity());
    for (const std::string& name : names) std::printf(" %s", name.c_str());
    std::printf("\nfront %s, back %s, letters %lu\n", names.front().c_str(), names.back().c_str(),
                CountLetters(names.handle()));
    XELZorTyped::Vector<std::string> copy(names);  // a deep copy
    copy[1] = "changed";
    std::printf("copy[1] %s, names[1] %s\n", copy[1].c_str(), names[1].c_str());
}
