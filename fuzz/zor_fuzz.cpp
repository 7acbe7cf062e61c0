// libFuzzer entry: the fuzzer's bytes choose the operations of the differential driver.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZorOpDriver.h"

namespace {

void Fail(const std::string& iWhat) {
    std::fprintf(stderr, "zor_fuzz mismatch: %s\n", iWhat.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
    ZorChoices choices(iData, iSize);
    zor_driver::Driver driver(choices, Fail);
    driver.Run(100000);
    return 0;
}
