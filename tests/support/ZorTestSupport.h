// Shared test support: the fatal-check matcher and a policy that records its calls (and,
// through ZorValues.h, the values tests store).
#ifndef ZORTESTSUPPORT_H
#define ZORTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "XELZorMemory.h"
#include "ZorValues.h"

// The regular expression for the one line that XELFatalError writes for message iMsg from a
// check in a file whose path ends in iFile, followed by a line number.
inline std::string ZorFatalPattern(const std::string& iMsg, const std::string& iFile) {
    auto escape = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) out += '\\';
            out += c;
        }
        return out;
    };
#if defined(GTEST_USES_SIMPLE_RE)
    // GoogleTest's own regular expressions (Windows) have no groups or brackets.
    return "XELFatalError: " + escape(iMsg) + " \\(.*" + escape(iFile) + ":\\d+\\)";
#else
    return "XELFatalError: " + escape(iMsg) + " \\((.*/)?" + escape(iFile) + ":[0-9]+\\)";
#endif
}

// The statement ends the process with message iMsg from file iFile (by suffix) and a line.
#define ZOR_EXPECT_FATAL(iStatement, iMsg, iFile) EXPECT_DEATH(iStatement, ZorFatalPattern(iMsg, iFile))

// A policy whose entries record every call in order, so tests can pin which policy calls
// each container operation makes. Elements are pointers, logged by ZorWordName; blocks come
// from malloc.
struct PolicyLog {
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static int& LiveBlocks() {
        static int live = 0;
        return live;
    }
    static void Reset() {
        Calls().clear();
        LiveBlocks() = 0;
    }
    static std::size_t Count(const std::string& iPrefix) {
        std::size_t n = 0;
        for (const auto& c : Calls()) n += c.compare(0, iPrefix.size(), iPrefix) == 0;
        return n;
    }

    static void* Alloc(std::size_t iCount, std::size_t iSize) {
        Calls().push_back("alloc " + std::to_string(iCount) + "x" + std::to_string(iSize));
        ++LiveBlocks();
        return std::calloc(iCount, iSize);
    }
    static void Free(void** iAdr, std::size_t iCount) {
        Calls().push_back("free " + std::to_string(iCount));
        if (*iAdr) --LiveBlocks();
        std::free(*iAdr);
        *iAdr = nullptr;
    }
    static void Store(void* iAdr, void* iPtr) {
        Calls().push_back("store " + ZorWordName(iPtr));
        *static_cast<void**>(iAdr) = iPtr;
    }
    static void Release(void* iAdr) {
        (void)iAdr;
        Calls().push_back("release");
    }
};

// Counting policy with a _Get: elements held in place.
inline XELZorAllocator CountingInlinePolicy() {
    return XELZorAllocator(PolicyLog::Alloc, PolicyLog::Free, PolicyLog::Store, PolicyLog::Release, XELZorMemGet,
                           nullptr, sizeof(void*));
}

// Counting policy without a _Get: each element in a block of its own of iElemSize bytes.
inline XELZorAllocator CountingOutOfLinePolicy(std::uint64_t iElemSize = sizeof(void*)) {
    return XELZorAllocator(PolicyLog::Alloc, PolicyLog::Free, PolicyLog::Store, PolicyLog::Release, nullptr, nullptr,
                           iElemSize);
}

#endif
