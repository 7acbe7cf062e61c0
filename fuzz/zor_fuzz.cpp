// libFuzzer entry: the fuzzer's bytes choose the operations of the differential driver (of the
// typed driver, for an input whose first byte is odd). The global allocation functions are the
// tests' failing ones (ZorFailingNew.h), so that the driver can make any allocation fail, the
// library's own included (they are compiled into this program); the failures are armed for the
// driver's thread alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The fuzzer's own runtime allocates through the sanitizer's operator new and frees through
// the one here (or the other way round): the pairing check cannot tell them apart.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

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
