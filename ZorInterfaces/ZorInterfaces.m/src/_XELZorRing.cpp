// _XELZorRing: the sentinel, node insertion and erasure.
#include "_XELZorRing.h"

typedef _XELZorListNode Node;

_XELZorRing::_XELZorRing(std::uint64_t iNodeSize, std::uint64_t iTailBytes)
    : _XELZorBody(), _Size(0), _head(nullptr), _nodeSize(iNodeSize), _blockBytes(0), _tailBytes(iTailBytes) {
    _Init();
}

_XELZorRing::_XELZorRing(const XELZorAllocator& iAllocator, std::uint64_t iNodeSize, std::uint64_t iTailBytes)
    : _XELZorBody(iAllocator), _Size(0), _head(nullptr), _nodeSize(iNodeSize), _blockBytes(_BlockInNode(_allocator)),
      _tailBytes(iTailBytes) {
    _Init();
}

// Calls into the library's own allocation functions are not the caller's to see, so a block
// they would give may as well come with the node. Element size 0 keeps the policy's Allocate,
// which refuses it; a large element keeps a block of its own.
std::uint64_t _XELZorRing::_BlockInNode(const XELZorAllocator& iPolicy) {
    const XELZorAllocator& storage = iPolicy.Innermost();
    const std::uint64_t size = storage._ElemSize;
    if (iPolicy._Get || storage._Alloc != XELZorMemAlloc || storage._Free != XELZorMemFree) return 0;
    if (size == 0 || size > 256) return 0;
    return (size + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
}

// The sentinel holds nothing to release.
_XELZorRing::~_XELZorRing() {
    _Clear();
    _FreeNode(_head);
    _head = nullptr;
}

void _XELZorRing::_Init() {
    XELZOR_CHECK(0 == _head);
    Node* const head = _NewNode();
    _head = head;
    head->_next = head;
    head->_prev = head;
    head->_value = nullptr;
    _PrevOp = static_cast<XELZorStepOp>(&_XELZorRing::_Prev);
    _NextOp = static_cast<XELZorStepOp>(&_XELZorRing::_Next);
    _ValOp = static_cast<XELZorStepOp>(&_XELZorRing::_Val);
    _AssignOp = static_cast<XELZorAssignOp>(&_XELZorRing::_Assign);
    _DiffOp = static_cast<XELZorDiffOp>(&_XELZorRing::_Diff);
}

Node* _XELZorRing::_InsertNode(void* iNode, void* iValue) {
    if (!iNode) return nullptr;
    Node* const next = static_cast<Node*>(iNode);
    Node* const node = _NewNode();
    node->_value = nullptr;
    if (_allocator._Get) {
        try {
            _StoreElement(&node->_value, iValue);
        } catch (...) {
            _FreeNode(node);
            throw;
        }
    } else if (_blockBytes) {
        void* const block = _NodeBlock(node);
        try {
            _StoreElement(block, iValue);
        } catch (...) {
            _FreeNode(node);
            throw;
        }
        node->_value = block;
    } else {
        void* block;
        try {
            block = _allocator.Allocate(1);
        } catch (...) {
            _FreeNode(node);
            throw;
        }
        try {
            _StoreElement(block, iValue);
        } catch (...) {
            _allocator.Free(&block, 0);
            _FreeNode(node);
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
inline void _XELZorRing::_EraseOne(Node* iNode) {
    if (kInline) {
        _ReleaseElement(&iNode->_value);
    } else {
        _ReleaseElement(iNode->_value);
        if (!_blockBytes) _allocator.Free(&iNode->_value, 0);
    }
    _Unlink(iNode);
    _CheckedUnlinked(iNode);
    _FreeNode(iNode);
    --_Size;
}

template <bool kInline>
inline void _XELZorRing::_EraseEvery() {
    Node* const head = _head;
    Node* node = head->_next;
    while (node != head) {
        Node* const next = node->_next;
        _EraseOne<kInline>(node);
        node = next;
    }
}

void _XELZorRing::_EraseNode(void* iNode) {
    if (!iNode || iNode == _head) return;
    if (_allocator._Get)
        _EraseOne<true>(static_cast<Node*>(iNode));
    else
        _EraseOne<false>(static_cast<Node*>(iNode));
}

void _XELZorRing::_EraseAll() {
    if (_allocator._Get)
        _EraseEvery<true>();
    else
        _EraseEvery<false>();
}

// Sixteen nodes a round while the count allows, so that the count is tested once per round:
// each node costs its value copied, its link followed and the sentinel compared.
std::uint64_t _XELZorRing::_ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const {
    const Node* const head = _head;
    const Node* node = static_cast<const Node*>(ioNode);
    std::uint64_t count = 0;
    bool atEnd = node == head;
    while (!atEnd && iCount - count >= 16) {
        std::uint64_t k = 0;
#pragma GCC unroll 16
        for (; k < 16; ++k) {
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
    ioNode = const_cast<Node*>(node);
    return count;
}
