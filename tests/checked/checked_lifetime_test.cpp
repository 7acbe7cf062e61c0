// The checked library's registry over the life of the process: children of fork() in a
// program whose other threads change containers all the time, and bodies destroyed after the
// library's exit teardown. Built against the checked library.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#    include <signal.h>
#    include <sys/wait.h>
#    include <unistd.h>

#    include <chrono>
#endif

#include "XELZorHash.h"
#include "XELZorList.h"
#include "XELZorVector.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#    if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#    else
constexpr bool kAddressSanitizer = false;
#    endif
#else
constexpr bool kAddressSanitizer = false;
#endif

void* P(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }

// Makes, walks and drops containers; the sum of what it read.
std::uint64_t Churn(int iContainers) {
    std::uint64_t sum = 0;
    std::vector<XELZorList> lists(static_cast<std::size_t>(iContainers));
    for (XELZorList& list : lists)
        for (int i = 1; i <= 4; ++i) list.Insert(list.End(), P(i));
    for (XELZorList& list : lists)
        for (XELZorIterator it = list.Begin(); it != list.End(); ++it) sum += reinterpret_cast<std::uintptr_t>(*it) / 8;
    XELZorHash set;
    for (int i = 1; i <= 16; ++i) set.Insert(P(i));
    for (XELZorIterator it = set.Begin(); it != set.End(); ++it) sum += reinterpret_cast<std::uintptr_t>(*it) / 8;
    return sum;
}

// Children forked while six threads walk containers and three make and drop them: every child
// makes and walks containers of its own (bodies in every part of the registry) and exits;
// none may hang on a lock that a thread of the parent held at the fork.
TEST(CheckedLifetime, ForkWhileOtherThreadsUseContainers) {
#if defined(_WIN32)
    GTEST_SKIP() << "no fork() on this platform";
#else
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's own allocator lock can be held at the fork";
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&stop] {
            XELZorList list;
            for (int i = 1; i <= 64; ++i) list.Insert(list.End(), P(i));
            std::uint64_t sum = 0;
            while (!stop)
                for (XELZorIterator it = list.Begin(); it != list.End(); ++it)
                    sum += reinterpret_cast<std::uintptr_t>(*it);
            EXPECT_NE(sum, 0u);
        });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&stop] {
            while (!stop) Churn(8);
        });

    const int kChildren = 200;
    const std::uint64_t expected = Churn(64);
    int hung = 0, failed = 0;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(Churn(64) == expected ? 0 : 1);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (done == 0) {
            ++hung;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failed;
        }
    }
    stop = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(hung, 0) << "children that hung, of " << kChildren;
    EXPECT_EQ(failed, 0) << "children that failed, of " << kChildren;
#endif
}

// A list whose handle is destroyed after the library's exit teardown: this global's
// destructor is registered at start-up, before the library makes its registry (and so its
// teardown), and runs after it. Walking the list there must find its body live, and every
// body must still unregister; the CTest entry expects the line printed at the end.
struct LateList {
    XELZorList* _list = nullptr;
    ~LateList() {
        if (!_list) return;
        std::uintptr_t sum = 0;
        for (XELZorIterator it = _list->Begin(); it != _list->End(); ++it)
            sum += reinterpret_cast<std::uintptr_t>(*it) / 8;
        delete _list;
        XELZorList after;  // made and destroyed once the registry may have been released
        after.Insert(after.End(), P(1));
        std::fprintf(stderr, "walked after the teardown: %u\n", static_cast<unsigned>(sum + (*after.Begin() ? 1 : 0)));
    }
} gLateList;

TEST(CheckedLifetime, BodiesDestroyedAfterTheTeardown) {
    gLateList._list = new XELZorList;
    for (int i = 1; i <= 3; ++i) gLateList._list->Insert(gLateList._list->End(), P(i));
}

}  // namespace
