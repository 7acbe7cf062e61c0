// XELZorHashMultiMap: the multimap handle packs keys and values into probes and forwards to
// the body.
#include "XELZorHashMultiMap.h"

#include "_XELZorHashHandle.h"

XELZOR_HASH_HANDLE_MEMBERS(XELZorHashMultiMap)
XELZOR_HASH_PAIR_MEMBERS(XELZorHashMultiMap)

void* XELZorHashMultiMap::Key(XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    return _XELZorPairWord(_hash._const, iIt, 0);
}

void* XELZorHashMultiMap::Val(XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    return _XELZorPairWord(_hash._const, iIt, 1);
}
