// _XELZorCollec: the polymorphic base of every container body, and the handle helpers
// that all five handles share.
//
// A body holds the reference count of the handles that share it, its element policy and the
// five stepping operations that the derived body installs and iterators copy: a pointer to one
// of the body kind's static tables of them, since a kind's operations are fixed by what it was
// made from. Handles share
// a body only through Assign; the last handle to release a body deletes it through the
// virtual destructor.
//
// Its data is private: handles count through _Share, _Handles and _ReleaseBody and read the
// policy through _Policy; the body kinds use and replace the policy and install their
// operations through the protected members; iterators are made by the makers.
#ifndef _XELZORCOLLEC_H
#define _XELZORCOLLEC_H

#include <cstddef>
#include <cstdint>

#include "XELZorCollec.h"
#include "XELZorIterator.h"
#include "XELZorMemory.h"
#include "_XELZorBuiltin.h"
#include "_XELZorChecked.h"

// A body kind's five iterator operations (its own, converted to the base's types), in the order
// and at the offsets of the iterator's fields _Prev to _Diff: the makers copy them at once. Each
// kind keeps its tables in static storage.
struct _XELZorOperations {
    XELZorStepOp _prev;
    XELZorStepOp _next;
    XELZorStepOp _val;
    XELZorAssignOp _assign;
    XELZorDiffOp _diff;
};

class _XELZorCollec : public XELZorCollec {
public:
    _XELZorCollec() : _refCount(1), _allocator(XELZorPointerAllocator()), _ops(&kNoOperations) { _CheckedBorn(); }
    explicit _XELZorCollec(const XELZorAllocator& iAllocator)
        : _refCount(1), _allocator(iAllocator), _ops(&kNoOperations) {
        _CheckedBorn();
    }
    _XELZorCollec(const _XELZorCollec&) = delete;
    _XELZorCollec& operator=(const _XELZorCollec&) = delete;

    virtual ~_XELZorCollec() {
        _ops = &kNoOperations;
        _CheckedDied();
    }

#if defined(XELZOR_CHECKED)
    // Whether iNode is a position of this body now. Asked only of a live body; a body kind
    // that hands out no iterators of its own keeps this answer.
    virtual bool _IsLivePosition(const void* iNode) const {
        (void)iNode;
        return true;
    }
#endif

    // The empty iterator, made in place.
    static XELZorIterator MakeEmptyIterator() { return XELZorIterator(XELZorIterator::_EmptyTag()); }
    // An iterator at iNode with all five operations; the empty iterator for a null node.
    XELZorIterator MakeIterator(void* iNode) const {
        if (!iNode) return MakeEmptyIterator();
        return XELZorIterator(this, iNode, &_ops->_prev, true);
    }
    // The same without the write operation.
    XELZorIterator MakeConstIterator(void* iNode) const {
        if (!iNode) return MakeEmptyIterator();
        return XELZorIterator(this, iNode, &_ops->_prev, false);
    }

    // An iterator at iNode with the five operations given, for a body kind that installed
    // exactly these and never changes them: the iterator MakeIterator (iWritable) or
    // MakeConstIterator would make, with the operations known where it is made, so their
    // check folds away and nothing is read from the body's fields.
    XELZorIterator _MakeIteratorOf(void* iNode, XELZorStepOp iPrev, XELZorStepOp iNext, XELZorStepOp iVal,
                                   XELZorAssignOp iAssign, XELZorDiffOp iDiff, bool iWritable) const {
        if (!iNode) return MakeEmptyIterator();
        return XELZorIterator(this, iNode, iPrev, iNext, iVal, iWritable ? iAssign : nullptr, iDiff);
    }

    // The element policy: what a handle copies into a new body, and what a list built from a
    // range of this body takes.
    const XELZorAllocator& _Policy() const { return _allocator; }

    // Drops one handle's reference; the last one deletes the body.
    static void _ReleaseBody(_XELZorCollec* iBody) {
        if (--iBody->_refCount == 0) delete iBody;
    }
    // One more handle holds the body (Assign).
    void _Share() { ++_refCount; }
    // The number of handles that hold the body.
    std::uint32_t _Handles() const { return _refCount; }

protected:
    // The policy, to be used or replaced by the body kind.
    XELZorAllocator& _OwnPolicy() { return _allocator; }

    // The policy's Store and Release of an element; the library's own pointer store and empty
    // release (calls that are not the caller's to see) done in place.
    void _StoreElement(void* iAdr, void* iValue) {
        if (!_allocator._inner && _XELZorIsMemStore(_allocator._Store))
            *static_cast<void**>(iAdr) = iValue;
        else
            _allocator.Store(iAdr, iValue);
    }
    void _ReleaseElement(void* iAdr) {
        if (_ReleaseCalls()) _allocator.Release(iAdr);
    }
    // Whether a release calls into the policy (anything but the library's empty release).
    bool _ReleaseCalls() const { return _allocator._inner || !_XELZorIsMemNothing(_allocator._Release); }

    // The operations a body kind installs (a table in static storage), and the ones it reads
    // back.
    void _SetOperations(const _XELZorOperations& iOps) { _ops = &iOps; }
    XELZorStepOp _NextOperation() const { return _ops->_next; }
    XELZorStepOp _ValOperation() const { return _ops->_val; }
    XELZorAssignOp _AssignOperation() const { return _ops->_assign; }

private:
    friend class _XELZorCollecAccess;

    // The makers copy a table's five operations onto the iterator's _Prev to _Diff at once.
    static_assert(sizeof(_XELZorOperations) == 80 && offsetof(_XELZorOperations, _next) == 16 &&
                      offsetof(_XELZorOperations, _val) == 32 && offsetof(_XELZorOperations, _assign) == 48 &&
                      offsetof(_XELZorOperations, _diff) == 64,
                  "a table's operations lie as the iterator's do");
    // A body's operations before its kind installs its own: none.
    static constexpr _XELZorOperations kNoOperations = {nullptr, nullptr, nullptr, nullptr, nullptr};

    std::uint32_t _refCount;
    XELZorAllocator _allocator;
    const _XELZorOperations* _ops;

    // The registry of live bodies (checked build only).
#if defined(XELZOR_CHECKED)
    void _CheckedBorn() const { _XELZorCheckedRegister(this); }
    void _CheckedDied() const { _XELZorCheckedUnregister(this); }
#else
    void _CheckedBorn() const {}
    void _CheckedDied() const {}
#endif
};

// The alignment a policy of XELZorCarvingAllocator's entries asks its blocks to have (16 for
// any up to 16), from its innermost policy iStorage; 0 for a policy of other entries.
std::uint64_t _XELZorCarvingAlign(const XELZorAllocator& iStorage);

// The layout of handle T, which callers keep in their own storage: the content flag, then the
// body pointer iBody, 16 bytes in all. Written in each handle's source. The fields are
// protected: a derived class makes them public to offsetof, which on a class that is not
// standard-layout is conditionally supported (g++ and clang++ support it).
#define XELZOR_HANDLE_LAYOUT(T, iBody)                                                                        \
    namespace {                                                                                               \
    struct T##Layout : T {                                                                                    \
        using T::_content;                                                                                    \
        using T::iBody;                                                                                       \
    };                                                                                                        \
    }                                                                                                         \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert(    \
        sizeof(T) == 16 && alignof(T) == 8, #T " is 16 bytes");                                               \
    static_assert(offsetof(T##Layout, _content) == 0 && offsetof(T##Layout, iBody) == 8, #T " fields moved"); \
    _Pragma("GCC diagnostic pop")

// The check that iIt belongs to iBody: an iterator of another body fails the iterator's own
// comparison, with its message and file; otherwise one compare and a branch.
inline void _XELZorCheckSameBody(const XELZorIterator& iIt, const _XELZorCollec* iBody) {
    if (XELZOR_UNLIKELY(iIt._collec != iBody)) {
        XELZorIterator ofBody;
        ofBody._collec = iBody;
        (void)(iIt == ofBody);
    }
}

// Handle side: release the body a handle holds (if any) and leave the pointer null.
template <class Body>
inline void _XELZorReleaseBody(XELZorBodyPtr<Body>& ioPtr) {
    if (ioPtr._non_const) _XELZorCollec::_ReleaseBody(ioPtr._non_const);
    ioPtr._non_const = nullptr;
}

// Handle side of Assign: ioTo drops its body and shares iFrom's. A handle assigned to itself
// keeps its body untouched (the caller sets the content handling).
template <class Body>
inline void _XELZorShareBody(const XELZorBodyPtr<Body>& iFrom, XELZorBodyPtr<Body>& ioTo) {
    if (&iFrom == &ioTo) return;
    Body* body = iFrom._non_const;
    _XELZorReleaseBody(ioTo);
    ioTo._non_const = body;
    if (body) body->_Share();
}

// The number of other handles sharing the body.
template <class Body>
inline unsigned int _XELZorSharedCount(const Body* iBody) {
    return iBody->_Handles() - 1;
}

#endif
