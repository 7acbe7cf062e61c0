// Support for the diagnostic scenario programs: each scenario runs in a process of its own,
// with its environment set by its CTest entry, because the switches are decided once per process.
#ifndef ZOR_DIAG_SUPPORT_H
#define ZOR_DIAG_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// 0x80004005 as the negative 32-bit status logAbend returns.
constexpr long kLogAbendStatus = -2147467259L;

// Points XEL_ABEND_LOG at a fresh temporary file for the test and reads it back.
class AbendLogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char path[] = "/tmp/zor_abend_XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_NE(fd, -1);
        close(fd);
        _path = path;
        setenv("XEL_ABEND_LOG", _path.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XEL_ABEND_LOG");
        std::remove(_path.c_str());
    }
    std::string AbendLog() const {
        std::ifstream in(_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string _path;
};

// What statement iStatement writes to standard output.
template <class F>
std::string StdoutOf(F iStatement) {
    ::testing::internal::CaptureStdout();
    iStatement();
    return ::testing::internal::GetCapturedStdout();
}

#endif
