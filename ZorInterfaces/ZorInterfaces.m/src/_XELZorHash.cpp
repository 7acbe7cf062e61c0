// _XELZorHash: hashing, lookup, insertion with growth, erasure and copies.
//
// Insert and Find call the hash function once and the equality function only for the nodes
// of one chain whose recorded hash equals the probe's. Erase calls neither: it finds the
// node's chain by the hash recorded in the node. Growth (_Grow, which Insert calls) gets the
// new head array first, calls the hash function once per element, in insertion order, into
// scratch fields, and only then re-links the chains; an Insert whose growth fails takes its
// element back out. So whatever throws inside an Insert (memory, or the caller's hash,
// equality or element policy) leaves the table as it was before the call; only an element
// whose release throws while the Insert is undone stays.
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
static_assert(offsetof(Node, _hash) / 16 == 16 / 16 && sizeof(_XELZorListNode) == 24 && sizeof(Node) == 32,
              "the recorded hash shares the element slot's aligned 16 bytes; a carved block follows at 32");
#pragma GCC diagnostic pop
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16,
              "nodes are 16-byte aligned: chain heads keep four bits beside them");
// The sentinel lies in the ring body (it is in no chain, so it needs no 16-byte alignment).
static_assert(sizeof(Node) <= _XELZorRing::_kSentinelRoom, "a hash node fits the sentinel's room");

// The compare a body takes: both functions are called on the first Insert, so a null one is
// fatal here, where the caller handed it over, not as a jump to address 0 later.
const XELZorHashCompare& Taken(const XELZorHashCompare& iCompare) {
    XELZOR_CHECK(iCompare._HashFunc && iCompare._EqualFunc);
    return iCompare;
}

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

_XELZorHashNode** _XELZorHashTable::_NewTails(std::uint64_t iCount) { return new _XELZorHashNode*[iCount](); }

void _XELZorHashTable::_Take(Head* iHeads, _XELZorHashNode** iTails, std::uint64_t iCount) {
    delete[] _heads;
    delete[] _tails;
    _heads = iHeads;
    _tails = iTails;
    _count = iCount;
    _divisor = _Divisor(iCount);
    _reciprocal = ~std::uint64_t(0) / _divisor + 1;  // wraps to 0 for a divisor of 1: every index is 0
}

void _XELZorHashTable::_Empty() {
    std::memset(_heads, 0, static_cast<std::size_t>(_count) * sizeof(*_heads));
    if (_tails) std::memset(static_cast<void*>(_tails), 0, static_cast<std::size_t>(_count) * sizeof(*_tails));
}

std::uint64_t _XELZorHashTable::_Divisor(std::uint64_t iCount) {
    std::uint64_t candidate = iCount < 0xFFFFFFFFu ? iCount : 0xFFFFFFFFu;  // a 32-bit hash needs no more
    if (candidate < 2) return 1;
    while (!IsPrime(candidate)) --candidate;
    return candidate;
}

// --- The body --------------------------------------------------------------------------------

_XELZorHash::_Kind _XELZorHash::_KindOf(const XELZorHashCompare& iCompare) {
    if (_XELZorIsPointerCompare(iCompare)) return _kPointer;
    if (_XELZorIsPairKeyCompare(iCompare)) return _kPairKey;
    if (_XELZorIsPairCompare(iCompare)) return _kPair;
    return _kCall;
}

_XELZorHash::_Kind _XELZorHash::_KindOf(const _XELZorElement& iElement) {
    if (!iElement._Has(XELZorDescriptor::ByteKey)) return _kDescribed;
    if (iElement._KeySize() != 8) return _kBytes;
    return iElement._Has(XELZorDescriptor::InSlot) ? _kWordSlot : _kWord;
}

_XELZorHash::_XELZorHash(const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _XELZorRing(iAllocator, sizeof(Node), sizeof(Node*)), _compare(Taken(iCompare)), _busy(0),
      _chainAt(_TailOffset()), _kind(_KindOf(iCompare)) {
    _InitBuckets(_DefaultBuckets);
}

_XELZorHash::_XELZorHash(unsigned int iBuckets, const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _XELZorRing(iAllocator, sizeof(Node), sizeof(Node*)), _compare(Taken(iCompare)), _busy(0),
      _chainAt(_TailOffset()), _kind(_KindOf(iCompare)) {
    _InitBuckets(AtLeastOne(iBuckets));
}

_XELZorHash::_XELZorHash(const XELZorHashCompare& iCompare, unsigned int iBuckets)
    : _XELZorRing(sizeof(Node), sizeof(Node*)), _compare(Taken(iCompare)), _busy(0), _chainAt(_TailOffset()),
      _kind(_KindOf(iCompare)) {
    _InitBuckets(AtLeastOne(iBuckets));
}

_XELZorHash::_XELZorHash(const XELZorDescriptor& iDescriptor, bool iMultimap, unsigned int iBuckets)
    : _XELZorRing(_XELZorElementRef(iDescriptor, iMultimap), sizeof(Node), sizeof(Node*)), _compare{nullptr, nullptr},
      _busy(0), _chainAt(_TailOffset()), _kind(_KindOf(*_Element())) {
    _InitBuckets(AtLeastOne(iBuckets));
}

// A copy of a 1.x body starts again from the default bucket count and reinserts the source's
// elements in order, each stored anew through the copied element policy. A descriptor's body
// copies each element (the descriptor's copy), keeps its recorded hash and the source's bucket
// count, and links the chains once at the end: no hash call. Whatever throws on the way leaves
// the source untouched; the ring releases what the copy had made.
_XELZorHash::_XELZorHash(const _XELZorHash& iHash)
    : _XELZorRing(iHash, sizeof(Node), sizeof(Node*)), _compare(iHash._compare), _busy(0), _chainAt(_TailOffset()),
      _kind(iHash._kind) {
    // The copy's policy, hash and equality run while it walks the source's nodes: a change of
    // the source then is fatal (reads stay allowed, and so does a copy made from inside one of
    // the source's changes: from a release it meets the source without the element going,
    // which is out of its chain and of the ring by then).
    _XELZorReadMark hold(iHash._busy);
    if (_Element()) {
        _InitBuckets(iHash._buckets._Count());
        iHash._ForEach<Node>([this, &iHash](const Node* iNode) {
            Node* const copy = static_cast<Node*>(_InsertCopy(_Sentinel(), iHash._ElementAt(iNode)));
            copy->_hash = iNode->_hash;
        });
        _Relink();
        return;
    }
    _InitBuckets(_DefaultBuckets);
    iHash._ForEach<Node>([this](const Node* iNode) { _InsertElement(iNode->_Value()); });
}

// The chains are emptied first, as Clear does, so a Find from a release (also while a handle
// is assigned over) meets no freed node; then every element is released, then the bucket
// heads go. A policy that releases this body's last handle from inside one of its changes is
// stopped.
_XELZorHash::~_XELZorHash() {
    XELZOR_CHECK(!_busy);
    _busy._mark.store(1, std::memory_order_relaxed);  // for good: the body goes
    _buckets._Empty();
    _EraseAll();
}

// The ring's operations, with the hash body's own write: a write through an iterator is one
// of the body's changes.
void _XELZorHash::_InitBuckets(std::uint64_t iCount) {
    static constexpr _XELZorOperations kOfPolicy = {
        static_cast<XELZorStepOp>(&_XELZorRing::_Prev), static_cast<XELZorStepOp>(&_XELZorRing::_Next),
        static_cast<XELZorStepOp>(&_XELZorRing::_Val), static_cast<XELZorAssignOp>(&_XELZorHash::_Assign),
        static_cast<XELZorDiffOp>(&_XELZorRing::_Diff)};
    if (!_Element()) _SetOperations(kOfPolicy);
    std::unique_ptr<Head[]> heads(_XELZorHashTable::_NewHeads(iCount));
    const bool tails = _Element() && _Element()->_Has(XELZorDescriptor::NeverRefuses);
    Node** const tail = tails ? _XELZorHashTable::_NewTails(iCount) : nullptr;
    _buckets._Take(heads.release(), tail, iCount);
}

void* _XELZorHash::_Assign(void* iNode, void* iValue) {
    XELZOR_BODY_CHANGE(_busy);
    return _XELZorRing::_Assign(iNode, iValue);
}

__attribute__((always_inline)) inline void _XELZorHash::_Append(_XELZorHashNode* iNode, std::uint32_t iHash) {
    const std::uint64_t index = _buckets._Index(iHash);
    Head& head = _buckets._HeadAt(index);
    _SetChainNext(iNode, nullptr);
    Node* last = _XELZorHashTable::_First(head);
    if (!last) {
        head = reinterpret_cast<Head>(iNode) | _XELZorHashTable::_TagBit(iHash);
        if (_buckets._KeepsTails()) _buckets._TailAt(index) = iNode;
        return;
    }
    if (_buckets._KeepsTails()) {  // the chain's last node, kept: no walk
        Node*& tail = _buckets._TailAt(index);
        last = tail;
        tail = iNode;
    } else {
        while (Node* const next = _ChainNext(last)) last = next;
    }
    _SetChainNext(last, iNode);
    head |= _XELZorHashTable::_TagBit(iHash);
}

XELZorIterator _XELZorHash::Find(void* iElem) const {
    return _FindThen(iElem, [](const _XELZorHash* iBody, _XELZorHashNode* iNode, auto iDescribed) {
        return iBody->_FoundIterator(iNode, iDescribed);
    });
}

// The kinds of a body made from a policy answer an iterator whose operations are all known here
// (the policy ring's, with the hash body's write); the others read the read and the write from
// the body's table.
XELZorIterator _XELZorHash::Insert(void* iElem) {
    static constexpr XELZorAssignOp kAssign = static_cast<XELZorAssignOp>(&_XELZorHash::_Assign);
    if (_kind == _kPointer) return _PolicyIterator(_InsertAs<_kPointer>(iElem), kAssign);
    if (_kind == _kCall) return _PolicyIterator(_InsertAs<_kCall>(iElem), kAssign);
    if (_kind == _kPairKey) return _PolicyIterator(_InsertAs<_kPairKey>(iElem), kAssign);
    if (_kind == _kPair) return _PolicyIterator(_InsertAs<_kPair>(iElem), kAssign);
    return _Iterator(_InsertOther(iElem));
}

// The chain goes on in insertion order from the node, and every equal element has the
// node's recorded hash: the walk needs no hash call. At End nothing follows.
XELZorIterator _XELZorHash::FindNext(const XELZorIterator& iIt, void* iElem) const {
    _XELZorCheckSameBody(iIt, this);
    const Node* const from = static_cast<const Node*>(iIt._node);
    if (!iElem || from == _Sentinel()) return XELZorIterator();
    Node* const node = _Dispatch([&](auto iKind) {
        return _MatchFrom<decltype(iKind)::value>(_ChainNext(from), from->_hash, iElem, _Changes());
    });
    return node ? _ConstIterator(node) : XELZorIterator();
}

__attribute__((noinline)) _XELZorHashNode* _XELZorHash::_FindNodeOther(const void* iElem) const {
    if (_kind == _kCall) return _Match<_kCall>(_HashOf<_kCall>(iElem), iElem);
    return _Dispatch([&](auto iKind) {
        constexpr int kKind = decltype(iKind)::value;
        return _Match<kKind>(_HashOf<kKind>(iElem), iElem);
    });
}

__attribute__((noinline)) void* _XELZorHash::_LookupHashedOther(std::uint32_t iHash, const void* iKey) const {
    const Node* const node = _FindHashed(iHash, iKey);
    return node ? _Answer(node) : nullptr;
}

_XELZorHashNode* _XELZorHash::_FindNextHashed(const void* iElem, const void* iKey) const {
    if (!iElem) return nullptr;
    const Node* from = nullptr;
    if (_Element()) {
        from = static_cast<const Node*>(_NodeOfElement(iElem));
    } else {
        // A 1.x element's node, in the chain of its hash, by address.
        const std::uint32_t seen = _Changes();
        const std::uint32_t hash = _Dispatch([&](auto iKind) { return _HashOf<decltype(iKind)::value>(iElem); });
        _CheckUnchanged(seen);
        from = _XELZorHashTable::_First(_buckets._Head(hash));
        while (from && from->_Value() != iElem) from = _ChainNext(from);
        if (!from) return nullptr;
    }
    return _Dispatch([&](auto iKind) {
        return _MatchFrom<decltype(iKind)::value>(_ChainNext(from), from->_hash, iKey, _Changes());
    });
}

// A count beyond any memory stops doubling there: its heads are refused with std::bad_alloc.
void _XELZorHash::_Reserve(std::uint64_t iCount) {
    XELZOR_BODY_CHANGE(_busy);
    std::uint64_t count = _buckets._Count();
    if (count > iCount) return;
    while (count <= iCount && count < (std::uint64_t(1) << 62)) count *= 2;
    _Grow(count);
}

// The element that brings the size up to the bucket count doubles the table.
__attribute__((always_inline)) inline void _XELZorHash::_Place(_XELZorHashNode* iNode, std::uint32_t iHash,
                                                               bool iGrow) {
    iNode->_hash = iHash;
    if (!iGrow) {
        _Append(iNode, iHash);  // the chain's end: chains keep insertion order
        return;
    }
    // Growth places every node, the new one too, from the ring.
    _SetChainNext(iNode, nullptr);
    try {
        _Grow(2 * _buckets._Count());
    } catch (...) {
        // Taken back out. Should its release throw as well, the element stays (as a release
        // that throws in Erase leaves it), back in its chain of the unchanged table, which is
        // then full until the next Insert grows it; the release's exception goes on.
        try {
            _EraseNode(iNode);
        } catch (...) {
            _Append(iNode, iHash);
            throw;
        }
        throw;
    }
}

// The 1.x kinds without a switch.
_XELZorHashNode* _XELZorHash::_InsertElement(void* iElem) {
    if (_kind == _kPointer) return _InsertAs<_kPointer>(iElem);
    if (_kind == _kCall) return _InsertAs<_kCall>(iElem);
    if (_kind == _kPairKey) return _InsertAs<_kPairKey>(iElem);
    if (_kind == _kPair) return _InsertAs<_kPair>(iElem);
    return _InsertOther(iElem);
}

__attribute__((noinline)) _XELZorHashNode* _XELZorHash::_InsertOther(void* iElem) {
    return _Dispatch([&](auto iKind) { return _InsertAs<decltype(iKind)::value>(iElem); });
}

_XELZorHashNode* _XELZorHash::_InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted) {
    return _Dispatch(
        [&](auto iKind) { return _InsertHashedAs<decltype(iKind)::value>(iHash, iKey, iSource, oInserted); });
}

template <int kKind>
_XELZorHashNode* _XELZorHash::_InsertAs(void* iElem) {
    const bool made = _Described(kKind) && _Element()->_Descriptor()._Make;
    if (!iElem && !made) return nullptr;
    XELZOR_BODY_CHANGE(_busy);
    const bool refuses = !_Described(kKind) || !_Element()->_Has(XELZorDescriptor::NeverRefuses);
    if (made) {
        // The key is the new element's: made first, ended again when an equal one is stored.
        Node* const node = static_cast<Node*>(_NewMadeNode(iElem, false));
        std::uint32_t hash;
        try {
            hash = _HashOf<kKind>(_ElementAt(node));
            if (refuses && _Match<kKind, true>(hash, _ElementAt(node))) {
                _DiscardNew(node);
                return nullptr;
            }
        } catch (...) {
            _DiscardNew(node);
            throw;
        }
        const bool grow = _MustGrow();
        _LinkNew(_Sentinel(), node);
        _Place(node, hash, grow);
        return node;
    }
    const std::uint32_t hash = _HashOf<kKind>(iElem);
    if (refuses && _Match<kKind, true>(hash, iElem)) return nullptr;  // an equal element is stored: refused
    const bool grow = _MustGrow();
    Node* const node = static_cast<Node*>(_InsertNode(_Sentinel(), iElem));
    _Place(node, hash, grow);
    return node;
}

template <int kKind>
_XELZorHashNode* _XELZorHash::_InsertHashedAs(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted) {
    XELZOR_BODY_CHANGE(_busy);
    if (oInserted) *oInserted = false;
    if (!_Described(kKind) || !_Element()->_Has(XELZorDescriptor::NeverRefuses)) {
        if (Node* const stored = _Match<kKind, true>(iHash, iKey)) return stored;
    }
    const bool grow = _MustGrow();
    Node* const node = static_cast<Node*>(_InsertNode(_Sentinel(), iSource));
    _Place(node, iHash, grow);
    if (oInserted) *oInserted = true;
    return node;
}

void _XELZorHash::_Grow(std::uint64_t iCount) {
    std::unique_ptr<Head[]> heads(_XELZorHashTable::_NewHeads(iCount));
    if (_Element()) {
        // Placed by their recorded hashes: nothing can fail once the heads (and tails) are had.
        Node** const tails = _buckets._KeepsTails() ? _XELZorHashTable::_NewTails(iCount) : nullptr;
        _buckets._Take(heads.release(), tails, iCount);
        _Relink();
        return;
    }
    _Dispatch([&](auto iKind) {
        _Rehash<decltype(iKind)::value>(heads.get(), iCount);
        return 0;
    });
    heads.release();
}

// Pushes iNode onto the front of its chain, its recorded hash's bit added; the first node
// pushed onto an empty chain is its last.
void _XELZorHash::_PushFront(Node* iNode) {
    const std::uint64_t index = _buckets._Index(iNode->_hash);
    Head& head = _buckets._HeadAt(index);
    Node* const first = _XELZorHashTable::_First(head);
    if (!first && _buckets._KeepsTails()) _buckets._TailAt(index) = iNode;
    _SetChainNext(iNode, first);
    head =
        reinterpret_cast<Head>(iNode) | (head & _XELZorHashTable::_TagMask) | _XELZorHashTable::_TagBit(iNode->_hash);
}

template <int kKind>
void _XELZorHash::_Rehash(Head* iHeads, std::uint64_t iCount) {
    _ForEach<Node>([this](Node* iNode) { iNode->_rehash = _HashOf<kKind>(iNode->_Value()); });

    // Nothing fails from here on. Walking backwards and pushing onto the chain heads leaves
    // every chain in insertion order.
    _buckets._Take(iHeads, nullptr, iCount);  // a 1.x body keeps no tails
    _ForEachBackward<Node>([this](Node* iNode) {
        iNode->_hash = iNode->_rehash;
        Head& head = _buckets._Head(iNode->_hash);
        _SetChainNext(iNode, _XELZorHashTable::_First(head));
        head = reinterpret_cast<Head>(iNode) | (head & _XELZorHashTable::_TagMask) |
               _XELZorHashTable::_TagBit(iNode->_hash);
    });
}

// Out of its chain (the summary, and with NeverRefuses the chain's tail, anew), then out of
// the ring; the ring node that followed it.
__attribute__((always_inline)) inline _XELZorListNode* _XELZorHash::_EraseElementNode(_XELZorHashNode* iNode) {
    Node* const node = iNode;
    XELZOR_BODY_CHANGE(_busy);
    const std::uint64_t index = _buckets._Index(node->_hash);
    Head& head = _buckets._HeadAt(index);
    Node* before = nullptr;  // the node's predecessor in its chain; null when it is the first
    for (Node* n = _XELZorHashTable::_First(head); n && n != node; n = _ChainNext(n)) before = n;
    const bool chained = before ? _ChainNext(before) == node : _XELZorHashTable::_First(head) == node;
    _XELZorListNode* const following = node->_Next();
    // Out of its chain before its release, as Clear and destruction do, so a Find from the
    // release meets the set without it.
    const bool last = chained && !_ChainNext(node);
    if (chained) {
        Node* const next = _ChainNext(node);
        if (before)
            _SetChainNext(before, next);
        else
            head = reinterpret_cast<Head>(next);
        // The summary anew from the nodes left.
        Head tags = 0;
        for (Node* n = _XELZorHashTable::_First(head); n; n = _ChainNext(n))
            tags |= _XELZorHashTable::_TagBit(n->_hash);
        head = (head & ~_XELZorHashTable::_TagMask) | tags;
        if (last && _buckets._KeepsTails()) _buckets._TailAt(index) = before;
    }
    try {
        _EraseNode(node);
    } catch (...) {
        // A release that throws leaves the element in the list: back into its chain, where it
        // was (nothing changed the chain meanwhile: the body is busy).
        if (chained) {
            if (before)
                _SetChainNext(before, node);
            else
                head = reinterpret_cast<Head>(node) | (head & _XELZorHashTable::_TagMask);
            head |= _XELZorHashTable::_TagBit(node->_hash);
            if (last && _buckets._KeepsTails()) _buckets._TailAt(index) = node;
        }
        throw;
    }
    return following;
}

// Returns iIt advanced past the erased node, as the list body's Erase does, without building
// the End iterator or copying iIt more than once on the way.
XELZorIterator _XELZorHash::Erase(const XELZorIterator& iIt) {
    // An iterator of another collection fails the iterator's collection check; at End
    // nothing changes.
    _XELZorCheckSameBody(iIt, this);
    Node* const node = static_cast<Node*>(iIt._node);
    if (node == _Sentinel()) return End();
    XELZorIterator following(iIt);
    following._node = _EraseElementNode(node);
    return following;
}

void* _XELZorHash::_ErasePosition(_XELZorListNode* iNode) {
    return _PositionOfNode(_EraseElementNode(static_cast<Node*>(iNode)));
}

// A release that throws stops the clearing with its element and those after it still in the
// list: they are placed again by their recorded hashes, so each stays findable and unique.
void _XELZorHash::Clear() {
    XELZOR_BODY_CHANGE(_busy);
    _buckets._Empty();
    try {
        _Clear();
    } catch (...) {
        _Relink();
        throw;
    }
}

void _XELZorHash::_Relink() {
    _buckets._Empty();
    _ForEachBackward<Node>([this](Node* iNode) { _PushFront(iNode); });
}

// --- Batched lookups ---------------------------------------------------------------------------
//
// One key at a time, a lookup waits for its chain head and then for its node, one cache miss
// after the other. A batch overlaps those waits: the keys go in groups, and while one group's
// nodes are on their way the next group is hashed and its chain heads asked for, so each
// wait is covered by a group's worth of work. Per group the stages are: hash every key and
// prefetch its chain head; read the heads and prefetch the first nodes; compare, key by key.
// The calls into the caller's functions are those of one lookup per key, with the hashes of a
// group, and of the group after it, before the group's equalities. The change count is read
// once, before the first hash, and compared after each group's hashes and each equality (in
// _MatchFrom, the walk of every key from its chain's first node).
namespace {

// One key of a group: its probe, hash, chain head and the first node of the chain to walk.
struct LookupKey {
    const void* _probe;
    const Head* _head;
    Node* _node;
    std::uint32_t _hash;
};

// One group of a batch on its way through the stages.
struct LookupGroup {
    std::uint64_t _base = 0;                     // the index of its first key
    std::uint64_t _count = 0;                    // 0 once every key is looked up
    void* _pairs[_XELZorHash::_LookupGroup][2];  // the map's probes {key, null}
    LookupKey _keys[_XELZorHash::_LookupGroup];
};

}  // namespace

template <int kKind, bool kPairs, bool kValueWords>
std::uint64_t _XELZorHash::_LookupBatch(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iIn,
                                        void** oOut) const {
    const std::uint32_t seen = _Changes();
    LookupGroup groups[2];
    std::uint64_t next = 0;  // the first key not yet hashed
    // Hashes the group of keys from next on and asks for their chain heads.
    auto hash = [&](LookupGroup& ioGroup) {
        ioGroup._base = next;
        ioGroup._count = iCount - next < _LookupGroup ? iCount - next : _LookupGroup;
        next += ioGroup._count;
        for (std::uint64_t k = 0; k < ioGroup._count; ++k) {
            LookupKey& key = ioGroup._keys[k];
            const void* const in = iIn[ioGroup._base + k];
            if (kPairs) {
                ioGroup._pairs[k][0] = const_cast<void*>(in);
                ioGroup._pairs[k][1] = nullptr;
                key._probe = ioGroup._pairs[k];
            } else {
                key._probe = in;  // null finds nothing, as in Find, and is not hashed
            }
            const std::uint32_t h = !key._probe ? 0 : iHashes ? iHashes[ioGroup._base + k] : _HashOf<kKind>(key._probe);
            key._hash = h;
            key._head = &_buckets._Head(h);
            __builtin_prefetch(key._head);
        }
    };
    // Reads the group's chain heads and asks for the first nodes of the chains to walk.
    auto fetch = [&](LookupGroup& ioGroup) {
        for (std::uint64_t k = 0; k < ioGroup._count; ++k) {
            LookupKey& key = ioGroup._keys[k];
            const Head head = *key._head;
            Node* node = nullptr;
            if (key._probe && _XELZorHashTable::_Tagged(head, key._hash)) {
                node = _XELZorHashTable::_First(head);
                __builtin_prefetch(&node->_hash);
                if (kPairs ||
                    _Described(kKind))  // the value word of a pair carved from the node, should its line be the next
                    __builtin_prefetch(reinterpret_cast<const char*>(node) + sizeof(Node) + sizeof(void*));
            }
            key._node = node;
        }
    };
    // Compares the group's keys, in order, and writes their answers; returns how many it found.
    auto compare = [&](const LookupGroup& iGroup) {
        void** out = oOut + iGroup._base;
        std::uint64_t hits = 0;
        const LookupKey* const end = iGroup._keys + iGroup._count;
        for (const LookupKey* key = iGroup._keys; key != end; ++key, ++out) {
            const Node* const node = _MatchFrom<kKind>(key->_node, key->_hash, key->_probe, seen);
            void* answer = nullptr;
            if (node) {
                ++hits;
                if (_Described(kKind))
                    answer = _ElementAt(node);
                else
                    answer = kValueWords ? static_cast<void**>(node->_Value())[1] : node->_Value();
            }
            *out = answer;
        }
        return hits;
    };
    // A hash that changed the set may have freed the heads that the group's stage took
    // addresses of, or the nodes fetched for the group before: checked before they are read.
    LookupGroup* group = &groups[0];
    LookupGroup* after = &groups[1];
    hash(*group);
    _CheckUnchanged(seen);
    fetch(*group);
    std::uint64_t found = 0;
    do {
        after->_count = 0;
        if (next < iCount) {
            hash(*after);  // while the nodes of this group come in
            _CheckUnchanged(seen);
        }
        found += compare(*group);
        if (after->_count) fetch(*after);
        LookupGroup* const done = group;
        group = after;
        after = done;
    } while (group->_count);
    return found;
}

std::uint64_t _XELZorHash::_LookupMany(std::uint64_t iCount, void* const* iElems, void** oFound) const {
    return _LookupBatchOf<false, false>(iCount, nullptr, iElems, oFound);
}

std::uint64_t _XELZorHash::_LookupValues(std::uint64_t iCount, void* const* iKeys, void** oValues) const {
    return _LookupBatchOf<true, true>(iCount, nullptr, iKeys, oValues);
}

std::uint64_t _XELZorHash::_LookupHashedMany(std::uint64_t iCount, const std::uint32_t* iHashes,
                                             const void* const* iKeys, void** oFound, bool iPairs,
                                             bool iValueWords) const {
    if (!iPairs) return _LookupBatchOf<false, false>(iCount, iHashes, iKeys, oFound);
    if (iValueWords) return _LookupBatchOf<true, true>(iCount, iHashes, iKeys, oFound);
    return _LookupBatchOf<true, false>(iCount, iHashes, iKeys, oFound);
}
