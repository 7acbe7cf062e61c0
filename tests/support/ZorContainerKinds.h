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

// The body pointer a handle holds, the one way tests reach a handle's body: the handles' body
// pointers are protected, and a derived class names them. Tests that take the body away
// (to reach the checks for a missing body) write through it.
inline XELZorBodyPtr<_XELZorVector>& ZorBodyPtrOf(XELZorVector& ioHandle) {
    struct Access : XELZorVector {
        using XELZorVector::_vector;
    };
    return ioHandle.*&Access::_vector;
}
inline XELZorBodyPtr<_XELZorList>& ZorBodyPtrOf(XELZorList& ioHandle) {
    struct Access : XELZorList {
        using XELZorList::_list;
    };
    return ioHandle.*&Access::_list;
}
template <class Handle>
inline XELZorBodyPtr<_XELZorHash>& ZorHashBodyPtrOf(Handle& ioHandle) {
    struct Access : Handle {
        using Handle::_hash;
    };
    return ioHandle.*&Access::_hash;
}
inline XELZorBodyPtr<_XELZorHash>& ZorBodyPtrOf(XELZorHash& ioHandle) { return ZorHashBodyPtrOf(ioHandle); }
inline XELZorBodyPtr<_XELZorHash>& ZorBodyPtrOf(XELZorHashMap& ioHandle) { return ZorHashBodyPtrOf(ioHandle); }
inline XELZorBodyPtr<_XELZorHash>& ZorBodyPtrOf(XELZorHashMultiMap& ioHandle) { return ZorHashBodyPtrOf(ioHandle); }

// The body a handle holds, for reading.
template <class Handle>
inline auto ZorBodyOf(const Handle& iHandle) -> decltype(ZorBodyPtrOf(const_cast<Handle&>(iHandle))._const) {
    return ZorBodyPtrOf(const_cast<Handle&>(iHandle))._const;
}

// The value the map kinds pair with key iKey: the key's word plus one.
inline void* ZorMapValueOf(void* iKey) { return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(iKey) + 1); }

// The containers as kinds. Every kind fills a container with given keys in order (a map: each
// with the value ZorMapValueOf(key)) and reads back the key of what an iteration yields.
// The vector kind has nothing more: it does not share bodies.
struct ZorVectorKind {
    typedef XELZorVector Container;
    static const char* Name() { return "Vector"; }
    static void Fill(Container& ioC, const std::vector<void*>& iKeys) {
        ioC.Capacity(iKeys.size());
        for (unsigned int i = 0; i < iKeys.size(); ++i) ioC[i] = iKeys[i];
    }
    static void* Key(void* iElem) { return iElem; }
};
// Fill for the kinds that add one key at a time.
template <class Kind>
struct ZorAddingKind {
    template <class Container>
    static void Fill(Container& ioC, const std::vector<void*>& iKeys) {
        for (void* k : iKeys) Kind::Add(ioC, k);
    }
};

// The containers whose handles share bodies through Assign. Each kind makes a container with
// an out-of-line PolicyLog policy that gives every element (a map: every value) a block
// (MakeCounted: only its blocks are counted, its keys not read back) and adds key iKey.
// kPairs: the container holds pairs and has InsertPair; kIndexed: it reads values with
// operator[] (the map).
// kCopyAssignSetsReadWrite: whether operator= also makes the handle ReadWrite (the list) or
// leaves its content handling (the hash handles). kReadOnlyIteratorsConstant: whether the
// non-const Begin of a ReadOnly handle gives a constant iterator (the list) or one that still
// carries the write (the hash handles).
struct ZorListKind : ZorAddingKind<ZorListKind> {
    typedef XELZorList Container;
    static const char* Name() { return "List"; }
    static constexpr bool kPairs = false;
    static constexpr bool kIndexed = false;
    static constexpr bool kCopyAssignSetsReadWrite = true;
    static constexpr bool kReadOnlyIteratorsConstant = true;
    static Container* MakeCounted() { return new XELZorList(CountingOutOfLinePolicy()); }
    static XELZorIterator Add(Container& ioC, void* iKey) { return ioC.Insert(ioC.End(), iKey); }
    static void* Key(void* iElem) { return iElem; }
};
struct ZorSetKind : ZorAddingKind<ZorSetKind> {
    typedef XELZorHash Container;
    static const char* Name() { return "Hash"; }
    static constexpr bool kPairs = false;
    static constexpr bool kIndexed = false;
    static constexpr bool kCopyAssignSetsReadWrite = false;
    static constexpr bool kReadOnlyIteratorsConstant = false;
    static Container* MakeCounted() {
        return new XELZorHash(CountingOutOfLinePolicy(), XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    }
    static XELZorIterator Add(Container& ioC, void* iKey) { return ioC.Insert(iKey); }
    static void* Key(void* iElem) { return iElem; }
};
template <class Map>
struct ZorMapKindOf : ZorAddingKind<ZorMapKindOf<Map>> {
    typedef Map Container;
    static constexpr bool kPairs = true;
    static constexpr bool kCopyAssignSetsReadWrite = false;
    static constexpr bool kReadOnlyIteratorsConstant = false;
    static Container* MakeCounted() {
        return new Map(XELZorPointerAllocator(), CountingOutOfLinePolicy(),
                       XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    }
    static XELZorIterator Add(Container& ioC, void* iKey) { return ioC.Insert(iKey, ZorMapValueOf(iKey)); }
    static void* Key(void* iPair) { return static_cast<XELZorPair*>(iPair)->_key; }
};
struct ZorMapKind : ZorMapKindOf<XELZorHashMap> {
    static const char* Name() { return "HashMap"; }
    static constexpr bool kIndexed = true;
};
struct ZorMultiMapKind : ZorMapKindOf<XELZorHashMultiMap> {
    static const char* Name() { return "HashMultiMap"; }
    static constexpr bool kIndexed = false;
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
