// _XELZorList: the body of the doubly linked list.
//
// The elements form a ring of nodes closed by one sentinel (_head): the first element is
// _head->_next, the last _head->_prev, and the sentinel is the end position of every walk.
// Stepping wraps around through the sentinel, whose value is always 0.
//
// Element placement is decided by the element policy: with a _Get of its own the element is
// stored in the node's _value slot (inline mode); without one each element gets a block from
// the policy and _value holds the block's address (out-of-line mode).
//
// The list owns its ring: only its own members link and unlink nodes and count them in _Size.
// The hash body embeds one list as its element list, built with a node size of its own (its
// nodes carry more fields after the list node's), and calls _InsertNode and _EraseNode
// directly, which take any node of this body and check nothing.
#ifndef _XELZORLIST_H
#define _XELZORLIST_H

#include <cstdint>

#include "_XELZorCollec.h"

struct _XELZorListNode {
    void* _value;
    _XELZorListNode* _prev;
    _XELZorListNode* _next;
};

class _XELZorList : public _XELZorCollec {
public:
    // Pointer policy.
    _XELZorList();
    // A copy of iAllocator.
    explicit _XELZorList(const XELZorAllocator& iAllocator);
    // A copy of iAllocator, with nodes (the sentinel too) of iNodeSize bytes, at least a
    // _XELZorListNode: an owner keeps fields of its own after the list node's.
    _XELZorList(const XELZorAllocator& iAllocator, std::uint64_t iNodeSize);
    // iList's policy and a copy of its elements, in order.
    _XELZorList(const _XELZorList& iList);
    // The elements from iFirst up to, not including, iLast, with the policy of iFirst's
    // collection (the pointer policy when iFirst has none). iLast must follow iFirst in its
    // collection: a walk that reaches the collection's end first is fatal.
    _XELZorList(XELZorIterator iFirst, XELZorIterator iLast);
    _XELZorList& operator=(const _XELZorList&) = delete;

    virtual ~_XELZorList() { _Teardown(); }

    // Creates the sentinel and installs the five iterator operations.
    void _Init();
    // A new node holding iValue, linked before iNode; null (nothing done) for a null iNode.
    void* _InsertNode(void* iNode, void* iValue);
    // Releases the element, unlinks and frees the node; nothing for null or the sentinel.
    void _EraseNode(void* iNode);

    XELZorIterator Begin() { return MakeIterator(_head->_next); }
    XELZorIterator Begin() const { return MakeConstIterator(_head->_next); }
    XELZorIterator End() { return MakeIterator(_head); }
    XELZorIterator End() const { return MakeConstIterator(_head); }

    // An iterator at the new node before iIt; the empty iterator for the empty iterator. An
    // iterator of another collection fails the iterator's collection check.
    XELZorIterator Insert(XELZorIterator iIt, void* iValue) {
        if (!iIt._node) return XELZorIterator();
        if (XELZOR_UNLIKELY(iIt._collec != this)) (void)(iIt == End());
        return MakeIterator(_InsertNode(iIt._node, iValue));
    }

    // Erases the element at iIt and returns iIt advanced to the following node; at the
    // sentinel returns End() and changes nothing.
    XELZorIterator Erase(XELZorIterator iIt) {
        if (XELZOR_UNLIKELY(iIt._collec != this)) (void)(iIt == End());
        if (iIt._node == _head) return End();
        _XELZorListNode* const node = static_cast<_XELZorListNode*>(iIt._node);
        iIt._node = node->_next;
        _EraseNode(node);
        return iIt;
    }

    // Erases every element, front to back; the sentinel stays.
    void Clear() {
        _EraseAll();
        XELZOR_CHECK(0 == _Size);
    }

    // The five iterator operations.
    void* _Prev(void* iNode) const {
        XELZOR_CHECK(iNode);
        return static_cast<_XELZorListNode*>(iNode)->_prev;
    }
    void* _Next(void* iNode) const {
        XELZOR_CHECK(iNode);
        return static_cast<_XELZorListNode*>(iNode)->_next;
    }
    // The slot content: the element inline, the block's address out of line.
    void* _Val(void* iNode) const {
        XELZOR_CHECK(iNode);
        return static_cast<_XELZorListNode*>(iNode)->_value;
    }
    // Replaces the element at node; gives 0 for the sentinel, which is never written.
    void* _Assign(void* node, void* iValue) {
        XELZOR_CHECK(_head && node);
        if (node == _head) return nullptr;
        _XELZorListNode* const n = static_cast<_XELZorListNode*>(node);
        void* const adr = _allocator._Get ? static_cast<void*>(&n->_value) : n->_value;
        _allocator.Release(adr);
        _allocator.Store(adr, iValue);
        return node;
    }
    // Bulk read of the iterator: the slot contents from ioNode up to the sentinel.
    std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const override;
    // Elements are numbered 0, 1, ... from the first and the sentinel gets _Size; the result
    // is the absolute difference of the two numbers, found in one walk of at most _Size steps.
    std::uint64_t _Diff(void* iStart, void* iEnd) const {
        if (iStart == iEnd) return 0;
        if (_Size == 0) return 0;
        XELZOR_CHECK(_head && iStart && iEnd);
        const _XELZorListNode* const head = _head;
        const _XELZorListNode* node = head->_next;
        std::uint64_t index = 0;
        std::uint64_t first = 0;
        int positionsFound = 0;
        for (;;) {
            if (node == iStart || node == iEnd) {
                if (positionsFound) return index - first;
                positionsFound = 1;
                first = index;
            }
            if (node == head) break;
            node = node->_next;
            ++index;
        }
        XELZOR_CHECK(2 == positionsFound);
        return 0;
    }

    std::uint32_t _Size;
    _XELZorListNode* _head;
    XELZorAllocator _nodeAllocator;
    XELZorAllocator _linkAllocator;

    // Node bookkeeping of the checked build: whatever links an element node into this ring
    // calls _CheckedLinked, whatever unlinks one calls _CheckedUnlinked. Empty otherwise.
    // The sentinel is not recorded: it is live from _Init to _Teardown.
#if defined(XELZOR_CHECKED)
    void _CheckedLinked(void* iNode) { _checkedNodes.Insert(iNode); }
    void _CheckedUnlinked(void* iNode) { _checkedNodes.Erase(iNode); }
    bool _IsLivePosition(const void* iNode) const override {
        return iNode && (iNode == _head || _checkedNodes.Contains(iNode));
    }
    _XELZorPointerSet _checkedNodes;
#else
    void _CheckedLinked(void*) {}
    void _CheckedUnlinked(void*) {}
#endif

private:
    // Ring links, written directly: the link policy only stores pointers and releases nothing.
    // Links iNode into the ring before iNext.
    static void _Link(_XELZorListNode* iNode, _XELZorListNode* iNext) {
        iNode->_next = iNext;
        iNode->_prev = iNext->_prev;
        iNext->_prev = iNode;
        iNode->_prev->_next = iNode;
    }
    // Takes iNode out of its ring.
    static void _Unlink(_XELZorListNode* iNode) {
        iNode->_prev->_next = iNode->_next;
        iNode->_next->_prev = iNode->_prev;
    }
    template <bool kInline>
    void _EraseOne(_XELZorListNode* iNode);
    template <bool kInline>
    void _EraseEvery();
    // Erases every node, deciding the element mode once.
    void _EraseAll();
    // Clear, then free the sentinel: what the destructor does, and what a constructor that
    // fails after _Init undoes.
    void _Teardown() {
        Clear();
        void* head = _head;  // the sentinel's links hold nothing to release (pointer policy)
        _nodeAllocator.Free(&head, 0);
        _head = nullptr;
    }
};

#endif
