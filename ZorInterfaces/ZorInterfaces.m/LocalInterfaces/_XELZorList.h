// _XELZorList: the body of the doubly linked list, a ring (_XELZorRing) of its elements with
// the list's own insertion and erasure at any position.
#ifndef _XELZORLIST_H
#define _XELZORLIST_H

#include "_XELZorRing.h"

class _XELZorList : public _XELZorRing {
public:
    // Pointer policy.
    _XELZorList();
    // A copy of iAllocator.
    explicit _XELZorList(const XELZorAllocator& iAllocator);
    // A list of iDescriptor's elements (checked: fatal on one that breaks its rules).
    explicit _XELZorList(const XELZorDescriptor& iDescriptor);
    // iList's policy (or descriptor) and a copy of its elements, in order.
    _XELZorList(const _XELZorList& iList);
    // The elements from iFirst up to, not including, iLast, with the policy of iFirst's
    // collection (the pointer policy when iFirst has none): what the iterators read, so the
    // element addresses of a descriptor's collection. iLast must follow iFirst in its
    // collection: a walk that reaches the collection's end first is fatal.
    _XELZorList(XELZorIterator iFirst, XELZorIterator iLast);
    _XELZorList& operator=(const _XELZorList&) = delete;

    // Any node of this list; no check.
    using _XELZorRing::_EraseNode;
    using _XELZorRing::_InsertNode;

    // An iterator at the new node before iIt; the empty iterator for the empty iterator. An
    // iterator of another collection fails the iterator's collection check.
    XELZorIterator Insert(XELZorIterator iIt, void* iValue) {
        if (!iIt._node) return XELZorIterator();
        _XELZorCheckSameBody(iIt, this);
        return _InsertIterator(iIt._node, iValue);
    }

    // Erases the element at iIt and returns iIt advanced to the following node; at the
    // sentinel returns End() and changes nothing.
    XELZorIterator Erase(XELZorIterator iIt) {
        _XELZorCheckSameBody(iIt, this);
        if (iIt._node == _Sentinel()) return End();
        _XELZorListNode* const node = static_cast<_XELZorListNode*>(iIt._node);
        iIt._node = node->_Next();
        _EraseNode(node);
        return iIt;
    }

    // Erases iNode's element (a node of this list, not the sentinel); the position that
    // followed it, null after the last.
    void* _ErasePosition(_XELZorListNode* iNode) {
        _XELZorListNode* const next = iNode->_Next();
        _EraseNode(iNode);
        return _PositionOfNode(next);
    }
    // Inserts the element made from iSource (stored through the policy) before the element at
    // iAt, at the end for null; the new element's position. Null, nothing inserted, for a null
    // source of a descriptor without a _Make, which would copy from it.
    void* _InsertBefore(const void* iAt, void* iSource) {
        const _XELZorElement* const element = _Element();
        if (__builtin_expect(element != nullptr, 0) && !iSource && !element->_Descriptor()._Make) return nullptr;
        return _PositionAt(_InsertNode(_WalkNodeAt(iAt), iSource));
    }

    // Erases every element, front to back; the sentinel stays.
    void Clear() { _Clear(); }
};

#endif
