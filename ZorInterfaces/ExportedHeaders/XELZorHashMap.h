/** @file
 * XELZorHashMap: a hash map of untyped keys and values.
 */
#ifndef XELZORHASHMAP_H
#define XELZORHASHMAP_H

#include <cstdint>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorUtility.h"

/// What a map is built from; the leading member is not read. _allocator must be a pair policy
/// (or a policy whose _inner is one).
struct XELZorTraitMap {
    /// Not read.
    const void* _reserved;
    /// The map's hash and equality, called with pair addresses.
    XELZorHashCompare _compare;
    /// The map's element policy: a pair policy.
    XELZorAllocator _allocator;
};

/** A hash map of void* keys and values, kept in insertion order: the set's machine with pair
 * elements.
 *
 * @snippet reference_examples.cpp map
 *
 * Each entry is a pair block {key word, value word}, each word filled by its side's policy;
 * an iterator's value is the address of that block. With the default compare, pairs are
 * equal when their keys are the same pointer: a second Insert of a key is refused and the
 * stored value stays (erase and insert again to change it). The hash and equality functions
 * get pair addresses: the probe {key, value} on Insert and Find, the stored pair block on
 * growth (the hash) and in the equality's first argument. Iterator validity, growth and sharing are as in XELZorHash.
 *
 * Every member checks the handle as XELZorCollec says.
 */
class ZORINTERFACES_API XELZorHashMap : public XELZorCollec {
public:
    /// A deep copy: the source's pair policy, compare and pairs, each inserted anew (in order)
    /// into 11 buckets at first; never shares the source's body.
    XELZorHashMap(const XELZorHashMap& iHash);
    /// An empty map of @p iBuckets buckets (0 counts as 1) whose pairs keep keys through a copy
    /// of @p iKeyAllocator and values through a copy of @p iValueAllocator.
    XELZorHashMap(unsigned int iBuckets, XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator,
                  XELZorHashCompare iCompare);
    /// An empty map of @p iBuckets buckets (0 counts as 1); keys and values are pointers.
    XELZorHashMap(unsigned int iBuckets, XELZorHashCompare iCompare);
    /// An empty map of 11 buckets whose pairs keep keys through a copy of @p iKeyAllocator and
    /// values through a copy of @p iValueAllocator.
    XELZorHashMap(XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator, XELZorHashCompare iCompare);
    /// The default map: keys and values are pointers; pairs hashed and compared by key.
    explicit XELZorHashMap(XELZorHashCompare iCompare = XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    /// An empty map with @p iTrait's compare and a copy of its pair policy; 11 buckets.
    explicit XELZorHashMap(const XELZorTraitMap& iTrait);
    /** An empty map of @p iDescriptor's entries (the key is the first _keySize bytes of
     * an entry), @p iBuckets buckets (0 counts as 1). Since 1.3.
     *
     * As a descriptor's XELZorHash: iterators and lookups answer entry addresses, growth and
     * copies never hash, iterators write nothing. The members of 1.x that take key and
     * value words probe with the pair {key, value} (so the key is read from its 16 bytes: with
     * a _keySize above 16 they find nothing), and Insert and InsertPair make the entry from
     * that pair as the source word (without a _Make, an entry of at most 16 bytes is copied
     * from it; a larger one is not inserted); the pair-word readers read an entry of at least
     * 16 bytes as a pair, a smaller one as {its address, null}; Lookup, `[key]` and the
     * batched Lookup answer entry addresses.
     */
    explicit XELZorHashMap(const XELZorDescriptor& iDescriptor, unsigned int iBuckets = 11);
    /// Drops this handle's share of the body; the last handle releases every pair.
    ~XELZorHashMap();

    /// Leaves the body this handle shared and takes a deep copy of @p iHash's; this handle's
    /// content handling is kept. The copy is made first, so std::bad_alloc leaves it as it was.
    XELZorHashMap& operator=(const XELZorHashMap& iHash);
    /// Makes @p ioOther drop its own body and share this one's, with content handling
    /// @p iHandling. Const, yet it changes the body's reference count.
    void Assign(XELZorHashMap& ioOther, XELZorCollec::ContentHandling iHandling) const;

    /** @name Iteration
     * The first pair inserted and the end; constant iterators from the const forms. An
     * iterator reads the address of the pair block (an XELZorPair).
     */
    /**@{*/
    /// An iterator at the first pair inserted; End() when the map is empty.
    XELZorIterator Begin();
    /// As Begin(), a constant iterator.
    XELZorIterator Begin() const;
    /// The end, after the last pair inserted.
    XELZorIterator End();
    /// As End(), a constant iterator.
    XELZorIterator End() const;
    /**@}*/

    /// Inserts the pair {@p iKey, @p iValue}, each word stored through its side's policy, at
    /// the end of the insertion order; returns an iterator at it. The empty iterator when an
    /// equal pair is stored or through a ReadOnly handle. Growth ends no iterator.
    XELZorIterator Insert(void* iKey, void* iValue);
    /// As Insert; gives the new pair's words as stored, or {null, null} when nothing was
    /// inserted.
    XELZorPair InsertPair(void* iKey, void* iValue);
    /// A constant iterator at the first stored pair equal to {@p iKey, @p iValue} under the
    /// equality function, or the empty iterator. As for every lookup of a map (Find, FindPair,
    /// `map[key]`, both Lookup, LookupPair): a hash or equality function that changes this map
    /// is fatal (@ref fatal_messages), as in XELZorHash::Find.
    XELZorIterator Find(void* iKey, void* iValue) const;
    /// As Find; gives the found pair's words, or {null, null}.
    XELZorPair FindPair(void* iKey, void* iValue) const;
    /// Erases the pair at @p iIt (both words released); returns an iterator at the pair after
    /// it. At End() nothing is erased and End() is returned; through a ReadOnly handle the
    /// empty iterator. Fatal: the empty iterator or one of another collection
    /// (@ref fatal_messages).
    XELZorIterator Erase(XELZorIterator iIt);
    /// Releases every pair; the bucket count is kept; nothing through a ReadOnly handle. The
    /// argument is not used. Ends every iterator but End().
    void Clear(XELCollec::MemoryHandling iHandling);
    /// Grows the bucket table, when it must, so that @p iCount elements fit without a growth
    /// (the table doubles when the size reaches its bucket count, so the count doubles until it
    /// is above @p iCount); every element is hashed again, as in a growth. Nothing through a
    /// ReadOnly handle. std::bad_alloc, or a hash function that throws, leaves the table as it
    /// was. Ends no iterator. Since 1.2.
    void Reserve(std::uint64_t iCount);
    /// The number of buckets. Since 1.2.
    std::uint64_t BucketCount() const;
    /// The number of other handles sharing this handle's body.
    unsigned int Shared() const;
    /// A copy of the element policy the body holds (for a map, its pair policy), for code that
    /// checks what a handle made elsewhere holds. Since 1.2.
    XELZorAllocator Policy() const;
    /// The number of pairs.
    unsigned int Size() const;

    /// The value word of the pair an iterator stands at; null at End or for the empty iterator.
    void* operator[](XELZorIterator& iIt) const;
    /// The value word stored for @p iKey (the first pair equal to the probe {@p iKey, null}),
    /// or null; nothing is inserted. As Lookup(void*).
    void* operator[](void* iKey) const;

    /** The value word stored for @p iKey, as `map[iKey]` reads it: the first pair equal to the
     * probe {@p iKey, null}, or null when none is (a stored null value reads as a miss; Find
     * tells them apart). One hash call and the equality calls of Find, no iterator. Since 1.2.
     */
    void* Lookup(void* iKey) const;
    /// The address of the pair stored for @p iKey (an XELZorPair, as `*Find(iKey, null)` reads
    /// it), or null: Lookup's calls, for a caller that needs the stored words' place (a null
    /// value is found too). Since 1.2.
    void* LookupPair(void* iKey) const;
    /** Batched lookup by key: `oValues[k] = Lookup(iKeys[k])` for k = 0 to @p iCount - 1;
     * returns how many keys were found (a found key whose value is null counts). The keys go
     * in groups of 32 whose memory is fetched in parallel. Call order: as XELZorHash's batched
     * Lookup, with the hash function called for the probe {key, null} of each key: per key
     * the calls of Lookup, hashed a group ahead (the hashes of groups 0 and 1, the equalities
     * of group 0, the hashes of group 2, ...). @p oValues may be
     * @p iKeys itself; keys may repeat. A hash or equality function that throws leaves
     * @p oValues partly written. Fatal (@ref fatal_messages): a null array with a non-zero
     * @p iCount, an @p oValues that starts inside @p iKeys after its first word; a hash or
     * equality function that changes this map, as in XELZorHash's batched Lookup. Since 1.2.
     *
     * @snippet reference_examples.cpp map_lookup
     */
    std::uint64_t Lookup(std::uint64_t iCount, void* const* iKeys, void** oValues) const;

    /** @name Hashed members (Since 1.3)
     * The caller's hash, for a caller that has it (a typed layer hashes inline): no hash call.
     */
    /**@{*/
    /** The element whose recorded hash is @p iHash and whose key equals the key at @p iKey
     * (a descriptor's map), or null; no iterator. On a map of 1.x constructors
     * @p iKey is a key word, probed as the pair {@p iKey, null}, @p iHash what the hash
     * function gives for that probe, and the answer what Lookup(key) answers. The same fatal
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
     * key at @p iKey is stored; answers the new or the stored element's address and
     * sets `*oInserted` (@p oInserted may be null). On a map of 1.x constructors the pair
     * {@p iKey, @p iSource} is stored, @p iHash the hash function's for it, and the answer the
     * pair block's address. Null, nothing inserted, through a ReadOnly handle. A make, copy or
     * out of memory that throws leaves the map as it was.
     */
    void* InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted);
    /// The body's copy of its descriptor, or null for a map of the 1.x constructors.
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
    /// The body, shared with the handles it was assigned to.
    XELZorBodyPtr<_XELZorHash> _hash;
};

#endif
