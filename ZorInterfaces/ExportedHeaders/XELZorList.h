/** @file
 * XELZorList: the exported doubly linked list of void* elements.
 */
#ifndef XELZORLIST_H
#define XELZORLIST_H

#include "XELZorCollec.h"
#include "XELZorDescriptor.h"
#include "XELZorIterator.h"
#include "XELZorMemory.h"

class _XELZorList;

/** A doubly linked list of void* elements: a ring of nodes closed by a sentinel, End().
 *
 * @snippet reference_examples.cpp list
 *
 * A handle over a reference-counted list body. Copies (copy construction, operator=) copy the
 * contents into a body of their own; handles share one body only through Assign, which also
 * sets whether the receiving handle may change it. Through a ReadOnly handle Insert, Erase and
 * Clear do nothing and Begin()/End() give constant iterators.
 *
 * Iterator validity: nodes never move. Insert ends no iterator; Erase ends the iterators at
 * the erased element; Clear ends all but End(); the body's last handle going (destruction,
 * operator=, or Assign onto that handle) ends them all. `++` at End() gives Begin() and `--`
 * at Begin() gives End(); `*End()` is null.
 *
 * Every member checks the handle as XELZorCollec says.
 */
class ZORINTERFACES_API XELZorList : public XELZorCollec {
public:
    /// An empty list with the pointer policy.
    XELZorList();
    /// An empty list that keeps a copy of @p iAllocator.
    explicit XELZorList(XELZorAllocator iAllocator);
    /// The elements from @p iFirst up to, not including, @p iLast (of any container), each
    /// stored anew from what the iterator reads, with the policy of @p iFirst's collection (the
    /// pointer policy for the empty iterator). @p iLast must be reachable from @p iFirst by
    /// `++`. Fatal: ends of two collections (@ref fatal_messages).
    /// Beware: from a vector the list takes the vector's policy, whose Release then receives
    /// the slot itself instead of a variable holding its address (see XELZorAllocator).
    /// From a container made from a descriptor the list holds the elements' addresses, with the
    /// pointer policy.
    XELZorList(XELZorIterator iFirst, XELZorIterator iLast);
    /** An empty list of @p iDescriptor's elements, which it keeps a copy of (Descriptor()).
     * Insert makes each element from its source word; `*it` reads the element's address (its
     * node's slot with InSlot, else the block carved from its node's allocation); copies use
     * the descriptor's copy, erasures its destruction (none when trivial). Iterators write
     * nothing: change an element in place through its address. Fatal: a descriptor that breaks
     * its rules (@ref fatal_messages). Since 1.3.
     */
    explicit XELZorList(const XELZorDescriptor& iDescriptor);
    /// A copy of @p iList's policy and contents, each element stored anew; never shares its body.
    XELZorList(const XELZorList& iList);
    /// Drops this handle's share of the body; the last handle releases every element.
    ~XELZorList();

    /// Leaves the body this handle shared and takes a body of its own with a copy of @p iList's
    /// policy and contents; makes this handle ReadWrite. The copy is made first, so
    /// std::bad_alloc leaves the handle as it was.
    XELZorList& operator=(const XELZorList& iList);

    /// Makes @p ioOther drop its own body and share this handle's, with content handling
    /// @p iHandling. Const, yet it changes the body's reference count.
    void Assign(XELZorList& ioOther, XELZorCollec::ContentHandling iHandling) const;

    /** @name Iteration
     * The first element and the end (the sentinel); constant iterators from the const forms
     * and through a ReadOnly handle. For an empty list Begin() == End().
     */
    /**@{*/
    /// An iterator at the first element; End() when the list is empty.
    XELZorIterator Begin();
    /// As Begin(), a constant iterator.
    XELZorIterator Begin() const;
    /// The sentinel, after the last element and before the first.
    XELZorIterator End();
    /// As End(), a constant iterator.
    XELZorIterator End() const;
    /**@}*/

    /// Inserts @p iValue (null included) before @p iIt, stored through the policy; returns an
    /// iterator at it, or the empty iterator when nothing was inserted (empty iterator,
    /// ReadOnly handle). Ends no iterator. Fatal: an iterator of another collection
    /// (@ref fatal_messages).
    XELZorIterator Insert(XELZorIterator iIt, void* iValue);
    /// Erases the element at @p iIt (released through the policy); returns the position that
    /// followed it. At End() nothing is erased and End() is returned; through a ReadOnly handle
    /// the empty iterator. Ends the iterators at the erased element. Fatal: the empty iterator
    /// or an iterator of another collection (@ref fatal_messages).
    XELZorIterator Erase(XELZorIterator iIt);
    /// Erases every element, front to back; nothing through a ReadOnly handle. The argument
    /// is not read. Ends every iterator but End().
    void Clear(XELCollec::MemoryHandling iHandling);

    /// A copy of the element policy the body holds (for a map, its pair policy), for code that
    /// checks what a handle made elsewhere holds. Since 1.2.
    XELZorAllocator Policy() const;
    /// The number of elements.
    unsigned int Size() const;
    /// The number of other handles sharing this handle's body.
    unsigned int Shared() const;
    /// The list's copy of its descriptor, or null for a list of the 1.x constructors. Since 1.3.
    const XELZorDescriptor* Descriptor() const;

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
    /// Inserts, as Insert does (the source word of a descriptor's list), before the element at
    /// @p iAt (null: at the end); returns the new element's position, or null when nothing was
    /// inserted (ReadOnly handle, refused source). Since 1.4.
    void* InsertBefore(const void* iAt, void* iSource);
    /**@}*/

protected:
    /// The body, shared with the handles it was assigned to.
    XELZorBodyPtr<_XELZorList> _list;
};

#endif
