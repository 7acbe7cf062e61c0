// _XELZorHash: hashing, lookup, insertion with growth, erasure and copies.
//
// Insert and Find call the hash function once and the equality function only for the nodes
// of one chain whose recorded hash equals the probe's. Erase calls neither: it finds the
// node's chain by the hash recorded in the node. Growth calls the hash function once per
// element, in insertion order, into scratch fields, and only then re-links the chains into a
// new head array obtained before the Insert changed anything; so whatever throws inside an
// Insert (memory, or the caller's hash, equality or element policy) leaves the table as it
// was before the call.
#include "_XELZorHash.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

typedef _XELZorHashNode Node;
typedef _XELZorHashTable::Head Head;

// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Node, _hash) / 16 == 16 / 16 && sizeof(_XELZorListNode) == 24,
              "the recorded hash shares the element slot's aligned 16 bytes");
#pragma GCC diagnostic pop
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "nodes are 16-byte aligned");

// Marks a body as changing for the length of one Insert, Erase or Clear: the caller's hash,
// equality and element policy run inside them, and one of those that changes the same body
// again would pull the chain being worked on from under the outer call.
class ChangeGuard {
public:
    explicit ChangeGuard(bool& ioBusy) : _busy(ioBusy) {
        XELZOR_CHECK(!_busy);
        _busy = true;
    }
    ~ChangeGuard() { _busy = false; }
    ChangeGuard(const ChangeGuard&) = delete;
    ChangeGuard& operator=(const ChangeGuard&) = delete;

private:
    bool& _busy;
};

// A constructor's bucket count: a table has at least one bucket.
unsigned int AtLeastOne(unsigned int iBuckets) { return iBuckets ? iBuckets : 1; }

bool IsPrime(std::uint64_t iValue) {
    if (iValue < 4) return iValue >= 2;
    if (iValue % 2 == 0) return false;
    for (std::uint64_t d = 3; d * d <= iValue; d += 2)
        if (iValue % d == 0) return false;
    return true;
}

}  // namespace

// --- The bucket table ------------------------------------------------------------------------

_XELZorHashTable::Head* _XELZorHashTable::_NewHeads(std::uint64_t iCount) { return new Head[iCount](); }

void _XELZorHashTable::_Take(Head* iHeads, std::uint64_t iCount) {
    delete[] _heads;
    _heads = iHeads;
    _count = iCount;
    _divisor = _Divisor(iCount);
    _reciprocal = ~std::uint64_t(0) / _divisor + 1;  // wraps to 0 for a divisor of 1: every index is 0
}

void _XELZorHashTable::_Empty() { std::memset(_heads, 0, static_cast<std::size_t>(_count) * sizeof(*_heads)); }

static_assert(alignof(std::max_align_t) >= 16 || __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16,
              "chain heads keep four bits beside 16-byte aligned node addresses");

std::uint64_t _XELZorHashTable::_Divisor(std::uint64_t iCount) {
    std::uint64_t candidate = iCount < 0xFFFFFFFFu ? iCount : 0xFFFFFFFFu;  // a 32-bit hash needs no more
    if (candidate < 2) return 1;
    while (!IsPrime(candidate)) --candidate;
    return candidate;
}

// --- The body --------------------------------------------------------------------------------

_XELZorHash::_XELZorHash(const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _XELZorRing(iAllocator, sizeof(Node)), _compare(iCompare), _busy(false) {
    _buckets._Take(_XELZorHashTable::_NewHeads(_DefaultBuckets), _DefaultBuckets);
}

_XELZorHash::_XELZorHash(unsigned int iBuckets, const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _XELZorRing(iAllocator, sizeof(Node)), _compare(iCompare), _busy(false) {
    _buckets._Take(_XELZorHashTable::_NewHeads(AtLeastOne(iBuckets)), AtLeastOne(iBuckets));
}

_XELZorHash::_XELZorHash(const XELZorHashCompare& iCompare, unsigned int iBuckets)
    : _XELZorRing(sizeof(Node)), _compare(iCompare), _busy(false) {
    _buckets._Take(_XELZorHashTable::_NewHeads(AtLeastOne(iBuckets)), AtLeastOne(iBuckets));
}

// A copy starts again from the default bucket count and reinserts the source's elements in
// order, each stored anew through the copied element policy. Whatever throws on the way
// leaves the source untouched; the ring releases what the copy had made.
_XELZorHash::_XELZorHash(const _XELZorHash& iHash)
    : _XELZorRing(iHash._allocator, sizeof(Node)), _compare(iHash._compare), _busy(false) {
    _buckets._Take(_XELZorHashTable::_NewHeads(_DefaultBuckets), _DefaultBuckets);
    iHash._ForEach<Node>([this](const Node* iNode) { _InsertElement(iNode->_Value()); });
}

// The elements go first (every element released), then the bucket heads. A policy that
// releases this body's last handle from inside one of its changes is stopped.
_XELZorHash::~_XELZorHash() {
    XELZOR_CHECK(!_busy);
    _busy = true;
    _EraseAll();
}

void _XELZorHash::_Append(_XELZorHashNode* iNode, std::uint32_t iHash) {
    Head& head = _buckets._Head(iHash);
    iNode->_chain = nullptr;
    Node* last = _XELZorHashTable::_First(head);
    if (!last) {
        head = reinterpret_cast<Head>(iNode) | _XELZorHashTable::_TagBit(iHash);
        return;
    }
    while (last->_chain) last = last->_chain;
    last->_chain = iNode;
    head |= _XELZorHashTable::_TagBit(iHash);
}

XELZorIterator _XELZorHash::Find(void* iElem) const { return _ConstIterator(_FindNode(iElem)); }

XELZorIterator _XELZorHash::Insert(void* iElem) { return _Iterator(_InsertElement(iElem)); }

_XELZorHashNode* _XELZorHash::_InsertElement(void* iElem) {
    if (!iElem) return nullptr;
    ChangeGuard guard(_busy);
    const std::uint32_t hash = _compare._HashFunc(iElem);
    if (_Match(hash, iElem)) return nullptr;  // an equal element is stored: refused

    // The element that brings the size up to the bucket count doubles the table. Its heads
    // are had first, so running out of memory changes nothing.
    const std::uint64_t count = _buckets._count;
    const bool grow = count <= std::uint64_t(Size()) + 1;
    std::unique_ptr<Head[]> heads(grow ? _XELZorHashTable::_NewHeads(2 * count) : nullptr);

    Node* const node = static_cast<Node*>(_InsertNode(_Sentinel(), iElem));
    node->_hash = hash;
    if (grow) {
        // Growth places every node, the new one too, from the ring; the old chains stay as
        // they were until nothing can fail.
        node->_chain = nullptr;
        try {
            _Rehash(heads.get(), 2 * count);
        } catch (...) {
            _EraseNode(node);
            throw;
        }
        heads.release();
    } else {
        _Append(node, hash);
    }
    return node;
}

void _XELZorHash::_Rehash(Head* iHeads, std::uint64_t iCount) {
    _ForEach<Node>([this](Node* iNode) { iNode->_rehash = _compare._HashFunc(iNode->_Value()); });

    // Nothing fails from here on. Walking backwards and pushing onto the chain heads leaves
    // every chain in insertion order.
    _buckets._Take(iHeads, iCount);
    _ForEachBackward<Node>([this](Node* iNode) {
        iNode->_hash = iNode->_rehash;
        Head& head = _buckets._Head(iNode->_hash);
        iNode->_chain = _XELZorHashTable::_First(head);
        head = reinterpret_cast<Head>(iNode) | (head & _XELZorHashTable::_TagMask) |
               _XELZorHashTable::_TagBit(iNode->_hash);
    });
}

// Returns iIt advanced past the erased node, as the list body's Erase does, without building
// the End iterator or copying iIt more than once on the way.
XELZorIterator _XELZorHash::Erase(const XELZorIterator& iIt) {
    // An iterator of another collection fails the iterator's collection check; at End
    // nothing changes.
    _XELZorCheckSameBody(iIt, this);
    Node* const node = static_cast<Node*>(iIt._node);
    if (node == _Sentinel()) return End();
    ChangeGuard guard(_busy);
    Head& head = _buckets._Head(node->_hash);
    Node* before = nullptr;  // the node's predecessor in its chain; null when it is the first
    for (Node* n = _XELZorHashTable::_First(head); n && n != node; n = n->_chain) before = n;
    const bool chained = before ? before->_chain == node : _XELZorHashTable::_First(head) == node;
    Node* const next = node->_chain;
    XELZorIterator following(iIt);
    following._node = node->_Next();
    // The element goes first: a release that throws leaves it in its chain and in the list.
    _EraseNode(node);
    if (chained) {
        if (before)
            before->_chain = next;
        else
            head = reinterpret_cast<Head>(next);
        // The summary anew from the nodes left.
        Head tags = 0;
        for (Node* n = _XELZorHashTable::_First(head); n; n = n->_chain) tags |= _XELZorHashTable::_TagBit(n->_hash);
        head = (head & ~_XELZorHashTable::_TagMask) | tags;
    }
    return following;
}

void _XELZorHash::Clear() {
    ChangeGuard guard(_busy);
    _buckets._Empty();
    _Clear();
}
