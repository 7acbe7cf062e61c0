// Loads and unloads the checked library again and again, through a caller's module that uses
// it: the library must release its registry at every unload. Not linked with the library.
//   checked_unload <module> <cycles>
// Fails when a cycle's work goes wrong or when the heap in use grows by a kilobyte or more per
// unload from the tenth unload to the last (the system's own loader bookkeeping settles in
// the first few; a registry left behind is several kilobytes each time). Under valgrind or
// the leak sanitizer, a registry left behind is also reported as lost.
#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::size_t HeapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <module> <cycles>\n", argv[0]);
        return 2;
    }
    const int cycles = std::atoi(argv[2]);
    const int kSettled = 10;
    if (cycles <= kSettled) {
        std::fprintf(stderr, "more than %d cycles, please\n", kSettled);
        return 2;
    }
    std::size_t settled = 0;
    for (int c = 0; c < cycles; ++c) {
        void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "dlopen: %s\n", dlerror());
            return 1;
        }
        using Work = unsigned (*)();
        const Work work = reinterpret_cast<Work>(dlsym(module, "ZorUnloadModuleWork"));
        if (!work || work() != 820 + 820 + 1) {
            std::fprintf(stderr, "cycle %d: the module's work went wrong\n", c);
            return 1;
        }
        if (dlclose(module) != 0) {
            std::fprintf(stderr, "dlclose: %s\n", dlerror());
            return 1;
        }
        if (c + 1 == kSettled) settled = HeapInUse();
    }
    const std::size_t last = HeapInUse();
    const std::size_t grown = last > settled ? last - settled : 0;
    std::printf("heap in use after unload %d: %zu bytes, after unload %d: %zu bytes\n", kSettled, settled, cycles,
                last);
    if (grown >= 1024u * static_cast<std::size_t>(cycles - kSettled)) {
        std::fprintf(stderr, "the heap grew by %zu bytes over %d unloads\n", grown, cycles - kSettled);
        return 1;
    }
    return 0;
}
