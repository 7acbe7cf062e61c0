// _XELZorRing: the sentinel, node insertion and erasure.
#include "_XELZorRing.h"

#include <cstring>
#include <new>

typedef _XELZorListNode Node;

_XELZorRing::_XELZorRing(std::uint64_t iNodeSize, std::uint64_t iTailBytes)
    : _XELZorBody(), _Size(0), _head(nullptr), _nodeSize(iNodeSize), _blockBytes(0), _blockLead(0),
      _tailBytes(iTailBytes), _inPlaceBytes(iNodeSize + iTailBytes), _outOfLineBytes(_inPlaceBytes) {
    _Init();
}

_XELZorRing::_XELZorRing(const XELZorAllocator& iAllocator, std::uint64_t iNodeSize, std::uint64_t iTailBytes)
    : _XELZorBody(iAllocator), _Size(0), _head(nullptr), _nodeSize(iNodeSize), _blockBytes(_BlockInNode(_Policy())),
      _blockLead(iNodeSize % 16 ? _blockBytes : 0), _tailBytes(iTailBytes), _inPlaceBytes(iNodeSize + iTailBytes),
      _outOfLineBytes(_inPlaceBytes + _blockBytes) {
    _Init();
}

// A descriptor's element lies in the slot with InSlot, else in a block carved from the node's
// allocation: after the node when both need no more than 16-byte alignment and the node's
// fields are whole 16-byte units, else first, the node after it at a multiple of 16 (an
// allocation aligned as the element asks then aligns both).
_XELZorRing::_XELZorRing(const _XELZorElementRef& iElement, std::uint64_t iNodeSize, std::uint64_t iTailBytes)
    : _XELZorBody(), _Size(0), _head(nullptr), _nodeSize(iNodeSize), _blockBytes(0), _blockLead(0),
      _tailBytes(iTailBytes), _inPlaceBytes(iNodeSize + iTailBytes), _outOfLineBytes(_inPlaceBytes) {
    _TakeElement(iElement);
    _Init();
}

_XELZorRing::_XELZorRing(const _XELZorRing& iLike, std::uint64_t iNodeSize, std::uint64_t iTailBytes)
    : _XELZorRing(iLike._Policy(), iNodeSize, iTailBytes) {
    if (iLike._elem) {
        _blockBytes = 0;
        _blockLead = 0;
        _outOfLineBytes = _inPlaceBytes;
        _TakeElement(iLike._elem);
        _InstallOperations();
    }
}

void _XELZorRing::_TakeElement(const _XELZorElementRef& iShared) {
    _elem = iShared;
    const _XELZorElement& iElement = *iShared;
    _inSlot = iElement._Has(XELZorDescriptor::InSlot);
    if (_inSlot) return;
    const std::uint64_t align = iElement._Align();
    _blockBytes = (iElement._Size() + 15) / 16 * 16;
    _blockLead = (_nodeSize % 16 || align > 16) ? _blockBytes : 0;
    _outOfLineBytes = _inPlaceBytes + _blockBytes;
    _posOffset = _blockLead ? -static_cast<std::ptrdiff_t>(_blockLead) : static_cast<std::ptrdiff_t>(_nodeSize);
    if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) _allocAlign = static_cast<std::size_t>(align);
}

// A caller's policy asks for carving with XELZorCarvingAllocator's entries; the library's own
// allocation functions are carved without asking, since calls into them are not the caller's
// to see. Element size 0 keeps the policy's Allocate, which refuses it; a large element of
// the library's functions, or one aligned beyond operator new's blocks, keeps a block of its
// own.
std::uint64_t _XELZorRing::_BlockInNode(const XELZorAllocator& iPolicy) {
    const std::uint64_t kAlign = 16;
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kAlign, "operator new's blocks are 16-byte aligned");
    if (iPolicy._Get) return 0;
    const XELZorAllocator& storage = iPolicy.Innermost();
    const std::uint64_t size = storage._ElemSize;
    const std::uint64_t align = _XELZorCarvingAlign(storage);
    const bool asked = align != 0 && align <= kAlign && size <= (std::uint64_t(1) << 32);
    const bool library = _XELZorIsMemAlloc(storage._Alloc) && _XELZorIsMemFree(storage._Free) && size <= 256;
    if (size == 0 || !(asked || library)) return 0;
    return (size + kAlign - 1) / kAlign * kAlign;
}

// The sentinel holds nothing to release, and lies in the body.
_XELZorRing::~_XELZorRing() {
    _Clear();
    _head = nullptr;
}

static_assert(sizeof(Node) <= _XELZorRing::_kSentinelRoom, "a list node fits the sentinel's room");

// The sentinel lies in the body's room, its bytes beyond a list node's zero.
void _XELZorRing::_Init() {
    XELZOR_CHECK(0 == _head);
    std::memset(_sentinelRoom, 0, sizeof _sentinelRoom);
    Node* const head = ::new (static_cast<void*>(_sentinelRoom)) Node;
    _head = head;
    head->_next = head;
    head->_prev = head;
    head->_value = nullptr;
    _InstallOperations();
}

// A descriptor's ring reads the slots' addresses with InSlot and writes nothing.
void _XELZorRing::_InstallOperations() {
    static constexpr _XELZorOperations kOfPolicy = {
        static_cast<XELZorStepOp>(&_XELZorRing::_Prev), static_cast<XELZorStepOp>(&_XELZorRing::_Next),
        static_cast<XELZorStepOp>(&_XELZorRing::_Val), static_cast<XELZorAssignOp>(&_XELZorRing::_Assign),
        static_cast<XELZorDiffOp>(&_XELZorRing::_Diff)};
    static constexpr _XELZorOperations kOfDescriptor = {
        static_cast<XELZorStepOp>(&_XELZorRing::_Prev), static_cast<XELZorStepOp>(&_XELZorRing::_Next),
        static_cast<XELZorStepOp>(&_XELZorRing::_Val), nullptr, static_cast<XELZorDiffOp>(&_XELZorRing::_Diff)};
    static constexpr _XELZorOperations kInSlot = {
        static_cast<XELZorStepOp>(&_XELZorRing::_Prev), static_cast<XELZorStepOp>(&_XELZorRing::_Next),
        static_cast<XELZorStepOp>(&_XELZorRing::_SlotVal), nullptr, static_cast<XELZorDiffOp>(&_XELZorRing::_Diff)};
    _SetOperations(_inSlot ? kInSlot : _elem ? kOfDescriptor : kOfPolicy);
}

Node* _XELZorRing::_InsertNode(void* iNode, void* iValue) {
    if (!iNode) return nullptr;
    if (__builtin_expect(_elem != nullptr, 0)) return _InsertMade(iNode, iValue);
    return _InsertStored(iNode, iValue);
}

// The ring of a policy knows all its operations: the list's insertion answers its iterator
// with none read from the body.
XELZorIterator _XELZorRing::_InsertIterator(void* iNode, void* iValue) {
    if (__builtin_expect(_elem != nullptr, 0)) return _Iterator(_InsertMade(iNode, iValue));
    return _PolicyIterator(_InsertStored(iNode, iValue), static_cast<XELZorAssignOp>(&_XELZorRing::_Assign));
}

__attribute__((always_inline)) inline Node* _XELZorRing::_InsertStored(void* iNode, void* iValue) {
    Node* const next = static_cast<Node*>(iNode);
    const bool inPlace = _Policy()._Get;
    const std::uint64_t lead = inPlace ? 0 : _blockLead;  // a carved block's bytes before the node
    Node* const node = _NewNode(inPlace ? _inPlaceBytes : _outOfLineBytes, lead);
    node->_value = nullptr;
    void* block = nullptr;  // a block from the policy, to be freed should the Store throw
    try {
        if (inPlace) {
            _StoreElement(&node->_value, iValue);
        } else {
            void* const at = _blockBytes ? _NodeBlock(node) : (block = _Policy().Allocate(1));
            _StoreElement(at, iValue);
            node->_value = at;
        }
    } catch (...) {
        if (block) _Policy().Free(&block, 0);
        _FreeNode(node, lead);
        throw;
    }
    _Link(node, next);
    _CheckedLinked(node);
    ++_Size;
    return node;
}

__attribute__((noinline)) Node* _XELZorRing::_InsertMade(void* iNode, void* iSource) {
    return _LinkNew(iNode, _NewMadeNode(iSource, false));
}

Node* _XELZorRing::_NewMadeNode(const void* iSource, bool iCopy) {
    Node* const node = _NewElementNode();
    void* const at = _inSlot ? static_cast<void*>(&node->_value) : _NodeBlock(node);
    try {
        if (iCopy)
            _elem->_Copy(at, iSource);
        else
            _elem->_Make(at, const_cast<void*>(iSource));
    } catch (...) {
        _FreeElementNode(node);
        throw;
    }
    if (!_inSlot) node->_value = at;
    return node;
}

void _XELZorRing::_DiscardNew(Node* iNode) {
    _elem->_Destroy(_ElementAt(iNode));
    _FreeElementNode(iNode);
}

void _XELZorRing::_EraseMade(Node* iNode) {
    _Unlink(iNode);
    --_Size;
    _CheckedUnlinked(iNode);
    if (_elem->_DestroyCalls()) {
        try {
            _elem->_Destroy(_ElementAt(iNode));
        } catch (...) {
            _Link(iNode, iNode->_next);
            ++_Size;
            _CheckedLinked(iNode);
            throw;
        }
    }
    _FreeElementNode(iNode);
}

void _XELZorRing::_ReleaseUnlinked(Node* iNode, void* iAdr) {
    try {
        _OwnPolicy().Release(iAdr);
    } catch (...) {
        _Link(iNode, iNode->_next);
        ++_Size;
        _CheckedLinked(iNode);
        throw;
    }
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

__attribute__((noinline)) void _XELZorRing::_EraseDescribed(void* iNode) {
    if (!iNode || iNode == _head) return;
    _EraseMade(static_cast<Node*>(iNode));
}

void _XELZorRing::_EraseAll() {
    if (_elem) {
        Node* const head = _head;
        for (Node* node = head->_next; node != head;) {
            Node* const next = node->_next;
            _EraseMade(node);
            node = next;
        }
    } else if (_Policy()._Get)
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
    if (_inSlot) {  // the slots' addresses
        for (; !atEnd && count < iCount; atEnd = node == head) {
            oValues[count++] = const_cast<void**>(&node->_value);
            node = node->_next;
        }
        ioNode = const_cast<Node*>(node);
        return count;
    }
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
