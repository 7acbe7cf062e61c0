/** @file
 * XELZorHashMultiMap: a hash multimap of untyped keys and values.
 */
#ifndef XELZORHASHMULTIMAP_H
#define XELZORHASHMULTIMAP_H

#include <cstdint>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorUtility.h"

/** A hash multimap of void* keys and values, kept in insertion order.
 *
 * @snippet reference_examples.cpp multimap
 *
 * The same machine as XELZorHashMap with another default equality: pairs are equal when both
 * their key and their value are the same pointers, so a key may hold any number of distinct
 * values. Pairs of one key share a bucket and keep their insertion order. Find needs the
 * value as well: there is no lookup by key alone. Iterator validity, growth and sharing are
 * as in XELZorHash.
 *
 * Every member checks the handle as XELZorCollec says.
 */
class ZORINTERFACES_API XELZorHashMultiMap : public XELZorCollec {
public:
    /// \copydoc XELZorHashMap::XELZorHashMap(const XELZorHashMap&)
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
    /// An empty multimap with @p iTrait's compare and a copy of its element policy (as the
    /// map's: every member treats the elements as pair blocks); 11 buckets. Since 1.2.
    explicit XELZorHashMultiMap(const XELZorTraitMap& iTrait);
    /// \copydoc XELZorHashMap::~XELZorHashMap
    ~XELZorHashMultiMap();

    /// \copydoc XELZorHashMap::operator=
    XELZorHashMultiMap& operator=(const XELZorHashMultiMap& iHash);
    /// \copydoc XELZorHashMap::Assign
    void Assign(XELZorHashMultiMap& ioOther, XELZorCollec::ContentHandling iHandling) const;

    /** @name Iteration
     * The first pair inserted and the end; constant iterators from the const forms. An
     * iterator reads the address of the pair block (an XELZorPair).
     */
    /**@{*/
    /// An iterator at the first pair inserted; End() when the multimap is empty.
    XELZorIterator Begin();
    /// As Begin(), a constant iterator.
    XELZorIterator Begin() const;
    /// The end, after the last pair inserted.
    XELZorIterator End();
    /// As End(), a constant iterator.
    XELZorIterator End() const;
    /**@}*/

    /// \copydoc XELZorHashMap::Insert
    XELZorIterator Insert(void* iKey, void* iValue);
    /// \copydoc XELZorHashMap::InsertPair
    XELZorPair InsertPair(void* iKey, void* iValue);
    /// \copydoc XELZorHashMap::Find
    XELZorIterator Find(void* iKey, void* iValue) const;
    /// \copydoc XELZorHashMap::FindPair
    XELZorPair FindPair(void* iKey, void* iValue) const;
    /** The next stored pair after @p iIt's, in insertion order, equal to the probe {@p iKey,
     * @p iValue}, or the empty iterator: a lookup that goes on from a pair that equals the
     * probe (one a Find or FindNext with the same probe gave), so that walking all the pairs
     * equal to a probe costs one step each instead of a Find from the start each. Only pairs
     * of @p iIt's recorded hash are compared, stored pair first, and the hash function is not
     * called. Fatal: the empty iterator, or one of another collection (@ref fatal_messages);
     * an equality function that changes this multimap, as in Find. Since 1.2.
     */
    XELZorIterator FindNext(const XELZorIterator& iIt, void* iKey, void* iValue) const;
    /// \copydoc XELZorHashMap::Erase
    XELZorIterator Erase(XELZorIterator iIt);
    /// \copydoc XELZorHashMap::Clear
    void Clear(XELCollec::MemoryHandling iHandling);
    /// \copydoc XELZorHash::Reserve
    void Reserve(std::uint64_t iCount);
    /// \copydoc XELZorHash::BucketCount
    std::uint64_t BucketCount() const;
    /// \copydoc XELZorHashMap::Shared
    unsigned int Shared() const;
    /// A copy of the element policy the body holds (for a map, its pair policy), for code that
    /// checks what a handle made elsewhere holds. Since 1.2.
    XELZorAllocator Policy() const;
    /// \copydoc XELZorHashMap::Size
    unsigned int Size() const;

    /// The address of the first stored pair equal to {@p iKey, @p iValue} (an XELZorPair, as
    /// `*Find(iKey, iValue)` reads it), or null: the same hash and equality calls as Find, and
    /// the same fatal changes, no iterator. Since 1.2.
    void* Lookup(void* iKey, void* iValue) const;

    /// The key word of the pair an iterator stands at; null at End or for the empty iterator.
    void* Key(XELZorIterator& iIt) const;
    /// The value word of the pair an iterator stands at; null at End or for the empty iterator.
    void* Val(XELZorIterator& iIt) const;

protected:
    /// \copydoc XELZorHashMap::_hash
    XELZorBodyPtr<_XELZorHash> _hash;
};

#endif
