// Memory per element: for each container and peer, the heap in use after building it with n
// elements minus the heap in use before (glibc's mallinfo2, mapped blocks included), and the
// number of allocations made while building it, both divided by n.
//
// Allocations are counted by replacing malloc and its relatives in this program only: they
// forward to glibc's own entries and count. operator new ends in malloc, so the count covers
// our library, the standard containers and GLib alike.
//
// Usage: zor_bench_memory [n] [--json]   (n defaults to 1,000,000)
#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zor_bench_workloads.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::size_t gAllocations = 0;
}

extern "C" {
void* malloc(std::size_t iSize) noexcept {
    ++gAllocations;
    return __libc_malloc(iSize);
}
void* calloc(std::size_t iCount, std::size_t iSize) noexcept {
    ++gAllocations;
    return __libc_calloc(iCount, iSize);
}
void* realloc(void* iPtr, std::size_t iSize) noexcept {
    ++gAllocations;
    return __libc_realloc(iPtr, iSize);
}
void free(void* iPtr) noexcept { __libc_free(iPtr); }
void* memalign(std::size_t iAlign, std::size_t iSize) noexcept {
    ++gAllocations;
    return __libc_memalign(iAlign, iSize);
}
void* aligned_alloc(std::size_t iAlign, std::size_t iSize) noexcept {
    ++gAllocations;
    return __libc_memalign(iAlign, iSize);
}
int posix_memalign(void** oPtr, std::size_t iAlign, std::size_t iSize) noexcept {
    ++gAllocations;
    void* p = __libc_memalign(iAlign, iSize);
    if (!p) return ENOMEM;
    *oPtr = p;
    return 0;
}
}

namespace {

std::size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t n = 1000000;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else
            n = std::strtoull(argv[i], nullptr, 10);
    }
    if (n == 0) {
        std::fprintf(stderr, "usage: zor_bench_memory [n] [--json]\n");
        return 2;
    }
    const zorbench::KeySet& keys = zorbench::Keys(n);
    if (json)
        std::printf("[\n");
    else
        std::printf("%-10s %-10s %14s %16s\n", "container", "impl", "bytes/element", "allocs/element");
    bool first = true;
    for (const zorbench::WorkloadInfo& info : zorbench::Registry()) {
        if (!info.builds) continue;
        std::unique_ptr<zorbench::Workload> work = info.make(keys);
        work->Prepare();
        const std::size_t heapBefore = HeapInUse();
        const std::size_t allocsBefore = gAllocations;
        work->Run();
        const std::size_t allocs = gAllocations - allocsBefore;
        const double bytes = static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore);
        work->Finish();
        const double perBytes = bytes / static_cast<double>(n);
        const double perAllocs = static_cast<double>(allocs) / static_cast<double>(n);
        if (json) {
            std::printf(
                "%s  {\"container\": \"%s\", \"impl\": \"%s\", \"n\": %zu, \"bytes_per_element\": %.3f, "
                "\"allocs_per_element\": %.4f}",
                first ? "" : ",\n", info.family.c_str(), info.impl.c_str(), n, perBytes, perAllocs);
        } else {
            std::printf("%-10s %-10s %14.2f %16.4f\n", info.family.c_str(), info.impl.c_str(), perBytes, perAllocs);
        }
        first = false;
    }
    if (json) std::printf("\n]\n");
    return 0;
}
