// _XELZorHash: hashing, lookup, insertion with growth, erasure and copies.
//
// Each Insert, Find and Erase calls the hash function once and the equality function only
// for the entries of one bucket. Growth re-links node addresses into a new table and never
// touches the element policy; it builds the new table completely before dropping the old one,
// so running out of memory there leaves the old table working.
#include "_XELZorHash.h"

#include <cstring>
#include <memory>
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

// Gives an empty vector body with the bucket policy iCount empty buckets: a copy of the empty
// bucket in every slot, which is a null slot, so the block is cleared in one go.
void FillEmptyBuckets(_XELZorVector& ioTable, std::uint64_t iCount) {
    if (!ioTable._Reserve(iCount)) return;
    std::memset(ioTable._first, 0, static_cast<std::size_t>(iCount) * sizeof(_XELZorList*));
    ioTable._last = ioTable._end;
}

// A constructor's bucket count: a table has at least one bucket.
unsigned int AtLeastOne(unsigned int iBuckets) { return iBuckets ? iBuckets : 1; }

// Links an entry node at the end of a bucket list. Bucket lists hold node addresses through
// the pointer policy, which stores and releases nothing, so entries are linked directly.
void LinkEntry(_XELZorList* ioBucket, _XELZorListNode* iEntry) {
    _XELZorList::_Link(iEntry, ioBucket->_head);
    ++ioBucket->_Size;
}

// Unlinks an entry node from its bucket list and frees it; the list body stays.
void UnlinkEntry(_XELZorList* ioBucket, _XELZorListNode* iEntry) {
    _XELZorList::_Unlink(iEntry);
    --ioBucket->_Size;
    void* entry = iEntry;
    ioBucket->_nodeAllocator.Free(&entry, 0);
}

// Appends an element node's address to the bucket list in *ioSlot, making the list first
// when the bucket is empty.
void AppendToBucket(_XELZorList** ioSlot, _XELZorListNode* iNode) {
    if (!*ioSlot) *ioSlot = new _XELZorList();
    _XELZorList* bucket = *ioSlot;
    _XELZorListNode* entry = static_cast<_XELZorListNode*>(bucket->_nodeAllocator.Allocate(1));
    entry->_value = iNode;
    LinkEntry(bucket, entry);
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
    FillEmptyBuckets(table, iCount);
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

// The first element node listed in iBucket whose element equals iElem (stored element first,
// probe second), or null.
_XELZorListNode* _XELZorHash::_Match(const _XELZorList* iBucket, void* iElem) const {
    if (!iBucket) return nullptr;
    for (const _XELZorListNode* p = iBucket->_head->_next; p != iBucket->_head; p = p->_next) {
        _XELZorListNode* entry = static_cast<_XELZorListNode*>(p->_value);
        if (entry && _compare._EqualFunc(entry->_value, iElem)) return entry;
    }
    return nullptr;
}

_XELZorListNode* _XELZorHash::_FindNode(void* iElem) const {
    if (!iElem) return nullptr;
    return _Match(*_Slot(_compare._HashFunc(iElem)), iElem);
}

XELZorIterator _XELZorHash::Find(void* iElem) const { return _elements.MakeConstIterator(_FindNode(iElem)); }

XELZorIterator _XELZorHash::Insert(void* iElem) { return _elements.MakeIterator(_InsertElement(iElem)); }

_XELZorListNode* _XELZorHash::_InsertElement(void* iElem) {
    if (!iElem) return nullptr;
    const std::uint64_t n = _BucketCount();
    _XELZorList** slot = _Slot(_compare._HashFunc(iElem));
    if (_Match(*slot, iElem)) return nullptr;  // an equal element is stored: refused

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
//
// Growth allocates as little as it can: the entry nodes of the old bucket lists are relinked
// into the new ones and the old bucket list bodies serve new buckets. A first walk hashes each
// element once, in insertion order, and notes its new bucket; then every allocation the
// growth needs is made (the table, the notes, the bucket list bodies beyond the old ones)
// before anything moves, so running out of memory leaves the old table intact.
void _XELZorHash::_Grow(std::uint64_t iCount) {
    _XELZorVector table(XELZorBucketAllocator());
    FillEmptyBuckets(table, iCount);
    _XELZorList** const slots = static_cast<_XELZorList**>(table._first);
    _XELZorBucketIndex index;
    index.Set(iCount);

    const std::uint64_t size = _elements._Size;
    // Plain arrays, not std containers: their instantiations would be exported.
    std::unique_ptr<std::uint64_t[]> targets(new std::uint64_t[size]);
    // Marks a new bucket that will receive an element until it gets its list body.
    _XELZorList* const marked = reinterpret_cast<_XELZorList*>(targets.get());
    std::uint64_t filled = 0;
    _XELZorListNode* const head = _elements._head;
    std::uint64_t* note = targets.get();
    for (_XELZorListNode* node = head->_next; node != head; node = node->_next) {
        const std::uint64_t target = index.Of(_compare._HashFunc(node->_value));
        *note++ = target;
        if (!slots[target]) {
            slots[target] = marked;
            ++filled;
        }
    }

    _XELZorList** const oldSlots = static_cast<_XELZorList**>(_buckets._first);
    const std::uint64_t oldCount = _BucketCount();
    std::uint64_t reusable = 0;
    for (std::uint64_t i = 0; i < oldCount; ++i) reusable += oldSlots[i] != nullptr;
    // The spare bodies: made now as far as the old ones will not do, the old ones added below.
    std::unique_ptr<_XELZorList*[]> bodies;
    std::uint64_t spare = 0;
    try {
        bodies.reset(new _XELZorList*[filled > reusable ? filled : reusable]);
        for (; spare + reusable < filled; ++spare) bodies[spare] = new _XELZorList();
    } catch (...) {
        for (std::uint64_t i = 0; i < spare; ++i) delete bodies[i];
        for (std::uint64_t i = 0; i < size; ++i) slots[targets[i]] = nullptr;
        throw;
    }

    // Nothing allocates from here on. Every old entry goes to a free chain (through _next),
    // every old bucket list body to the spare bodies.
    _XELZorListNode* entries = nullptr;
    for (std::uint64_t i = 0; i < oldCount; ++i) {
        _XELZorList* bucket = oldSlots[i];
        if (!bucket) continue;
        _XELZorListNode* bucketHead = bucket->_head;
        for (_XELZorListNode* p = bucketHead->_next; p != bucketHead;) {
            _XELZorListNode* next = p->_next;
            p->_next = entries;
            entries = p;
            p = next;
        }
        bucketHead->_next = bucketHead->_prev = bucketHead;
        bucket->_Size = 0;
        bodies[spare++] = bucket;
        oldSlots[i] = nullptr;
    }

    note = targets.get();
    for (_XELZorListNode* node = head->_next; node != head; node = node->_next) {
        _XELZorList** slot = slots + *note++;
        if (*slot == marked) *slot = bodies[--spare];
        _XELZorListNode* entry = entries;  // one entry per element: the chain never runs dry
        entries = entries->_next;
        entry->_value = node;
        LinkEntry(*slot, entry);
    }
    while (spare) delete bodies[--spare];

    std::swap(_buckets._first, table._first);
    std::swap(_buckets._last, table._last);
    std::swap(_buckets._end, table._end);
    _index = index;
    table._last = table._first;  // the old slots are all empty now: only the block is freed
}

XELZorIterator _XELZorHash::Erase(XELZorIterator iIt) {
    // At End nothing is hashed: the sentinel holds no element. The comparison also stops an
    // iterator of another collection.
    XELZorIterator end = _elements.End();
    if (iIt == end) return end;
    _XELZorListNode* node = static_cast<_XELZorListNode*>(iIt._node);
    _XELZorList* bucket = *_Slot(_compare._HashFunc(node->_value));
    if (_XELZorListNode* entry = FindInBucket(bucket, node)) UnlinkEntry(bucket, entry);
    return _elements.Erase(iIt);
}

void _XELZorHash::Clear() {
    _buckets._AssignFirst(_BucketCount(), _EmptyBucket());
    _elements.Clear();
}
