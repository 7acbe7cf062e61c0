// XELZorHash: the set handle checks its body and content handling, then forwards.
#include "XELZorHash.h"

#include <cstddef>

#include "_XELZorHashHandle.h"

// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The two functions of a compare; a set's traits: the unread leading word, the compare, the policy.
static_assert(sizeof(XELZorHashCompare) == 16 && offsetof(XELZorHashCompare, _HashFunc) == 0 &&
                  offsetof(XELZorHashCompare, _EqualFunc) == 8,
              "XELZorHashCompare layout");
static_assert(sizeof(XELZorTrait) == 96 && offsetof(XELZorTrait, _reserved) == 0 &&
                  offsetof(XELZorTrait, _compare) == 8 && offsetof(XELZorTrait, _allocator) == 24,
              "XELZorTrait layout");
#pragma GCC diagnostic pop

XELZorHash::XELZorHash(const XELZorTrait& iTrait) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iTrait._allocator, iTrait._compare);
}

XELZorHash::XELZorHash(unsigned int iBuckets, XELZorAllocator iAllocator, XELZorHashCompare iCompare)
    : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iBuckets, iAllocator, iCompare);
}

XELZorHash::XELZorHash(unsigned int iBuckets, XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iCompare, iBuckets);
}

XELZorHash::XELZorHash(XELZorAllocator iAllocator, XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iAllocator, iCompare);
}

XELZorHash::XELZorHash(XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iCompare);
}

XELZOR_HASH_HANDLE_MEMBERS(XELZorHash)

XELZorIterator XELZorHash::Find(void* iElem) const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Find(iElem);
}

XELZorIterator XELZorHash::Insert(void* iElem) {
    XELZOR_CHECK(_hash._non_const);
    if (_content == ReadOnly) return XELZorIterator();
    return _hash._non_const->Insert(iElem);
}
