// A typed map given a hash function object that would receive the library's pair blocks.
// expect: must take the key
#include <string>

#include "XELZorTypedHashMap.h"

struct ByKey {
    std::size_t operator()(const std::string& iKey) const { return iKey.size(); }
};
struct ByPair {
    std::size_t operator()(const XELZorPair* iPair) const { return reinterpret_cast<std::size_t>(iPair->_key); }
};

int main() {
    XELZorTyped::HashMap<std::string, int, ByKey> good;
    good["a"] = 1;
#ifdef ZOR_MISUSE
    XELZorTyped::HashMap<std::string, int, ByPair> bad;
    bad["a"] = 1;
#endif
}
