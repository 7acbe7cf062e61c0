// Runs one workload once, for counting its instructions under callgrind
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect=zor_bench_measured).
// The workload runs twice (the first run binds every symbol and warms the allocator); only
// the second, inside zor_bench_measured, is counted. tools/bench_instr.py does all of this.
//
// Usage: zor_bench_instr --list | --which-lib | <family/workload/impl> [n]   (n defaults to 100,000)
// --which-lib prints the file of the libZorInterfaces the program loaded (LD_LIBRARY_PATH may
// name another build of it), so a measurement can say what it measured.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zor_bench_workloads.h"

extern "C" __attribute__((noinline)) std::uint64_t zor_bench_measured(zorbench::Workload* ioWork) {
    return ioWork->Run();
}

namespace {

int PrintLoadedLibrary() {
    // Touch the library so that it is mapped whatever the linker did with unused dependencies.
    zorbench::Registry();
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 1;
    char line[4096];
    int found = 1;
    while (found != 0 && std::fgets(line, sizeof line, maps)) {
        const char* path = std::strchr(line, '/');
        if (path && std::strstr(path, "libZorInterfaces")) {
            std::fputs(path, stdout);
            found = 0;
        }
    }
    std::fclose(maps);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--which-lib") == 0) return PrintLoadedLibrary();
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const zorbench::WorkloadInfo& info : zorbench::Registry()) std::printf("%s\n", info.Id().c_str());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: zor_bench_instr --list | --which-lib | <family/workload/impl> [n]\n");
        return 2;
    }
    const std::size_t n = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 100000;
    for (const zorbench::WorkloadInfo& info : zorbench::Registry()) {
        if (info.Id() != argv[1]) continue;
        const zorbench::KeySet& keys = zorbench::Keys(n);
        std::unique_ptr<zorbench::Workload> work = info.make(keys);
        work->Prepare();
        std::uint64_t warm = work->Run();
        work->Finish();
        work->Prepare();
        std::uint64_t counted = zor_bench_measured(work.get());
        work->Finish();
        std::printf("%s n=%zu checksum=%llu\n", argv[1], n, static_cast<unsigned long long>(counted));
        return warm == counted ? 0 : 1;
    }
    std::fprintf(stderr, "unknown workload %s (see --list)\n", argv[1]);
    return 2;
}
