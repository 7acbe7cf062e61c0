// XELZorHashMap: the map handle packs keys and values into probes and forwards to the body.
#include "XELZorHashMap.h"

#include "_XELZorHashHandle.h"

XELZorHashMap::XELZorHashMap(const XELZorTraitMap& iTrait) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iTrait._allocator, iTrait._compare);
}

XELZOR_HASH_HANDLE_MEMBERS(XELZorHashMap)
XELZOR_HASH_PAIR_MEMBERS(XELZorHashMap)

void* XELZorHashMap::operator[](XELZorIterator& iIt) const {
    XELZOR_CHECK_ITERATOR(iIt);
    return _XELZorPairWord(iIt, 1);
}

void* XELZorHashMap::operator[](void* iKey) const {
    XELZOR_CHECK(_hash._const);
    XELZorPair probe = {iKey, nullptr};
    return _XELZorPairAt(_hash._const->_FindNode(&probe))._val;
}
