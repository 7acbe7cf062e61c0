// ZorDescribe: the descriptor of a test's element, its shape and flags set and every function
// null, for the test to fill in the functions its element calls.
#ifndef ZORDESCRIBE_H
#define ZORDESCRIBE_H

#include <cstdint>

#include "XELZorDescriptor.h"

// The flags of an element copied, moved and ended by its bytes alone.
constexpr std::uint32_t kZorTrivial = XELZorDescriptor::TriviallyCopyable | XELZorDescriptor::TriviallyRelocatable |
                                      XELZorDescriptor::TriviallyDestructible;

inline XELZorDescriptor ZorDescribe(const char* iName, std::uint32_t iFlags, std::uint64_t iSize, std::uint64_t iAlign,
                                    std::uint64_t iKeySize = 0) {
    XELZorDescriptor d{};
    d._size = sizeof d;
    d._flags = iFlags;
    d._elemSize = iSize;
    d._elemAlign = iAlign;
    d._keySize = iKeySize;
    d._name = iName;
    return d;
}

#endif
