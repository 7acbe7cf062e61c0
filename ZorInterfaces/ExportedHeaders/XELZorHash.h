/** @file
 * XELZorHash: the hash set of untyped elements, its compare and its traits.
 */
#ifndef XELZORHASH_H
#define XELZORHASH_H

#include <cstdint>

#include "XELZorCollec.h"
#include "XELZorDescriptor.h"
#include "XELZorIterator.h"
#include "XELZorMemory.h"

class _XELZorHash;

/// The hash and equality functions of a hash container. The equality function is always
/// called with a stored element first and the probe second.
struct XELZorHashCompare {
    /// The 32-bit hash of an element: of the probe on Insert and Find, of the stored element
    /// (what `*it` reads) on growth, so both must hash alike. Erase calls it not.
    unsigned int (*_HashFunc)(void*);
    /// Whether the stored element (first) and the probe (second) are equal; called only for
    /// stored elements whose recorded hash equals the probe's, so equal elements must hash
    /// alike.
    bool (*_EqualFunc)(void*, void*);
};

namespace XELZorBuiltin {
/// The set's default hash: the pointer's value shifted right by three bits, low 32 bits kept.
inline unsigned int PointerHash(void* iPtr) {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(iPtr) >> 3);
}
/// The set's default equality: the same address.
inline bool PointerEqual(void* iPtr1, void* iPtr2) { return iPtr1 == iPtr2; }
}  // namespace XELZorBuiltin

/// The set's default hash (XELZorBuiltin::PointerHash). An export since 1.3 (inline before), so
/// that a set recognises the default compare, made in any module, by its address and hashes and
/// compares in place.
ZORINTERFACES_API unsigned int XELZorPointerHash(void* iPtr);
/// The set's default equality (XELZorBuiltin::PointerEqual); an export since 1.3.
ZORINTERFACES_API bool XELZorPointerEqual(void* iPtr1, void* iPtr2);

/// What a set is built from; the leading member is not read.
struct XELZorTrait {
    /// Not read.
    const void* _reserved;
    /// The set's hash and equality.
    XELZorHashCompare _compare;
    /// The set's element policy.
    XELZorAllocator _allocator;
};

/** A hash set of void* elements, kept in insertion order.
 *
 * @snippet reference_examples.cpp hash
 *
 * A set keeps at most one element per equivalence class of its equality function, in
 * insertion order: iteration visits the elements in the order they were inserted, whatever
 * the hashing and growth. Find answers a miss with the empty iterator, not with End. The
 * table starts at 11 buckets (or the count given) and doubles when the element count reaches
 * the bucket count. Each Insert and Find calls the hash function once, Erase none (it uses
 * the hash recorded when the element was placed), and the equality function only for stored
 * elements of the same recorded hash, oldest first. An Insert that throws (out of memory, or
 * the caller's hash, equality or policy) leaves the set as it was. The caller's functions
 * must not change the same set while Insert, Erase or Clear calls them (fatal: see
 * @ref fatal_messages). Elements are stored through the element policy
 * as in a list (in place with a _Get, in a block of their own without one).
 *
 * Iterator validity: element nodes never move, growth included. Insert ends no iterator;
 * Erase ends the iterators at the erased element; Clear ends all but End(); the body's last
 * handle going ends them all. `++` at End() gives Begin(); `*End()` is null. Writing through
 * an iterator replaces the element in place without moving it to another bucket: Find by the
 * new value may miss until the next growth places it anew; Erase works whatever the value. The non-const Begin() and
 * End() give writable iterators also through a ReadOnly handle.
 *
 * Every member checks the handle as XELZorCollec says.
 */
class ZORINTERFACES_API XELZorHash : public XELZorCollec {
public:
    /// A deep copy: the source's policy, compare and elements, each inserted anew (in order,
    /// stored through the policy) into 11 buckets at first; never shares the source's body.
    XELZorHash(const XELZorHash& iHash);
    /// An empty set with @p iTrait's compare and a copy of its policy; 11 buckets.
    explicit XELZorHash(const XELZorTrait& iTrait);
    /// An empty set of @p iBuckets buckets (0 counts as 1) with a copy of @p iAllocator.
    XELZorHash(unsigned int iBuckets, XELZorAllocator iAllocator, XELZorHashCompare iCompare);
    /// An empty set of @p iBuckets buckets (0 counts as 1) with the pointer policy.
    XELZorHash(unsigned int iBuckets, XELZorHashCompare iCompare);
    /// An empty set of 11 buckets with a copy of @p iAllocator.
    XELZorHash(XELZorAllocator iAllocator, XELZorHashCompare iCompare);
    /// The default set: the pointer policy, pointers hashed and compared by address, 11 buckets.
    explicit XELZorHash(XELZorHashCompare iCompare = XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    /** An empty set of @p iDescriptor's elements, @p iBuckets buckets (0 counts as 1). Since 1.3.
     *
     * The set keeps a copy of the descriptor (Descriptor()) and acts on it: Insert takes a
     * source word, `*it` and every lookup answer an element's address, Find and Lookup take the
     * address of a key; the members given no hash call the descriptor's _Hash (fatal without
     * one), and growth and copies place elements by the hash recorded when each came in. An
     * Insert whose make, copy or hash throws leaves the set as it was. Iterators write
     * nothing (`it = p` does nothing): change an element in place through its address, its key
     * excepted. Policy() answers the pointer policy, which such a set never calls. Fatal: a
     * descriptor that breaks its rules (@ref fatal_messages).
     */
    explicit XELZorHash(const XELZorDescriptor& iDescriptor, unsigned int iBuckets = 11);
    /// Drops this handle's share of the body; the last handle releases every element.
    ~XELZorHash();

    /// Leaves the body this handle shared and takes a deep copy of @p iHash's (policy, compare,
    /// elements); this handle's content handling is kept. The copy is made first, so
    /// std::bad_alloc leaves the handle as it was.
    XELZorHash& operator=(const XELZorHash& iHash);
    /// Makes @p ioOther drop its own body and share this set's, with content handling
    /// @p iHandling. Const, yet it changes the body's reference count.
    void Assign(XELZorHash& ioOther, XELZorCollec::ContentHandling iHandling) const;

    /** @name Iteration
     * The first element inserted and the end; constant iterators from the const forms.
     */
    /**@{*/
    /// An iterator at the first element inserted; End() when the set is empty.
    XELZorIterator Begin();
    /// As Begin(), a constant iterator.
    XELZorIterator Begin() const;
    /// The end, after the last element inserted.
    XELZorIterator End();
    /// As End(), a constant iterator.
    XELZorIterator End() const;
    /**@}*/

    /** A constant iterator at the stored element equal to @p iElem, or the empty iterator (also
     * for null). The lookups (Find, both Lookup) write nothing: threads may run them at once on
     * one set. Fatal (@ref fatal_messages): a hash or equality function that changes this set
     * (inserts, erases, clears), found as the equality returns, before the lookup reads on; a
     * single lookup calls the hash before it reads the table, so a hash that inserts is answered
     * from the grown table.
     */
    XELZorIterator Find(void* iElem) const;
    /** The stored element equal to @p iElem as `*Find(iElem)` reads it (the element itself in
     * place, its block's address out of line), or null when none is (also for null). The same
     * calls of the hash and equality functions as Find, and no iterator; the same fatal
     * changes. Since 1.2.
     */
    void* Lookup(void* iElem) const;
    /** Batched lookup: `oFound[k] = Lookup(iElems[k])` for k = 0 to @p iCount - 1; returns how
     * many were found. The keys go in groups of 32 whose memory is fetched in parallel, while
     * the group before is compared, which makes a lookup that misses the cache several times
     * cheaper than one by one. Call order: per key the calls of Lookup (the hash function,
     * then its equality calls), the keys in index order, but hashed a group ahead: the hashes
     * of groups 0 and 1 (keys 0-31 and 32-63, null keys skipped), the equalities of group 0,
     * the hashes of group 2, the equalities of group 1, and so on. @p oFound may be @p iElems
     * itself (answers replace the keys); keys may repeat. A hash or equality function that throws leaves @p oFound
     * partly written. Fatal (@ref fatal_messages): a null array with a non-zero @p iCount, an
     * @p oFound that starts inside @p iElems after its first word (it would overwrite keys
     * not yet read); a hash or equality function that changes this set, found after the
     * group's hashes or the equality, before the chains they may have freed are read (a hash
     * that inserts is fatal here, unlike in the single Lookup). Since 1.2.
     *
     * @snippet reference_examples.cpp set_lookup
     */
    std::uint64_t Lookup(std::uint64_t iCount, void* const* iElems, void** oFound) const;
    /// Inserts @p iElem at the end of the insertion order, stored through the policy; returns an
    /// iterator at it. The empty iterator for null, an element equal to one stored (the stored
    /// one stays) or a ReadOnly handle. Growth ends no iterator. On a descriptor's set @p iElem
    /// is the source word (null passed on to a _Make, refused without one); with a _Make the
    /// element is made first, hashed, and ended again when an equal one is stored.
    XELZorIterator Insert(void* iElem);
    /** The element whose recorded hash is @p iHash and whose key equals the key at @p iKey
     * (a descriptor's set), or null: no hash call, no iterator. On a set of 1.x constructors
     * @p iKey is the element Lookup takes, @p iHash what the set's hash function gives for it,
     * and the answer what Lookup answers. The same fatal changes as Lookup. Since 1.3.
     */
    void* LookupHashed(std::uint32_t iHash, const void* iKey) const;
    /** Batched LookupHashed: `oFound[k] = LookupHashed(iHashes[k], iKeys[k])`; returns how many
     * were found. The grouping, prefetches, equality calls and fatal cases of the batched
     * Lookup, without its hash calls; a null @p iHashes hashes each key as the batched Lookup
     * does. Since 1.3.
     */
    std::uint64_t LookupHashed(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iKeys,
                               void** oFound) const;
    /** Inserts the element made from @p iSource (a 1.x set: the element @p iSource) under
     * @p iHash unless one whose key equals the key at @p iKey is stored; answers the new or
     * the stored element's address (as LookupHashed) and sets `*oInserted` (@p oInserted may
     * be null). No hash call. Null, nothing inserted, through a ReadOnly handle, and for a
     * null source of a set that would copy it. A make, copy or out of memory that throws
     * leaves the set as it was. Since 1.3.
     */
    void* InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted);
    /// The set's copy of its descriptor, or null for a set of the 1.x constructors. Since 1.3.
    const XELZorDescriptor* Descriptor() const;
    /// Erases the element at @p iIt (released through the policy); returns an iterator at the
    /// element after it. At End() nothing is erased and End() is returned; through a ReadOnly
    /// handle the empty iterator. Fatal: the empty iterator or one of another collection
    /// (@ref fatal_messages).
    XELZorIterator Erase(XELZorIterator iIt);
    /// Releases every element; the bucket count is kept; nothing through a ReadOnly handle.
    /// The argument is not used. Ends every iterator but End().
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
    /// The number of elements.
    unsigned int Size() const;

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
