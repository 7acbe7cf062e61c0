// The checked library's bookkeeping under threads: each thread makes, walks, changes and drops
// containers of its own while the others do the same, so the registry of live bodies is
// changed and read from all of them at once. Run under ThreadSanitizer by the checked CI.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"

namespace {

void* P(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }

// One thread's work; returns the sum of everything it read, to compare with the expected.
std::uint64_t Work(int iSeed) {
    std::uint64_t sum = 0;
    for (int round = 0; round < 50; ++round) {
        XELZorList list;
        XELZorHash set;
        XELZorHashMap map;
        XELZorVector vector(32u);
        for (int i = 1; i <= 32; ++i) {
            list.Insert(list.End(), P(i));
            set.Insert(P(i + iSeed));
            map.Insert(P(i), P(i + 1));
            vector.End() = P(i);
        }
        for (XELZorIterator it = list.Begin(); it != list.End();) it = list.Erase(it);  // every node
        for (XELZorIterator it = set.Begin(); it != set.End(); ++it)
            sum += reinterpret_cast<std::uintptr_t>(*it) / 8 - iSeed;
        for (XELZorIterator it = map.Begin(); it != map.End(); ++it)
            sum += reinterpret_cast<std::uintptr_t>(map[it]) / 8;
        for (XELZorIterator it = vector.Begin(); it != vector.End(); ++it)
            sum += reinterpret_cast<std::uintptr_t>(*it) / 8;
        set.Clear(XELCollec::FreeMemory);
    }
    return sum;
}

TEST(CheckedConcurrent, ThreadsWithContainersOfTheirOwn) {
    const int kThreads = 6;
    std::vector<std::uint64_t> sums(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([t, &sums] { sums[t] = Work(1000 * (t + 1)); });
    for (std::thread& t : threads) t.join();
    // Per round: the set 1..32, the map's values 2..33, the vector 1..32.
    const std::uint64_t perRound = 528 + 560 + 528;
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(sums[t], 50 * perRound) << "thread " << t;
}

}  // namespace
