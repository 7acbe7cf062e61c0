// _XELZorRing: the ring of element nodes that the list body and the hash body stand on.
//
// The elements form a ring of nodes closed by one sentinel (_head): the first element is
// _head->_next, the last _head->_prev, and the sentinel is the end position of every walk.
// Stepping wraps around through the sentinel, whose value is always 0.
//
// Element placement is decided by the element policy: with a _Get of its own the element is
// stored in the node's _value slot (inline mode); without one each element gets a block and
// _value holds the block's address (out-of-line mode). The block comes from the policy's
// Allocate and goes back through its Free, except when it is carved from the node's own
// allocation (one allocation per element, the element beside its node): for a policy of
// XELZorCarvingAllocator's entries with an alignment up to 16 (what a caller's policy asks
// with), and for one of the library's own XELZorMemAlloc and XELZorMemFree with an element of
// at most 256 bytes (calls that are not the caller's to see). Store and Release are called on
// a carved block all the same. A carved block and its node are both 16-byte aligned (the
// block's size is rounded up to 16, and it lies before or after the node's fields, see
// _NewNode), as operator new's blocks are, so an element of any alignment up to 16 may live
// there and a hash node keeps its aligned 16 bytes.
//
// Only the ring links, unlinks, allocates, frees and counts nodes: its data and the node links
// are private, and a body derived from it changes the ring only through _InsertNode,
// _EraseNode and _EraseAll. A body whose nodes carry fields of its own after the ring node's
// gives its node size to the constructor and writes only those fields. White-box tests and
// the checked build reach the private parts through _XELZorRingAccess alone.
//
// A ring made from a descriptor (_Element() non-null) makes, copies and destroys its elements
// through the descriptor's operations (_XELZorElement) instead of a policy, whose Store and
// Release it never calls: an element of at most a word with InSlot lies in the node's slot, any
// other in a block carved from the node's allocation (aligned as the descriptor says, one
// allocation per element), the slot holding its address. Its iterators read the element's
// address (the slot's own with InSlot) and write nothing: the element is changed in place
// through that address.
//
// Element nodes are had and given back only through _NewNode and _FreeNode; the sentinel, which
// has no block, in _Init and the destructor.
#ifndef _XELZORRING_H
#define _XELZORRING_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "_XELZorBody.h"
#include "_XELZorElement.h"

class _XELZorRing;
class _XELZorRingAccess;

// The checked build's check of a position handed to a ring's handle (XELZOR_CHECK_POSITION);
// nothing otherwise.
#if defined(XELZOR_CHECKED)
#    define XELZOR_CHECK_POSITION(iRing, iAt) (iRing)->_CheckPosition((iAt), __FILE__, __LINE__)
#else
#    define XELZOR_CHECK_POSITION(iRing, iAt) ((void)0)
#endif

// A ring node: the two links and the element slot. Anyone may read them; only the ring writes.
// The slot comes last, at offset 16, so that a hash node's recorded hash, right after it,
// shares the slot's aligned 16 bytes and with them one cache line in every node.
class _XELZorListNode {
public:
    void* _Value() const { return _value; }
    _XELZorListNode* _Prev() const { return _prev; }
    _XELZorListNode* _Next() const { return _next; }

private:
    friend class _XELZorRing;
    friend class _XELZorRingAccess;
    _XELZorListNode* _prev;
    _XELZorListNode* _next;
    void* _value;
};

class _XELZorRing : public _XELZorBody {
public:
    _XELZorRing(const _XELZorRing&) = delete;
    _XELZorRing& operator=(const _XELZorRing&) = delete;

    // Releases every element, front to back, and frees the sentinel.
    ~_XELZorRing() override;

    // The descriptor's operations of a ring made from one; null otherwise.
    const _XELZorElement* _Element() const { return _elem.get(); }
    // The element's address at a node of a descriptor's ring (the slot with InSlot, else what
    // it holds), what the slot holds otherwise: what `*it` reads there.
    void* _ElementAt(const _XELZorListNode* iNode) const {
        return _inSlot ? const_cast<void*>(static_cast<const void*>(&iNode->_value)) : iNode->_value;
    }
    // The slot's address of a node, where an InSlot element lies.
    static void* _SlotOf(const _XELZorListNode* iNode) {
        return const_cast<void*>(static_cast<const void*>(&iNode->_value));
    }
    // The node whose element lies at iElem, for a descriptor's ring.
    _XELZorListNode* _NodeOfElement(const void* iElem) const { return _NodeAt(iElem); }

    // Positions: what `*it` reads at a node of a descriptor's ring (the element's address),
    // the node's slot in a ring of a policy. Either lies _posOffset bytes from its node (the
    // slot's offset, or the carved block's), so each way is one addition.
    void* _PositionAt(const _XELZorListNode* iNode) const {
        return const_cast<char*>(reinterpret_cast<const char*>(iNode)) + _posOffset;
    }
    _XELZorListNode* _NodeAt(const void* iAt) const {
        return reinterpret_cast<_XELZorListNode*>(const_cast<char*>(static_cast<const char*>(iAt)) - _posOffset);
    }
    // The position of a walk's node: null at the sentinel.
    void* _PositionOfNode(const void* iNode) const {
        return iNode == _head ? nullptr : _PositionAt(static_cast<const _XELZorListNode*>(iNode));
    }
    // The node a walk starts from at iAt: the sentinel for null.
    _XELZorListNode* _WalkNodeAt(const void* iAt) const { return iAt ? _NodeAt(iAt) : _head; }
    // The position after (before) the element at iAt, from the first (last) for null; null
    // past the last (before the first).
    void* _NextPosition(const void* iAt) const { return _PositionOfNode(_WalkNodeAt(iAt)->_next); }
    void* _PrevPosition(const void* iAt) const { return _PositionOfNode(_WalkNodeAt(iAt)->_prev); }
    // The node of the element at iAt that is to be erased; fatal for null.
    _XELZorListNode* _NodeToErase(const void* iAt) const {
        XELZOR_CHECK(iAt);
        return _NodeAt(iAt);
    }

    XELZorIterator Begin() { return _Iterator(_head->_next); }
    XELZorIterator Begin() const { return _ConstIterator(_head->_next); }
    XELZorIterator End() { return _Iterator(_head); }
    XELZorIterator End() const { return _ConstIterator(_head); }

    // MakeIterator and MakeConstIterator for a ring, whose step and distance operations are
    // the ones below, installed by _Init and never changed; the read and the write are the
    // body's own (the hash body installs a write of its own; a descriptor's ring none), read
    // from their fields.
    __attribute__((always_inline)) XELZorIterator _Iterator(void* iNode) const { return _RingIterator(iNode, true); }
    __attribute__((always_inline)) XELZorIterator _ConstIterator(void* iNode) const {
        return _RingIterator(iNode, false);
    }

    // The constant iterator at iNode of a ring made from a policy (which never lies InSlot):
    // every operation is known here, none is read from the body.
    __attribute__((always_inline)) XELZorIterator _PolicyConstIterator(void* iNode) const {
        return _MakeIteratorOf(iNode, static_cast<XELZorStepOp>(&_XELZorRing::_Prev),
                               static_cast<XELZorStepOp>(&_XELZorRing::_Next),
                               static_cast<XELZorStepOp>(&_XELZorRing::_Val), nullptr,
                               static_cast<XELZorDiffOp>(&_XELZorRing::_Diff), false);
    }
    // The iterator at iNode of a ring made from a policy, writing with iAssign (the body kind's).
    __attribute__((always_inline)) XELZorIterator _PolicyIterator(void* iNode, XELZorAssignOp iAssign) const {
        return _MakeIteratorOf(iNode, static_cast<XELZorStepOp>(&_XELZorRing::_Prev),
                               static_cast<XELZorStepOp>(&_XELZorRing::_Next),
                               static_cast<XELZorStepOp>(&_XELZorRing::_Val), iAssign,
                               static_cast<XELZorDiffOp>(&_XELZorRing::_Diff), true);
    }
    // The constant iterator at iNode, for a lookup that knows whether the body was made from a
    // descriptor (iDescribed: std::true_type or std::false_type).
    template <class Described>
    __attribute__((always_inline)) XELZorIterator _FoundIterator(void* iNode, Described) const {
        if constexpr (Described::value)
            return _ConstIterator(iNode);
        else
            return _PolicyConstIterator(iNode);
    }

    std::uint32_t Size() const { return _Size; }

    const void* _WalkEnd() const override { return _head; }
    const _XELZorRing* _AsRing() const override { return this; }
    // Bulk read of the iterator: the slot contents from ioNode up to the sentinel.
    std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const override;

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
    // The read of a ring whose elements lie in the slots: the slot's address, null at the
    // sentinel (whose slot holds no element).
    void* _SlotVal(void* iNode) const {
        XELZOR_CHECK(iNode);
        return iNode == _head ? nullptr : &static_cast<_XELZorListNode*>(iNode)->_value;
    }
    // Replaces the element at node; gives 0 for the sentinel, which is never written.
    void* _Assign(void* node, void* iValue) {
        XELZOR_CHECK(_head && node);
        if (node == _head) return nullptr;
        _XELZorListNode* const n = static_cast<_XELZorListNode*>(node);
        void* const adr = _Policy()._Get ? static_cast<void*>(&n->_value) : n->_value;
        _ReleaseElement(adr);
        _StoreReleased(adr, iValue);
        return node;
    }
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

#if defined(XELZOR_CHECKED)
    bool _IsLivePosition(const void* iNode) const override {
        return iNode && (iNode == _head || _checkedNodes.Contains(iNode));
    }
    // Ends the process, naming iFile and iLine, when iAt is not null and not the position of
    // an element of this ring now (erased, cleared, or another container's).
    void _CheckPosition(const void* iAt, const char* iFile, int iLine) const;
#endif

private:
    // The read is the body's field: the slot's address in a descriptor's ring with InSlot.
    __attribute__((always_inline)) XELZorIterator _RingIterator(void* iNode, bool iWritable) const {
        return _MakeIteratorOf(iNode, static_cast<XELZorStepOp>(&_XELZorRing::_Prev),
                               static_cast<XELZorStepOp>(&_XELZorRing::_Next), _ValOperation(), _AssignOperation(),
                               static_cast<XELZorDiffOp>(&_XELZorRing::_Diff), iWritable);
    }

protected:
    // The pointer policy, nodes of iNodeSize bytes and iTailBytes more (see below).
    explicit _XELZorRing(std::uint64_t iNodeSize = sizeof(_XELZorListNode), std::uint64_t iTailBytes = 0);
    // Policy iAllocator, nodes (the sentinel too) of iNodeSize bytes, at least a ring node: a
    // derived body keeps fields of its own after the ring node's. Then comes the element block
    // carved from the node, when there is one, and after it iTailBytes of the derived body's
    // fields, at _TailOffset(): fields that a lookup reads less often than the element's.
    _XELZorRing(const XELZorAllocator& iAllocator, std::uint64_t iNodeSize, std::uint64_t iTailBytes = 0);
    // A ring of iElement's elements (the body shares the copy), with the pointer policy, which
    // is never called; nodes as above.
    _XELZorRing(const _XELZorElementRef& iElement, std::uint64_t iNodeSize, std::uint64_t iTailBytes = 0);
    // An empty ring of the same kind as iLike: a copy of its policy, or of its descriptor.
    _XELZorRing(const _XELZorRing& iLike, std::uint64_t iNodeSize, std::uint64_t iTailBytes);

    // Where a node's tail fields begin: after its fields and a carved block that follows them.
    std::uint64_t _TailOffset() const { return _nodeSize + _blockBytes - _blockLead; }

    _XELZorListNode* _Sentinel() const { return _head; }

    // A new node holding iValue, linked before iNode; null (nothing done) for a null iNode.
    // Both allocations (the node, and out of line the element's block) and the element's Store
    // come before any link is written, so a failure leaves the ring and _Size as they were.
    // In a descriptor's ring, iValue is the source word the element is made from.
    _XELZorListNode* _InsertNode(void* iNode, void* iValue);
    // _InsertNode before the node iNode (not null) of a list, answering the iterator at the
    // new node (the empty iterator when nothing was inserted).
    XELZorIterator _InsertIterator(void* iNode, void* iValue);
    // A descriptor's ring: a new node holding a copy of the element at iElem, linked before
    // iNode; a copy that throws leaves the ring as it was.
    _XELZorListNode* _InsertCopy(void* iNode, const void* iElem) { return _LinkNew(iNode, _NewMadeNode(iElem, true)); }
    // A descriptor's ring: a node not yet linked whose element is made from iSource (iCopy
    // false) or copied from the element at iSource (iCopy true); a make that throws frees it.
    _XELZorListNode* _NewMadeNode(const void* iSource, bool iCopy);
    // Links iNode, from _NewMadeNode, before iNext; gives iNode.
    _XELZorListNode* _LinkNew(void* iNext, _XELZorListNode* iNode) {
        _Link(iNode, static_cast<_XELZorListNode*>(iNext));
        _CheckedLinked(iNode);
        ++_Size;
        return iNode;
    }
    // Ends the element of iNode, from _NewMadeNode and never linked, and frees it.
    void _DiscardNew(_XELZorListNode* iNode);
    // Unlinks the node, releases the element and frees the node; nothing for null or the
    // sentinel. What the release calls meets the ring without the node (see _EraseOne).
    void _EraseNode(void* iNode) {
        if (__builtin_expect(_elem != nullptr, 0))
            _EraseDescribed(iNode);
        else
            _ErasePolicy(iNode);
    }
    // Erases every node, front to back; the sentinel stays.
    void _EraseAll();
    // _EraseAll, then checks the count.
    void _Clear() {
        _EraseAll();
        XELZOR_CHECK(0 == _Size);
    }
    // Calls iDo on every element node, first to last, or last to first; iDo changes no link.
    template <class Node, class Do>
    void _ForEach(Do iDo) const {
        for (_XELZorListNode* node = _head->_next; node != _head; node = node->_next) iDo(static_cast<Node*>(node));
    }
    template <class Node, class Do>
    void _ForEachBackward(Do iDo) const {
        for (_XELZorListNode* node = _head->_prev; node != _head; node = node->_prev) iDo(static_cast<Node*>(node));
    }

private:
    friend class _XELZorRingAccess;

    // Stores iValue at adr, whose element was just released. Should the store throw, the
    // place is cleared (the slot in place, the block's bytes out of line) before the
    // exception goes on: it then holds a null element, never the released one, which a later
    // release would release twice.
    void _StoreReleased(void* adr, void* iValue) {
        try {
            _StoreElement(adr, iValue);
        } catch (...) {
            std::memset(adr, 0, _Policy()._Get ? sizeof(void*) : static_cast<std::size_t>(_Policy().ElemSize()));
            throw;
        }
    }

    // Shares iElement and places its elements (see the constructor from one).
    void _TakeElement(const _XELZorElementRef& iElement);
    // Creates the sentinel and installs the five iterator operations.
    void _Init();
    void _InstallOperations();

    // Node storage: the one place element nodes are had and given back. An element node's
    // allocation (iBytes: _outOfLineBytes or _inPlaceBytes) holds the node's fields
    // (_nodeSize), its carved block (_blockBytes, out of line only) and the tail (_tailBytes).
    // The block lies where it needs no
    // padding to stay 16-byte aligned: after the fields when they are whole 16-byte units (a
    // hash node: slot, hash and block in a row), else first, the node after it (a list node
    // of 24 bytes); iLead is the block's bytes before the node (_blockLead out of line, 0 in
    // place). The sentinel's allocation is the node's fields alone.
    static _XELZorListNode* _NewNode(std::uint64_t iBytes, std::uint64_t iLead) {
        return reinterpret_cast<_XELZorListNode*>(static_cast<char*>(::operator new(iBytes)) + iLead);
    }
    static void _FreeNode(_XELZorListNode* iNode, std::uint64_t iLead) {
        ::operator delete(reinterpret_cast<char*>(iNode) - iLead);
    }
    // The same for a descriptor's element nodes, whose allocation may be aligned beyond
    // operator new's blocks (_allocAlign, 0 when it is not).
    _XELZorListNode* _NewElementNode() const {
        const std::size_t bytes = static_cast<std::size_t>(_inSlot ? _inPlaceBytes : _outOfLineBytes);
        void* const at = _allocAlign ? ::operator new(bytes, std::align_val_t(_allocAlign)) : ::operator new(bytes);
        return reinterpret_cast<_XELZorListNode*>(static_cast<char*>(at) + (_inSlot ? 0 : _blockLead));
    }
    void _FreeElementNode(_XELZorListNode* iNode) const {
        void* const at = reinterpret_cast<char*>(iNode) - (_inSlot ? 0 : _blockLead);
        if (_allocAlign)
            ::operator delete(at, std::align_val_t(_allocAlign));
        else
            ::operator delete(at);
    }
    // A descriptor's erasure of iNode: out of the ring, then its element ended (a destruction
    // that throws puts it back), then freed.
    void _EraseMade(_XELZorListNode* iNode);
    // _EraseNode of a descriptor's ring, and of a policy's.
    void _EraseDescribed(void* iNode);
    void _ErasePolicy(void* iNode) {
        if (!iNode || iNode == _head) return;
        if (_Policy()._Get)
            _EraseOne<true>(iNode);
        else
            _EraseOne<false>(iNode);
    }
    // _InsertNode of a descriptor's ring.
    _XELZorListNode* _InsertMade(void* iNode, void* iSource);
    // _InsertNode of a policy's ring, before the node iNode (not null).
    _XELZorListNode* _InsertStored(void* iNode, void* iValue);
    // The element block carved from iNode's allocation.
    void* _NodeBlock(_XELZorListNode* iNode) const {
        return _blockLead ? reinterpret_cast<char*>(iNode) - _blockLead : reinterpret_cast<char*>(iNode) + _nodeSize;
    }
    // The bytes of an element block carved with each node: the policy's element size rounded
    // up to 16 when the policy is out of line and carving applies (above); else 0 (the element
    // in the slot, or a block from the policy).
    static std::uint64_t _BlockInNode(const XELZorAllocator& iPolicy);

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
    // Unlinks iNode, releases its element (inline: at the slot; out of line: the block, which
    // is then freed) and frees the node. The node leaves the ring and the count before its
    // release, so whatever the release calls (a copy of the body, a walk, Size) meets the body
    // without the element going; a release that throws puts it back where it was, its element
    // in place.
    template <bool kInline>
    void _EraseOne(void* iErased) {
        _XELZorListNode* const node = static_cast<_XELZorListNode*>(iErased);
        _Unlink(node);
        --_Size;
        _CheckedUnlinked(node);
        if (_ReleaseCalls()) _ReleaseUnlinked(node, kInline ? static_cast<void*>(&node->_value) : node->_value);
        if (!kInline && !_blockBytes) _Policy().Free(&node->_value, 0);
        _FreeNode(node, kInline ? 0 : _blockLead);
    }
    // The policy's release of the element at iAdr of iNode, which _EraseOne has unlinked: a
    // release that throws links the node back where it was, its element in place.
    void _ReleaseUnlinked(_XELZorListNode* iNode, void* iAdr);
    template <bool kInline>
    void _EraseEvery();

    // Node bookkeeping of the checked build: every link of an element node is recorded, every
    // unlink forgotten. The sentinel is not recorded: it is live from _Init to the destructor.
#if defined(XELZOR_CHECKED)
    void _CheckedLinked(void* iNode) { _checkedNodes.Insert(iNode); }
    void _CheckedUnlinked(void* iNode) { _checkedNodes.Erase(iNode); }
    _XELZorPointerSet _checkedNodes;
#else
    void _CheckedLinked(void*) {}
    void _CheckedUnlinked(void*) {}
#endif

public:
    // The bytes of the sentinel's room: a node of every ring kind fits (the kinds assert it).
    static const std::size_t _kSentinelRoom = 4 * sizeof(void*);

private:
    std::uint32_t _Size;
    // A descriptor's ring: whether elements lie in the slots (beside the size, in its word).
    bool _inSlot = false;
    _XELZorListNode* _head;
    // The sentinel, inside the body: it holds no element, so it needs no block of its own.
    alignas(void*) unsigned char _sentinelRoom[_kSentinelRoom];
    std::uint64_t _nodeSize;
    std::uint64_t _blockBytes;
    std::uint64_t _blockLead;  // the carved block's bytes before the node (see _NewNode)
    std::uint64_t _tailBytes;
    // An element node's allocation, in place and out of line (see _NewNode).
    std::uint64_t _inPlaceBytes;
    std::uint64_t _outOfLineBytes;
    // A descriptor's ring: its operations, and the alignment of an element node's allocation
    // beyond 16 (0 when none).
    _XELZorElementRef _elem;
    std::size_t _allocAlign = 0;
    // A position's distance from its node (see _PositionAt): the slot's offset, or a
    // descriptor's carved block's.
    std::ptrdiff_t _posOffset = offsetof(_XELZorListNode, _value);
};

#endif
