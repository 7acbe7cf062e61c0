// The checked library's bookkeeping under threads: each thread makes, walks, changes and drops
// containers of its own while the others do the same, so the registry of live bodies is
// changed and read from all of them at once; and 8 readers share one set, map, multimap and
// vector through their const members. Run under ThreadSanitizer by the checked CI.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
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

// Readers of one body each: every const member that reads, on 8 threads at once, while no
// thread changes the containers. Each reader checks its answers; ThreadSanitizer checks that
// they write nothing shared.
TEST(CheckedConcurrent, EightReadersShareOneBodyOfEachKind) {
    const std::uintptr_t kKeys = 512;
    XELZorHash set;
    XELZorHashMap map;
    XELZorHashMultiMap multi;
    XELZorVector vector(static_cast<unsigned int>(kKeys));
    for (std::uintptr_t i = 1; i <= kKeys; ++i) {
        set.Insert(P(i));
        map.Insert(P(i), P(i + 1));
        multi.Insert(P(i % 16), P(i));
        vector.End() = P(i);
    }
    const XELZorHash& s = set;
    const XELZorHashMap& m = map;
    const XELZorHashMultiMap& mm = multi;
    const XELZorVector& v = vector;
    const auto read = [&](std::uintptr_t iSeed) {
        std::uint64_t wrong = 0;
        std::vector<void*> keys, answers(64);
        for (std::uintptr_t k = 0; k < 64; ++k) keys.push_back(P(1 + (iSeed * 7 + k * 13) % (kKeys + 8)));
        for (int round = 0; round < 20; ++round) {
            s.Lookup(keys.size(), keys.data(), answers.data());
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const bool stored = keys[k] <= P(kKeys);
                wrong += answers[k] != (stored ? keys[k] : nullptr);
                wrong += s.Lookup(keys[k]) != answers[k] || *s.Find(keys[k]) != answers[k];
                wrong += m[keys[k]] != (stored ? P(reinterpret_cast<std::uintptr_t>(keys[k]) / 8 + 1) : nullptr);
                wrong += (m.LookupPair(keys[k]) != nullptr) != stored;
            }
            m.Lookup(keys.size(), keys.data(), answers.data());
            for (std::size_t k = 0; k < keys.size(); ++k) wrong += answers[k] != m.Lookup(keys[k]);
            // The multimap's pairs of key 3, by Find and then FindNext.
            std::uint64_t values = 0;
            for (XELZorIterator it = mm.Find(P(3), P(3)); it._collec; it = mm.FindNext(it, P(3), P(3))) ++values;
            wrong += values != 1 || mm.Lookup(P(3), P(19)) == nullptr;
            for (std::uint64_t i = 0; i < kKeys; i += 37) wrong += v.Get(i) != P(i + 1);
            wrong += s.BucketCount() < kKeys || m.BucketCount() < kKeys || mm.BucketCount() < 16;
            wrong += s.Policy()._ElemSize != sizeof(void*) || v.Size() != kKeys;
        }
        return wrong;
    };
    const int kThreads = 8;
    std::vector<std::uint64_t> wrong(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([t, &wrong, &read] { wrong[t] = read(t); });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0u) << "reader " << t;
}

}  // namespace
