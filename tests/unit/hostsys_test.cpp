// The host system layer: environment, development stage, module lookup, abend log.
#include "HOSTSYS.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

namespace {

// Sets (or, with null, unsets) one environment variable for a test and restores it after.
class ScopedEnv {
public:
    // The old value is copied into a string before the variable changes, because the pointer
    // getenv returned may stop being valid once setenv or unsetenv runs. _had keeps an unset
    // variable apart from one that was set to the empty string.
    ScopedEnv(const char* iName, const char* iValue) : _name(iName) {
        const char* old = std::getenv(iName);
        _had = old != nullptr;
        if (_had) _old = old;
        if (iValue)
            setenv(iName, iValue, 1);
        else
            unsetenv(iName);
    }
    // Instances on the same variable must end in reverse order of construction, as scopes do, so
    // that each puts back exactly what it found.
    ~ScopedEnv() {
        if (_had)
            setenv(_name.c_str(), _old.c_str(), 1);
        else
            unsetenv(_name.c_str());
    }

private:
    std::string _name, _old;
    bool _had = false;
};

}  // namespace

TEST(HostEnv, GetEnvGivesTheValueOrNull) {
    ScopedEnv set("ZOR_HOST_TEST_VAR", "value");
    EXPECT_STREQ(XELGetEnv("ZOR_HOST_TEST_VAR"), "value");
    // This nests inside `set`: its destructor runs first and puts "value" back, then `set`
    // restores the state from before the test.
    ScopedEnv unset("ZOR_HOST_TEST_VAR", nullptr);
    EXPECT_EQ(XELGetEnv("ZOR_HOST_TEST_VAR"), nullptr);
}

TEST(HostEnv, GetEnvValueGivesAnOwnedCopy) {
    ScopedEnv set("ZOR_HOST_TEST_VAR", "abc");
    char* value = nullptr;
    ASSERT_EQ(XELGetEnvValue("ZOR_HOST_TEST_VAR", &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "abc");
    // A different address shows that the caller got a copy and not a pointer into the environment.
    // The caller owns it and releases it with std::free.
    EXPECT_NE(value, XELGetEnv("ZOR_HOST_TEST_VAR"));
    std::free(value);

#if !defined(_WIN32)  // the Windows C runtime holds no empty value: setting "" removes the variable
    ScopedEnv empty("ZOR_HOST_TEST_VAR", "");
    value = nullptr;
    ASSERT_EQ(XELGetEnvValue("ZOR_HOST_TEST_VAR", &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "");
    std::free(value);
#endif

    ScopedEnv unset("ZOR_HOST_TEST_VAR", nullptr);
    // The address of a local cannot be a result of the call, so finding it still in `value` proves
    // that a failed lookup leaves the output pointer alone.
    char marker = 0;
    value = &marker;
    EXPECT_NE(XELGetEnvValue("ZOR_HOST_TEST_VAR", &value), 0);
    EXPECT_EQ(value, &marker);  // untouched
}

TEST(HostEnv, DevelopmentStageValues) {
    // Unset, empty and exactly "0" mean off. "00" and a single space mean on, so the value is
    // compared as text and not read as a number.
    const struct {
        const char* value;
        bool stage;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}, {" ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedEnv stage("XEL_DEVELOPMENT_STAGE", c.value);
        EXPECT_EQ(XELDevelopmentStage(0) != 0, c.stage);
    }
}

TEST(HostModules, FunctionLookup) {
    // The host layer is itself a module of the lib directory; XELGetEnv has C linkage.
    const LibraryHandler found = XELGetFunctionAddress("HOSTSYS", "XELGetEnv", nullptr, 0, 1, 0);
    EXPECT_NE(found._function, nullptr);
    EXPECT_NE(found._module, nullptr);

    // A module that loads without the function still reports its handle, so a caller can tell a
    // missing function from a missing module, where both fields are null.
    const LibraryHandler noFunction = XELGetFunctionAddress("HOSTSYS", "NoSuchFunction", nullptr, 0, 1, 0);
    EXPECT_EQ(noFunction._function, nullptr);
    EXPECT_NE(noFunction._module, nullptr);

    // A name that contains a path separator finds nothing, even where it spells a route to a
    // module that the plain name finds.
    for (const char* module : {"NoSuchModule", "", "lib/HOSTSYS", "../lib/HOSTSYS", "lib\\HOSTSYS"}) {
        SCOPED_TRACE(module);
        const LibraryHandler missing = XELGetFunctionAddress(module, "XELGetEnv", nullptr, 0, 1, 0);
        EXPECT_EQ(missing._function, nullptr);
        EXPECT_EQ(missing._module, nullptr);
    }
    EXPECT_EQ(XELGetFunctionAddress(nullptr, "XELGetEnv", nullptr, 0, 1, 0)._function, nullptr);
}

TEST(HostModules, ExternalObjectMissing) {
    EXPECT_EQ(XELCreateExternalObject("XELZorEnvDebug", nullptr, "NoSuchModule", nullptr), nullptr);
    EXPECT_EQ(XELCreateExternalObject("XELZorEnvDebug", nullptr, "HOSTSYS", nullptr), nullptr);  // no entry point
    EXPECT_EQ(XELCreateExternalObject(nullptr, nullptr, "HOSTSYS", nullptr), nullptr);
}

TEST(HostAbendLog, AppendsToTheNamedFile) {
    // mkstemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/zor_host_abend_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_NE(fd, -1);
    // Only the name is needed. The file now exists and is empty, so all the text read back comes
    // from the two log calls.
    close(fd);
    {
        ScopedEnv log("XEL_ABEND_LOG", path);
        // The line break inside the text is kept as it is, and one more is added at the end. The
        // second call must follow the first entry, not replace it.
        XELSysLogAbend("first\nline");
        XELSysLogAbend(nullptr);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "XELSysLogAbend: first\nline\nXELSysLogAbend: (null)\n");
    std::remove(path);
}

TEST(HostAbendLog, StandardErrorWithoutAFile) {
    ScopedEnv log("XEL_ABEND_LOG", nullptr);
    ::testing::internal::CaptureStderr();
    XELSysLogAbend("text");
    XELSysLogAbend(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "XELSysLogAbend: text\nXELSysLogAbend: (null)\n");
}

#if !defined(_WIN32)
// A log that cannot take the text (a full device, a FIFO nobody reads) neither loses it nor
// blocks: the text goes to standard error, as when the log cannot be opened.
TEST(HostAbendLog, UnwritableLogFallsBackToStandardError) {
    char dir[] = "/tmp/zor_host_fifo_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // /dev/full opens normally and then fails each write for lack of space, while opening a FIFO
    // for writing normally waits for a reader. The two paths thus cover a failing write and a
    // blocking open.
    for (const char* path : {"/dev/full", fifo.c_str()}) {
        SCOPED_TRACE(path);
        ScopedEnv log("XEL_ABEND_LOG", path);
        ::testing::internal::CaptureStderr();
        // The call runs on its own thread so that a hang can be timed. The future's destructor
        // waits for that thread, so a stuck call has to be released before the loop body ends.
        std::future<void> done = std::async(std::launch::async, [] { XELSysLogAbend("text"); });
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            // A reader releases the blocked writer, so that the test ends and reports.
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            done.wait();
            close(reader);
            ADD_FAILURE() << "XELSysLogAbend blocked";
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "XELSysLogAbend: text\n");
    }
    // The FIFO goes first, because rmdir removes only an empty directory.
    unlink(fifo.c_str());
    rmdir(dir);
}
#endif

TEST(HostFatal, PrintsOneLineAndAborts) {
    // The pattern is anchored at both ends, so the three null arguments must add nothing to the
    // line, not even a placeholder.
    EXPECT_DEATH(XELFatalError("msg", nullptr, nullptr, nullptr, "a/b.cpp", 12),
                 "^XELFatalError: msg \\(a/b\\.cpp:12\\)\n$");
}
