// XELZorDescriptor: whether two descriptors describe the same element type.
#include "XELZorDescriptor.h"

#include <cstring>

bool XELZorSameDescriptor(const XELZorDescriptor& iA, const XELZorDescriptor& iB) {
    return iA._flags == iB._flags && iA._elemSize == iB._elemSize && iA._elemAlign == iB._elemAlign &&
           iA._keySize == iB._keySize && iA._name && iB._name && std::strcmp(iA._name, iB._name) == 0;
}
