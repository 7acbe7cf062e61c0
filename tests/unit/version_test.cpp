// The generated version header agrees with the project's version, and its number compares in
// the preprocessor as callers write it.
#include <gtest/gtest.h>

#include <string>

#include "XELZorVersion.h"

#if XELZOR_VERSION != XELZOR_VERSION_MAJOR * 10000 + XELZOR_VERSION_MINOR * 100 + XELZOR_VERSION_PATCH
#    error "XELZOR_VERSION is not major * 10000 + minor * 100 + patch"
#endif

namespace {

TEST(Version, MacrosMatchTheProjectVersion) {
    EXPECT_EQ(std::to_string(XELZOR_VERSION_MAJOR) + "." + std::to_string(XELZOR_VERSION_MINOR) + "." +
                  std::to_string(XELZOR_VERSION_PATCH),
              ZOR_PROJECT_VERSION);
    EXPECT_STREQ(XELZOR_VERSION_STRING, ZOR_PROJECT_VERSION);
}

}  // namespace
