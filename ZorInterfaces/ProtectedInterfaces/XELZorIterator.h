/** @file
 * XELZorIterator: the one iterator of every container.
 *
 * An iterator carries its body, its position in the body's own terms (a list node, a slot
 * address) and copies of the body's five stepping operations, so every step, read or write
 * is one call through a member-function pointer. A constant iterator is one whose _Assign is
 * empty. The empty iterator (no body, no node, no operations) answers a miss; it is never an
 * End position. Iterators do not own or count their body.
 */
#ifndef XELZORITERATOR_H
#define XELZORITERATOR_H

#include <cstdint>
#include <cstring>

#include "XELZor.h"

class _XELZorCollec;

/// A body's step back, step forward or read at a position.
typedef void* (_XELZorCollec::*XELZorStepOp)(void*) const;
/// A body's store at a position; gives the position back.
typedef void* (_XELZorCollec::*XELZorAssignOp)(void*, void*);
/// A body's distance between two positions.
typedef std::uint64_t (_XELZorCollec::*XELZorDiffOp)(void*, void*) const;

/** The one iterator of every container: bidirectional, reads by value, writes with `it = p`.
 *
 * Made by a container's Begin, End, Find, Insert, Erase or index operator, an iterator holds
 * its body and position without owning or counting them: it must not outlive its body, and it
 * ends with its position (see each container for which operations end which iterators).
 * Iterators from a const member, and from a ReadOnly list handle, are constant: writes through
 * them do nothing. The empty iterator, XELZorIterator(), answers a miss, a refused insertion or
 * an out-of-range index: reading it gives null, stepping or writing through it is fatal, it
 * is never End(), and comparing it with a container's iterator is fatal (test `_collec`).
 *
 * Stepping past the ends: in a list, set, map or multimap `++` at End() gives Begin() and `--`
 * at Begin() gives End() (the ring passes through the sentinel, whose value is null). In a
 * vector `--` at the first slot and `++` at the capacity end are fatal
 * (@ref fatal_messages); between
 * the used end and the capacity end, steps are allowed.
 */
class ZORINTERFACES_API XELZorIterator {
public:
    /// The empty iterator: no body, no position, no operations.
    XELZorIterator();
    /// The same body, position and operations (constness included).
    XELZorIterator(const XELZorIterator& iIt);
    /// Takes @p iIt's body, position and operations; assigning an iterator to itself changes nothing.
    XELZorIterator& operator=(const XELZorIterator& iIt);
    /** Does nothing: an iterator owns nothing, and its body is not touched. Inline, so that an
     * iterator that goes out of scope costs no call; the library still exports the destructor
     * for modules built against an earlier version, which call it (it clears the fields).
     */
#if defined(XELZOR_ITERATOR_DEFINITIONS)
    ~XELZorIterator();
#else
    ~XELZorIterator() {}
#endif

    /** Whether both stand at the same position. Both must belong to the same body (two empty
     * iterators do): fatal otherwise (@ref fatal_messages). The
     * empty iterator belongs to no body, so comparing a container's iterator with it is fatal:
     * tell a miss by `*it` (null) or by `_collec` (null only for the empty iterator).
     */
    int operator==(const XELZorIterator& iIt) const {
        XELZOR_ASSERT(this->_collec == iIt._collec);
        return _node == iIt._node;
    }
    /// Whether the positions differ; the same check as operator==.
    int operator!=(const XELZorIterator& iIt) const {
        XELZOR_ASSERT(this->_collec == iIt._collec);
        return _node != iIt._node;
    }

    /** Steps to the next position. Fatal on the empty iterator
     * (@ref fatal_messages), and at a vector's
     * capacity end; wraps from End() to Begin() in a list or a hash container.
     */
    XELZorIterator& operator++();
    /** Steps to the previous position. Fatal on the empty iterator
     * (@ref fatal_messages), and at a vector's first
     * slot; wraps from Begin() to End() in a list or a hash container.
     */
    XELZorIterator& operator--();
    /// Steps forward as operator++() does; returns the iterator as it was.
    XELZorIterator operator++(int);
    /// Steps back as operator--() does; returns the iterator as it was.
    XELZorIterator operator--(int);

    /** The element at the position: the policy's _Get of the slot in a vector (the slot's
     * address without a _Get), the node's slot in a list or set (the element in place, or its
     * block's address out of line), the pair block's address in a map or multimap. Null for
     * the empty iterator and at a list's or hash container's End().
     */
    void* operator*() const;
    /** Stores @p iValue at the position: the old element is released and the new one stored
     * through the container's policy; in a vector the append position (index Size()) appends
     * while capacity remains, and a slot past it is left alone. Does nothing through a
     * constant iterator. Fatal on the empty iterator and at a list's or hash container's End()
     * (@ref fatal_messages).
     * A hash container's element is replaced in place, without moving it to another bucket:
     * Find by the new value may miss until the next growth places it anew.
     */
    XELZorIterator& operator=(void* iValue);
    /** The number of steps from this iterator forward to @p iIt: `v.Begin() - v.End()` is a
     * vector's size. In a vector the count is unsigned and wraps when @p iIt stands before
     * this iterator; in a list or hash container it is the distance between the two, whichever
     * comes first. 0 for two empty iterators. Both must belong to the same body:
     * fatal otherwise (@ref fatal_messages).
     */
    std::uint64_t operator-(const XELZorIterator& iIt) const;

    /** Bulk read: copies into @p ioValues what `*it` reads at each position from this one on,
     * for up to @p iCount positions, advancing the iterator past each position copied and
     * stopping at End() (a vector's used end, a list's or hash container's sentinel). Returns
     * how many values it copied: fewer than @p iCount only at End(), 0 from End() on (also
     * at a vector slot past the used end) and for the empty iterator. It reads as `*it` does,
     * through the element policy (a vector's _Get of each slot), and stores or releases
     * nothing. Fatal with a null @p ioValues and a non-zero @p iCount (@ref fatal_messages).
     * Since 1.1.
     *
     *     void* chunk[256];
     *     XELZorIterator it = list.Begin();
     *     for (std::uint64_t n; (n = it.Read(256, chunk)) != 0;)
     *         for (std::uint64_t i = 0; i < n; ++i) Use(chunk[i]);
     */
    std::uint64_t Read(std::uint64_t iCount, void** ioValues);

    /// The body, or null for the empty iterator.
    const _XELZorCollec* _collec;
    /// The position in the body's terms: a list node or a vector slot address.
    void* _node;
    /// The body's step back.
    XELZorStepOp _Prev;
    /// The body's step forward.
    XELZorStepOp _Next;
    /// The body's read.
    XELZorStepOp _Val;
    /// The body's store; null for a constant iterator.
    XELZorAssignOp _Assign;
    /// The body's distance.
    XELZorDiffOp _Diff;

private:
    friend class _XELZorCollec;
    XELZorIterator(const _XELZorCollec* iCollec, void* iNode, XELZorStepOp iPrev, XELZorStepOp iNext, XELZorStepOp iVal,
                   XELZorAssignOp iAssign, XELZorDiffOp iDiff)
        : _collec(iCollec), _node(iNode), _Prev(iPrev), _Next(iNext), _Val(iVal), _Assign(iAssign), _Diff(iDiff) {
        XELZOR_ASSERT(_collec && _node && _Prev && _Next && _Val && _Diff);
    }
    // The same with the five operations copied, in wide moves, from iOps: a body's five
    // operation fields, laid out as _Prev to _Diff are; the store operation left empty unless
    // iWritable. The same check as the constructor above.
    XELZorIterator(const _XELZorCollec* iCollec, void* iNode, const XELZorStepOp* iOps, bool iWritable)
        : _collec(iCollec), _node(iNode) {
        std::memcpy(static_cast<void*>(&_Prev), iOps, 3 * sizeof(XELZorStepOp));
        if (iWritable)
            std::memcpy(static_cast<void*>(&_Assign), iOps + 3, sizeof(XELZorAssignOp));
        else
            _Assign = nullptr;
        std::memcpy(static_cast<void*>(&_Diff), iOps + 4, sizeof(XELZorDiffOp));
        XELZOR_ASSERT(_collec && _node && _Prev && _Next && _Val && _Diff);
    }
    // The empty iterator, made in place where the library hands one out (no call).
    struct _EmptyTag {};
    // All bytes zero (a null pointer and, in the Itanium C++ ABI, an empty member-function
    // pointer), stored 16 bytes at a time.
    explicit XELZorIterator(_EmptyTag) {
#if defined(__GNUC__)
        typedef long long Wide __attribute__((vector_size(16), aligned(8), may_alias));
        Wide* const words = reinterpret_cast<Wide*>(this);
        const Wide zero = {0, 0};
        words[0] = zero;
        words[1] = zero;
        words[2] = zero;
        words[3] = zero;
        words[4] = zero;
        words[5] = zero;
#else
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
#endif
    }
};

#endif
