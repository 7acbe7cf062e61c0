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

void _XELZorHashTable::_Take(Head* iHeads, std::uint64_t iCount) {
    delete[] _heads;
    _heads = iHeads;
    _count = iCount;
    _divisor = _Divisor(iCount);
    _reciprocal = ~std::uint64_t(0) / _divisor + 1;  // wraps to 0 for a divisor of 1: every index is 0
}

void _XELZorHashTable::_Empty() { std::memset(_heads, 0, static_cast<std::size_t>(_count) * sizeof(*_heads)); }

std::uint64_t _XELZorHashTable::_Divisor(std::uint64_t iCount) {
    std::uint64_t candidate = iCount < 0xFFFFFFFFu ? iCount : 0xFFFFFFFFu;  // a 32-bit hash needs no more
    if (candidate < 2) return 1;
    while (!IsPrime(candidate)) --candidate;
    return candidate;
}

// --- The body --------------------------------------------------------------------------------

_XELZorHash::_XELZorHash(const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _XELZorRing(iAllocator, sizeof(Node), sizeof(Node*)), _compare(Taken(iCompare)), _busy(0),
      _chainAt(_TailOffset()) {
    _InitBuckets(_DefaultBuckets);
}

_XELZorHash::_XELZorHash(unsigned int iBuckets, const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _XELZorRing(iAllocator, sizeof(Node), sizeof(Node*)), _compare(Taken(iCompare)), _busy(0),
      _chainAt(_TailOffset()) {
    _InitBuckets(AtLeastOne(iBuckets));
}

_XELZorHash::_XELZorHash(const XELZorHashCompare& iCompare, unsigned int iBuckets)
    : _XELZorRing(sizeof(Node), sizeof(Node*)), _compare(Taken(iCompare)), _busy(0), _chainAt(_TailOffset()) {
    _InitBuckets(AtLeastOne(iBuckets));
}

// A copy starts again from the default bucket count and reinserts the source's elements in
// order, each stored anew through the copied element policy. Whatever throws on the way
// leaves the source untouched; the ring releases what the copy had made.
_XELZorHash::_XELZorHash(const _XELZorHash& iHash)
    : _XELZorRing(iHash._Policy(), sizeof(Node), sizeof(Node*)), _compare(iHash._compare), _busy(0),
      _chainAt(_TailOffset()) {
    _InitBuckets(_DefaultBuckets);
    // The copy's policy, hash and equality run while it walks the source's nodes: a change of
    // the source then is fatal (reads stay allowed, and so does a copy made from inside one of
    // the source's changes: from a release it meets the source without the element going,
    // which is out of its chain and of the ring by then).
    _XELZorReadMark hold(iHash._busy);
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
    _SetAssignOperation(static_cast<XELZorAssignOp>(&_XELZorHash::_Assign));
    _buckets._Take(_XELZorHashTable::_NewHeads(iCount), iCount);
}

void* _XELZorHash::_Assign(void* iNode, void* iValue) {
    XELZOR_BODY_CHANGE(_busy);
    return _XELZorRing::_Assign(iNode, iValue);
}

void _XELZorHash::_Append(_XELZorHashNode* iNode, std::uint32_t iHash) {
    Head& head = _buckets._Head(iHash);
    _SetChainNext(iNode, nullptr);
    Node* last = _XELZorHashTable::_First(head);
    if (!last) {
        head = reinterpret_cast<Head>(iNode) | _XELZorHashTable::_TagBit(iHash);
        return;
    }
    while (Node* const next = _ChainNext(last)) last = next;
    _SetChainNext(last, iNode);
    head |= _XELZorHashTable::_TagBit(iHash);
}

XELZorIterator _XELZorHash::Find(void* iElem) const { return _ConstIterator(_FindNode(iElem)); }

XELZorIterator _XELZorHash::Insert(void* iElem) { return _Iterator(_InsertElement(iElem)); }

// The chain goes on in insertion order from the node, and every equal element has the
// node's recorded hash: the walk needs no hash call. At End nothing follows.
XELZorIterator _XELZorHash::FindNext(const XELZorIterator& iIt, void* iElem) const {
    _XELZorCheckSameBody(iIt, this);
    const Node* const from = static_cast<const Node*>(iIt._node);
    if (!iElem || from == _Sentinel()) return XELZorIterator();
    Node* const node = _MatchFrom(_ChainNext(from), from->_hash, iElem, _Changes());
    return node ? _ConstIterator(node) : XELZorIterator();
}

// A count beyond any memory stops doubling there: its heads are refused with std::bad_alloc.
void _XELZorHash::_Reserve(std::uint64_t iCount) {
    XELZOR_BODY_CHANGE(_busy);
    std::uint64_t count = _buckets._Count();
    if (count > iCount) return;
    while (count <= iCount && count < (std::uint64_t(1) << 62)) count *= 2;
    _Grow(count);
}

_XELZorHashNode* _XELZorHash::_InsertElement(void* iElem) {
    if (!iElem) return nullptr;
    XELZOR_BODY_CHANGE(_busy);
    const std::uint32_t hash = _compare._HashFunc(iElem);
    if (_Match<true>(hash, iElem)) return nullptr;  // an equal element is stored: refused

    // The element that brings the size up to the bucket count doubles the table.
    const std::uint64_t count = _buckets._Count();
    const bool grow = count <= std::uint64_t(Size()) + 1;
    Node* const node = static_cast<Node*>(_InsertNode(_Sentinel(), iElem));
    node->_hash = hash;
    if (!grow) {
        _Append(node, hash);  // the chain's end: chains keep insertion order
        return node;
    }
    // Growth places every node, the new one too, from the ring.
    _SetChainNext(node, nullptr);
    try {
        _Grow(2 * count);
    } catch (...) {
        // Taken back out. Should its release throw as well, the element stays (as a release
        // that throws in Erase leaves it), back in its chain of the unchanged table, which is
        // then full until the next Insert grows it; the release's exception goes on.
        try {
            _EraseNode(node);
        } catch (...) {
            _Append(node, hash);
            throw;
        }
        throw;
    }
    return node;
}

void _XELZorHash::_Grow(std::uint64_t iCount) {
    std::unique_ptr<Head[]> heads(_XELZorHashTable::_NewHeads(iCount));
    _Rehash(heads.get(), iCount);
    heads.release();
}

// Pushes iNode onto the front of the chain under ioHead, its recorded hash's bit added.
void _XELZorHash::_PushFront(Head& ioHead, Node* iNode) {
    _SetChainNext(iNode, _XELZorHashTable::_First(ioHead));
    ioHead =
        reinterpret_cast<Head>(iNode) | (ioHead & _XELZorHashTable::_TagMask) | _XELZorHashTable::_TagBit(iNode->_hash);
}

void _XELZorHash::_Rehash(Head* iHeads, std::uint64_t iCount) {
    _ForEach<Node>([this](Node* iNode) { iNode->_rehash = _compare._HashFunc(iNode->_Value()); });

    // Nothing fails from here on. Walking backwards and pushing onto the chain heads leaves
    // every chain in insertion order.
    _buckets._Take(iHeads, iCount);
    _ForEachBackward<Node>([this](Node* iNode) {
        iNode->_hash = iNode->_rehash;
        _PushFront(_buckets._Head(iNode->_hash), iNode);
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
    XELZOR_BODY_CHANGE(_busy);
    Head& head = _buckets._Head(node->_hash);
    Node* before = nullptr;  // the node's predecessor in its chain; null when it is the first
    for (Node* n = _XELZorHashTable::_First(head); n && n != node; n = _ChainNext(n)) before = n;
    const bool chained = before ? _ChainNext(before) == node : _XELZorHashTable::_First(head) == node;
    XELZorIterator following(iIt);
    following._node = node->_Next();
    // Out of its chain before its release, as Clear and destruction do, so a Find from the
    // release meets the set without it.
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
        }
        throw;
    }
    return following;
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
    _ForEachBackward<Node>([this](Node* iNode) { _PushFront(_buckets._Head(iNode->_hash), iNode); });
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
    void* _probe;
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

template <bool kPairs>
std::uint64_t _XELZorHash::_LookupBatch(std::uint64_t iCount, void* const* iIn, void** oOut) const {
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
            void* const in = iIn[ioGroup._base + k];
            if (kPairs) {
                ioGroup._pairs[k][0] = in;
                ioGroup._pairs[k][1] = nullptr;
                key._probe = ioGroup._pairs[k];
            } else {
                key._probe = in;  // null finds nothing, as in Find, and is not hashed
            }
            const std::uint32_t h = key._probe ? _compare._HashFunc(key._probe) : 0;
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
                if (kPairs)  // the value word of a pair carved from the node, should its line be the next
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
            const Node* const node = _MatchFrom(key->_node, key->_hash, key->_probe, seen);
            void* answer = nullptr;
            if (node) {
                ++hits;
                answer = kPairs ? static_cast<void**>(node->_Value())[1] : node->_Value();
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
    return _LookupBatch<false>(iCount, iElems, oFound);
}

std::uint64_t _XELZorHash::_LookupValues(std::uint64_t iCount, void* const* iKeys, void** oValues) const {
    return _LookupBatch<true>(iCount, iKeys, oValues);
}
