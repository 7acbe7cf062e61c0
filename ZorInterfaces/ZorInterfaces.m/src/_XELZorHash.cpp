// _XELZorHash: hashing, lookup, insertion with growth, erasure and copies.
//
// Each Insert, Find and Erase calls the hash function once and the equality function only
// for the entries of one bucket. Growth re-links node addresses into a new table and never
// touches the element policy; it builds the new table completely before dropping the old one,
// so running out of memory there leaves the old table working.
#include "_XELZorHash.h"

#include <utility>

// Store entry of the bucket policy: iAdr is the destination slot, iPtr a source slot; a
// bucket list is copied deeply, never shared.
void XELZorBucketStore(void* iAdr, void* iPtr) {
    XELZOR_CHECK(iAdr && iPtr);
    _XELZorList** to = static_cast<_XELZorList**>(iAdr);
    _XELZorList* from = *static_cast<_XELZorList**>(iPtr);
    *to = nullptr;
    if (from) *to = new _XELZorList(*from);
}

// Release entry of the bucket policy: iAdr holds the slot's address, as the vector hands it.
void XELZorBucketRelease(void* iAdr) {
    XELZOR_CHECK(iAdr);
    _XELZorList** slot = *static_cast<_XELZorList***>(iAdr);
    if (*slot) {
        delete *slot;
        *slot = nullptr;
    }
}

namespace {

XELZorAllocator XELZorBucketAllocator() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorBucketStore, XELZorBucketRelease, nullptr, nullptr,
                           sizeof(void*));
}

// A constructor's bucket count: a table has at least one bucket.
unsigned int AtLeastOne(unsigned int iBuckets) { return iBuckets ? iBuckets : 1; }

// Appends an element node's address to the bucket list in *ioSlot, making the list first
// when the bucket is empty.
void AppendToBucket(_XELZorList** ioSlot, _XELZorListNode* iNode) {
    if (!*ioSlot) *ioSlot = new _XELZorList();
    _XELZorList* bucket = *ioSlot;
    bucket->_InsertNode(bucket->_head, iNode);
}

// The bucket list node that holds iNode, or null.
_XELZorListNode* FindInBucket(const _XELZorList* iBucket, const _XELZorListNode* iNode) {
    if (!iBucket) return nullptr;
    for (_XELZorListNode* p = iBucket->_head->_next; p != iBucket->_head; p = p->_next)
        if (XELZorPointerEqual(p->_value, const_cast<_XELZorListNode*>(iNode))) return p;
    return nullptr;
}

}  // namespace

void* _XELZorHash::_EmptyBucket() {
    // Holds nothing, ever; its destructor would only delete a list it never receives.
    struct EmptyBucket {
        _XELZorList* _list = nullptr;
        ~EmptyBucket() { delete _list; }
    };
    static EmptyBucket empty;
    return &empty._list;
}

_XELZorHash::_XELZorHash(const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _compare(iCompare), _buckets(XELZorBucketAllocator()), _elements(iAllocator) {
    _InitBuckets(_DefaultBuckets);
}

_XELZorHash::_XELZorHash(unsigned int iBuckets, const XELZorAllocator& iAllocator, const XELZorHashCompare& iCompare)
    : _compare(iCompare), _buckets(XELZorBucketAllocator()), _elements(iAllocator) {
    _InitBuckets(AtLeastOne(iBuckets));
}

_XELZorHash::_XELZorHash(const XELZorHashCompare& iCompare, unsigned int iBuckets)
    : _compare(iCompare), _buckets(XELZorBucketAllocator()), _elements() {
    _InitBuckets(AtLeastOne(iBuckets));
}

// A copy starts again from the default bucket count and reinserts the source's elements in
// order, each stored anew through the copied element policy.
_XELZorHash::_XELZorHash(const _XELZorHash& iHash)
    : _XELZorCollec(), _compare(iHash._compare), _buckets(XELZorBucketAllocator()),
      _elements(iHash._elements._allocator) {
    _InitBuckets(_DefaultBuckets);
    const _XELZorListNode* head = iHash._elements._head;
    for (const _XELZorListNode* node = head->_next; node != head; node = node->_next) Insert(node->_value);
}

// Members go in reverse order: _elements (every element released), then _buckets (every
// bucket list deleted), then the base.
_XELZorHash::~_XELZorHash() {}

void _XELZorHash::_InitBuckets(std::uint64_t iCount) {
    _PrevOp = _elements._PrevOp;
    _NextOp = _elements._NextOp;
    _ValOp = _elements._ValOp;
    _AssignOp = _elements._AssignOp;
    _DiffOp = _elements._DiffOp;

    _XELZorVector table(XELZorBucketAllocator());
    table._Fill(iCount, _EmptyBucket());
    std::swap(_buckets._first, table._first);
    std::swap(_buckets._last, table._last);
    std::swap(_buckets._end, table._end);
    _index.Set(_BucketCount());
}  // the old buckets, now in table, are released with it

_XELZorList** _XELZorHash::_Slot(unsigned int iHash) const {
    _XELZorList** bucket = _buckets._first ? static_cast<_XELZorList**>(_buckets._first) + _index.Of(iHash) : nullptr;
    XELZOR_CHECK(bucket);
    return bucket;
}

_XELZorListNode* _XELZorHash::_FindNode(void* iElem) const {
    if (!iElem) return nullptr;
    const _XELZorList* bucket = *_Slot(_compare._HashFunc(iElem));
    if (!bucket) return nullptr;
    for (const _XELZorListNode* p = bucket->_head->_next; p != bucket->_head; p = p->_next) {
        _XELZorListNode* entry = static_cast<_XELZorListNode*>(p->_value);
        if (entry && _compare._EqualFunc(entry->_value, iElem)) return entry;
    }
    return nullptr;
}

XELZorIterator _XELZorHash::Find(void* iElem) const { return _elements.MakeConstIterator(_FindNode(iElem)); }

XELZorIterator _XELZorHash::Insert(void* iElem) { return _elements.MakeIterator(_InsertElement(iElem)); }

_XELZorListNode* _XELZorHash::_InsertElement(void* iElem) {
    if (!iElem) return nullptr;
    const std::uint64_t n = _BucketCount();
    _XELZorList** slot = _Slot(_compare._HashFunc(iElem));
    if (_XELZorList* bucket = *slot) {
        for (_XELZorListNode* p = bucket->_head->_next; p != bucket->_head; p = p->_next) {
            _XELZorListNode* entry = static_cast<_XELZorListNode*>(p->_value);
            if (entry && _compare._EqualFunc(entry->_value, iElem)) return nullptr;
        }
    }

    // Fully in or fully out: a bucket that cannot take the new node takes the element back out.
    _XELZorListNode* node = static_cast<_XELZorListNode*>(_elements._InsertNode(_elements._head, iElem));
    try {
        AppendToBucket(slot, node);
    } catch (...) {
        _elements._EraseNode(node);
        throw;
    }

    if (n <= _elements._Size) _Grow(2 * n);
    return node;
}

// Places every element node into a new table of iCount buckets, then drops the old table.
void _XELZorHash::_Grow(std::uint64_t iCount) {
    _XELZorVector table(XELZorBucketAllocator());
    table._Fill(iCount, _EmptyBucket());
    _XELZorList** slots = static_cast<_XELZorList**>(table._first);
    _XELZorBucketIndex index;
    index.Set(iCount);
    _XELZorListNode* head = _elements._head;
    for (_XELZorListNode* node = head->_next; node != head; node = node->_next)
        AppendToBucket(slots + index.Of(_compare._HashFunc(node->_value)), node);
    std::swap(_buckets._first, table._first);
    std::swap(_buckets._last, table._last);
    std::swap(_buckets._end, table._end);
    _index = index;
}

XELZorIterator _XELZorHash::Erase(XELZorIterator iIt) {
    // At End nothing is hashed: the sentinel holds no element. The comparison also stops an
    // iterator of another collection.
    XELZorIterator end = _elements.End();
    if (iIt == end) return end;
    _XELZorListNode* node = static_cast<_XELZorListNode*>(iIt._node);
    _XELZorList* bucket = *_Slot(_compare._HashFunc(node->_value));
    if (_XELZorListNode* entry = FindInBucket(bucket, node)) bucket->_EraseNode(entry);
    return _elements.Erase(iIt);
}

void _XELZorHash::Clear() {
    _buckets._AssignFirst(_BucketCount(), _EmptyBucket());
    _elements.Clear();
}
