// _XELZorList: construction, the sentinel and node insertion and erasure.
#include "_XELZorList.h"

#include "_XELZorVector.h"

namespace {

typedef _XELZorListNode Node;

// The two built-in policies of a list are fixed: the node policy releases nothing and the
// link policy stores a pointer and releases nothing. Links and block addresses are therefore
// written directly and those releases skipped; only the node policy's allocation and freeing
// are called. The element policy is always called as the list's steps give it.

// Frees a node block that holds no element.
inline void FreeNode(XELZorAllocator& ioNodeAllocator, Node* iNode) {
    void* slot = iNode;
    ioNodeAllocator.Free(&slot, 0);
}

}  // namespace

_XELZorList::_XELZorList()
    : _XELZorCollec(), _Size(0), _head(nullptr), _nodeAllocator(XELZorNodeAllocator()),
      _linkAllocator(XELZorPointerAllocator()) {
    _Init();
}

_XELZorList::_XELZorList(const XELZorAllocator& iAllocator)
    : _XELZorCollec(iAllocator), _Size(0), _head(nullptr), _nodeAllocator(XELZorNodeAllocator()),
      _linkAllocator(XELZorPointerAllocator()) {
    _Init();
}

_XELZorList::_XELZorList(const XELZorAllocator& iAllocator, std::uint64_t iNodeSize)
    : _XELZorCollec(iAllocator), _Size(0), _head(nullptr), _nodeAllocator(XELZorNodeAllocator()),
      _linkAllocator(XELZorPointerAllocator()) {
    _nodeAllocator._ElemSize = iNodeSize;
    _Init();
}

_XELZorList::_XELZorList(const _XELZorList& iList)
    : _XELZorCollec(iList._allocator), _Size(0), _head(nullptr), _nodeAllocator(XELZorNodeAllocator()),
      _linkAllocator(XELZorPointerAllocator()) {
    _Init();
    try {
        const Node* const from = iList._head;
        for (const Node* node = from->_next; node != from; node = node->_next) _InsertNode(_head, node->_value);
    } catch (...) {
        _Teardown();
        throw;
    }
}

_XELZorList::_XELZorList(XELZorIterator iFirst, XELZorIterator iLast)
    : _XELZorCollec(), _Size(0), _head(nullptr), _nodeAllocator(XELZorNodeAllocator()),
      _linkAllocator(XELZorPointerAllocator()) {
    if (iFirst._collec) _allocator = iFirst._collec->_allocator;
    _Init();
    // Both ends must belong to one collection (two empty iterators pass).
    if (XELZOR_UNLIKELY(iFirst._collec != iLast._collec)) (void)(iFirst == iLast);
    // The walk must meet iLast before the end of its source (a list's sentinel, a vector's used
    // end): a reversed range, or one through the end, is fatal there, before anything past the
    // elements is read. No walk meets a null position.
    try {
        void* const last = iLast._node;
        void* node = iFirst._node;
        const _XELZorCollec* const source = iFirst._collec;
        if (iFirst._Next == static_cast<XELZorStepOp>(&_XELZorList::_Next) &&
            iFirst._Val == static_cast<XELZorStepOp>(&_XELZorList::_Val)) {
            // A list (or the element list of a hash): walk its nodes.
            const void* const end = static_cast<const _XELZorList*>(source)->_head;
            for (; node != last; node = static_cast<Node*>(node)->_next) {
                XELZOR_CHECK(node != end);
                _InsertNode(_head, static_cast<Node*>(node)->_value);
            }
        } else {
            const void* const end = iFirst._Next == static_cast<XELZorStepOp>(&_XELZorVector::_Next)
                                        ? static_cast<const _XELZorVector*>(source)->_last
                                        : nullptr;
            const XELZorStepOp next = iFirst._Next;
            const XELZorStepOp val = iFirst._Val;
            for (; node != last; node = (source->*next)(node)) {
                XELZOR_CHECK(node != end);
                _InsertNode(_head, (source->*val)(node));
            }
        }
    } catch (...) {
        _Teardown();
        throw;
    }
}

void _XELZorList::_Init() {
    XELZOR_CHECK(0 == _head);
    Node* const head = static_cast<Node*>(_nodeAllocator.Allocate(1));
    _head = head;
    head->_next = head;
    head->_prev = head;
    head->_value = nullptr;
    _PrevOp = static_cast<XELZorStepOp>(&_XELZorList::_Prev);
    _NextOp = static_cast<XELZorStepOp>(&_XELZorList::_Next);
    _ValOp = static_cast<XELZorStepOp>(&_XELZorList::_Val);
    _AssignOp = static_cast<XELZorAssignOp>(&_XELZorList::_Assign);
    _DiffOp = static_cast<XELZorDiffOp>(&_XELZorList::_Diff);
}

// Both allocations (the node, and out of line the element's block) and the element's Store
// come before any link is written, so a failure leaves the ring and _Size as they were.
void* _XELZorList::_InsertNode(void* iNode, void* iValue) {
    if (!iNode) return nullptr;
    Node* const next = static_cast<Node*>(iNode);
    Node* const node = static_cast<Node*>(_nodeAllocator.Allocate(1));
    node->_value = nullptr;
    if (_allocator._Get) {
        try {
            _allocator.Store(&node->_value, iValue);
        } catch (...) {
            FreeNode(_nodeAllocator, node);
            throw;
        }
    } else {
        void* block;
        try {
            block = _allocator.Allocate(1);
        } catch (...) {
            FreeNode(_nodeAllocator, node);
            throw;
        }
        try {
            _allocator.Store(block, iValue);
        } catch (...) {
            _allocator.Free(&block, 0);
            FreeNode(_nodeAllocator, node);
            throw;
        }
        node->_value = block;
    }
    _Link(node, next);
    _CheckedLinked(node);
    ++_Size;
    return node;
}

// Releases the element of iNode (inline: at the slot; out of line: the block, which is then
// freed), unlinks the node and frees it.
template <bool kInline>
inline void _XELZorList::_EraseOne(Node* iNode) {
    if (kInline) {
        _allocator.Release(&iNode->_value);
    } else {
        _allocator.Release(iNode->_value);
        _allocator.Free(&iNode->_value, 0);
    }
    _Unlink(iNode);
    _CheckedUnlinked(iNode);
    FreeNode(_nodeAllocator, iNode);
    --_Size;
}

template <bool kInline>
inline void _XELZorList::_EraseEvery() {
    Node* const head = _head;
    Node* node = head->_next;
    while (node != head) {
        Node* const next = node->_next;
        _EraseOne<kInline>(node);
        node = next;
    }
}

void _XELZorList::_EraseNode(void* iNode) {
    if (!iNode || iNode == _head) return;
    if (_allocator._Get)
        _EraseOne<true>(static_cast<Node*>(iNode));
    else
        _EraseOne<false>(static_cast<Node*>(iNode));
}

void _XELZorList::_EraseAll() {
    if (_allocator._Get)
        _EraseEvery<true>();
    else
        _EraseEvery<false>();
}

// Eight nodes a round while the count allows, so that the count is tested once per round:
// each node costs its value copied, its link followed and the sentinel compared.
std::uint64_t _XELZorList::_ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const {
    const _XELZorListNode* const head = _head;
    const _XELZorListNode* node = static_cast<const _XELZorListNode*>(ioNode);
    std::uint64_t count = 0;
    bool atEnd = node == head;
    while (!atEnd && iCount - count >= 8) {
        std::uint64_t k = 0;
#pragma GCC unroll 8
        for (; k < 8; ++k) {
            oValues[count + k] = node->_value;
            node = node->_next;
            if (node == head) {
                atEnd = true;
                ++k;
                break;
            }
        }
        count += k;
    }
    for (; !atEnd && count < iCount; atEnd = node == head) {
        oValues[count++] = node->_value;
        node = node->_next;
    }
    ioNode = const_cast<_XELZorListNode*>(node);
    return count;
}
