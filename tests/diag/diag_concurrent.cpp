// Many threads make the first calls of the switches at once (a program of its own, so it can run
// under ThreadSanitizer). Environment: development stage, ZORENV_DEBUG=2, ZORENV_RIG=3,
// ZORENV_ACTIVE=alpha.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "XELZor.h"

#if defined(_WIN32)
#    include <io.h>
#    define ZOR_DEVNULL "NUL"
#else
#    include <fcntl.h>
#    include <unistd.h>
#    define ZOR_DEVNULL "/dev/null"
#endif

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

// Threads that trace and log abends without pause while the process exits: the library's exit
// teardown runs while they are inside those calls, and must free nothing that they use (the
// address sanitizer and valgrind see any such use). A global made before the library's first
// use is destroyed after the teardown: it lets every thread finish calls begun before it and
// make further ones, then stops them. Environment: development stage, ZORENV_DEBUG=1,
// XEL_ABEND_LOG=/dev/null; the CTest entry expects the line that says all threads stopped.
namespace {

constexpr int kExitThreads = 4;
std::atomic<long> gCalls[kExitThreads];
std::atomic<bool> gStop{false};
std::atomic<int> gStopped{0};

struct StopTracersAtExit {
    bool _armed = false;
    ~StopTracersAtExit() {
        if (!_armed) return;
        long seen[kExitThreads];
        for (int t = 0; t < kExitThreads; ++t) seen[t] = gCalls[t].load();
        // Generous: under valgrind on a loaded machine a thread may wait seconds for its turn.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int t = 0; t < kExitThreads; ++t)
            while (gCalls[t].load() < seen[t] + 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        gStop = true;
        while (gStopped.load() < kExitThreads && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        std::fprintf(stderr, "tracers stopped after the teardown: %d\n", gStopped.load());
    }
} gStopTracersAtExit;

}  // namespace

TEST(DiagExit, TracingThreadsOutliveTheTeardown) {
    // The threads' text goes nowhere: the calls, not the output, are what is tested.
    std::fflush(stdout);
    ASSERT_NE(std::freopen(ZOR_DEVNULL, "w", stdout), nullptr);
    const std::string text(2000, 't');  // most of each call's time is spent in the buffer
    gStopTracersAtExit._armed = true;
    for (int t = 0; t < kExitThreads; ++t) {
        std::thread([t, text] {
            while (!gStop) {
                if (t == 0)
                    XELZor::logAbend(text.c_str(), "exit.cpp", 1);
                else
                    XELZor::trace("%s", text.c_str());
                ++gCalls[t];
            }
            ++gStopped;
        }).detach();
    }
    for (int t = 0; t < kExitThreads; ++t)
        while (gCalls[t].load() == 0) std::this_thread::yield();
}
