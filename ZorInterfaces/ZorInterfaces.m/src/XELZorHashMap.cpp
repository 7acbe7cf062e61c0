// XELZorHashMap: the map handle packs keys and values into probes and forwards to the body.
#include "XELZorHashMap.h"

#include <cstddef>

#include "_XELZorHashHandle.h"

// Implements the map handle on the same kind of _XELZorHash body as the set, with an element made
// of a key word and a value word. Calls that take a key pack it into a pair here or leave that to
// a helper, and answers come back as an iterator, a pair or one word of it. Packed pairs do not
// suit every body, so inserts first ask _XELZorPairSources and the batch Lookup asks
// _XELZorPairProbes, with an empty answer on refusal. Reads go through _hash._const, while calls
// that would change the map also heed the handle's _content.
XELZOR_HANDLE_LAYOUT(XELZorHashMap, _hash)

// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A map's traits have the set's layout. A pair is the key word and the value word; the pair
// policy, made and called by inline code on both sides, adds the two side policies.
static_assert(sizeof(XELZorTraitMap) == 96 && offsetof(XELZorTraitMap, _reserved) == 0 &&
                  offsetof(XELZorTraitMap, _compare) == 8 && offsetof(XELZorTraitMap, _allocator) == 24,
              "XELZorTraitMap layout");
// The word numbers passed to _XELZorPairWord follow this order: 0 for _key at byte 0, 1 for _val
// at byte 8.
static_assert(sizeof(XELZorPair) == 16 && offsetof(XELZorPair, _key) == 0 && offsetof(XELZorPair, _val) == 8,
              "XELZorPair layout");
// Three equal parts of 72 bytes: the pair policy's own in bytes 0 to 71, the key policy in 72 to
// 143 and the value policy in 144 to 215, 216 in all.
static_assert(sizeof(XELZorPairAllocator) == 216 && offsetof(XELZorPairAllocator, _keyAllocator) == 72 &&
                  offsetof(XELZorPairAllocator, _valueAllocator) == 144,
              "XELZorPairAllocator layout");
#pragma GCC diagnostic pop

XELZorHashMap::XELZorHashMap(const XELZorTraitMap& iTrait) : XELZorCollec(ReadWrite) {
    // The trait's policy goes to the body as it is, so it has to be one for whole pairs already.
    // The constructors that take a key policy and a value policy combine the two themselves.
    _hash._non_const = new _XELZorHash(iTrait._allocator, iTrait._compare);
}

XELZorHashMap::XELZorHashMap(const XELZorHashMap& iHash) : XELZorCollec(ReadWrite) {
    // Looks at the source before the next line dereferences it; the copy is then a separate body,
    // which is why the handle can start ReadWrite.
    XELZOR_CHECK(iHash._hash._non_const);
    _hash._non_const = new _XELZorHash(*iHash._hash._const);
}

XELZorHashMap::XELZorHashMap(const XELZorDescriptor& iDescriptor, unsigned int iBuckets) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iDescriptor, false, iBuckets);
}

XELZorHashMap::~XELZorHashMap() { _XELZorReleaseBody(_hash); }

XELZorHashMap& XELZorHashMap::operator=(const XELZorHashMap& iHash) {
    if (this != &iHash) _XELZorReplaceByCopy(iHash._hash, _hash);
    return *this;
}

void XELZorHashMap::Assign(XELZorHashMap& ioOther, XELZorCollec::ContentHandling iHandling) const {
    // The target is given its handling first and joins the body second. The two handles may differ
    // in handling: a ReadOnly ioOther refuses inserts, yet shows those made through this handle.
    ioOther._Assign(iHandling);
    _XELZorShareBody(_hash, ioOther._hash);
}

XELZorIterator XELZorHashMap::Begin() {
    XELZOR_CHECK(_hash._non_const);
    return _hash._non_const->Begin();
}

XELZorIterator XELZorHashMap::Begin() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Begin();
}

XELZorIterator XELZorHashMap::End() {
    XELZOR_CHECK(_hash._non_const);
    return _hash._non_const->End();
}

XELZorIterator XELZorHashMap::End() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->End();
}

XELZorIterator XELZorHashMap::Erase(XELZorIterator iIt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_ITERATOR(iIt);
    // Refused with a default iterator, which has no body to step in; the caller cannot carry on a
    // walk from it.
    if (_content == ReadOnly) return XELZorIterator();
    return _hash._non_const->Erase(iIt);
}

void XELZorHashMap::Clear(XELCollec::MemoryHandling) {
    XELZOR_CHECK(_hash._non_const);
    if (_content == ReadOnly) return;
    _hash._non_const->Clear();
}

unsigned int XELZorHashMap::Shared() const {
    XELZOR_CHECK(_hash._const);
    return _XELZorSharedCount(_hash._const);
}

unsigned int XELZorHashMap::Size() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Size();
}

XELZorHashMap::XELZorHashMap(unsigned int iBuckets, XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator,
                             XELZorHashCompare iCompare)
    : XELZorCollec(ReadWrite) {
    // The body takes one policy per element, and its element is the pair, so the key and value
    // policies are joined into one before the call.
    _hash._non_const = new _XELZorHash(iBuckets, XELZorPairAllocator(iKeyAllocator, iValueAllocator), iCompare);
}

XELZorHashMap::XELZorHashMap(unsigned int iBuckets, XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    // Without policies from the caller, _XELZorPointerPairs() takes the place of the pair policy.
    _hash._non_const = new _XELZorHash(iBuckets, _XELZorPointerPairs(), iCompare);
}

XELZorHashMap::XELZorHashMap(XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator, XELZorHashCompare iCompare)
    : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(XELZorPairAllocator(iKeyAllocator, iValueAllocator), iCompare);
}

XELZorHashMap::XELZorHashMap(XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(_XELZorPointerPairs(), iCompare);
}

XELZorIterator XELZorHashMap::Insert(void* iKey, void* iValue) {
    // Tested before the body pointer, the other way round from Erase and Clear, so a ReadOnly
    // handle answers without looking at its body.
    if (_content == ReadOnly) return XELZorIterator();
    XELZOR_CHECK(_hash._non_const);
    if (!_XELZorPairSources(_hash._const)) return XELZorIterator();
    // The probe is a local, so its address is good only until this call returns.
    XELZorPair probe = {iKey, iValue};
    return _hash._non_const->Insert(&probe);
}

XELZorPair XELZorHashMap::InsertPair(void* iKey, void* iValue) {
    // A pair has no separate failure mark: two null words stand for a refused insert, here and
    // when the body does not take pair sources.
    if (_content == ReadOnly) return XELZorPair{nullptr, nullptr};
    XELZOR_CHECK(_hash._non_const);
    if (!_XELZorPairSources(_hash._const)) return XELZorPair{nullptr, nullptr};
    XELZorPair probe = {iKey, iValue};
    // _InsertElement answers with the element and not an iterator; _XELZorPairAt then turns that
    // into a key and a value.
    return _XELZorPairAt(_hash._const, _hash._non_const->_InsertElement(&probe));
}

XELZorIterator XELZorHashMap::Find(void* iKey, void* iValue) const {
    XELZOR_CHECK(_hash._const);
    return _XELZorFindPairProbe(_hash._const, iKey, iValue);
}

XELZorPair XELZorHashMap::FindPair(void* iKey, void* iValue) const {
    XELZOR_CHECK(_hash._const);
    return _XELZorFindPair(_hash._const, iKey, iValue);
}

void* XELZorHashMap::operator[](XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    // Word 1 is the value. The iterator is a non-const reference in the signature, so a temporary,
    // such as the direct result of Begin(), cannot be passed.
    return _XELZorPairWord(_hash._const, iIt, 1);
}

// Takes the same path as Lookup, through the const body. Unlike operator[] of std::map, it does
// not insert a key that is absent.
void* XELZorHashMap::operator[](void* iKey) const {
    XELZOR_CHECK(_hash._const);
    return _XELZorValueOf(_hash._const, iKey);
}

void* XELZorHashMap::Lookup(void* iKey) const {
    XELZOR_CHECK(_hash._const);
    return _XELZorValueOf(_hash._const, iKey);
}

void* XELZorHashMap::LookupPair(void* iKey) const {
    XELZOR_CHECK(_hash._const);
    // The search is by key alone, so the value word of the probe is null; the multimap's Lookup
    // fills in both.
    return _XELZorLookupPairProbe(_hash._const, iKey, nullptr);
}

std::uint64_t XELZorHashMap::Lookup(std::uint64_t iCount, void* const* iKeys, void** oValues) const {
    XELZOR_CHECK(_hash._const);
    if (iCount == 0) return 0;
    XELZOR_CHECK(iKeys && oValues);
    // The answers are written to one array while keys are read from the other, so the way the two
    // overlap matters and is checked before anything is written.
    XELZOR_CHECK(_XELZorInPlaceOrApart(iKeys, iCount, oValues));
    if (!_XELZorPairProbes(_hash._const)) {
        // Each slot is written even though nothing was looked up, so the caller does not read old
        // pointers as answers: with iCount 3, three nulls are stored and 0 is returned.
        for (std::uint64_t k = 0; k < iCount; ++k) oValues[k] = nullptr;
        return 0;
    }
    return _hash._const->_LookupValues(iCount, iKeys, oValues);
}

void XELZorHashMap::Reserve(std::uint64_t iCount) {
    XELZOR_CHECK(_hash._non_const);
    // Reserving adds no pair but does work on the body, which other handles may share, so a
    // ReadOnly handle leaves it alone.
    if (_content == ReadOnly) return;
    _hash._non_const->_Reserve(iCount);
}

std::uint64_t XELZorHashMap::BucketCount() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->_BucketCount();
}

XELZorAllocator XELZorHashMap::Policy() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->_Policy();
}

void* XELZorHashMap::LookupHashed(std::uint32_t iHash, const void* iKey) const {
    XELZOR_CHECK(_hash._const);
    // The final true sets the map apart from the multimap, which passes false to the same helper.
    return _XELZorMapLookupHashed(_hash._const, iHash, iKey, true);
}

std::uint64_t XELZorHashMap::LookupHashed(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iKeys,
                                          void** oValues) const {
    XELZOR_CHECK(_hash._const);
    if (iCount == 0) return 0;
    XELZOR_CHECK(iKeys && oValues);
    XELZOR_CHECK(_XELZorInPlaceOrApart(iKeys, iCount, oValues));
    // A body with no _Element() takes its keys packed as pairs; otherwise they are passed as they
    // stand. This is settled once for the whole batch.
    const bool pairs = !_hash._const->_Element();
    return _hash._const->_LookupHashedMany(iCount, iHashes, iKeys, oValues, pairs, true);
}

void* XELZorHashMap::InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted) {
    XELZOR_CHECK(_hash._non_const);
    return _XELZorMapInsertHashed(_hash._non_const, _content == ReadOnly, iHash, iKey, iSource, oInserted);
}

const XELZorDescriptor* XELZorHashMap::Descriptor() const {
    XELZOR_CHECK(_hash._const);
    return _XELZorDescriptorOf(_hash._const);
}

// Positions: each member checks and forwards to the body. Through a ReadOnly handle EraseAt
// erases nothing and answers iAt; the non-const At gives a writable iterator, as the
// non-const Begin does.
void* XELZorHashMap::Next(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_NextPosition(iAt);
}

void* XELZorHashMap::Prev(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_PrevPosition(iAt);
}

void* XELZorHashMap::EraseAt(const void* iAt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    _XELZorListNode* const node = _hash._const->_NodeToErase(iAt);
    // By now iAt has been through the position check and _NodeToErase, so a ReadOnly handle still
    // examines a position it will not erase.
    if (_content == ReadOnly) return const_cast<void*>(iAt);
    return _hash._non_const->_ErasePosition(node);
}

XELZorIterator XELZorHashMap::At(const void* iAt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    // Both overloads find the node through the const body; the choice between _Iterator and
    // _ConstIterator is what separates them.
    return _hash._non_const->_Iterator(_hash._const->_WalkNodeAt(iAt));
}

XELZorIterator XELZorHashMap::At(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_ConstIterator(_hash._const->_WalkNodeAt(iAt));
}

void* XELZorHashMap::PositionOf(const XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    // Has to come before the return, which uses iIt._node as a node of this body.
    _XELZorCheckSameBody(iIt, _hash._const);
    return _hash._const->_PositionOfNode(iIt._node);
}
