// Lookups on several threads in one shared set: how lookups per second grow with the number of
// threads that run them at once on one body (reads share the body and write nothing of it).
//
//   zor_bench_threads [--n KEYS] [--lookups PER_THREAD] [--threads T] [--rounds R]
//
// One set of KEYS pointer keys (1,000,000 by default), looked up by 1 thread and by T (8) in
// alternating rounds: each thread looks up PER_THREAD keys (all hits) in an order of its own,
// with the single Lookup and with the batched one. A round's rate is all threads' lookups over
// the time from the common start to the last thread's end; the ratio of a round pair is T
// threads' rate over 1 thread's. Prints the median rates and the median, lowest and highest
// ratio of the R (7) pairs; the machine's load swings between rounds, the ratio of neighbouring
// rounds much less. Exits 1 when a lookup answered wrong.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "XELZorHash.h"

namespace {

struct Options {
    std::uint64_t _keys = 1000000;
    std::uint64_t _lookups = 4000000;
    unsigned _threads = 8;
    unsigned _rounds = 7;
};

// The keys: distinct addresses of one array's words, inserted in a shuffled order.
struct Keys {
    explicit Keys(std::uint64_t iCount) : _words(iCount) {
        for (std::uint64_t i = 0; i < iCount; ++i) _keys.push_back(&_words[i]);
        std::shuffle(_keys.begin(), _keys.end(), std::mt19937_64(1));
    }
    std::vector<std::uint64_t> _words;
    std::vector<void*> _keys;
};

// One thread's probes: PER_THREAD keys drawn from the set, in an order of the thread's seed.
std::vector<void*> Probes(const Keys& iKeys, std::uint64_t iCount, unsigned iSeed) {
    std::mt19937_64 random(100 + iSeed);
    std::uniform_int_distribution<std::size_t> pick(0, iKeys._keys.size() - 1);
    std::vector<void*> probes(static_cast<std::size_t>(iCount));
    for (void*& p : probes) p = iKeys._keys[pick(random)];
    return probes;
}

// Lookups per second of iThreads threads, each looking up its probes in iSet; iFound counts the
// answers that were the probe itself (every one, for hits of a pointer set).
double Rate(const XELZorHash& iSet, const std::vector<std::vector<void*>>& iProbes, unsigned iThreads, bool iBatched,
            std::uint64_t& oFound) {
    std::atomic<unsigned> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::uint64_t> found(iThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < iThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::vector<void*>& probes = iProbes[t];
            std::vector<void*> answers(256);
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            std::uint64_t hits = 0;
            if (iBatched) {
                for (std::size_t at = 0; at < probes.size(); at += answers.size()) {
                    const std::size_t count = std::min(answers.size(), probes.size() - at);
                    iSet.Lookup(count, probes.data() + at, answers.data());
                    for (std::size_t k = 0; k < count; ++k) hits += answers[k] == probes[at + k];
                }
            } else {
                for (void* p : probes) hits += iSet.Lookup(p) == p;
            }
            found[t] = hits;
        });
    }
    while (ready.load() != iThreads) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    go.store(true, std::memory_order_release);
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    oFound = 0;
    for (std::uint64_t f : found) oFound += f;
    return static_cast<double>(iThreads) * static_cast<double>(iProbes[0].size()) / seconds;
}

double Median(std::vector<double> iValues) {
    std::sort(iValues.begin(), iValues.end());
    return iValues[iValues.size() / 2];
}

bool Parse(int argc, char** argv, Options& oOptions) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
        if (value == 0) return false;
        if (name == "--n")
            oOptions._keys = value;
        else if (name == "--lookups")
            oOptions._lookups = value;
        else if (name == "--threads")
            oOptions._threads = static_cast<unsigned>(value);
        else if (name == "--rounds")
            oOptions._rounds = static_cast<unsigned>(value);
        else
            return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--n KEYS] [--lookups PER_THREAD] [--threads T] [--rounds R]\n", argv[0]);
        return 2;
    }
    const Keys keys(options._keys);
    XELZorHash set;
    set.Reserve(options._keys);
    for (void* k : keys._keys) set.Insert(k);
    std::vector<std::vector<void*>> probes;
    for (unsigned t = 0; t < options._threads; ++t) probes.push_back(Probes(keys, options._lookups, t));

    bool right = true;
    std::printf("%llu keys, %llu lookups per thread, 1 and %u threads, %u round pairs\n",
                static_cast<unsigned long long>(options._keys), static_cast<unsigned long long>(options._lookups),
                options._threads, options._rounds);
    std::printf("%-16s %14s %14s %8s %8s %8s\n", "lookup", "1 thread /s", "threads /s", "ratio", "lowest", "highest");
    for (bool batched : {false, true}) {
        std::vector<double> one, many, ratios;
        for (unsigned r = 0; r < options._rounds; ++r) {
            std::uint64_t found = 0;
            one.push_back(Rate(set, probes, 1, batched, found));
            right = right && found == options._lookups;
            many.push_back(Rate(set, probes, options._threads, batched, found));
            right = right && found == options._lookups * options._threads;
            ratios.push_back(many.back() / one.back());
        }
        std::printf("%-16s %14.3g %14.3g %8.2f %8.2f %8.2f\n", batched ? "batched Lookup" : "Lookup", Median(one),
                    Median(many), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    if (!right) std::fprintf(stderr, "a lookup answered wrong\n");
    return right ? 0 : 1;
}
