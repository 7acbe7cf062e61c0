// A map entry's key, through the entry a writable iterator binds: keys are constant, as std's.
// expect: no match for|no viable overloaded|read-only
#include <string>

#include "XELZorTypedHashMap.h"

int main() {
    XELZorTyped::HashMap<std::string, int> map;
    map["a"] = 1;
    auto& [key, value] = *map.begin();
    value = 2;
#ifdef ZOR_MISUSE
    key = "b";
#endif
}
