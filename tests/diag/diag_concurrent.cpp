// Many threads make the first calls of the switches at once (a program of its own, so it can run
// under ThreadSanitizer). Environment: development stage, ZORENV_DEBUG=2, ZORENV_RIG=3,
// ZORENV_ACTIVE=alpha.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "XELZor.h"

TEST(DiagConcurrent, FirstCallsAgree) {
    constexpr int kThreads = 32;
    struct Seen {
        int debug = -1, rig = -1, either = -1, active = -1;
    };
    std::vector<Seen> seen(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() != 0) std::this_thread::yield();  // let the late ones start
            // Threads enter by different switches, so each first call races with the others.
            Seen& s = seen[t];
            switch (t % 4) {
                case 0: s.debug = XELZor::getDebug(); break;
                case 1: s.rig = XELZor::getRig(); break;
                case 2: s.either = XELZor::getDebugOrRig(); break;
                default: s.active = XELZor::IsActive("alpha"); break;
            }
            if (s.debug < 0) s.debug = XELZor::getDebug();
            if (s.rig < 0) s.rig = XELZor::getRig();
            if (s.either < 0) s.either = XELZor::getDebugOrRig();
            if (s.active < 0) s.active = XELZor::IsActive("alpha");
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(seen[t].debug, 2);
        EXPECT_EQ(seen[t].rig, 3);
        EXPECT_EQ(seen[t].either, 1);
        EXPECT_EQ(seen[t].active, 1);
    }
}
