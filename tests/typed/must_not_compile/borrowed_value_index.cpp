// operator[] on a map of borrowed values: there is no sound reference to hand out.
// expect: no match for|no viable|no matching|does not provide a subscript
#include "XELZorTypedHashMap.h"

int main() {
    int k = 1, v = 2;
    XELZorTyped::HashMap<int*, int*> map;
    map.insert(&k, &v);
#ifdef ZOR_MISUSE
    map[&k];
#endif
}
