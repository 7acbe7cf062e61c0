/** @file
 * XELZorHashMultiMap: a hash multimap of untyped keys and values.
 */
#ifndef XELZORHASHMULTIMAP_H
#define XELZORHASHMULTIMAP_H

#include <cstdint>

#include "XELZorDescriptor.h"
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
    /** An empty multimap of @p iDescriptor's entries (the key is the first _keySize bytes of
     * an entry), @p iBuckets buckets (0 counts as 1). Since 1.3.
     *
     * As a descriptor's XELZorHash: iterators and lookups answer entry addresses, growth and
     * copies never hash, iterators write nothing, and with NeverRefuses every insertion appends to its key's chain in
     * O(1), without a compare (chains keep insertion order: lookups meet equal keys oldest first). The members of 1.x
     * that take key and value words probe with the pair {key, value} (so the key is read from its 16 bytes: with a
     * _keySize above 16 they find nothing), and Insert and InsertPair make the entry from that pair as the source word
     * (without a _Make, an entry of at most 16 bytes is copied from it; a larger one is not inserted); the pair-word
     * readers read an entry of at least 16 bytes as a pair, a smaller one as {its address, null}; Lookup, `[key]` and
     * the batched Lookup answer entry addresses.
     */
    explicit XELZorHashMultiMap(const XELZorDescriptor& iDescriptor, unsigned int iBuckets = 11);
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

    /** @name Hashed members (Since 1.3)
     * The caller's hash, for a caller that has it (a typed layer hashes inline): no hash call.
     */
    /**@{*/
    /** The element whose recorded hash is @p iHash and whose key equals the key at @p iKey
     * (a descriptor's multimap), or null; no iterator. On a multimap of 1.x constructors
     * @p iKey is a key word, probed as the pair {@p iKey, null}, @p iHash what the hash
     * function gives for that probe, and the answer what Lookup(key, null) answers. The same fatal
     * changes as the other lookups.
     */
    void* LookupHashed(std::uint32_t iHash, const void* iKey) const;
    /** Batched LookupHashed: `oFound[k] = LookupHashed(iHashes[k], iKeys[k])`; returns how many
     * were found. The grouping, prefetches, equality calls and fatal cases of the batched
     * Lookup, without its hash calls; a null @p iHashes hashes each key as the batched Lookup
     * does.
     */
    std::uint64_t LookupHashed(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iKeys,
                               void** oFound) const;
    /** Inserts the element made from @p iSource under @p iHash unless one whose key equals the
     * key at @p iKey is stored (never refused with NeverRefuses); answers the new or the stored element's address and
     * sets `*oInserted` (@p oInserted may be null). On a multimap of 1.x constructors the pair
     * {@p iKey, @p iSource} is stored, @p iHash the hash function's for it, and the answer the
     * pair block's address. Null, nothing inserted, through a ReadOnly handle. A make, copy or
     * out of memory that throws leaves the multimap as it was.
     */
    void* InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted);
    /** The next element after the stored element @p iElem (an address LookupHashed,
     * InsertHashed or this answered) in its chain whose recorded hash is @p iElem's and whose
     * key equals the key at @p iKey (a 1.x multimap: the probe {@p iKey, null}), or null.
     * No hash call on a descriptor's multimap; a 1.x one hashes @p iElem once to find it.
     */
    void* LookupNextHashed(const void* iElem, const void* iKey) const;
    /// The body's copy of its descriptor, or null for a multimap of the 1.x constructors.
    const XELZorDescriptor* Descriptor() const;
    /**@}*/
    /** @name Positions
     * A position is an element's address, as `*it` of a descriptor's container reads it (on a
     * container of the 1.x constructors: the address of the node's slot, which holds the word
     * `*it` reads). Positions stay valid as iterators do (nodes never move). Since 1.4.
     */
    /**@{*/
    /// The position of the element after the one at @p iAt (null @p iAt: the first), or null
    /// after the last. Since 1.4.
    void* Next(const void* iAt) const;
    /// The position of the element before the one at @p iAt (null @p iAt: the last), or null
    /// before the first. Since 1.4.
    void* Prev(const void* iAt) const;
    /// Erases the element at @p iAt; returns the position that followed it (null: none).
    /// Through a ReadOnly handle nothing is erased and @p iAt is returned. Fatal: null @p iAt
    /// (@ref fatal_messages). Since 1.4.
    void* EraseAt(const void* iAt);
    /// The untyped iterator at @p iAt (End() for null). Since 1.4.
    XELZorIterator At(const void* iAt);
    /// As At, a constant iterator. Since 1.4.
    XELZorIterator At(const void* iAt) const;
    /// The position of @p iIt (null at End()). Fatal: the empty iterator, another collection's
    /// (@ref fatal_messages). Since 1.4.
    void* PositionOf(const XELZorIterator& iIt) const;
    /**@}*/

protected:
    /// \copydoc XELZorHashMap::_hash
    XELZorBodyPtr<_XELZorHash> _hash;
};

#endif
