// _XELZorList: construction, by copy and from a range of any collection.
#include "_XELZorList.h"

typedef _XELZorListNode Node;

_XELZorList::_XELZorList() : _XELZorRing() {}

_XELZorList::_XELZorList(const XELZorAllocator& iAllocator) : _XELZorRing(iAllocator, sizeof(Node)) {}

_XELZorList::_XELZorList(const XELZorDescriptor& iDescriptor)
    : _XELZorRing(_XELZorElementRef(iDescriptor, false), sizeof(Node)) {}

// A failure on the way leaves the ring's destructor to release what was copied.
_XELZorList::_XELZorList(const _XELZorList& iList) : _XELZorRing(iList, sizeof(Node), 0) {
    if (_Element())
        iList._ForEach<Node>([this, &iList](const Node* iNode) { _InsertCopy(_Sentinel(), iList._ElementAt(iNode)); });
    else
        iList._ForEach<Node>([this](const Node* iNode) { _InsertNode(_Sentinel(), iNode->_Value()); });
}

_XELZorList::_XELZorList(XELZorIterator iFirst, XELZorIterator iLast) : _XELZorRing() {
    if (iFirst._collec) _OwnPolicy() = iFirst._collec->_Policy();
    // Both ends must belong to one collection (two empty iterators pass).
    _XELZorCheckSameBody(iFirst, iLast._collec);
    // The walk must meet iLast before the end of its source (a ring's sentinel, a vector's used
    // end): a reversed range, or one through the end, is fatal there, before anything past the
    // elements is read. No walk meets a null position.
    void* const last = iLast._node;
    void* node = iFirst._node;
    const _XELZorCollec* const source = iFirst._collec;
    if (node == last) return;
    const _XELZorBody* const body = _XELZorBody::_Of(source);
    const void* const end = body->_WalkEnd();
    if (body->_AsRing()) {
        // A ring (a list, or the elements of a hash), whose iterators step and read as the
        // ring's operations do: read its nodes.
        for (; node != last; node = static_cast<Node*>(node)->_Next()) {
            XELZOR_CHECK(node != end);
            _InsertNode(_Sentinel(), body->_AsRing()->_ElementAt(static_cast<Node*>(node)));
        }
    } else {
        const XELZorStepOp next = iFirst._Next;
        const XELZorStepOp val = iFirst._Val;
        for (; node != last; node = (source->*next)(node)) {
            XELZOR_CHECK(node != end);
            _InsertNode(_Sentinel(), (source->*val)(node));
        }
    }
}
