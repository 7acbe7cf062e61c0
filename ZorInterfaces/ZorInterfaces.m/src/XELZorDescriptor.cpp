// XELZorDescriptor: whether two descriptors describe the same element type.
#include "XELZorDescriptor.h"

#include <cstddef>
#include <cstring>

bool XELZorSameDescriptor(const XELZorDescriptor& iA, const XELZorDescriptor& iB) {
    return iA._flags == iB._flags && iA._elemSize == iB._elemSize && iA._elemAlign == iB._elemAlign &&
           iA._keySize == iB._keySize && iA._name && iB._name && std::strcmp(iA._name, iB._name) == 0;
}

// The layout callers compile in: a later minor version only appends fields (and callers' _size
// says how many they know).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(XELZorDescriptor) == 88 && alignof(XELZorDescriptor) == 8, "XELZorDescriptor is 88 bytes");
static_assert(offsetof(XELZorDescriptor, _size) == 0 && offsetof(XELZorDescriptor, _flags) == 4 &&
                  offsetof(XELZorDescriptor, _elemSize) == 8 && offsetof(XELZorDescriptor, _elemAlign) == 16 &&
                  offsetof(XELZorDescriptor, _keySize) == 24 && offsetof(XELZorDescriptor, _name) == 32,
              "XELZorDescriptor's fields moved");
static_assert(offsetof(XELZorDescriptor, _Make) == 40 && offsetof(XELZorDescriptor, _Copy) == 48 &&
                  offsetof(XELZorDescriptor, _Relocate) == 56 && offsetof(XELZorDescriptor, _Destroy) == 64 &&
                  offsetof(XELZorDescriptor, _Hash) == 72 && offsetof(XELZorDescriptor, _Equal) == 80,
              "XELZorDescriptor's functions moved");
#pragma GCC diagnostic pop
