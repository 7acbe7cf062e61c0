// XELZorHashMultiMap: the multimap handle packs keys and values into probes and forwards to
// the body.
#include "XELZorHashMultiMap.h"

#include <cstddef>

#include "_XELZorHashHandle.h"

// Callers keep handles in their own storage: the content flag, then the body pointer.
namespace {
struct MultiMapLayout : XELZorHashMultiMap {
    using XELZorHashMultiMap::_content;
    using XELZorHashMultiMap::_hash;
};
}  // namespace
// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(XELZorHashMultiMap) == 16 && alignof(XELZorHashMultiMap) == 8, "XELZorHashMultiMap is 16 bytes");
static_assert(offsetof(MultiMapLayout, _content) == 0 && offsetof(MultiMapLayout, _hash) == 8,
              "XELZorHashMultiMap fields moved");
#pragma GCC diagnostic pop

XELZOR_HASH_HANDLE_MEMBERS(XELZorHashMultiMap)
XELZOR_HASH_PAIR_MEMBERS(XELZorHashMultiMap)

void* XELZorHashMultiMap::Key(XELZorIterator& iIt) const { return _XELZorPairWord(iIt, 0); }

void* XELZorHashMultiMap::Val(XELZorIterator& iIt) const { return _XELZorPairWord(iIt, 1); }
