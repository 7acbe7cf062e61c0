// A value through a constant map: the entry it binds is constant.
// expect: assignment of read-only|cannot assign|read-only
#include <string>

#include "XELZorTypedHashMap.h"

int main() {
    XELZorTyped::HashMap<std::string, int> map;
    map["a"] = 1;
    const auto& constant = map;
    auto& [key, value] = *constant.begin();
    static_cast<void>(key);
    static_cast<void>(value);
#ifdef ZOR_MISUSE
    value = 2;
#endif
}
