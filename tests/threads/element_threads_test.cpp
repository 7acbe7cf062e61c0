// Bodies of one element type made and dropped on several threads at once: they share the one
// copy of its descriptor, which the table hands out and takes back under its lock, and which
// goes with the last body. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorDescribe.h"
#include "_XELZorElement.h"

namespace {

XELZorDescriptor WordDescriptor() {
    return ZorDescribe("word", kZorTrivial | XELZorDescriptor::ByteKey | XELZorDescriptor::InSlot, 8, 8);
}

TEST(ElementThreads, BodiesOfOneTypeComeAndGoOnSeveralThreads) {
    const std::size_t before = _XELZorElement::_Copies();
    const XELZorDescriptor shared = WordDescriptor();
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            // Half the bodies from the one descriptor, half from a copy of it on this thread's
            // stack (found by its contents); every fourth round keeps a vector across rounds.
            const XELZorDescriptor mine = WordDescriptor();
            std::vector<XELZorVector> kept;
            for (std::uint64_t round = 0; round < 2000; ++round) {
                const XELZorDescriptor& d = (round + t) % 2 ? shared : mine;
                XELZorVector v(d);
                std::uint64_t word = round;
                v.Push(&word);
                XELZorList l(d);
                l.InsertBefore(nullptr, &word);
                XELZorHash h(d);
                h.InsertHashed(static_cast<std::uint32_t>(round), &word, &word, nullptr);
                if (v.Descriptor() != l.Descriptor() || l.Descriptor() != h.Descriptor() ||
                    *static_cast<std::uint64_t*>(l.Next(nullptr)) != round)
                    ++wrong;
                if (round % 4 == 0) kept.push_back(v);
                if (kept.size() > 8) kept.erase(kept.begin());
            }
        });
    }
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(before, _XELZorElement::_Copies());
}

}  // namespace
