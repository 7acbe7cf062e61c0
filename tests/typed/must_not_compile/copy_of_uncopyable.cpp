// A copy of a container whose owned elements can only be moved.
// expect: deleted|implicitly-deleted
#include <utility>

#include "XELZorTypedVector.h"

struct Handle {
    explicit Handle(int iV) : v(iV) {}
    Handle(const Handle&) = delete;
    Handle(Handle&&) = default;
    int v;
};

int main() {
    XELZorTyped::Vector<Handle> a;
    a.emplace_back(1);
    XELZorTyped::Vector<Handle> moved(std::move(a));
#ifdef ZOR_MISUSE
    XELZorTyped::Vector<Handle> copy(moved);
#endif
}
