// Seeded random operation sequences on every container, with copies, assignments and sharing,
// every kind of element policy, kept iterators, and hash, equality, Store, Release and
// allocation failures on the way, checked after each step against models built on the
// standard containers.
#include <gtest/gtest.h>

#include <string>

#include "ZorOpDriver.h"

namespace {

void Fail(const std::string& iWhat) { ADD_FAILURE() << iWhat; }

TEST(Differential, SeededSequences) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ZorChoices choices(seed);
        zor_driver::Driver driver(choices, Fail);
        if (!driver.Run(800)) break;  // the first mismatch is enough to go on
    }
}

}  // namespace
