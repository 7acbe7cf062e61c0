// Includes headers by bare name and calls into the installed library: a policy, the
// diagnostics marker, a list walked with range-for and the version header. Built three times: by
// a CMake project through find_package (tests/consumer), by the compiler alone with pkg-config
// flags (tests/consumer-pc), and by a parent project that builds the library (tests/parent).
#include <cstdint>
#include <cstdio>

#include "XELZor.h"
#include "XELZorList.h"
#include "XELZorMemory.h"
#include "XELZorStd.h"
#include "XELZorVersion.h"

int main() {
    XELZorAllocator policy = XELZorStorageAllocator();
    void* block = policy.Allocate(2);
    policy.Free(&block, 2);

    XELZorList list;
    for (std::uintptr_t i = 1; i <= 3; ++i) list.Insert(list.End(), reinterpret_cast<void*>(i));
    std::uintptr_t sum = 0;
    for (void* p : list) sum += reinterpret_cast<std::uintptr_t>(p);

    const int ok = MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces() == 1 && block == nullptr &&
                   XELZor::Assert(1, "unused", __FILE__, __LINE__) == 1 && list.Size() == 3 && sum == 6;
    std::printf("consumer of %s: %s\n", XELZOR_VERSION_STRING, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
