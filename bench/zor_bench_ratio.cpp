// Time ratios of workloads measured side by side in one process: every workload named is
// built once, then each round runs each of them once, in an order that rotates from round to
// round, timing its Run with a steady clock. A round's ratio of a workload is its time over
// the first workload's time in the same round, so what the machine does meanwhile (this one
// is shared) weighs on both sides; the median and the spread (lowest and highest) of the
// rounds' ratios are printed, never an absolute time.
//
// Usage: zor_bench_ratio [--n N] [--rounds R] [--json] <reference-id> <id>...
//   ids as zor_bench_instr --list prints them (family/workload/impl); N defaults to 1,000,000,
//   R to 7. With --json, one JSON object on standard output.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zor_bench_workloads.h"

namespace {

struct Entry {
    std::string _id;
    std::unique_ptr<zorbench::Workload> _work;
    std::vector<double> _seconds;  // per round
    std::uint64_t _checksum = 0;
};

double Median(std::vector<double> iValues) {
    std::sort(iValues.begin(), iValues.end());
    const std::size_t n = iValues.size();
    return n % 2 ? iValues[n / 2] : (iValues[n / 2 - 1] + iValues[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t n = 1000000;
    int rounds = 7;
    bool json = false;
    std::vector<std::string> ids;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--n") == 0 && i + 1 < argc)
            n = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else
            ids.push_back(argv[i]);
    }
    if (ids.size() < 2 || rounds < 1) {
        std::fprintf(stderr, "usage: zor_bench_ratio [--n N] [--rounds R] [--json] <reference-id> <id>...\n");
        return 2;
    }
    const zorbench::KeySet& keys = zorbench::Keys(n);
    std::vector<Entry> entries;
    for (const std::string& id : ids) {
        const zorbench::WorkloadInfo* found = nullptr;
        for (const zorbench::WorkloadInfo& info : zorbench::Registry())
            if (info.Id() == id) found = &info;
        if (!found) {
            std::fprintf(stderr, "unknown workload %s (see zor_bench_instr --list)\n", id.c_str());
            return 2;
        }
        Entry e;
        e._id = id;
        e._work = found->make(keys);
        entries.push_back(std::move(e));
    }
    // A first round, not counted, binds every symbol and warms the allocator and the caches.
    for (Entry& e : entries) {
        e._work->Prepare();
        e._checksum = e._work->Run();
        e._work->Finish();
    }
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < entries.size(); ++k) {
            Entry& e = entries[(k + static_cast<std::size_t>(r)) % entries.size()];
            e._work->Prepare();
            const auto start = std::chrono::steady_clock::now();
            const std::uint64_t checksum = e._work->Run();
            const auto stop = std::chrono::steady_clock::now();
            e._work->Finish();
            if (checksum != e._checksum) {
                std::fprintf(stderr, "%s: checksum changed between rounds\n", e._id.c_str());
                return 1;
            }
            e._seconds.push_back(std::chrono::duration<double>(stop - start).count());
        }
    }
    if (json)
        std::printf("{\"n\": %zu, \"rounds\": %d, \"reference\": \"%s\", \"ratios\": {", n, rounds, ids[0].c_str());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r) ratios.push_back(entries[k]._seconds[r] / entries[0]._seconds[r]);
        const double lo = *std::min_element(ratios.begin(), ratios.end());
        const double hi = *std::max_element(ratios.begin(), ratios.end());
        if (json)
            std::printf("%s\"%s\": {\"median\": %.4f, \"min\": %.4f, \"max\": %.4f}", k ? ", " : "",
                        entries[k]._id.c_str(), Median(ratios), lo, hi);
        else
            std::printf("%-32s %7.3f  (%.3f-%.3f)\n", entries[k]._id.c_str(), Median(ratios), lo, hi);
    }
    if (json) std::printf("}}\n");
    return 0;
}
