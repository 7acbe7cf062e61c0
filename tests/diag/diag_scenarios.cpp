// Per-process scenarios of the debug switches, the trace channel and abend logging. Each test
// expects the environment its CTest entries give it (tests/cmake/diag.cmake) and must run alone
// in its process: run it as `zor_diag_scenarios --gtest_filter=<Suite>.<Test>`.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(_WIN32)
#    include <fcntl.h>
#    include <limits.h>
#    include <sys/stat.h>

#    include <atomic>
#    include <thread>
#endif

#include "HOSTSYS.h"
#include "XELZor.h"
#include "XELZorEnv.h"
#include "ZorTestSupport.h"
#include "zor_diag_support.h"

using Diag = AbendLogFixture;

// The debug object is made (development stage or hook module, RIG_LOG_NAME not "PerfOnly_..."),
// ZORENV_DEBUG=2, ZORENV_RIG=3, ZORENV_ACTIVE=alpha,beta.
TEST_F(Diag, DebugObjectOn) {
    // getDebugOrRig() stops at a non-zero getDebug(): the rig switch is still unread after it.
    EXPECT_EQ(XELZor::getDebugOrRig(), 1);
    setenv("ZORENV_RIG", "7", 1);
    EXPECT_EQ(XELZor::getRig(), 7);
    EXPECT_EQ(XELZor::getDebug(), 2);

    EXPECT_EQ(XELZor::IsActive("alpha"), 1);
    EXPECT_EQ(XELZor::IsActive("beta"), 1);
    EXPECT_EQ(XELZor::IsActive("alp"), 0);
    EXPECT_EQ(XELZor::IsActive("gamma"), 0);

    // The object's answers change: the cached switches keep theirs, IsActive follows.
    setenv("ZORENV_DEBUG", "0", 1);
    setenv("ZORENV_RIG", "0", 1);
    setenv("ZORENV_ACTIVE", "gamma", 1);
    EXPECT_EQ(XELZor::getDebug(), 2);
    EXPECT_EQ(XELZor::getRig(), 7);
    EXPECT_EQ(XELZor::getDebugOrRig(), 1);
    EXPECT_EQ(XELZor::IsActive("gamma"), 1);
    EXPECT_EQ(XELZor::IsActive("alpha"), 0);
}

// Every switch is 0 (no debug object, or one answering 0 to both levels) although
// ZORENV_ACTIVE=alpha: nothing is traced and logAbend hands null to the host.
TEST_F(Diag, SwitchesOff) {
    EXPECT_EQ(XELZor::IsActive("alpha"), 0);
    EXPECT_EQ(XELZor::getDebug(), 0);
    EXPECT_EQ(XELZor::getRig(), 0);
    EXPECT_EQ(XELZor::getDebugOrRig(), 0);

    const char* text = reinterpret_cast<const char*>(1);
    long status = 0;
    const std::string out = StdoutOf([&] {
        text = XELZor::trace("hello %d\n", 1);
        status = XELZor::logAbend("boom", "f.cpp", 42);
        XELZor::logAbend(nullptr, "g.cpp", 7);
    });
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(status, kLogAbendStatus);
    EXPECT_EQ(out, "");
    EXPECT_EQ(AbendLog(), "XELSysLogAbend: (null)\nXELSysLogAbend: (null)\n");
}

// Development stage, ZORENV_DEBUG unset, ZORENV_RIG=1, ZORENV_ACTIVE=alpha: tracing is on, but
// IsActive answers 0 without asking the object, which would say 1.
TEST_F(Diag, RigOnly) {
    EXPECT_EQ(XELZor::getDebug(), 0);
    EXPECT_EQ(XELZor::getRig(), 1);
    EXPECT_EQ(XELZor::getDebugOrRig(), 1);
    EXPECT_EQ(XELZor::IsActive("alpha"), 0);
    setenv("ZORENV_DEBUG", "2", 1);
    EXPECT_EQ(XELZor::IsActive("alpha"), 0);
    EXPECT_EQ(StdoutOf([] { XELZor::trace("rig %s", "on"); }), "rig on");
}

// Tracing on (development stage, ZORENV_DEBUG=1).
TEST_F(Diag, Trace) {
    const char* first = nullptr;
    const char* second = nullptr;
    EXPECT_EQ(StdoutOf([&] { first = XELZor::trace("%s-%d|", "a", 5); }), "a-5|");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "a-5|");

    // One buffer: the second trace returns the same address, holding the second text.
    EXPECT_EQ(StdoutOf([&] { second = XELZor::trace("%s", "100%d"); }), "100%d");
    EXPECT_EQ(second, first);
    EXPECT_STREQ(second, "100%d");

    // The longest text that fits, with its terminating zero, in the 2048-byte buffer.
    const std::string longest(2047, 'x');
    const char* text = nullptr;
    EXPECT_EQ(StdoutOf([&] { text = XELZor::trace("%s", longest.c_str()); }), longest);
    EXPECT_EQ(text, longest);

    // A formatting failure (a wide character the C locale cannot convert) gives the empty text.
    const wchar_t unconvertible[] = {wchar_t(0x1234), 0};
    EXPECT_EQ(StdoutOf([&] { text = XELZor::trace("%ls", unconvertible); }), "");
    EXPECT_STREQ(text, "");

    const std::string tooLong(2048, 'x');
    ZOR_EXPECT_FATAL(XELZor::trace("%s", tooLong.c_str()), "AssertionFailed:len < __MAX_BUFFER_SIZE__",
                     "ZorInterfaces/ZorInterfaces.m/src/XELZor.cpp");
    ZOR_EXPECT_FATAL(XELZor::trace("%s%s", longest.c_str(), "y"), "AssertionFailed:len < __MAX_BUFFER_SIZE__",
                     "ZorInterfaces/ZorInterfaces.m/src/XELZor.cpp");
}

// Tracing on; XELZorLogAbend unset or set to a value that leaves abend logging on.
TEST_F(Diag, LogAbendOn) {
    long status = 0;
    std::string out = StdoutOf([&] { status = XELZor::logAbend("boom", "f.cpp", 42); });
    EXPECT_EQ(status, kLogAbendStatus);
    EXPECT_EQ(out, "\n boom\n#   file: f.cpp\n#   line: 42\n");

    out = StdoutOf([] { XELZor::logAbend(nullptr, "g.cpp", 7); });
    EXPECT_EQ(out, "\n XELZorLogAbend:\n#   file: g.cpp\n#   line: 7\n");

    // A message that is the text of the previous trace, in the buffer being overwritten.
    setenv("XELZorLogAbend", "no", 1);  // read on the first call only
    out = StdoutOf([] { XELZor::logAbend(XELZor::trace("inner %d", 1), "h.cpp", 3); });
    EXPECT_EQ(out, "inner 1\n inner 1\n#   file: h.cpp\n#   line: 3\n");

    EXPECT_EQ(AbendLog(),
              "XELSysLogAbend: \n boom\n#   file: f.cpp\n#   line: 42\n\n"
              "XELSysLogAbend: \n XELZorLogAbend:\n#   file: g.cpp\n#   line: 7\n\n"
              "XELSysLogAbend: \n inner 1\n#   file: h.cpp\n#   line: 3\n\n");
}

// Tracing on: an abend report longer than the trace buffer is cut to the buffer and ends
// its message with a visible marker, keeping the file and the line where they fit; trace
// itself stays fatal past the buffer (Diag.Trace).
TEST_F(Diag, LogAbendCutsLongReportsToTheBuffer) {
    const std::string tail = "\n#   file: f.cpp\n#   line: 42\n";
    const std::size_t fits = 2047 - 2 - tail.size();  // the longest message whose report fits
    const std::string longFile(3000, 'p');
    auto message = [](std::size_t iLength) { return std::string(iLength, 'm'); };
    const struct {
        const char* name;
        std::string msg;
        bool null;
        std::string file;
        std::string report;
    } cases[] = {
        {"fits", message(fits), false, "f.cpp", "\n " + message(fits) + tail},
        {"one more", message(fits + 1), false, "f.cpp", "\n " + message(fits - 5) + "[...]" + tail},
        {"far longer", message(50000), false, "f.cpp", "\n " + message(fits - 5) + "[...]" + tail},
        {"long file", "boom", false, longFile, ("\n boom\n#   file: " + longFile).substr(0, 2041) + "[...]\n"},
        {"long file, no message", "", true, longFile,
         ("\n XELZorLogAbend:\n#   file: " + longFile).substr(0, 2041) + "[...]\n"},
    };
    std::string log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long status = 0;
        const std::string out =
            StdoutOf([&] { status = XELZor::logAbend(c.null ? nullptr : c.msg.c_str(), c.file.c_str(), 42); });
        EXPECT_EQ(status, kLogAbendStatus);
        EXPECT_EQ(out.size(), c.report.size());
        EXPECT_LE(out.size(), 2047u);
        EXPECT_EQ(out, c.report);
        log += "XELSysLogAbend: " + c.report + "\n";
    }
    EXPECT_EQ(AbendLog(), log);
}

// Tracing on: a fatal check while standard output is a pipe whose reader has gone, with text
// pending in it. The message reaches standard error; standard output cannot end the process
// (SIGPIPE) before it does.
TEST_F(Diag, FatalMessageWhenStdoutIsABrokenPipe) {
#if defined(_WIN32)
    GTEST_SKIP() << "no SIGPIPE on this platform";
#else
    const std::string tooLong(2048, 'x');
    ZOR_EXPECT_FATAL(
        {
            int ends[2];
            if (pipe(ends) == 0 && close(ends[0]) == 0 && dup2(ends[1], 1) == 1) {
                std::printf("pending text");  // buffered: written by the fatal path's flush
                XELZor::trace("%s", tooLong.c_str());
            }
        },
        "AssertionFailed:len < __MAX_BUFFER_SIZE__", "ZorInterfaces/ZorInterfaces.m/src/XELZor.cpp");
#endif
}

#if !defined(_WIN32)
namespace {

// A FIFO in a fresh temporary directory, removed with the object.
class Fifo {
public:
    Fifo() {
        char dir[] = "/tmp/zor_fifo_XXXXXX";
        if (mkdtemp(dir) == nullptr) return;
        _dir = dir;
        _path = _dir + "/log";
        if (mkfifo(_path.c_str(), 0600) != 0) _path.clear();
    }
    ~Fifo() {
        if (!_path.empty()) unlink(_path.c_str());
        if (!_dir.empty()) rmdir(_dir.c_str());
    }
    const std::string& Path() const { return _path; }

private:
    std::string _dir;
    std::string _path;
};

// Everything a non-blocking read end holds now.
std::string Drain(int iFd) {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(iFd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

}  // namespace
#endif

// The abend log on a FIFO whose reader goes away, again and again, while records are written:
// a write without a reader is a failed write (the record goes to standard error), never the
// end of the process by SIGPIPE.
TEST_F(Diag, AbendLogOnAFifoWhoseReaderGoes) {
#if defined(_WIN32)
    GTEST_SKIP() << "no FIFOs on this platform";
#else
    Fifo fifo;
    ASSERT_FALSE(fifo.Path().empty());
    setenv("XEL_ABEND_LOG", fifo.Path().c_str(), 1);
    ::testing::internal::CaptureStderr();
    int rounds = 0;
    for (; rounds < 200; ++rounds) {
        // The reader opens the FIFO (blocking until a record's writer opens it) and leaves.
        std::atomic<bool> gone{false};
        std::thread reader([&] {
            close(open(fifo.Path().c_str(), O_RDONLY | O_CLOEXEC));
            gone = true;
        });
        while (!gone) XELSysLogAbend("r");
        reader.join();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rounds, 200);
    // Every record that no reader took is on standard error, whole.
    EXPECT_NE(err.find("XELSysLogAbend: r\n"), std::string::npos);
    EXPECT_EQ(err.size() % std::string("XELSysLogAbend: r\n").size(), 0u);
#endif
}

// The abend log on a FIFO with less room than a record: each record it holds is whole, or, for
// a record longer than one pipe write takes whole, a fragment ending with the cut marker and a
// line end; the next record starts on a line of its own, and standard error has every record
// that the FIFO did not take whole.
TEST_F(Diag, AbendLogOnAFullFifo) {
#if defined(_WIN32)
    GTEST_SKIP() << "no FIFOs on this platform";
#else
    Fifo fifo;
    ASSERT_FALSE(fifo.Path().empty());
    const int reader = open(fifo.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    setenv("XEL_ABEND_LOG", fifo.Path().c_str(), 1);
    const std::string big(100000, 'b');  // more than any pipe holds
    const std::string head = "XELSysLogAbend: ";

    ::testing::internal::CaptureStderr();
    XELSysLogAbend(big.c_str());
    XELSysLogAbend("next");
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string log = Drain(reader);
    EXPECT_EQ(err, head + big + "\n");
    ASSERT_EQ(log.size(), std::size_t(PIPE_BUF) + head.size() + 5);
    EXPECT_EQ(log.substr(0, PIPE_BUF), (head + big).substr(0, PIPE_BUF - 6) + "[...]\n");
    EXPECT_EQ(log.substr(PIPE_BUF), head + "next\n");

    // A pipe with fewer than 16 bytes of room (each write of up to PIPE_BUF bytes is taken
    // whole or not at all) takes nothing of a record that does not fit.
    const int writer = open(fifo.Path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string filler(1024, 'f');
    std::size_t filled = 0;
    for (std::size_t size = filler.size(); size >= 16; size /= 2)
        for (ssize_t n; (n = write(writer, filler.data(), size)) > 0;) filled += static_cast<std::size_t>(n);
    ::testing::internal::CaptureStderr();
    XELSysLogAbend("small");
    err = ::testing::internal::GetCapturedStderr();
    log = Drain(reader);
    EXPECT_EQ(err, head + "small\n");
    EXPECT_EQ(log.size(), filled);
    EXPECT_EQ(log.find_first_not_of('f'), std::string::npos);
    close(writer);
    close(reader);
#endif
}

// Tracing on; XELZorLogAbend set to a value that switches abend logging off for good.
TEST_F(Diag, LogAbendOff) {
    const std::string deactivated = " XELSysLogAbend deactivated with \"XELZorLogAbend\" environnement variable.\n";
    long status = 0;
    EXPECT_EQ(StdoutOf([&] { status = XELZor::logAbend("boom", "f.cpp", 42); }), deactivated);
    EXPECT_EQ(status, kLogAbendStatus);
    unsetenv("XELZorLogAbend");
    EXPECT_EQ(StdoutOf([] { XELZor::logAbend(nullptr, "g.cpp", 7); }), deactivated);
    EXPECT_EQ(AbendLog(), "");
}

// Diagnostics called after the library's exit teardown: from an exit handler registered
// before the library's first use and from the destructor of a global object made before it,
// both of which run after the teardown. Each call must be safe and answer as without a debug
// object (on Windows, where the teardown comes last, as before it). A probe that gets another
// answer ends the process with status 1; the last one prints the line the CTest entry expects.
namespace {

int gProbesPassed = 0;

void ProbeAfterTeardown(const char* iWhere) {
    const char* const text = XELZor::trace("%s", "late trace\n");
    const int active = XELZor::IsActive("alpha");
#if defined(_WIN32)
    // The library is torn down when it is unloaded, after the program's own exit handlers and
    // globals: there it still works. (Read the text before logAbend reuses the buffer.)
    const bool expected = text != nullptr && std::strcmp(text, "late trace\n") == 0 && active == 1;
#else
    const bool expected = text == nullptr && active == 0;
#endif
    const long status = XELZor::logAbend("late abend", "late.cpp", 1);
    if (!expected || status != kLogAbendStatus) {
        std::fprintf(stderr, "%s after teardown: trace %s, IsActive %d, logAbend %ld\n", iWhere,
                     text ? "gave a text" : "null", active, status);
        std::fflush(stderr);
        _exit(1);
    }
    ++gProbesPassed;
}

struct ProbeAtDestruction {
    bool _armed = false;
    ~ProbeAtDestruction() {
        if (!_armed) return;
        ProbeAfterTeardown("global destructor");
        std::printf("probes after teardown passed: %d\n", gProbesPassed);
        std::fflush(stdout);
    }
} gProbeAtDestruction;

}  // namespace

// Tracing on (development stage, ZORENV_DEBUG=1, ZORENV_ACTIVE=alpha).
TEST(DiagTeardown, CallsAfterTheTeardownAreSafe) {
    std::atexit([] { ProbeAfterTeardown("exit handler"); });
    gProbeAtDestruction._armed = true;
    // First use: the teardown is registered now, after both probes.
    EXPECT_EQ(XELZor::IsActive("alpha"), 1);
    EXPECT_EQ(StdoutOf([] { XELZor::trace("%s", "early"); }), "early");
}

// The module found by LD_LIBRARY_PATH only: the hook is there (and the debug object with it).
TEST_F(Diag, HookModuleFound) {
    EXPECT_NE(XELGetFunctionAddress("XELMOK_STREAM", "xelmok_stream_hook", nullptr, 0, 1, 0)._function, nullptr);
}

// The debug-object module itself, asked directly through the host.
TEST(DebugModule, AnswersFromTheEnvironment) {
    EXPECT_EQ(XELCreateExternalObject("NoSuchClass", nullptr, "ZorEnv", nullptr), nullptr);
    void* made = XELCreateExternalObject("XELZorEnvDebug", nullptr, "ZorEnv", nullptr);
    ASSERT_NE(made, nullptr);
    XELZorEnv* env = static_cast<XELZorEnv*>(made);

    const struct {
        const char* value;
        int level;
    } levels[] = {{nullptr, 0}, {"", 0}, {"12", 12}, {"-3", -3}, {"x", 0}, {"2x", 0}, {"99999999999", 0}};
    for (const auto& c : levels) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) {
            setenv("ZORENV_DEBUG", c.value, 1);
            setenv("ZORENV_RIG", c.value, 1);
        } else {
            unsetenv("ZORENV_DEBUG");
            unsetenv("ZORENV_RIG");
        }
        EXPECT_EQ(env->getDebug(), c.level);
        EXPECT_EQ(env->getRig(), c.level);
    }

    const struct {
        const char* list;
        const char* name;
        int active;
    } names[] = {{nullptr, "a", 0},
                 {"a", "a", 1},
                 {"alpha,beta", "beta", 1},
                 {"alpha,beta", "alp", 0},
                 {"alpha,beta", "alpha,beta", 0},
                 {",a,", "a", 1},
                 {"a,,b", "", 0},
                 {"ab", "a", 0},
                 {"a", nullptr, 0}};
    for (const auto& c : names) {
        SCOPED_TRACE(std::string(c.list ? c.list : "(unset)") + " / " + (c.name ? c.name : "(null)"));
        if (c.list)
            setenv("ZORENV_ACTIVE", c.list, 1);
        else
            unsetenv("ZORENV_ACTIVE");
        EXPECT_EQ(env->IsActive(c.name), c.active);
    }
    // The class adds no data and has a trivial destructor: releasing the storage ends it.
    ::operator delete(made);
}
