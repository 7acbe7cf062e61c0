// A hash function object with state: the library calls a plain function, which has no place
// to keep it.
// expect: must be stateless
#include <string>

#include "XELZorTypedHash.h"

struct Seeded {
    std::size_t seed = 7;
    std::size_t operator()(const std::string& iKey) const { return iKey.size() ^ seed; }
};

int main() {
    XELZorTyped::Hash<std::string> fine;
    fine.insert("a");
#ifdef ZOR_MISUSE
    XELZorTyped::Hash<std::string, Seeded> bad;
    bad.insert("a");
#endif
}
