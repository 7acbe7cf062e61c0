// The containers as test kinds: one adapter per container that says how to make one, add to
// it and read it back, and the one way tests reach the body a handle holds.
#ifndef ZORCONTAINERKINDS_H
#define ZORCONTAINERKINDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorTestSupport.h"
#include "_XELZorHash.h"
#include "_XELZorList.h"
#include "_XELZorVector.h"

// The body a handle holds: the handles' body pointers are protected, and a derived class
// names them.
inline const _XELZorVector* ZorBodyOf(const XELZorVector& iHandle) {
    struct Access : XELZorVector {
        using XELZorVector::_vector;
    };
    return (iHandle.*&Access::_vector)._const;
}
inline const _XELZorList* ZorBodyOf(const XELZorList& iHandle) {
    struct Access : XELZorList {
        using XELZorList::_list;
    };
    return (iHandle.*&Access::_list)._const;
}
template <class Handle>
inline const _XELZorHash* ZorHashBodyOf(const Handle& iHandle) {
    struct Access : Handle {
        using Handle::_hash;
    };
    return (iHandle.*&Access::_hash)._const;
}
inline const _XELZorHash* ZorBodyOf(const XELZorHash& iHandle) { return ZorHashBodyOf(iHandle); }
inline const _XELZorHash* ZorBodyOf(const XELZorHashMap& iHandle) { return ZorHashBodyOf(iHandle); }
inline const _XELZorHash* ZorBodyOf(const XELZorHashMultiMap& iHandle) { return ZorHashBodyOf(iHandle); }

// The containers whose handles share bodies through Assign. Each kind makes a container with
// an out-of-line PolicyLog policy that gives every element (a map: every value) a block
// (MakeCounted: only its blocks are counted, its keys not read back), adds key iKey (a map:
// with value iKey + 1), and reads back the keys of what an iteration yields.
// kCopyAssignSetsReadWrite: whether operator= also makes the handle ReadWrite (the list) or
// leaves its content handling (the hash handles). kReadOnlyIteratorsConstant: whether the
// non-const Begin of a ReadOnly handle gives a constant iterator (the list) or one that still
// carries the write (the hash handles).
struct ZorListKind {
    typedef XELZorList Container;
    static const char* Name() { return "List"; }
    static constexpr bool kCopyAssignSetsReadWrite = true;
    static constexpr bool kReadOnlyIteratorsConstant = true;
    static Container* MakeCounted() { return new XELZorList(CountingOutOfLinePolicy()); }
    static XELZorIterator Add(Container& ioC, void* iKey) { return ioC.Insert(ioC.End(), iKey); }
    static void* Key(void* iElem) { return iElem; }
};
struct ZorSetKind {
    typedef XELZorHash Container;
    static const char* Name() { return "Hash"; }
    static constexpr bool kCopyAssignSetsReadWrite = false;
    static constexpr bool kReadOnlyIteratorsConstant = false;
    static Container* MakeCounted() {
        return new XELZorHash(CountingOutOfLinePolicy(), XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    }
    static XELZorIterator Add(Container& ioC, void* iKey) { return ioC.Insert(iKey); }
    static void* Key(void* iElem) { return iElem; }
};
template <class Map>
struct ZorMapKindOf {
    typedef Map Container;
    static constexpr bool kCopyAssignSetsReadWrite = false;
    static constexpr bool kReadOnlyIteratorsConstant = false;
    static Container* MakeCounted() {
        return new Map(XELZorPointerAllocator(), CountingOutOfLinePolicy(),
                       XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    }
    static XELZorIterator Add(Container& ioC, void* iKey) {
        return ioC.Insert(iKey, reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(iKey) + 1));
    }
    static void* Key(void* iPair) { return static_cast<XELZorPair*>(iPair)->_key; }
};
struct ZorMapKind : ZorMapKindOf<XELZorHashMap> {
    static const char* Name() { return "HashMap"; }
};
struct ZorMultiMapKind : ZorMapKindOf<XELZorHashMultiMap> {
    static const char* Name() { return "HashMultiMap"; }
};

// The names of a typed suite's kinds.
struct ZorKindNames {
    template <class Kind>
    static std::string GetName(int) {
        return Kind::Name();
    }
};

// The keys of iContainer in iteration order.
template <class Kind>
std::vector<void*> ZorKeys(const typename Kind::Container& iContainer) {
    std::vector<void*> out;
    for (XELZorIterator it = iContainer.Begin(); it != iContainer.End(); ++it) out.push_back(Kind::Key(*it));
    return out;
}

#endif
