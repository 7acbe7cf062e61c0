// XELZorHashMap: a hash map of untyped keys and values.
//
// Each entry is a pair block {key word, value word}, each word filled by its side's policy;
// an iterator's value is the address of that block. With the default compare, pairs are
// equal when their keys are the same pointer: a second Insert of a key is refused and the
// stored value stays (erase and insert again to change it).
#ifndef XELZORHASHMAP_H
#define XELZORHASHMAP_H

#include "XELZorHash.h"
#include "XELZorUtility.h"

// What a map is built from; the leading member is not read. _allocator must be a pair policy
// (or a policy whose _inner is one).
struct XELZorTraitMap {
    const void* _reserved;
    XELZorHashCompare _compare;
    XELZorAllocator _allocator;
};

class ZORINTERFACES_API XELZorHashMap : public XELZorCollec {
public:
    XELZorHashMap(const XELZorHashMap& iHash);
    XELZorHashMap(unsigned int iBuckets, XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator,
                  XELZorHashCompare iCompare);
    XELZorHashMap(unsigned int iBuckets, XELZorHashCompare iCompare);
    XELZorHashMap(XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator, XELZorHashCompare iCompare);
    // The default map: keys and values are pointers; pairs hashed and compared by key.
    explicit XELZorHashMap(XELZorHashCompare iCompare = XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    explicit XELZorHashMap(const XELZorTraitMap& iTrait);
    ~XELZorHashMap();

    XELZorHashMap& operator=(const XELZorHashMap& iHash);
    void Assign(XELZorHashMap& ioOther, XELZorCollec::ContentHandling iHandling) const;

    XELZorIterator Begin();
    XELZorIterator Begin() const;
    XELZorIterator End();
    XELZorIterator End() const;
    // An iterator at the new pair; the empty iterator when an equal pair is stored or ReadOnly.
    XELZorIterator Insert(void* iKey, void* iValue);
    // The new pair's words, or {null, null} when nothing was inserted.
    XELZorPair InsertPair(void* iKey, void* iValue);
    // A constant iterator at the first stored pair equal to {iKey, iValue}, or the empty iterator.
    XELZorIterator Find(void* iKey, void* iValue) const;
    // The found pair's words, or {null, null}.
    XELZorPair FindPair(void* iKey, void* iValue) const;
    XELZorIterator Erase(XELZorIterator iIt);
    void Clear(XELCollec::MemoryHandling iHandling);
    unsigned int Shared() const;
    unsigned int Size() const;

    // The value word of the pair an iterator stands at; null at End or for the empty iterator.
    void* operator[](XELZorIterator& iIt) const;
    // The value word stored for iKey, or null; nothing is inserted.
    void* operator[](void* iKey) const;

protected:
    XELZorBodyPtr<_XELZorHash> _hash;
};

#endif
