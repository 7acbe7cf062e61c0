// XELZorIterator: the one iterator of every container.
//
// An iterator carries its body, its position in the body's own terms (a list node, a slot
// address) and copies of the body's five stepping operations, so every step, read or write
// is one call through a member-function pointer. A constant iterator is one whose _Assign is
// empty. The empty iterator (no body, no node, no operations) answers a miss; it is never an
// End position. Iterators do not own or count their body.
#ifndef XELZORITERATOR_H
#define XELZORITERATOR_H

#include <cstdint>

#include "XELZor.h"

class _XELZorCollec;

typedef void* (_XELZorCollec::*XELZorStepOp)(void*) const;
typedef void* (_XELZorCollec::*XELZorAssignOp)(void*, void*);
typedef std::uint64_t (_XELZorCollec::*XELZorDiffOp)(void*, void*) const;

class ZORINTERFACES_API XELZorIterator {
public:
    // The empty iterator.
    XELZorIterator();
    XELZorIterator(const XELZorIterator& iIt);
    XELZorIterator& operator=(const XELZorIterator& iIt);
    ~XELZorIterator();

    // Same position; the two iterators must belong to the same body (fatal otherwise).
    int operator==(const XELZorIterator& iIt) const {
        XELZOR_ASSERT(this->_collec == iIt._collec);
        return _node == iIt._node;
    }
    int operator!=(const XELZorIterator& iIt) const {
        XELZOR_ASSERT(this->_collec == iIt._collec);
        return _node != iIt._node;
    }

    XELZorIterator& operator++();
    XELZorIterator& operator--();
    XELZorIterator operator++(int);
    XELZorIterator operator--(int);

    // The element at the position; null for the empty iterator.
    void* operator*() const;
    // Stores iValue at the position; does nothing through a constant iterator.
    XELZorIterator& operator=(void* iValue);
    // The number of steps from this iterator to iIt.
    std::uint64_t operator-(const XELZorIterator& iIt) const;

    const _XELZorCollec* _collec;
    void* _node;
    XELZorStepOp _Prev;
    XELZorStepOp _Next;
    XELZorStepOp _Val;
    XELZorAssignOp _Assign;
    XELZorDiffOp _Diff;

private:
    friend class _XELZorCollec;
    XELZorIterator(const _XELZorCollec* iCollec, void* iNode, XELZorStepOp iPrev, XELZorStepOp iNext, XELZorStepOp iVal,
                   XELZorAssignOp iAssign, XELZorDiffOp iDiff)
        : _collec(iCollec), _node(iNode), _Prev(iPrev), _Next(iNext), _Val(iVal), _Assign(iAssign), _Diff(iDiff) {
        XELZOR_ASSERT(_collec && _node && _Prev && _Next && _Val && _Diff);
    }
};

#endif
