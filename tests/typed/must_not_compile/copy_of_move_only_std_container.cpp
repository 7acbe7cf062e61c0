// A copy of a list whose elements are standard containers of move-only values: such a
// container says it can be copied, but its copy does not compile, so the typed list refuses
// the copy (and compiles as long as nothing copies it).
// expect: deleted|implicitly-deleted
#include <memory>
#include <utility>
#include <vector>

#include "XELZorTypedList.h"

int main() {
    XELZorTyped::List<std::vector<std::unique_ptr<int>>> a;
    a.emplace_back().push_back(std::make_unique<int>(1));
    XELZorTyped::List<std::vector<std::unique_ptr<int>>> moved(std::move(a));
#ifdef ZOR_MISUSE
    XELZorTyped::List<std::vector<std::unique_ptr<int>>> copy(moved);
#endif
}
