// XELZorList: the list handle. Each member checks its body pointer, tests the content
// handling where it changes the body, and forwards to the body.
#include "XELZorList.h"

#include "_XELZorList.h"

// Gives callers a list whose elements live in a separate body that several handles may share.
// Constructing or copying a handle makes a new body, while Assign lets another handle use the same
// one, so a change made through one sharer shows through the others. The _content flag belongs to
// the handle, not the body: one body can be reached through a ReadWrite and a ReadOnly handle at
// once. Changes asked of a ReadOnly handle are dropped without an error, and the return value is
// the only sign of it.
XELZOR_HANDLE_LAYOUT(XELZorList, _list)

XELZorList::XELZorList() : XELZorCollec(ReadWrite) { _list._non_const = new _XELZorList(); }

XELZorList::XELZorList(XELZorAllocator iAllocator) : XELZorCollec(ReadWrite) {
    _list._non_const = new _XELZorList(iAllocator);
}

XELZorList::XELZorList(const XELZorDescriptor& iDescriptor) : XELZorCollec(ReadWrite) {
    _list._non_const = new _XELZorList(iDescriptor);
}

XELZorList::XELZorList(XELZorIterator iFirst, XELZorIterator iLast) : XELZorCollec(ReadWrite) {
    // Both iterators are checked before the body is allocated and the range is read.
    XELZOR_CHECK_ITERATOR(iFirst);
    XELZOR_CHECK_ITERATOR(iLast);
    _list._non_const = new _XELZorList(iFirst, iLast);
}

// The new handle is ReadWrite even when iList is ReadOnly, because it gets a body of its own and
// cannot alter the source's.
XELZorList::XELZorList(const XELZorList& iList) : XELZorCollec(ReadWrite) {
    XELZOR_CHECK(iList._list._non_const);
    _list._non_const = new _XELZorList(*iList._list._const);
}

XELZorList::~XELZorList() { _XELZorReleaseBody(_list); }

// The copy is made before the old body is released, so running out of memory leaves this
// handle with its old body.
XELZorList& XELZorList::operator=(const XELZorList& iList) {
    XELZOR_CHECK(iList._list._non_const);
    if (this == &iList) return *this;
    _XELZorList* const copy = new _XELZorList(*iList._list._const);
    _XELZorReleaseBody(_list);
    _list._non_const = copy;
    // The handle now has a private body, so an earlier ReadOnly no longer applies. Self-assignment
    // returns before this and keeps the handling it had.
    _content = ReadWrite;
    return *this;
}

// Works from this handle to ioOther, the reverse of operator=, and copies no elements. It can be
// const because only ioOther's handle is altered.
void XELZorList::Assign(XELZorList& ioOther, XELZorCollec::ContentHandling iHandling) const {
    ioOther._Assign(iHandling);
    _XELZorShareBody(_list, ioOther._list);
}

XELZorIterator XELZorList::Begin() {
    if (_content == ReadOnly) {
        XELZOR_CHECK(_list._const);
        return _list._const->Begin();
    }
    XELZOR_CHECK(_list._non_const);
    return _list._non_const->Begin();
}

XELZorIterator XELZorList::Begin() const {
    XELZOR_CHECK(_list._const);
    return _list._const->Begin();
}

XELZorIterator XELZorList::End() {
    if (_content == ReadOnly) {
        XELZOR_CHECK(_list._const);
        return _list._const->End();
    }
    XELZOR_CHECK(_list._non_const);
    return _list._non_const->End();
}

XELZorIterator XELZorList::End() const {
    XELZOR_CHECK(_list._const);
    return _list._const->End();
}

XELZorIterator XELZorList::Insert(XELZorIterator iIt, void* iValue) {
    XELZOR_CHECK(_list._non_const);
    XELZOR_CHECK_ITERATOR(iIt);
    // The refusal comes after the checks, so a bad iterator is still checked for through a
    // ReadOnly handle.
    if (_content == ReadOnly) return XELZorIterator();
    return _list._non_const->Insert(iIt, iValue);
}

XELZorIterator XELZorList::Erase(XELZorIterator iIt) {
    XELZOR_CHECK(_list._non_const);
    XELZOR_CHECK_ITERATOR(iIt);
    if (_content == ReadOnly) return XELZorIterator();
    return _list._non_const->Erase(iIt);
}

// The memory handling argument is ignored; the body alone decides what happens to the elements.
void XELZorList::Clear(XELCollec::MemoryHandling /*iHandling*/) {
    XELZOR_CHECK(_list._non_const);
    if (_content == ReadOnly) return;
    _list._non_const->Clear();
}

unsigned int XELZorList::Size() const {
    XELZOR_CHECK(_list._const);
    return _list._const->Size();
}

unsigned int XELZorList::Shared() const {
    XELZOR_CHECK(_list._const);
    return _XELZorSharedCount(_list._const);
}

XELZorAllocator XELZorList::Policy() const {
    XELZOR_CHECK(_list._const);
    return _list._const->_Policy();
}

// Null when the body has no element description. Otherwise the address is that of the library's
// own copy, not of the descriptor the caller passed in, so compare contents rather than addresses.
const XELZorDescriptor* XELZorList::Descriptor() const {
    XELZOR_CHECK(_list._const);
    const _XELZorElement* const element = _list._const->_Element();
    return element ? &element->_Descriptor() : nullptr;
}

void* XELZorList::Next(const void* iAt) const {
    XELZOR_CHECK(_list._const);
    XELZOR_CHECK_POSITION(_list._const, iAt);
    return _list._const->_NextPosition(iAt);
}

void* XELZorList::Prev(const void* iAt) const {
    XELZOR_CHECK(_list._const);
    XELZOR_CHECK_POSITION(_list._const, iAt);
    return _list._const->_PrevPosition(iAt);
}

void* XELZorList::EraseAt(const void* iAt) {
    XELZOR_CHECK(_list._non_const);
    XELZOR_CHECK_POSITION(_list._const, iAt);
    _XELZorListNode* const node = _list._const->_NodeToErase(iAt);
    // Answers the same position, with nothing erased. A loop that advances by this return value
    // would therefore stay on one element forever through a ReadOnly handle.
    if (_content == ReadOnly) return const_cast<void*>(iAt);
    return _list._non_const->_ErasePosition(node);
}

void* XELZorList::InsertBefore(const void* iAt, void* iSource) {
    XELZOR_CHECK(_list._non_const);
    XELZOR_CHECK_POSITION(_list._const, iAt);
    if (_content == ReadOnly) return nullptr;
    return _list._non_const->_InsertBefore(iAt, iSource);
}

// Through a ReadOnly handle a constant iterator, as Begin gives.
XELZorIterator XELZorList::At(const void* iAt) {
    // The cast picks the const overload; a plain At(iAt) here would call itself without end.
    if (_content == ReadOnly) return static_cast<const XELZorList*>(this)->At(iAt);
    XELZOR_CHECK(_list._non_const);
    XELZOR_CHECK_POSITION(_list._const, iAt);
    return _list._non_const->_Iterator(_list._const->_WalkNodeAt(iAt));
}

XELZorIterator XELZorList::At(const void* iAt) const {
    XELZOR_CHECK(_list._const);
    XELZOR_CHECK_POSITION(_list._const, iAt);
    return _list._const->_ConstIterator(_list._const->_WalkNodeAt(iAt));
}

void* XELZorList::PositionOf(const XELZorIterator& iIt) const {
    XELZOR_CHECK(_list._const);
    XELZOR_CHECK_ITERATOR(iIt);
    // Must precede the conversion below, since a node is only meaningful to the body that holds
    // it.
    _XELZorCheckSameBody(iIt, _list._const);
    return _list._const->_PositionOfNode(iIt._node);
}
