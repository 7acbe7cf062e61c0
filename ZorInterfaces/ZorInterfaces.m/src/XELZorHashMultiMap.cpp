// XELZorHashMultiMap: the multimap handle packs keys and values into probes and forwards to
// the body.
#include "XELZorHashMultiMap.h"

#include "_XELZorHashHandle.h"

// Implements the multimap handle, which shares the _XELZorHash body and most helpers with the map
// but tells the body or helper, by a flag, that it is the other kind. Beyond the map's calls it
// has FindNext and LookupNextHashed, which go on from an element already found: a caller gets a
// first match from Find or LookupHashed and repeats the matching next call until the answer is
// empty. As in the other handles, the body pointer is checked before it is used, and a ReadOnly
// handle refuses changes while the body stays open to other handles.
XELZOR_HANDLE_LAYOUT(XELZorHashMultiMap, _hash)

XELZorHashMultiMap::XELZorHashMultiMap(const XELZorHashMultiMap& iHash) : XELZorCollec(ReadWrite) {
    // Guards the dereference in the next line. The source's handling is not taken over: a copy of
    // a ReadOnly handle can be written to.
    XELZOR_CHECK(iHash._hash._non_const);
    _hash._non_const = new _XELZorHash(*iHash._hash._const);
}

XELZorHashMultiMap::XELZorHashMultiMap(const XELZorDescriptor& iDescriptor, unsigned int iBuckets)
    : XELZorCollec(ReadWrite) {
    // True here, where the set and the map pass false to the same body constructor; the descriptor
    // and bucket arguments are alike in all three.
    _hash._non_const = new _XELZorHash(iDescriptor, true, iBuckets);
}

XELZorHashMultiMap::~XELZorHashMultiMap() { _XELZorReleaseBody(_hash); }

XELZorHashMultiMap& XELZorHashMultiMap::operator=(const XELZorHashMultiMap& iHash) {
    // Assigning a handle to itself keeps the body it has, along with any iterators into it.
    if (this != &iHash) _XELZorReplaceByCopy(iHash._hash, _hash);
    return *this;
}

void XELZorHashMultiMap::Assign(XELZorHashMultiMap& ioOther, XELZorCollec::ContentHandling iHandling) const {
    ioOther._Assign(iHandling);
    // Shares and does not copy: from here on Clear through one handle empties the other as well.
    // To get separate contents, use = instead.
    _XELZorShareBody(_hash, ioOther._hash);
}

XELZorIterator XELZorHashMultiMap::Begin() {
    XELZOR_CHECK(_hash._non_const);
    return _hash._non_const->Begin();
}

XELZorIterator XELZorHashMultiMap::Begin() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Begin();
}

XELZorIterator XELZorHashMultiMap::End() {
    XELZOR_CHECK(_hash._non_const);
    return _hash._non_const->End();
}

XELZorIterator XELZorHashMultiMap::End() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->End();
}

XELZorIterator XELZorHashMultiMap::Erase(XELZorIterator iIt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_ITERATOR(iIt);
    // The answer is an iterator with a null _collec, not the next element, so the result of Erase
    // on a ReadOnly handle cannot be stepped.
    if (_content == ReadOnly) return XELZorIterator();
    return _hash._non_const->Erase(iIt);
}

// The argument is accepted for the signature's sake and ignored.
void XELZorHashMultiMap::Clear(XELCollec::MemoryHandling) {
    XELZOR_CHECK(_hash._non_const);
    if (_content == ReadOnly) return;
    _hash._non_const->Clear();
}

unsigned int XELZorHashMultiMap::Shared() const {
    XELZOR_CHECK(_hash._const);
    return _XELZorSharedCount(_hash._const);
}

unsigned int XELZorHashMultiMap::Size() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Size();
}

XELZorHashMultiMap::XELZorHashMultiMap(unsigned int iBuckets, XELZorAllocator iKeyAllocator,
                                       XELZorAllocator iValueAllocator, XELZorHashCompare iCompare)
    : XELZorCollec(ReadWrite) {
    // One pair policy is built from the two side policies, since the body handles a key and its
    // value as a single element.
    _hash._non_const = new _XELZorHash(iBuckets, XELZorPairAllocator(iKeyAllocator, iValueAllocator), iCompare);
}

XELZorHashMultiMap::XELZorHashMultiMap(unsigned int iBuckets, XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iBuckets, _XELZorPointerPairs(), iCompare);
}

XELZorHashMultiMap::XELZorHashMultiMap(XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator,
                                       XELZorHashCompare iCompare)
    : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(XELZorPairAllocator(iKeyAllocator, iValueAllocator), iCompare);
}

XELZorHashMultiMap::XELZorHashMultiMap(XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(_XELZorPointerPairs(), iCompare);
}

XELZorHashMultiMap::XELZorHashMultiMap(const XELZorTraitMap& iTrait) : XELZorCollec(ReadWrite) {
    // Takes the same XELZorTraitMap as the map, and again the trait's policy must already be one
    // for pairs, because nothing is combined here.
    _hash._non_const = new _XELZorHash(iTrait._allocator, iTrait._compare);
}

// Continues a search from iIt, which is left unchanged because the answer is a new iterator. To
// walk the matches, pass each answer back in with the same iKey and iValue.
XELZorIterator XELZorHashMultiMap::FindNext(const XELZorIterator& iIt, void* iKey, void* iValue) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    // With no pair probe to offer, the search ends in a default iterator, the same answer the
    // inserts give on refusal.
    if (!_XELZorPairProbes(_hash._const)) return XELZorIterator();
    XELZorPair probe = {iKey, iValue};
    return _hash._const->FindNext(iIt, &probe);
}

XELZorIterator XELZorHashMultiMap::Insert(void* iKey, void* iValue) {
    // Comes ahead of the body check, so a ReadOnly handle refuses before its body pointer is
    // examined.
    if (_content == ReadOnly) return XELZorIterator();
    XELZOR_CHECK(_hash._non_const);
    if (!_XELZorPairSources(_hash._const)) return XELZorIterator();
    XELZorPair probe = {iKey, iValue};
    return _hash._non_const->Insert(&probe);
}

XELZorPair XELZorHashMultiMap::InsertPair(void* iKey, void* iValue) {
    if (_content == ReadOnly) return XELZorPair{nullptr, nullptr};
    XELZOR_CHECK(_hash._non_const);
    if (!_XELZorPairSources(_hash._const)) return XELZorPair{nullptr, nullptr};
    XELZorPair probe = {iKey, iValue};
    // The insert runs first, as the inner call, and _XELZorPairAt reads its result through the
    // const body; a refusal above gives two null words instead.
    return _XELZorPairAt(_hash._const, _hash._non_const->_InsertElement(&probe));
}

XELZorIterator XELZorHashMultiMap::Find(void* iKey, void* iValue) const {
    XELZOR_CHECK(_hash._const);
    return _XELZorFindPairProbe(_hash._const, iKey, iValue);
}

XELZorPair XELZorHashMultiMap::FindPair(void* iKey, void* iValue) const {
    XELZOR_CHECK(_hash._const);
    return _XELZorFindPair(_hash._const, iKey, iValue);
}

void* XELZorHashMultiMap::Key(XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    // Word 0 is the key and word 1, used by Val, is the value, in the order of the fields of
    // XELZorPair.
    return _XELZorPairWord(_hash._const, iIt, 0);
}

void* XELZorHashMultiMap::Val(XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    return _XELZorPairWord(_hash._const, iIt, 1);
}

void* XELZorHashMultiMap::Lookup(void* iKey, void* iValue) const {
    XELZOR_CHECK(_hash._const);
    // Hands over both words, where the map's LookupPair passes null for the value, so a caller can
    // ask for one pair among several with the same key.
    return _XELZorLookupPairProbe(_hash._const, iKey, iValue);
}

void XELZorHashMultiMap::Reserve(std::uint64_t iCount) {
    XELZOR_CHECK(_hash._non_const);
    // The table belongs to the body and so to each handle on it, which is why making room counts
    // as a change even though no pair is added.
    if (_content == ReadOnly) return;
    _hash._non_const->_Reserve(iCount);
}

std::uint64_t XELZorHashMultiMap::BucketCount() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->_BucketCount();
}

XELZorAllocator XELZorHashMultiMap::Policy() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->_Policy();
}

void* XELZorHashMultiMap::LookupHashed(std::uint32_t iHash, const void* iKey) const {
    XELZOR_CHECK(_hash._const);
    // False marks the multimap; the map passes true to this helper.
    return _XELZorMapLookupHashed(_hash._const, iHash, iKey, false);
}

std::uint64_t XELZorHashMultiMap::LookupHashed(std::uint64_t iCount, const std::uint32_t* iHashes,
                                               const void* const* iKeys, void** oValues) const {
    XELZOR_CHECK(_hash._const);
    // Comes before the array checks, so null arrays are accepted when there is nothing to look up.
    if (iCount == 0) return 0;
    XELZOR_CHECK(iKeys && oValues);
    XELZOR_CHECK(_XELZorInPlaceOrApart(iKeys, iCount, oValues));
    // Decides the form of the probes for the whole batch: pairs when the body has no _Element(),
    // the keys themselves when it has one.
    const bool pairs = !_hash._const->_Element();
    return _hash._const->_LookupHashedMany(iCount, iHashes, iKeys, oValues, pairs, false);
}

void* XELZorHashMultiMap::InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted) {
    XELZOR_CHECK(_hash._non_const);
    // The refusal for a ReadOnly handle happens in the helper, which gets the state as a flag
    // together with oInserted.
    return _XELZorMapInsertHashed(_hash._non_const, _content == ReadOnly, iHash, iKey, iSource, oInserted);
}

const XELZorDescriptor* XELZorHashMultiMap::Descriptor() const {
    XELZOR_CHECK(_hash._const);
    return _XELZorDescriptorOf(_hash._const);
}

// Continues from iElem, an element and not an iterator, to the next match for iKey. No hash is
// passed in, unlike in LookupHashed.
void* XELZorHashMultiMap::LookupNextHashed(const void* iElem, const void* iKey) const {
    XELZOR_CHECK(_hash._const);
    const _XELZorHash* const body = _hash._const;
    // Two words laid out like a XELZorPair, the key first and a null value. The cast is needed
    // because the words are plain void*, while iKey points to const.
    void* probe[2] = {const_cast<void*>(iKey), nullptr};
    const _XELZorHashNode* const node =
        body->_FindNextHashed(iElem, body->_Element() ? iKey : static_cast<const void*>(probe));
    // A null node means there are no more matches and becomes a null answer, which ends the
    // caller's loop; it must not reach _Answer.
    return node ? body->_Answer(node) : nullptr;
}

// Positions: each member checks and forwards to the body. Through a ReadOnly handle EraseAt
// erases nothing and answers iAt; the non-const At gives a writable iterator, as the
// non-const Begin does.
void* XELZorHashMultiMap::Next(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_NextPosition(iAt);
}

void* XELZorHashMultiMap::Prev(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_PrevPosition(iAt);
}

void* XELZorHashMultiMap::EraseAt(const void* iAt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    _XELZorListNode* const node = _hash._const->_NodeToErase(iAt);
    // Hands the caller's own position back, so a loop that erases until the position changes would
    // not end on a ReadOnly handle.
    if (_content == ReadOnly) return const_cast<void*>(iAt);
    return _hash._non_const->_ErasePosition(node);
}

XELZorIterator XELZorHashMultiMap::At(const void* iAt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    // The node is looked up through the const body, but the iterator is made by the non-const one;
    // the const overload uses _ConstIterator at this point.
    return _hash._non_const->_Iterator(_hash._const->_WalkNodeAt(iAt));
}

XELZorIterator XELZorHashMultiMap::At(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_ConstIterator(_hash._const->_WalkNodeAt(iAt));
}

void* XELZorHashMultiMap::PositionOf(const XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    // The iterator may come from another handle, provided that handle is on this same body; the
    // node is used only after this check.
    _XELZorCheckSameBody(iIt, _hash._const);
    return _hash._const->_PositionOfNode(iIt._node);
}
