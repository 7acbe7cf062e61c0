// Many threads make the first calls of the switches at once (a program of its own, so it can run
// under ThreadSanitizer). Environment: development stage, ZORENV_DEBUG=2, ZORENV_RIG=3,
// ZORENV_ACTIVE=alpha.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "XELZor.h"

TEST(DiagConcurrent, FirstCallsAgree) {
    constexpr int kThreads = 32;
    struct Seen {
        int debug = -1, rig = -1, either = -1, active = -1;
    };
    std::vector<Seen> seen(kThreads);
    // A blocking start barrier: waiting threads sleep, so the late ones get a processor even on
    // a small machine under ThreadSanitizer, where a spinning barrier starves them.
    std::mutex gate;
    std::condition_variable open;
    int waiting = kThreads;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            {
                std::unique_lock<std::mutex> lock(gate);
                if (--waiting == 0)
                    open.notify_all();
                else
                    open.wait(lock, [&] { return waiting == 0; });
            }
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
