// _XELZorHash: the body behind the hash set, map and multimap.
//
// The elements live in insertion order in an embedded list body (_elements); the buckets are
// the pointer-sized slots of an embedded vector body (_buckets). A slot is null or owns a
// small list body whose elements are the addresses of the _elements nodes that hash there.
// Every iterator handed out is an iterator over _elements.
//
// Invariants between operations:
//  - every node of _elements is listed exactly once, in the bucket of _HashFunc(v) % n, where
//    v is its value slot when it was last placed (Insert or growth) and n the bucket count;
//  - within a bucket the node addresses stand in insertion order;
//  - _elements._Size < n: the table doubles when an Insert brings the size up to n.
#ifndef _XELZORHASH_H
#define _XELZORHASH_H

#include <cstdint>

#include "XELZorHash.h"
#include "_XELZorList.h"
#include "_XELZorVector.h"

// The bucket policy's entries. Store: iAdr is the destination slot, iPtr a source slot whose
// list is copied deeply. Release: iAdr holds the slot's address; the slot's list is deleted.
void XELZorBucketStore(void* iAdr, void* iPtr);
void XELZorBucketRelease(void* iAdr);

// h % n for a 32-bit hash h, by a multiplication with a reciprocal of n set when the bucket
// count changes: the same remainder as the 64-bit division, at a fraction of its cost.
class _XELZorBucketIndex {
public:
    void Set(std::uint64_t iCount) {
        _count = iCount;
        _reciprocal = iCount && iCount <= 0xFFFFFFFFu ? ~std::uint64_t(0) / iCount + 1 : 0;
    }
    std::uint64_t Of(unsigned int iHash) const {
        if (XELZOR_UNLIKELY(_count > 0xFFFFFFFFu)) return iHash;  // every 32-bit hash lies below
        __extension__ typedef unsigned __int128 Wide;
        return static_cast<std::uint64_t>((static_cast<Wide>(_reciprocal * iHash) * _count) >> 64);
    }

private:
    std::uint64_t _count = 0;
    std::uint64_t _reciprocal = 0;
};

class _XELZorHash : public _XELZorCollec {
public:
    static const unsigned int _DefaultBuckets = 11;

    _XELZorHash(const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare);
    _XELZorHash(unsigned int iBuckets, const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare);
    explicit _XELZorHash(const XELZorHashCompare& iCompare, unsigned int iBuckets = _DefaultBuckets);
    _XELZorHash(const _XELZorHash& iHash);
    ~_XELZorHash() override;

    // Replaces the whole bucket table by iCount empty buckets.
    void _InitBuckets(std::uint64_t iCount);

    XELZorIterator Insert(void* iElem);
    XELZorIterator Find(void* iElem) const;
    XELZorIterator Erase(XELZorIterator iIt);
    void Clear();

    // The element node equal to iElem, or null; what Find and the maps' lookups stand on.
    _XELZorListNode* _FindNode(void* iElem) const;
    // The new element node, or null when nothing was inserted; what Insert stands on.
    _XELZorListNode* _InsertElement(void* iElem);
    std::uint64_t _BucketCount() const { return _buckets._Capacity(); }

    // The address of one static bucket that holds nothing: the fill value of new buckets.
    static void* _EmptyBucket();

    XELZorHashCompare _compare;
    _XELZorVector _buckets;
    _XELZorList _elements;

    // The current bucket count's reciprocal, refreshed with the table.
    _XELZorBucketIndex _index;

private:
    _XELZorList** _Slot(unsigned int iHash) const;
    _XELZorListNode* _Match(const _XELZorList* iBucket, void* iElem) const;
    void _Grow(std::uint64_t iCount);
};

#endif
