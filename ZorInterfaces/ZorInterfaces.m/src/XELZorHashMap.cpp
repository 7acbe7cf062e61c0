// XELZorHashMap: the map handle packs keys and values into probes and forwards to the body.
#include "XELZorHashMap.h"

#include <cstddef>

#include "_XELZorHashHandle.h"

// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A map's traits have the set's layout. A pair is the key word and the value word; the pair
// policy, made and called by inline code on both sides, adds the two side policies.
static_assert(sizeof(XELZorTraitMap) == 96 && offsetof(XELZorTraitMap, _reserved) == 0 &&
                  offsetof(XELZorTraitMap, _compare) == 8 && offsetof(XELZorTraitMap, _allocator) == 24,
              "XELZorTraitMap layout");
static_assert(sizeof(XELZorPair) == 16 && offsetof(XELZorPair, _key) == 0 && offsetof(XELZorPair, _val) == 8,
              "XELZorPair layout");
static_assert(sizeof(XELZorPairAllocator) == 216 && offsetof(XELZorPairAllocator, _keyAllocator) == 72 &&
                  offsetof(XELZorPairAllocator, _valueAllocator) == 144,
              "XELZorPairAllocator layout");
#pragma GCC diagnostic pop

XELZorHashMap::XELZorHashMap(const XELZorTraitMap& iTrait) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iTrait._allocator, iTrait._compare);
}

XELZOR_HASH_HANDLE_MEMBERS(XELZorHashMap)
XELZOR_HASH_PAIR_MEMBERS(XELZorHashMap)

void* XELZorHashMap::operator[](XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    return _XELZorPairWord(_hash._const, iIt, 1);
}

void* XELZorHashMap::operator[](void* iKey) const {
    XELZOR_CHECK(_hash._const);
    XELZorPair probe = {iKey, nullptr};
    return _XELZorPairAt(_hash._const->_FindNode(&probe))._val;
}
