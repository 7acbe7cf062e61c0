/** @file
 * XELZorVector: the exported vector of void* elements.
 *
 * A handle over a vector body of its own: one block of slots, of the capacity asked for
 * (constructors, Capacity(n)) until Append finds it full and grows it. Elements are read and
 * written through the iterators, Read, Get and Write; a store at index Size() appends while
 * capacity remains and never grows the vector. Copies and assignments copy the elements; a
 * vector never shares its body.
 */
#ifndef XELZORVECTOR_H
#define XELZORVECTOR_H

#include <cstdint>

#include "XELZorCollec.h"
#include "XELZorDescriptor.h"
#include "XELZorIterator.h"
#include "XELZorMemory.h"

class _XELZorVector;

/** A vector of void* elements in one block of slots.
 *
 * @snippet reference_examples.cpp vector
 *
 * The capacity is what the constructor or Capacity(n) asked for; only Append grows it, when
 * the vector is full (geometrically). The vector never shares its body (it has no Assign).
 * Elements are read with `*v[i]` and written with `v[i] = p`; a store at index Size() appends
 * while capacity remains. When the vector is full, a store at the append position lands in a
 * spare slot that never counts as an element (it is released when overwritten or when the
 * storage goes). A slot past the append position is not an element: a store there is refused.
 *
 * Iterator validity: the storage never moves while elements are stored, written or appended
 * into the room there is, so every iterator stays at its slot (an End() taken before an append
 * then stands at the new last element). Capacity(n), an Append that grows and assignment
 * replace or refill the storage: they end every iterator of the vector, as destruction does.
 *
 * A vector made from a descriptor (Since 1.3) holds elements of the descriptor's type in slots
 * of its size (rounded up to its alignment) in storage aligned to it: `*it` and Get(i) read the
 * slot's address, and what a write, an append, Push or a store through an iterator is given is
 * a source word, from which the descriptor makes the element. A store at an element replaces
 * it (the new one is made before the old one is destroyed); at the append position of a full
 * vector it is refused (such a vector has no spare slot). Copies copy the elements; Push,
 * Append, Reserve and Capacity(n) move them into new storage by relocation (the bytes of a
 * trivially relocatable element), and destruction, Truncate and assignment destroy them (no
 * call for a trivially destructible element). An Append that finds such a vector full grows
 * it to max(2 * Capacity(), Size() + the sources left, 1), making the elements of those
 * sources in the new storage before the old ones move there. A make or a copy that throws std::bad_alloc
 * leaves the vector as it was, except where an element that relocates only by a copy is
 * replaced and that copy throws: the vector then ends before the replaced element.
 *
 * Every member checks the handle as XELZorCollec says.
 */
class ZORINTERFACES_API XELZorVector : public XELZorCollec {
public:
    /// No storage, storage policy: Begin() and End() are the empty iterator until Capacity(n).
    XELZorVector();
    /// Capacity @p iCount, no element, storage policy.
    explicit XELZorVector(unsigned int iCount);
    /// @p iCount copies of @p iValue (size and capacity @p iCount), storage policy.
    XELZorVector(unsigned int iCount, void* iValue);
    /// Capacity @p iCount, no element, a copy of @p iAllocator (no storage when the policy has
    /// no _Alloc).
    XELZorVector(unsigned int iCount, XELZorAllocator iAllocator);
    /// @p iCount copies of @p iValue stored through a copy of @p iAllocator.
    XELZorVector(unsigned int iCount, XELZorAllocator iAllocator, void* iValue);
    /// No storage, a copy of @p iAllocator.
    explicit XELZorVector(XELZorAllocator iAllocator);
    /// Elements of the type @p iDescriptor describes (checked and copied: fatal on one that
    /// breaks its rules, @ref fatal_messages), capacity @p iCapacity, no element. Since 1.3.
    explicit XELZorVector(const XELZorDescriptor& iDescriptor, std::uint64_t iCapacity = 0);
    /// @p iVector's policy and elements, each stored anew through the policy (each copied, for a
    /// vector made from a descriptor); the capacity is @p iVector's size.
    XELZorVector(const XELZorVector& iVector);
    /// Releases every element (and a value held in the spare slot) and frees the storage.
    ~XELZorVector();

    /// Takes @p iVector's policy and elements: the old elements are released through the old
    /// policy, then @p iVector's are stored anew. The storage is kept when it can hold them and
    /// the policies allocate the same way; otherwise a block of max(@p iVector's size, this
    /// capacity) replaces it. Where either vector was made from a descriptor, this vector takes
    /// @p iVector's kind (descriptor or policy) and copies of its elements into a new block of
    /// that capacity, complete before the old elements go: std::bad_alloc leaves it as it was.
    /// Ends every iterator of this vector.
    XELZorVector& operator=(const XELZorVector& iVector);

    /// The iterator at index @p iIndex; @p iIndex == Size() is the append position (storing
    /// there appends). Beyond it, and without storage, the empty iterator.
    XELZorIterator operator[](unsigned int iIndex);
    /// The constant iterator at index @p iIndex below Size(); otherwise the empty iterator.
    XELZorIterator operator[](unsigned int iIndex) const;

    /** @name Iteration
     * Begin() is the first slot, End() the append position (index Size()); both are the empty
     * iterator, and equal, without storage. The const forms give constant iterators. Stepping
     * runs from the first slot to the capacity end: `--` at Begin() and `++` at the capacity
     * end are fatal, steps between Size() and the capacity are allowed.
     */
    /**@{*/
    /// An iterator at the first slot; the empty iterator without storage.
    XELZorIterator Begin();
    /// As Begin(), a constant iterator.
    XELZorIterator Begin() const;
    /// The append position, index Size(): storing there appends while capacity remains.
    XELZorIterator End();
    /// As End(), a constant iterator: storing through it does nothing.
    XELZorIterator End() const;
    /**@}*/

    /** Bulk read: copies into @p ioValues what `*v[i]` reads for i = @p iFirst, @p iFirst + 1,
     * ..., at most @p iCount values and none past the used end; returns how many it copied (0
     * from the used end on). It reads through the policy as `*v[i]` does and stores or releases
     * nothing. Fatal with a null @p ioValues and a non-zero @p iCount (@ref fatal_messages).
     * Since 1.1.
     *
     *     void* chunk[256];
     *     for (std::uint64_t i = 0, n; (n = v.Read(i, 256, chunk)) != 0; i += n)
     *         for (std::uint64_t k = 0; k < n; ++k) Use(chunk[k]);
     */
    std::uint64_t Read(std::uint64_t iFirst, std::uint64_t iCount, void** ioValues) const;
    /** What `*v[iIndex]` reads on a constant vector: the policy's _Get of the slot (the slot's
     * address without a _Get) for @p iIndex below Size(), else null. The same check as
     * `v[iIndex]`, no iterator. Since 1.2.
     */
    void* Get(std::uint64_t iIndex) const;
    /** Bulk write: does what `v[iFirst + k] = iValues[k]` does, for k = 0, 1, ... in order
     * (below Size() the old element is released and the new one stored; at Size() the value
     * is appended), with the same policy calls, and stops at the first index that holds no
     * element and cannot take one: past Size(), and at Size() when the vector is full (where
     * `v[Size()] = p` would put the value in the spare slot, which is not an element). Returns
     * how many values it wrote, so `Write(Size(), n, values)` returns how many it appended.
     * A policy's Store or Release that throws stops it with the values before in place. Each
     * value is read just before it is stored, as by the assignments one after the other. Fatal with a null @p iValues
     * and a non-zero @p iCount (@ref fatal_messages). Since 1.2.
     *
     * @snippet reference_examples.cpp vector_write
     */
    std::uint64_t Write(std::uint64_t iFirst, std::uint64_t iCount, void* const* iValues);
    /** Appends: does what `v[Size()] = iValues[k]` does, for k = 0, 1, ... in order, with the
     * same policy calls, but grows the storage instead of stopping when it is full: the
     * capacity becomes max(2 * Capacity(), Size() + the values left, 4), rebuilt as
     * Capacity(n) rebuilds it, so a loop of single appends is amortised constant. A growth
     * stores the elements anew in the new storage, then the values that fit there, and only
     * then releases the old storage (its elements, and a value held in its spare slot, which
     * is not carried over): a value may be read from an element of this vector. Returns how
     * many values it appended: @p iCount, or fewer when the policy allocates no storage. A
     * growth ends every iterator of the vector. A Store that throws, or std::bad_alloc,
     * leaves the values before it appended and nothing leaked (the old storage's Releases run
     * as a destructor's, as in Capacity(n)). Fatal with a null @p iValues and a non-zero
     * @p iCount, and when an append that grows or calls the policy is made from inside a
     * policy call of this vector (@ref fatal_messages). Since 1.2.
     *
     *     for (void* p : words) v.Append(1, &p);  // or v.Append(n, words) at once
     */
    std::uint64_t Append(std::uint64_t iCount, void* const* iValues);
    /// Releases the elements from index @p iSize on, the last first, through the policy;
    /// Size() is then @p iSize (nothing changes when it is not below Size()). The storage and
    /// the spare slot stay. Ends the iterators at the released elements. A Release that throws
    /// leaves its element and those before it. Since 1.2.
    void Truncate(std::uint64_t iSize);
    /// A copy of the element policy the body holds (for a map, its pair policy), for code that
    /// checks what a handle made elsewhere holds. Since 1.2.
    XELZorAllocator Policy() const;
    /// The number of elements.
    std::uint64_t Size() const;
    /// The number of slots of the storage (0 without storage).
    std::uint64_t Capacity() const;
    /// Rebuilds the storage with capacity max(@p iCount, Size()), keeping the elements (stored
    /// anew in a new body) and the policy. The new body is complete before the old one goes,
    /// so std::bad_alloc leaves the vector as it was. Ends every iterator of the vector. A
    /// vector made from a descriptor relocates its elements into the new storage instead (and
    /// keeps its storage when the capacity stays).
    void Capacity(std::uint64_t iCount);

    /// The library's copy of the descriptor the vector was made from; null for a vector made
    /// from a policy. A view checks a vector made elsewhere with XELZorSameDescriptor. Since 1.3.
    const XELZorDescriptor* Descriptor() const;
    /** Appends one element and answers its slot's address. Made from a descriptor: the element
     * is made from @p iSource at the append position; when the vector is full the storage
     * grows first (capacity doubled, at least 1), the new element being made in the new
     * storage before the old ones are relocated there, so @p iSource may be an element of this
     * vector and a make that throws changes nothing. Made from a policy: what
     * `Append(1, &iSource)` does, growing as Append grows; null when nothing was appended (a
     * policy that allocates no storage). A growth ends every iterator of the vector. Since 1.3.
     */
    void* Push(void* iSource);
    /// The first slot's address, null without storage: the elements lie from there, one slot
    /// apart. Valid until the storage is replaced (a growth, Reserve, Capacity(n), assignment)
    /// or the vector destroyed. Since 1.3.
    void* Data() const;
    /// Makes the capacity at least @p iCount (nothing when it is): a vector made from a
    /// descriptor relocates its elements into new storage, one made from a policy is rebuilt as
    /// Capacity(@p iCount) rebuilds it. Ends every iterator of the vector when the storage is
    /// replaced. Since 1.3.
    void Reserve(std::uint64_t iCount);

protected:
    /// The vector's own body.
    XELZorBodyPtr<_XELZorVector> _vector;
};

#endif
