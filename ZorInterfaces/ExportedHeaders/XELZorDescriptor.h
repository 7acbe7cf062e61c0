/** @file
 * XELZorDescriptor: what a container may know of its element type, given once when a handle is
 * made. Since 1.3.
 *
 * A policy (XELZorAllocator) tells a container how to store and release one element at a time,
 * and nothing of what the element is; a compare (XELZorHashCompare) hashes and compares through
 * two function pointers. A descriptor says, besides how to make, copy, relocate, destroy, hash
 * and compare an element, what the container may rely on instead of calling: that the element
 * is copied or moved by its bytes, needs no destruction, has a key compared by its bytes, lies
 * in a slot word; and, for a multimap, that no insertion is ever refused. The container then
 * copies bytes where it would call, skips the calls that would do nothing, and takes the hash
 * from the caller where the caller has it.
 *
 * A descriptor is the caller's plain struct; the handle copies it (and its name) when it is
 * made and never reads the caller's again. Its first field is its own size, so that a later
 * minor version can add fields at its end: the library reads the fields the caller's size
 * covers and takes the rest as zero.
 *
 * Nothing in a descriptor depends on where its functions lie: two modules (two DLLs) describing
 * the same element type with functions of their own make the same descriptor, as
 * XELZorSameDescriptor tells. Handles made from a descriptor answer Descriptor() with the
 * library's copy, so that code viewing a handle made elsewhere can check what it holds.
 *
 * @snippet reference_examples.cpp descriptor
 */
#ifndef XELZORDESCRIPTOR_H
#define XELZORDESCRIPTOR_H

#include <cstdint>

#include "XELZor.h"

/** The element type of a container, as the container may rely on it. Since 1.3.
 *
 * Addresses: every function gets and every lookup answers the addresses of elements, never the
 * elements themselves; an element's key is its first @ref _keySize bytes (the whole element,
 * for a set). In a list, a set, a map or a multimap, `*it` reads the element's address (in its
 * node's slot, or in the block carved from the node's allocation); in a vector, the slot's
 * address. Elements never move in node containers; in a vector they move by relocation when
 * the storage is replaced.
 *
 * Sources: what a caller hands an insertion or an append of a descriptor's handle is a source
 * word, passed unread to @ref _Make; without a _Make it is the address of an element to copy.
 *
 * Rules, checked when a handle is made (fatal, see @ref fatal_messages): a @ref _size at least
 * this struct's size in 1.3; a non-zero @ref _elemSize; an @ref _elemAlign that is a power of
 * two up to 4096; a @ref _keySize up to the element size; a non-null @ref _name; InSlot only
 * for an element of at most 8 bytes aligned to at most 8; NeverRefuses only for a multimap.
 */
struct XELZorDescriptor {
    /// What the container may rely on, or'ed into @ref _flags.
    enum Flag : std::uint32_t {
        /// Copying an element is copying its bytes: _Copy is not called (nor _Make for a source
        /// that is an element).
        TriviallyCopyable = 1u << 0,
        /// Relocating an element (a move to new storage, then the end of the old one) is copying
        /// its bytes: _Relocate is not called.
        TriviallyRelocatable = 1u << 1,
        /// Destroying an element does nothing: _Destroy is not called.
        TriviallyDestructible = 1u << 2,
        /// Two keys are equal exactly when their @ref _keySize bytes are: _Equal is not called.
        ByteKey = 1u << 3,
        /// The element lies in its node's slot word (at most 8 bytes, aligned to at most 8)
        /// instead of a block carved from the node's allocation.
        InSlot = 1u << 4,
        /// A multimap that never refuses a pair: an insertion appends without comparing.
        NeverRefuses = 1u << 5
    };

    /// Builds a new element at @p iWhere from the caller's source word @p iSource. May throw;
    /// then nothing was built.
    typedef void (*MakeFunc)(void* iWhere, void* iSource);
    /// Builds at @p iWhere a copy of the stored element at @p iElem. May throw.
    typedef void (*CopyFunc)(void* iWhere, const void* iElem);
    /// Builds at @p iWhere the element at @p iElem, moved, and ends the one at @p iElem. Must not throw.
    typedef void (*RelocateFunc)(void* iWhere, void* iElem);
    /// Ends the element at @p iElem.
    typedef void (*DestroyFunc)(void* iElem);
    /// The 32-bit hash of the key at @p iKey.
    typedef std::uint32_t (*HashFunc)(const void* iKey);
    /// Whether the key of the stored element at @p iStored equals the key at @p iKey.
    typedef bool (*EqualFunc)(const void* iStored, const void* iKey);

    /// sizeof(XELZorDescriptor) as the caller was built: the fields it covers are read.
    std::uint32_t _size;
    /// The Flag values that hold, or'ed.
    std::uint32_t _flags;
    /// Bytes of an element.
    std::uint64_t _elemSize;
    /// Alignment of an element.
    std::uint64_t _elemAlign;
    /// Bytes of the key at the element's start; 0 for the whole element.
    std::uint64_t _keySize;
    /// What makes two descriptors the same in every module: a name of the element type and of
    /// what its functions do (its hash and equality included). Copied by the handle.
    const char* _name;
    /// Makes an element from a source word; null: the source is an element, copied.
    MakeFunc _Make;
    /// Copies an element; null with neither TriviallyCopyable: a copy is fatal
    /// ("AssertionFailed:elementTypeCanBeCopied").
    CopyFunc _Copy;
    /// Relocates an element; null without TriviallyRelocatable: a copy, then a destruction.
    RelocateFunc _Relocate;
    /// Destroys an element; null: nothing to do.
    DestroyFunc _Destroy;
    /// Hashes a key, for the members that are given no hash; null: those members are fatal.
    /// Never called by growth, which places elements by the hash recorded when they came in.
    HashFunc _Hash;
    /// Compares a stored element's key with a key; null only with ByteKey.
    EqualFunc _Equal;
};

/** Whether @p iA and @p iB describe the same element type: the same names, flags, sizes and
 * alignments; where their functions lie is not compared. Since 1.3.
 */
ZORINTERFACES_API bool XELZorSameDescriptor(const XELZorDescriptor& iA, const XELZorDescriptor& iB);

#endif
