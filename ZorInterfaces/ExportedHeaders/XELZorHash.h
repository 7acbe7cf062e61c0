// XELZorHash: the hash set of untyped elements, its compare and its traits.
//
// A set keeps at most one element per equivalence class of its equality function, in
// insertion order: iteration visits the elements in the order they were inserted, whatever
// the hashing and growth. Find answers a miss with the empty iterator, not with End.
#ifndef XELZORHASH_H
#define XELZORHASH_H

#include <cstdint>

#include "XELZorCollec.h"
#include "XELZorIterator.h"
#include "XELZorMemory.h"

class _XELZorHash;

// The hash and equality functions of a hash container. The equality function is always
// called with a stored element first and the probe second.
struct XELZorHashCompare {
    unsigned int (*_HashFunc)(void*);
    bool (*_EqualFunc)(void*, void*);
};

// The pointer's value shifted right by three bits, low 32 bits kept.
inline unsigned int XELZorPointerHash(void* iPtr) {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(iPtr) >> 3);
}

// Same address.
inline bool XELZorPointerEqual(void* iPtr1, void* iPtr2) { return iPtr1 == iPtr2; }

// What a set is built from; the leading member is not read.
struct XELZorTrait {
    const void* _reserved;
    XELZorHashCompare _compare;
    XELZorAllocator _allocator;
};

class ZORINTERFACES_API XELZorHash : public XELZorCollec {
public:
    // A deep copy with 11 buckets at first; never shares the source's body.
    XELZorHash(const XELZorHash& iHash);
    explicit XELZorHash(const XELZorTrait& iTrait);
    XELZorHash(unsigned int iBuckets, XELZorAllocator iAllocator, XELZorHashCompare iCompare);
    XELZorHash(unsigned int iBuckets, XELZorHashCompare iCompare);
    XELZorHash(XELZorAllocator iAllocator, XELZorHashCompare iCompare);
    // The default set: pointers hashed and compared by address, 11 buckets.
    explicit XELZorHash(XELZorHashCompare iCompare = XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    ~XELZorHash();

    // A deep copy of the source's contents; this handle's content handling is kept.
    XELZorHash& operator=(const XELZorHash& iHash);
    // ioOther shares this set's body, with the given content handling.
    void Assign(XELZorHash& ioOther, XELZorCollec::ContentHandling iHandling) const;

    XELZorIterator Begin();
    XELZorIterator Begin() const;
    XELZorIterator End();
    XELZorIterator End() const;
    // A constant iterator at the stored element equal to iElem, or the empty iterator.
    XELZorIterator Find(void* iElem) const;
    // An iterator at the new element; the empty iterator for null, an element already stored
    // or a ReadOnly handle.
    XELZorIterator Insert(void* iElem);
    // An iterator at the element after the erased one; End at End; empty when ReadOnly.
    XELZorIterator Erase(XELZorIterator iIt);
    // Every element released; the bucket count is kept. The argument is not used.
    void Clear(XELCollec::MemoryHandling iHandling);
    unsigned int Shared() const;
    unsigned int Size() const;

protected:
    XELZorBodyPtr<_XELZorHash> _hash;
};

#endif
