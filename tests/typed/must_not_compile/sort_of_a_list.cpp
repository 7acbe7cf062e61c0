// std::sort over a list: its iterators are bidirectional, as std::list's (a vector's are
// random access and sort).
// expect: no match for|invalid operands|no viable|cannot|operator-
#include <algorithm>

#include "XELZorTypedList.h"
#include "XELZorTypedVector.h"

int main() {
    XELZorTyped::Vector<int> vector{3, 1, 2};
    std::sort(vector.begin(), vector.end());
    XELZorTyped::List<int> list{3, 1, 2};
#ifdef ZOR_MISUSE
    std::sort(list.begin(), list.end());
#endif
}
