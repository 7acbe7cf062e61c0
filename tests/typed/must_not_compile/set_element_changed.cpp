// Writing through a set's iterator: an element's hash must not change.
// expect: assignment of read-only|read-only variable|const-qualified|no match for|no viable|no matching
#include <string>

#include "XELZorTypedHash.h"

int main() {
    XELZorTyped::Hash<std::string> set;
    set.insert("a");
    std::string copy = *set.begin();
#ifdef ZOR_MISUSE
    *set.begin() = "b";
#endif
    return static_cast<int>(copy.size());
}
