/** @file
 * XELZorHashMultiMap: a hash multimap of untyped keys and values.
 */
#ifndef XELZORHASHMULTIMAP_H
#define XELZORHASHMULTIMAP_H

#include "XELZorHash.h"
#include "XELZorUtility.h"

/** A hash multimap of void* keys and values, kept in insertion order.
 *
 * The same machine as XELZorHashMap with another default equality: pairs are equal when both
 * their key and their value are the same pointers, so a key may hold any number of distinct
 * values. Pairs of one key share a bucket and keep their insertion order. Find needs the
 * value as well: there is no lookup by key alone. Iterator validity, growth and sharing are
 * as in XELZorHash.
 *
 * Each member checks that the handle holds a body ("AssertionFailed:_hash._const" or
 * "AssertionFailed:_hash._non_const"), which every live handle does.
 */
class ZORINTERFACES_API XELZorHashMultiMap : public XELZorCollec {
public:
    /// A deep copy: the source's pair policy, compare and pairs, each inserted anew (in order)
    /// into 11 buckets at first; never shares the source's body.
    XELZorHashMultiMap(const XELZorHashMultiMap& iHash);
    /// An empty multimap of @p iBuckets buckets (0 counts as 1) whose pairs keep keys through a copy
    /// of @p iKeyAllocator and values through a copy of @p iValueAllocator.
    XELZorHashMultiMap(unsigned int iBuckets, XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator,
                       XELZorHashCompare iCompare);
    /// An empty multimap of @p iBuckets buckets (0 counts as 1); keys and values are pointers.
    XELZorHashMultiMap(unsigned int iBuckets, XELZorHashCompare iCompare);
    /// An empty multimap of 11 buckets whose pairs keep keys through a copy of @p iKeyAllocator and
    /// values through a copy of @p iValueAllocator.
    XELZorHashMultiMap(XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator, XELZorHashCompare iCompare);
    /// The default multimap: keys and values are pointers; pairs hashed by key, compared by both.
    explicit XELZorHashMultiMap(XELZorHashCompare iCompare = XELZorHashCompare{XELZorPairHash, XELZorPairEqual});
    /// Drops this handle's share of the body; the last handle releases every pair.
    ~XELZorHashMultiMap();

    /// Leaves the body this handle shared and takes a deep copy of @p iHash's; this handle's
    /// content handling is kept. The copy is made first, so std::bad_alloc leaves it as it was.
    XELZorHashMultiMap& operator=(const XELZorHashMultiMap& iHash);
    /// Makes @p ioOther drop its own body and share this one's, with content handling
    /// @p iHandling. Const, yet it changes the body's reference count.
    void Assign(XELZorHashMultiMap& ioOther, XELZorCollec::ContentHandling iHandling) const;

    /// @name Iteration
    //@{
    /// The first pair inserted, and the end; constant iterators from the const forms. An
    /// iterator reads the address of the pair block (an XELZorPair).
    XELZorIterator Begin();
    XELZorIterator Begin() const;
    XELZorIterator End();
    XELZorIterator End() const;
    //@}
    /// Inserts the pair {@p iKey, @p iValue}, each word stored through its side's policy, at
    /// the end of the insertion order; returns an iterator at it. The empty iterator when an
    /// equal pair is stored or through a ReadOnly handle. Growth ends no iterator.
    XELZorIterator Insert(void* iKey, void* iValue);
    /// As Insert; gives the new pair's words as stored, or {null, null} when nothing was
    /// inserted.
    XELZorPair InsertPair(void* iKey, void* iValue);
    /// A constant iterator at the first stored pair equal to {@p iKey, @p iValue} under the
    /// equality function, or the empty iterator.
    XELZorIterator Find(void* iKey, void* iValue) const;
    /// As Find; gives the found pair's words, or {null, null}.
    XELZorPair FindPair(void* iKey, void* iValue) const;
    /// Erases the pair at @p iIt (both words released); returns an iterator at the pair after
    /// it. At End() nothing is erased and End() is returned; through a ReadOnly handle the
    /// empty iterator. Fatal: the empty iterator or one of another collection,
    /// "Assertion failed: this->_collec == iIt._collec".
    XELZorIterator Erase(XELZorIterator iIt);
    /// Releases every pair; the bucket count is kept; nothing through a ReadOnly handle. The
    /// argument is not used. Ends every iterator but End().
    void Clear(XELCollec::MemoryHandling iHandling);
    /// The number of other handles sharing this handle's body.
    unsigned int Shared() const;
    /// The number of pairs.
    unsigned int Size() const;

    /// The key word of the pair an iterator stands at; null at End or for the empty iterator.
    void* Key(XELZorIterator& iIt) const;
    /// The value word of the pair an iterator stands at; null at End or for the empty iterator.
    void* Val(XELZorIterator& iIt) const;

protected:
    /// The body, shared with the handles it was assigned to.
    XELZorBodyPtr<_XELZorHash> _hash;
};

#endif
