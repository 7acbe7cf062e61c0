// XELZorHashMultiMap: a hash multimap of untyped keys and values.
//
// The same machine as XELZorHashMap with another default equality: pairs are equal when both
// their key and their value are the same pointers, so a key may hold any number of distinct
// values. Pairs of one key share a bucket and keep their insertion order. Find needs the
// value as well: there is no lookup by key alone.
#ifndef XELZORHASHMULTIMAP_H
#define XELZORHASHMULTIMAP_H

#include "XELZorHash.h"
#include "XELZorUtility.h"

class ZORINTERFACES_API XELZorHashMultiMap : public XELZorCollec {
public:
    XELZorHashMultiMap(const XELZorHashMultiMap& iHash);
    XELZorHashMultiMap(unsigned int iBuckets, XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator,
                       XELZorHashCompare iCompare);
    XELZorHashMultiMap(unsigned int iBuckets, XELZorHashCompare iCompare);
    XELZorHashMultiMap(XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator, XELZorHashCompare iCompare);
    // The default multimap: keys and values are pointers; pairs hashed by key, compared by both.
    explicit XELZorHashMultiMap(XELZorHashCompare iCompare = XELZorHashCompare{XELZorPairHash, XELZorPairEqual});
    ~XELZorHashMultiMap();

    XELZorHashMultiMap& operator=(const XELZorHashMultiMap& iHash);
    void Assign(XELZorHashMultiMap& ioOther, XELZorCollec::ContentHandling iHandling) const;

    XELZorIterator Begin();
    XELZorIterator Begin() const;
    XELZorIterator End();
    XELZorIterator End() const;
    XELZorIterator Insert(void* iKey, void* iValue);
    XELZorPair InsertPair(void* iKey, void* iValue);
    XELZorIterator Find(void* iKey, void* iValue) const;
    XELZorPair FindPair(void* iKey, void* iValue) const;
    XELZorIterator Erase(XELZorIterator iIt);
    void Clear(XELCollec::MemoryHandling iHandling);
    unsigned int Shared() const;
    unsigned int Size() const;

    // The key word, and the value word, of the pair an iterator stands at; null at End or for
    // the empty iterator.
    void* Key(XELZorIterator& iIt) const;
    void* Val(XELZorIterator& iIt) const;

protected:
    XELZorBodyPtr<_XELZorHash> _hash;
};

#endif
