// XELZorHash: the set handle checks its body and content handling, then forwards.
#include "XELZorHash.h"

#include <cstddef>

#include "_XELZorHashHandle.h"

// Implements the set handle, which holds no elements itself but points through _hash at a
// _XELZorHash body that several handles can share. Constructors build a new body, Assign gives
// this handle's body to a second handle, and = goes through the copy helper instead. A call checks
// the body pointer, looks at the handle's _content if it would change the set, and then forwards.
// ReadOnly thus limits a handle and not the body, whose elements can still change through another
// handle. Elements are reached by iterator, by element pointer, by a hash the caller already has,
// or by position.
XELZOR_HANDLE_LAYOUT(XELZorHash, _hash)

// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The two functions of a compare; a set's traits: the unread leading word, the compare, the policy.
static_assert(sizeof(XELZorHashCompare) == 16 && offsetof(XELZorHashCompare, _HashFunc) == 0 &&
                  offsetof(XELZorHashCompare, _EqualFunc) == 8,
              "XELZorHashCompare layout");
// The offsets add up: the unread word fills bytes 0 to 7, the 16-byte compare 8 to 23 and the
// policy 24 to 95, which makes a policy 72 bytes.
static_assert(sizeof(XELZorTrait) == 96 && offsetof(XELZorTrait, _reserved) == 0 &&
                  offsetof(XELZorTrait, _compare) == 8 && offsetof(XELZorTrait, _allocator) == 24,
              "XELZorTrait layout");
#pragma GCC diagnostic pop

XELZorHash::XELZorHash(const XELZorTrait& iTrait) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iTrait._allocator, iTrait._compare);
}

XELZorHash::XELZorHash(unsigned int iBuckets, XELZorAllocator iAllocator, XELZorHashCompare iCompare)
    : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iBuckets, iAllocator, iCompare);
}

XELZorHash::XELZorHash(unsigned int iBuckets, XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    // With buckets but no policy the compare goes first, unlike in the three-argument form above;
    // the order of the arguments selects the body's constructor.
    _hash._non_const = new _XELZorHash(iCompare, iBuckets);
}

XELZorHash::XELZorHash(XELZorAllocator iAllocator, XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iAllocator, iCompare);
}

XELZorHash::XELZorHash(XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {
    _hash._non_const = new _XELZorHash(iCompare);
}

XELZorHash::XELZorHash(const XELZorDescriptor& iDescriptor, unsigned int iBuckets) : XELZorCollec(ReadWrite) {
    // This false is the one argument that differs between the descriptor constructors of the three
    // handles: the set and the map pass false, the multimap passes true.
    _hash._non_const = new _XELZorHash(iDescriptor, false, iBuckets);
}

// The new handle starts ReadWrite whatever the handling of iHash, because it gets a body of its
// own. The check has to come first, as the next line dereferences the source's body.
XELZorHash::XELZorHash(const XELZorHash& iHash) : XELZorCollec(ReadWrite) {
    XELZOR_CHECK(iHash._hash._non_const);
    _hash._non_const = new _XELZorHash(*iHash._hash._const);
}

XELZorHash::~XELZorHash() { _XELZorReleaseBody(_hash); }

XELZorHash& XELZorHash::operator=(const XELZorHash& iHash) {
    // On self-assignment the source and the target would be the same _hash, so the body would be
    // replaced while it is being copied; the handle is left as it is instead.
    if (this != &iHash) _XELZorReplaceByCopy(iHash._hash, _hash);
    return *this;
}

// Const because this handle keeps its body and its handling; ioOther is the one that changes.
// Afterwards both refer to one body, so an insert through either shows in both.
void XELZorHash::Assign(XELZorHash& ioOther, XELZorCollec::ContentHandling iHandling) const {
    ioOther._Assign(iHandling);
    _XELZorShareBody(_hash, ioOther._hash);
}

XELZorIterator XELZorHash::Begin() {
    XELZOR_CHECK(_hash._non_const);
    return _hash._non_const->Begin();
}

XELZorIterator XELZorHash::Begin() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Begin();
}

XELZorIterator XELZorHash::End() {
    XELZOR_CHECK(_hash._non_const);
    return _hash._non_const->End();
}

XELZorIterator XELZorHash::End() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->End();
}

XELZorIterator XELZorHash::Erase(XELZorIterator iIt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_ITERATOR(iIt);
    // The iterator check above also applies to ReadOnly handles. The refusal is a default
    // iterator, with null _collec and _node, and not iIt, so a loop that continues from the result
    // must allow for it.
    if (_content == ReadOnly) return XELZorIterator();
    return _hash._non_const->Erase(iIt);
}

// The handling argument is unnamed because it is not used: whatever its value, the body is cleared
// the same way.
void XELZorHash::Clear(XELCollec::MemoryHandling) {
    XELZOR_CHECK(_hash._non_const);
    if (_content == ReadOnly) return;
    _hash._non_const->Clear();
}

unsigned int XELZorHash::Shared() const {
    XELZOR_CHECK(_hash._const);
    return _XELZorSharedCount(_hash._const);
}

unsigned int XELZorHash::Size() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Size();
}

XELZorIterator XELZorHash::Find(void* iElem) const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->Find(iElem);
}

XELZorIterator XELZorHash::Insert(void* iElem) {
    XELZOR_CHECK(_hash._non_const);
    if (_content == ReadOnly) return XELZorIterator();
    return _hash._non_const->Insert(iElem);
}

void* XELZorHash::Lookup(void* iElem) const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->_Lookup(iElem);
}

std::uint64_t XELZorHash::Lookup(std::uint64_t iCount, void* const* iElems, void** oFound) const {
    XELZOR_CHECK(_hash._const);
    // An empty batch returns before the array checks, so a caller with no elements may pass null
    // for both arrays.
    if (iCount == 0) return 0;
    XELZOR_CHECK(iElems && oFound);
    XELZOR_CHECK(_XELZorInPlaceOrApart(iElems, iCount, oFound));
    return _hash._const->_LookupMany(iCount, iElems, oFound);
}

void XELZorHash::Reserve(std::uint64_t iCount) {
    XELZOR_CHECK(_hash._non_const);
    if (_content == ReadOnly) return;
    _hash._non_const->_Reserve(iCount);
}

std::uint64_t XELZorHash::BucketCount() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->_BucketCount();
}

XELZorAllocator XELZorHash::Policy() const {
    XELZOR_CHECK(_hash._const);
    return _hash._const->_Policy();
}

void* XELZorHash::LookupHashed(std::uint32_t iHash, const void* iKey) const {
    XELZOR_CHECK(_hash._const);
    if (!iKey) return nullptr;  // as Lookup: a null element is never found
    return _hash._const->_LookupHashed(iHash, iKey);
}

std::uint64_t XELZorHash::LookupHashed(std::uint64_t iCount, const std::uint32_t* iHashes, const void* const* iElems,
                                       void** oFound) const {
    XELZOR_CHECK(_hash._const);
    if (iCount == 0) return 0;
    XELZOR_CHECK(iElems && oFound);
    XELZOR_CHECK(_XELZorInPlaceOrApart(iElems, iCount, oFound));
    // Both flags are false for a set. The map handles set the first when their body has no
    // _Element(), and the map sets the second.
    return _hash._const->_LookupHashedMany(iCount, iHashes, iElems, oFound, false, false);
}

void* XELZorHash::InsertHashed(std::uint32_t iHash, const void* iKey, void* iSource, bool* oInserted) {
    XELZOR_CHECK(_hash._non_const);
    // ReadOnly travels as a flag and is not tested here, so the refusal, with whatever it reports
    // through oInserted, is left to the helper.
    return _XELZorInsertHashed(_hash._non_const, _content == ReadOnly, iHash, iKey, iSource, iSource, oInserted);
}

const XELZorDescriptor* XELZorHash::Descriptor() const {
    XELZOR_CHECK(_hash._const);
    return _XELZorDescriptorOf(_hash._const);
}

// Positions: each member checks and forwards to the body. Through a ReadOnly handle EraseAt
// erases nothing and answers iAt; the non-const At gives a writable iterator, as the
// non-const Begin does.
void* XELZorHash::Next(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_NextPosition(iAt);
}

void* XELZorHash::Prev(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_PrevPosition(iAt);
}

void* XELZorHash::EraseAt(const void* iAt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    // Runs before the ReadOnly test, so iAt gets the same treatment on both kinds of handle and
    // only the erase itself is skipped.
    _XELZorListNode* const node = _hash._const->_NodeToErase(iAt);
    if (_content == ReadOnly) return const_cast<void*>(iAt);
    return _hash._non_const->_ErasePosition(node);
}

XELZorIterator XELZorHash::At(const void* iAt) {
    XELZOR_CHECK(_hash._non_const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._non_const->_Iterator(_hash._const->_WalkNodeAt(iAt));
}

XELZorIterator XELZorHash::At(const void* iAt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_POSITION(_hash._const, iAt);
    return _hash._const->_ConstIterator(_hash._const->_WalkNodeAt(iAt));
}

void* XELZorHash::PositionOf(const XELZorIterator& iIt) const {
    XELZOR_CHECK(_hash._const);
    XELZOR_CHECK_ITERATOR(iIt);
    // A node belongs to one body, so the iterator is held against this body before its _node is
    // passed on. What counts is the body and not the handle: handles joined by Assign can use each
    // other's iterators here.
    _XELZorCheckSameBody(iIt, _hash._const);
    return _hash._const->_PositionOfNode(iIt._node);
}
