// _XELZorElement: the checks and copy of a descriptor, and the element operations that call
// the caller's functions on their slower paths.
#include "_XELZorElement.h"

#include <cstring>

namespace {

bool IsPowerOfTwo(std::uint64_t iValue) { return iValue && !(iValue & (iValue - 1)); }

// The library's copy of a name, owned by the element.
const char* CopyName(const char* iName) {
    const std::size_t bytes = std::strlen(iName) + 1;
    char* const copy = new char[bytes];
    std::memcpy(copy, iName, bytes);
    return copy;
}

// The fields the caller's _size covers, the rest zero. A size below 1.3's is no descriptor.
XELZorDescriptor Covered(const XELZorDescriptor& iDescriptor) {
    XELZOR_CHECK(iDescriptor._size >= sizeof(XELZorDescriptor));
    XELZorDescriptor d;
    std::memcpy(&d, &iDescriptor, sizeof d);
    d._size = sizeof d;
    return d;
}

}  // namespace

_XELZorElement::_XELZorElement(const XELZorDescriptor& iDescriptor, bool iMultimap) : _d(Covered(iDescriptor)) {
    const std::uint64_t size = _d._elemSize;
    const std::uint64_t align = _d._elemAlign;
    const bool inSlot = _Has(XELZorDescriptor::InSlot);
    XELZOR_CHECK(size && IsPowerOfTwo(align) && align <= 4096 && _d._keySize <= size && _d._name);
    XELZOR_CHECK(!inSlot || (size <= sizeof(void*) && align <= alignof(void*)));
    XELZOR_CHECK(iMultimap || !_Has(XELZorDescriptor::NeverRefuses));
    XELZOR_CHECK(_d._Equal || _Has(XELZorDescriptor::ByteKey));
    _keySize = _d._keySize ? _d._keySize : size;
    _d._name = CopyName(_d._name);
}

_XELZorElement::_XELZorElement(const _XELZorElement& iOther) : _d(iOther._d), _keySize(iOther._keySize) {
    _d._name = CopyName(iOther._d._name);
}

_XELZorElement::~_XELZorElement() { delete[] _d._name; }

std::uint32_t _XELZorElement::_Hash(const void* iKey) const {
    XELZOR_CHECK(_d._Hash);
    return _d._Hash(iKey);
}

void _XELZorElement::_CopyByFunction(void* iWhere, const void* iElem) const {
    const bool elementTypeCanBeCopied = _d._Copy != nullptr;
    XELZOR_CHECK(elementTypeCanBeCopied);
    _d._Copy(iWhere, iElem);
}

void _XELZorElement::_RelocateByFunction(void* iWhere, void* iElem) const {
    if (_d._Relocate) {
        _d._Relocate(iWhere, iElem);
        return;
    }
    _Copy(iWhere, iElem);
    _Destroy(iElem);
}
