// libFuzzer entry: the fuzzer's bytes choose the operations of the differential driver (of the
// typed driver, for an input whose first byte is odd). The global allocation functions are the
// tests' failing ones (ZorFailingNew.h), so that the driver can make any allocation fail, the
// library's own included (they are compiled into this program); the failures are armed for the
// driver's thread alone.
//
// Length policy: every byte is one more choice, so a long input is a long operation sequence
// (large containers, growth, deep sharing). libFuzzer's own length control would start each run,
// and each -fork job, at a few bytes and let the limit creep up, so a run of minutes would never
// leave short inputs. A harness with a custom mutator has that control off by default
// (-len_control=0; the command line can still set it), and the mutator here now and then grows an
// input by a stretch of its own bytes or of fresh ones, up to doubling it; the rest of the time it
// mutates as libFuzzer does.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "ZorFailingNew.h"
#include "ZorOpDriver.h"
#include "ZorTypedDriver.h"

namespace {

void Fail(const std::string& iWhat) {
    std::fprintf(stderr, "zor_fuzz mismatch: %s\n", iWhat.c_str());
    std::abort();
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* ioData, std::size_t iSize, std::size_t iMaxSize);

// The fuzzer's own runtime allocates through the sanitizer's operator new and frees through
// the one here (or the other way round): the pairing check cannot tell them apart.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

// One growth in four mutations: appends 1 to max(size, 16) bytes (within iMaxSize), either a
// copy of a stretch of the input (operations that found something, run again on grown
// containers) or random bytes (new operations).
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* ioData, std::size_t iSize, std::size_t iMaxSize,
                                               unsigned int iSeed) {
    std::minstd_rand rng(iSeed);
    if (iSize < iMaxSize && rng() % 4 == 0) {
        const std::size_t add = 1 + rng() % std::min(iMaxSize - iSize, std::max<std::size_t>(iSize, 16));
        if (iSize > 0 && rng() % 2 == 0) {
            const std::size_t from = rng() % iSize;
            const std::size_t n = std::min(add, iSize - from);
            std::memcpy(ioData + iSize, ioData + from, n);  // [from, from + n) ends before iSize
            return iSize + n;
        }
        for (std::size_t i = 0; i < add; ++i) ioData[iSize + i] = static_cast<std::uint8_t>(rng());
        return iSize + add;
    }
    return LLVMFuzzerMutate(ioData, iSize, iMaxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
    if (iSize > 0 && (iData[0] & 1) != 0) {
        ZorChoices typedChoices(iData + 1, iSize - 1);
        zor_typed_driver::Driver typedDriver(typedChoices, Fail);
        typedDriver.Run(100000);
        return 0;
    }
    ZorChoices choices(iData, iSize);
    zor_driver::Driver driver(choices, Fail);
    driver.Run(100000);
    return 0;
}
