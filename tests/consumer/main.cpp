// Includes headers by bare name and calls into the installed library.
#include <cstdio>

#include "XELZor.h"
#include "XELZorMemory.h"

int main() {
    XELZorAllocator policy = XELZorStorageAllocator();
    void* block = policy.Allocate(2);
    policy.Free(&block, 2);
    const int ok = MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces() == 1 && block == nullptr &&
                   XELZor::Assert(1, "unused", __FILE__, __LINE__) == 1;
    std::printf("consumer: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
