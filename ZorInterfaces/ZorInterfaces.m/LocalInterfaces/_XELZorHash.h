// _XELZorHash: the body behind the hash set, map and multimap.
//
// The elements live in insertion order in the body's ring (_XELZorRing) whose nodes are hash
// nodes: the ring node's own fields, then the bucket-chain link and the 32-bit hash recorded
// when the element was placed. The buckets are one flat array of chain heads (_buckets).
// Only the ring links, unlinks and counts nodes; the hash body writes only the chain links
// and hashes. The data of the body and of its table is private: the handles reach the body
// through its members, the body its table through the table's, the white-box tests both
// through _XELZorHashAccess.
//
// Invariants between operations:
//  - every element node is in exactly one chain, the one of _buckets._Index(node->_hash),
//    where _hash is what _HashFunc gave for its value when it was last placed (Insert or
//    growth); Erase finds it there by that recorded hash, whatever its value is now;
//  - within a chain the nodes stand in insertion order, so that lookups meet equal
//    elements oldest first;
//  - Size() < bucket count: the table doubles when an Insert brings the size up to it
//    (equal, until the next Insert, after an undone growth whose release threw);
//  - _busy (see _XELZorBusy) marks Insert, Erase, Clear, a reserve, a write through an
//    iterator and the destructor, none of which may be entered again on the same body from
//    the caller's functions they call, and counts the copies being made from the body, when no
//    change may begin; every change but the destructor advances its change count as it
//    begins, which the lookups (Find, FindNext, the batched and single lookups) compare after
//    their callbacks: a change from a lookup's hash or equality is fatal before the lookup
//    reads on;
//  - a body made from a descriptor (see _XELZorRing) never hashes on growth or copy: every
//    node stays placed by the hash recorded when its element came in, given by the caller
//    (the hashed members) or by the descriptor's hash (the others);
//  - with NeverRefuses, _buckets keeps the last node of every chain (_Tail), so that an
//    insertion appends without a walk.
//
// How a body hashes and compares is decided once, when it is made (_kind): the built-in
// compares of the set, the map and the multimap, and a descriptor's byte key, are done in
// place, without a call; the lookups and insertions are one template per kind.
#ifndef _XELZORHASH_H
#define _XELZORHASH_H

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "XELZorHash.h"
#include "XELZorUtility.h"
#include "_XELZorRing.h"

// An element node: the ring node, then what the hash body keeps per element. The recorded
// hash follows the element slot within one aligned 16 bytes (nodes are at least 16-byte
// aligned), so a lookup that compares the hash and then the element reads one cache line.
// An element block carved from the node (a map's pair) comes right after, at offset 32, and
// the chain link after that (the ring's tail, _ChainNext): a hit reads the slot, the hash
// and the pair, 32 bytes in a row, which lie on one cache line wherever the allocator puts a
// node but 32 bytes into a line; the link is read only when a chain is walked past a node.
struct _XELZorHashNode : _XELZorListNode {
    std::uint32_t _hash;    // the hash the node was placed by
    std::uint32_t _rehash;  // growth's scratch: the hash it is about to be placed by
};

// The bucket table: a flat array of chain heads and the map from a 32-bit hash to a bucket.
//
// The index is the hash modulo the largest prime not above the bucket count (at most 2^32),
// computed by a multiplication with a reciprocal. A prime divisor depends on every bit of the
// hash and shares no factor with the strides of aligned addresses, so the default pointer
// hash reaches every bucket below it; and neighbouring keys stay in neighbouring buckets,
// which keeps filling a table in allocation order cache-friendly. The buckets above the
// prime (fewer than the gap to the next prime) stay empty.
//
// A chain head is one word: the first node's address (nodes are 16-byte aligned) with, in its
// four low bits, a summary of the hashes in the chain: bit _TagBit(hash) set for each node.
// A lookup whose bit is clear misses without reading any node; the bits are exact after every
// Insert, Erase and growth (an Erase recomputes them from what is left of the chain).
class _XELZorHashTable {
public:
    typedef std::uintptr_t Head;
    static const Head _TagMask = 15;

    _XELZorHashTable() = default;
    _XELZorHashTable(const _XELZorHashTable&) = delete;
    _XELZorHashTable& operator=(const _XELZorHashTable&) = delete;
    ~_XELZorHashTable() {
        delete[] _heads;
        delete[] _tails;
    }

    // iCount empty chain heads (or chain tails); std::bad_alloc when they cannot be had.
    static Head* _NewHeads(std::uint64_t iCount);
    static _XELZorHashNode** _NewTails(std::uint64_t iCount);
    // Frees the current heads (and tails) and takes iHeads and iTails (null when no tails are
    // kept), iCount of each; cannot fail.
    void _Take(Head* iHeads, _XELZorHashNode** iTails, std::uint64_t iCount);
    void _Take(Head* iHeads, std::uint64_t iCount) { _Take(iHeads, nullptr, iCount); }
    // Empties every chain; the count stays.
    void _Empty();

    std::uint64_t _Index(std::uint32_t iHash) const {
        __extension__ typedef unsigned __int128 Wide;
        return static_cast<std::uint64_t>((static_cast<Wide>(_reciprocal * iHash) * _divisor) >> 64);
    }
    Head& _Head(std::uint32_t iHash) const { return _heads[_Index(iHash)]; }
    Head& _HeadAt(std::uint64_t iIndex) const { return _heads[iIndex]; }
    // Whether the last node of each chain is kept, and it (null for an empty chain).
    bool _KeepsTails() const { return _tails != nullptr; }
    _XELZorHashNode*& _TailAt(std::uint64_t iIndex) const { return _tails[iIndex]; }
    // The summary bit of a hash: one of the four, from the top bits of its Fibonacci product
    // (the low bits of pointer hashes repeat with the allocation stride).
    static Head _TagBit(std::uint32_t iHash) { return Head(1) << _TagIndex(iHash); }
    // Whether a chain head's summary has the bit of iHash (one bit test, no mask built).
    static bool _Tagged(Head iHead, std::uint32_t iHash) { return (iHead >> _TagIndex(iHash)) & 1; }
    static unsigned _TagIndex(std::uint32_t iHash) { return (iHash * 0x9E3779B9u) >> 30; }
    static _XELZorHashNode* _First(Head iHead) { return reinterpret_cast<_XELZorHashNode*>(iHead & ~_TagMask); }
    // The number of buckets.
    std::uint64_t _Count() const { return _count; }

    // The largest prime not above iCount or 2^32 - 1, whichever is smaller; 1 for 0 or 1.
    static std::uint64_t _Divisor(std::uint64_t iCount);

private:
    friend class _XELZorHashAccess;

    Head* _heads = nullptr;
    _XELZorHashNode** _tails = nullptr;
    std::uint64_t _count = 0;
    std::uint64_t _divisor = 1;
    std::uint64_t _reciprocal = 0;  // 2^64 / _divisor, rounded up (0 for a divisor of 1)
};

class _XELZorHash : public _XELZorRing {
public:
    static const unsigned int _DefaultBuckets = 11;

    _XELZorHash(const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare);
    _XELZorHash(unsigned int iBuckets, const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare);
    explicit _XELZorHash(const XELZorHashCompare& iCompare, unsigned int iBuckets = _DefaultBuckets);
    // A body of iDescriptor's elements (checked; NeverRefuses only with iMultimap).
    _XELZorHash(const XELZorDescriptor& iDescriptor, bool iMultimap, unsigned int iBuckets);
    _XELZorHash(const _XELZorHash& iHash);
    ~_XELZorHash() override;

    XELZorIterator Insert(void* iElem);
    XELZorIterator Find(void* iElem) const;
    // The next node after iIt's in its chain (so in insertion order) of iIt's recorded hash
    // whose element equals iElem, as a constant iterator; the empty iterator when none is.
    XELZorIterator FindNext(const XELZorIterator& iIt, void* iElem) const;
    XELZorIterator Erase(const XELZorIterator& iIt);
    // Erases iNode's element (an element node of this body) as Erase does; the position that
    // followed it, null after the last.
    void* _ErasePosition(_XELZorListNode* iNode);
    void Clear();

    // How the body hashes and compares: by the caller's compare, in place for the built-in
    // ones (the set's pointers, the map's pair keys, the multimap's pairs), or by a descriptor
    // (a word key, another byte key, or its equality).
    enum _Kind : unsigned char { _kCall, _kPointer, _kPairKey, _kPair, _kWordSlot, _kWord, _kBytes, _kDescribed };
    _Kind _KindOf() const { return _kind; }
    // Whether a kind is a descriptor's, and whether its equality calls the caller.
    static constexpr bool _Described(int iKind) { return iKind >= _kWordSlot; }
    static constexpr bool _EqualCalls(int iKind) { return iKind == _kCall || iKind == _kDescribed; }

    // The lookup of the kinds that _FindThen leaves out of line.
    _XELZorHashNode* _FindNodeOther(const void* iElem) const;
    // A lookup answered by iAnswer(body, node or null, described), a callable without state
    // (described: std::true_type in a descriptor's body): the built-in compares, which call
    // nothing, answer in line; a caller's compare (tested first) and every other kind out of
    // line, each in a function of its own that the caller jumps to, so that the in-line path
    // keeps no frame. iProbe is the probe word (a
    // set's element, or a descriptor's key address) or, for the maps, the pair {key, value}
    // by value (a descriptor's body finds nothing for it when its key is longer than a pair).
    template <class Probe, class Answer>
    __attribute__((always_inline)) auto _FindThen(Probe iProbe, Answer iAnswer) const {
        const void* const probe = _ProbeAt(iProbe);
        if (_kind == _kCall) return _FindThenCalled(iProbe, iAnswer);  // the caller's compare, first
        if constexpr (std::is_same<Probe, XELZorPair>::value) {        // a map's or multimap's probe
            if (_kind == _kPairKey)
                return iAnswer(this, _Match<_kPairKey>(_HashOf<_kPairKey>(probe), probe), std::false_type());
            if (_kind == _kPair) return iAnswer(this, _Match<_kPair>(_HashOf<_kPair>(probe), probe), std::false_type());
        } else if (probe && _kind == _kPointer) {  // a set's
            return iAnswer(this, _Match<_kPointer>(_HashOf<_kPointer>(probe), probe), std::false_type());
        }
        return _FindThenOther(iProbe, iAnswer);
    }
    template <class Probe, class Answer>
    __attribute__((noinline)) auto _FindThenCalled(Probe iProbe, Answer iAnswer) const {
        const void* const probe = _ProbeAt(iProbe);
        if (!probe) return iAnswer(this, nullptr, std::false_type());
        return iAnswer(this, _Match<_kCall>(_HashOf<_kCall>(probe), probe), std::false_type());
    }
    template <class Probe, class Answer>
    __attribute__((noinline)) auto _FindThenOther(Probe iProbe, Answer iAnswer) const {
        const void* const probe = _ProbeAt(iProbe);
        if (!_Element()) return iAnswer(this, probe ? _FindNodeOther(probe) : nullptr, std::false_type());
        return iAnswer(this, probe && _ProbeFits(iProbe) ? _FindNodeOther(probe) : nullptr, std::true_type());
    }
    // The element node equal to the probe iElem (a set's), or null.
    _XELZorHashNode* _FindNode(void* iElem) const {
        return _FindThen(iElem, [](const _XELZorHash*, _XELZorHashNode* iNode, auto) { return iNode; });
    }
    static const void* _ProbeAt(const void* iProbe) { return iProbe; }
    static const void* _ProbeAt(const XELZorPair& iProbe) { return &iProbe; }
    bool _ProbeFits(const void*) const { return true; }
    bool _ProbeFits(const XELZorPair&) const { return _Element()->_KeySize() <= sizeof(XELZorPair); }

    // The node whose recorded hash is iHash and whose element equals the probe iKey, oldest
    // first, or null: no hash call.
    _XELZorHashNode* _FindHashed(std::uint32_t iHash, const void* iKey) const {
        return _Dispatch([&](auto iKind) { return _Match<decltype(iKind)::value>(iHash, iKey); });
    }
    // What LookupHashed answers: _Answer of the node _FindHashed finds, or null; a word key in
    // the slot, the typed layer's most common element, in a straight line.
    void* _LookupHashed(std::uint32_t iHash, const void* iKey) const {
        if (__builtin_expect(_kind == _kWordSlot, 1)) {
            const _XELZorHashNode* const node = _Match<_kWordSlot>(iHash, iKey);
            return node ? _SlotOf(node) : nullptr;
        }
        return _LookupHashedOther(iHash, iKey);
    }
    // The same for the other kinds, out of line so that the word's path keeps no frame.
    void* _LookupHashedOther(std::uint32_t iHash, const void* iKey) const;
    // What `*it` reads at a node: the element's address in a descriptor's body, else the slot.
    void* _Answer(const _XELZorHashNode* iNode) const { return _Element() ? _ElementAt(iNode) : iNode->_Value(); }
    // What Find's iterator reads at the element equal to iElem, or null.
    void* _Lookup(void* iElem) const {
        return _FindThen(iElem, [](const _XELZorHash* iBody, const _XELZorHashNode* iNode, auto iDescribed) -> void* {
            if (!iNode) return nullptr;
            return decltype(iDescribed)::value ? iBody->_ElementAt(iNode) : iNode->_Value();
        });
    }
    // The batched lookups, iCount > 0 of them. The set's: oFound[k] = _Lookup(iElems[k]). The
    // map's: oValues[k] = the value word of the pair _FindNode finds for the probe
    // {iKeys[k], null} (a descriptor's body: the element's address), or null. The hashed one:
    // the nodes of _FindHashed(iHashes[k], probe), the probe iKeys[k] or, with iPairs, the
    // pair {iKeys[k], null}, answered as _Answer or, with iValueWords, by the pair's value
    // word. Each returns how many were found. The keys go in groups of
    // _LookupGroup, hashed a group ahead (see _LookupBatch). A group's inputs, and the next
    // group's, are all read before its first answer is written. 32 keys a group: a group of 16
    // covers only part of the misses' latency, and one of 64 gains little more while it hashes
    // twice as far ahead (docs/benchmarks.md has the figures).
    static const std::uint64_t _LookupGroup = 32;
    std::uint64_t _LookupMany(std::uint64_t iCount, void* const* iElems, void** oFound) const;
    std::uint64_t _LookupValues(std::uint64_t iCount, void* const* iKeys, void** oValues) const;
    std::uint64_t _LookupHashedMany(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iKeys,
                                    void** oFound, bool iPairs, bool iValueWords) const;
    // The new element node, or null when nothing was inserted; what Insert stands on. In a
    // descriptor's body iElem is the source word (refused when null without a _Make), and
    // the key is hashed by the descriptor: the source's without a _Make, the new element's
    // (made first, ended again when refused) with one.
    _XELZorHashNode* _InsertElement(void* iElem);
    // The node of the element equal to the probe iKey, stored under iHash, or a new node of
    // the element made from iSource (a 1.x body: stored through the policy) placed by iHash;
    // *oInserted says which. With NeverRefuses always a new one, appended without compares.
    _XELZorHashNode* _InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted);
    // The next node after iElem's (an element address as _Answer gives) in its chain whose
    // recorded hash is its own and whose element equals the probe iKey, or null. A 1.x body
    // finds iElem's node in the chain of its hash (its hash function called once).
    _XELZorHashNode* _FindNextHashed(const void* iElem, const void* iKey) const;
    // Grows the table, when it must, so that iCount elements fit without a growth: the count
    // doubles until it is above iCount, as Insert's growth doubles it.
    void _Reserve(std::uint64_t iCount);
    std::uint64_t _BucketCount() const { return _buckets._Count(); }
    // The next node of iNode's bucket, in insertion order; null after the last.
    _XELZorHashNode* _ChainNext(const _XELZorHashNode* iNode) const {
        return *reinterpret_cast<_XELZorHashNode* const*>(reinterpret_cast<const char*>(iNode) + _chainAt);
    }

private:
    friend class _XELZorHashAccess;

    XELZorHashCompare _compare;
    _XELZorHashTable _buckets;
    mutable _XELZorBusy _busy;
    // Where a node's chain link lies: the ring's tail offset.
    std::uint64_t _chainAt;
    _Kind _kind;

    // The kind of a 1.x body's compare, and of a descriptor's body.
    static _Kind _KindOf(const XELZorHashCompare& iCompare);
    static _Kind _KindOf(const _XELZorElement& iElement);

    // Calls iDo with std::integral_constant<int, the body's kind>.
    template <class Do>
    decltype(std::declval<Do&>()(std::integral_constant<int, _kCall>())) _Dispatch(Do iDo) const {
        switch (_kind) {
            case _kPointer: return iDo(std::integral_constant<int, _kPointer>());
            case _kPairKey: return iDo(std::integral_constant<int, _kPairKey>());
            case _kPair: return iDo(std::integral_constant<int, _kPair>());
            case _kWordSlot: return iDo(std::integral_constant<int, _kWordSlot>());
            case _kWord: return iDo(std::integral_constant<int, _kWord>());
            case _kBytes: return iDo(std::integral_constant<int, _kBytes>());
            case _kDescribed: return iDo(std::integral_constant<int, _kDescribed>());
            default: return iDo(std::integral_constant<int, _kCall>());
        }
    }

    // The probe's hash, as kind kKind hashes it: the caller's function, the built-in ones in
    // place (a pointer, a pair's key word, shifted right by three bits), the descriptor's.
    template <int kKind>
    std::uint32_t _HashOf(const void* iProbe) const {
        if (kKind == _kPointer) return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(iProbe) >> 3);
        if (kKind == _kPairKey || kKind == _kPair)
            return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(*static_cast<void* const*>(iProbe)) >>
                                              3);
        if (_Described(kKind)) return _Element()->_Hash(iProbe);
        return _compare._HashFunc(const_cast<void*>(iProbe));
    }
    // Whether the element of iNode equals the probe, as kind kKind compares them (stored
    // element first).
    template <int kKind>
    bool _Equals(const _XELZorHashNode* iNode, const void* iProbe) const {
        if (kKind == _kPointer) return iNode->_Value() == iProbe;
        if (kKind == _kPairKey || kKind == _kPair) {
            void* const* const stored = static_cast<void* const*>(iNode->_Value());
            void* const* const probe = static_cast<void* const*>(iProbe);
            return stored[0] == probe[0] && (kKind == _kPairKey || stored[1] == probe[1]);
        }
        if (kKind == _kWord || kKind == _kWordSlot)
            return _XELZorElement::_SameWord(kKind == _kWordSlot ? _SlotOf(iNode) : _ElementAt(iNode), iProbe);
        if (_Described(kKind)) return _Element()->_Equal(_ElementAt(iNode), iProbe);
        return _compare._EqualFunc(iNode->_Value(), const_cast<void*>(iProbe));
    }

    // Erase's work at an element node: the ring node that followed it.
    _XELZorListNode* _EraseElementNode(_XELZorHashNode* iNode);

    void _SetChainNext(_XELZorHashNode* ioNode, _XELZorHashNode* iNext) {
        *reinterpret_cast<_XELZorHashNode**>(reinterpret_cast<char*>(ioNode) + _chainAt) = iNext;
    }

    // Installs the hash body's write and takes iCount empty buckets (and tails with
    // NeverRefuses).
    void _InitBuckets(std::uint64_t iCount);
    // The write through an iterator: the ring's, as one of the body's changes.
    void* _Assign(void* iNode, void* iValue);

    // The body's change count (see _XELZorBusy), which a lookup reads before its first
    // callback that is followed by a read of what a change could free.
    std::uint32_t _Changes() const { return _busy._changes; }
    // Fatal when the body changed since a lookup read iSeen from _Changes(): a change from the
    // caller's hash or equality may have freed the chain heads or the node it would read next.
    void _CheckUnchanged(std::uint32_t iSeen) const { XELZOR_CHECK(_busy._changes == iSeen); }

    // The first node of iHash's chain whose element equals iElem (same recorded hash, then
    // the equality, stored element first); null if none. A chain whose summary lacks iHash's
    // bit is not walked; one that has it holds a node (the summary is exact). The hash
    // function was called before: the table is read after it, so only the equalities are
    // checked, and only those that call the caller. kMarked: the caller has marked the body as
    // changing (Insert), so that a change from the equality is stopped where it begins and the
    // count need not be compared.
    template <int kKind, bool kMarked = false>
    __attribute__((always_inline)) _XELZorHashNode* _Match(std::uint32_t iHash, const void* iElem) const {
        const _XELZorHashTable::Head head = _buckets._Head(iHash);
        if (!_XELZorHashTable::_Tagged(head, iHash)) return nullptr;  // no node of the chain has its bit
        const std::uint32_t seen = _EqualCalls(kKind) ? _Changes() : 0;
        _XELZorHashNode* const first = _XELZorHashTable::_First(head);
        if (__builtin_expect(first->_hash == iHash, 1)) {  // most hits: the first node, in a straight line
            const bool equal = _Equals<kKind>(first, iElem);
            if (_EqualCalls(kKind) && !kMarked) _CheckUnchanged(seen);
            if (__builtin_expect(equal, 1)) return first;
            iHash = first->_hash;
        }
        return _MatchFrom<kKind, kMarked>(_ChainNext(first), iHash, iElem, seen);
    }
    // The first node from iNode on (iNode included) along its chain whose element equals
    // iElem, by iHash and then the equality; null when the chain ends first. The walk past a
    // chain's first node, and that of FindNext and the batched lookups, which start at a node
    // they hold; iSeen was read from _Changes() before the lookup's first callback. After an
    // equality that calls the caller the hash is read again from its node, which has it (the
    // node is still there: the equality changed nothing), so that it is not held across the
    // call.
    template <int kKind, bool kMarked = false>
    __attribute__((always_inline)) _XELZorHashNode* _MatchFrom(_XELZorHashNode* iNode, std::uint32_t iHash,
                                                               const void* iElem, std::uint32_t iSeen) const {
        for (; iNode; iNode = _ChainNext(iNode)) {
            if (iNode->_hash != iHash) continue;
            const bool equal = _Equals<kKind>(iNode, iElem);
            if (_EqualCalls(kKind) && !kMarked) _CheckUnchanged(iSeen);
            if (equal) break;
            if (_EqualCalls(kKind)) iHash = iNode->_hash;
        }
        return iNode;
    }
    // The kinds' insertion: hashes (or takes iHash when kHashed), refuses an equal element
    // unless NeverRefuses, makes and places the new node.
    template <int kKind>
    _XELZorHashNode* _InsertAs(void* iElem);
    _XELZorHashNode* _InsertOther(void* iElem);
    template <int kKind>
    _XELZorHashNode* _InsertHashedAs(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted);
    // Places iNode, just linked into the ring, by iHash: at its chain's end, or by a growth
    // when the table is full. A growth that fails erases iNode again and rethrows.
    void _Place(_XELZorHashNode* iNode, std::uint32_t iHash, bool iGrow);
    // Whether this insertion brings the size up to the bucket count (asked before the node is
    // linked).
    bool _MustGrow() const { return _buckets._Count() <= std::uint64_t(Size()) + 1; }
    // Links iNode, placed by iHash, at the end of its chain (chains keep insertion order).
    void _Append(_XELZorHashNode* iNode, std::uint32_t iHash);
    // Takes iCount (at least 1) buckets and places every element again, in insertion order:
    // by a fresh hash in a 1.x body, by its recorded one in a descriptor's. Growth is this,
    // whoever asks for it (Insert at the bucket count, a reserve): running out of memory or a
    // hash function that throws leaves the table as it was.
    void _Grow(std::uint64_t iCount);
    // Places every element by a fresh hash into iHeads, iCount buckets, which it then takes.
    // A hash function that throws leaves the table as it was; iHeads stay the caller's.
    template <int kKind>
    void _Rehash(_XELZorHashTable::Head* iHeads, std::uint64_t iCount);
    // Places every element again by its recorded hash, chains in insertion order; cannot fail.
    void _Relink();
    // Pushes iNode onto the front of its recorded hash's chain.
    void _PushFront(_XELZorHashNode* iNode);
    // The batched lookup of kind kKind: probes iIn[k] (kPairs: the pairs {iIn[k], null}),
    // hashed, or given iHashes (non-null), answered as _Answer, or (kValueWords, a 1.x body)
    // by the found pair's value word.
    template <int kKind, bool kPairs, bool kValueWords>
    std::uint64_t _LookupBatch(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iIn,
                               void** oOut) const;
    template <bool kPairs, bool kValueWords>
    std::uint64_t _LookupBatchOf(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iIn,
                                 void** oOut) const {
        return _Dispatch([&](auto iKind) {
            return _LookupBatch<decltype(iKind)::value, kPairs, kValueWords>(iCount, iHashes, iIn, oOut);
        });
    }
};

#endif
