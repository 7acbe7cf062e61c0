// A module of a caller that uses the checked library: the unload test opens and closes it, and
// so loads and unloads the library with it.
#include <cstdint>

#include "XELZorHash.h"
#include "XELZorList.h"

#if defined(_WIN32)
#    define ZOR_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#    define ZOR_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

void* P(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }

// A body of the module's own, destroyed when the module is unloaded.
XELZorList gModuleList;

}  // namespace

// Makes, walks and drops containers: 1 + ... + 40 twice, plus the module's list.
ZOR_MODULE_EXPORT unsigned ZorUnloadModuleWork() {
    gModuleList.Insert(gModuleList.End(), P(1));
    XELZorHash set;
    XELZorList list;
    for (int i = 1; i <= 40; ++i) {
        set.Insert(P(i));
        list.Insert(list.End(), P(i));
    }
    unsigned sum = 0;
    for (XELZorIterator it = set.Begin(); it != set.End(); ++it)
        sum += static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(*it) / 8);
    for (XELZorIterator it = list.Begin(); it != list.End(); ++it)
        sum += static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(*it) / 8);
    for (XELZorIterator it = gModuleList.Begin(); it != gModuleList.End(); ++it)
        sum += static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(*it) / 8);
    return sum;
}
