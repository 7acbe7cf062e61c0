// _XELZorElement: the checks and copy of a descriptor, the table of shared copies, and the
// element operations that call the caller's functions on their slower paths.
#include "_XELZorElement.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

bool IsPowerOfTwo(std::uint64_t iValue) { return iValue && !(iValue & (iValue - 1)); }

// The library's copy of a name, owned by the element.
const char* CopyName(const char* iName) {
    const std::size_t bytes = std::strlen(iName) + 1;
    char* const copy = new char[bytes];
    std::memcpy(copy, iName, bytes);
    return copy;
}

// The fields the caller's _size covers, the rest zero. A size below 1.3's is no descriptor.
XELZorDescriptor Covered(const XELZorDescriptor& iDescriptor) {
    XELZOR_CHECK(iDescriptor._size >= sizeof(XELZorDescriptor));
    XELZorDescriptor d;
    std::memcpy(&d, &iDescriptor, sizeof d);
    d._size = sizeof d;
    return d;
}

// Whether iCopy was made from a descriptor whose covered fields are iCovered: the same type
// (XELZorSameDescriptor) and the same functions.
bool SameTypeAndFunctions(const _XELZorElement& iCopy, const XELZorDescriptor& iCovered) {
    const XELZorDescriptor& d = iCopy._Descriptor();
    return d._Make == iCovered._Make && d._Copy == iCovered._Copy && d._Relocate == iCovered._Relocate &&
           d._Destroy == iCovered._Destroy && d._Hash == iCovered._Hash && d._Equal == iCovered._Equal &&
           XELZorSameDescriptor(d, iCovered);
}

}  // namespace

// The shared copies, chained by the address of the descriptor each was made from.
struct _XELZorElementTable {
    static const std::size_t kChains = 64;

    static std::size_t ChainOf(const void* iSource) {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(iSource);
        return static_cast<std::size_t>((at >> 3) ^ (at >> 9)) % kChains;
    }
    // The copy of iCovered's type and functions: the one made from its address when that is
    // one, else any (a descriptor at another address: on the stack, or copied).
    _XELZorElement* Find(const void* iSource, const XELZorDescriptor& iCovered) const {
        for (_XELZorElement* e = _chains[ChainOf(iSource)]; e; e = e->_nextAtSource)
            if (e->_source == iSource && SameTypeAndFunctions(*e, iCovered)) return e;
        for (_XELZorElement* e = _copies; e; e = e->_nextCopy)
            if (SameTypeAndFunctions(*e, iCovered)) return e;
        return nullptr;
    }
    void Add(_XELZorElement* iCopy) {
        _XELZorElement*& head = _chains[ChainOf(iCopy->_source)];
        iCopy->_nextAtSource = head;
        head = iCopy;
        iCopy->_prevCopy = nullptr;
        iCopy->_nextCopy = _copies;
        if (_copies) _copies->_prevCopy = iCopy;
        _copies = iCopy;
    }
    void Remove(const _XELZorElement* iCopy) {
        _XELZorElement** at = &_chains[ChainOf(iCopy->_source)];
        while (*at != iCopy) at = &(*at)->_nextAtSource;
        *at = iCopy->_nextAtSource;
        (iCopy->_prevCopy ? iCopy->_prevCopy->_nextCopy : _copies) = iCopy->_nextCopy;
        if (iCopy->_nextCopy) iCopy->_nextCopy->_prevCopy = iCopy->_prevCopy;
    }

    std::mutex _lock;
    _XELZorElement* _chains[kChains] = {};
    _XELZorElement* _copies = nullptr;  // every copy, the newest first
};

namespace {

// The table, made on first use in static storage and never destroyed: bodies that statics
// release at exit, in whatever order, still find it.
_XELZorElementTable& Table() {
    alignas(_XELZorElementTable) static unsigned char room[sizeof(_XELZorElementTable)];
    static _XELZorElementTable* const table = ::new (static_cast<void*>(room)) _XELZorElementTable();
    return *table;
}

}  // namespace

const _XELZorElement* _XELZorElement::_Acquire(const XELZorDescriptor& iDescriptor, bool iMultimap) {
    const XELZorDescriptor covered = Covered(iDescriptor);
    _XELZorElementTable& table = Table();
    std::lock_guard<std::mutex> hold(table._lock);
    if (covered._name) {  // a descriptor without a name is fatal in the constructor
        if (_XELZorElement* const found = table.Find(&iDescriptor, covered)) {
            found->_CheckKind(iMultimap);
            _Share(found);
            return found;
        }
    }
    std::unique_ptr<_XELZorElement> made(new _XELZorElement(iDescriptor, iMultimap));
    made->_refs.store(1, std::memory_order_relaxed);
    made->_source = &iDescriptor;
    table.Add(made.get());
    return made.release();
}

std::size_t _XELZorElement::_Copies() {
    _XELZorElementTable& table = Table();
    std::lock_guard<std::mutex> hold(table._lock);
    std::size_t count = 0;
    for (const _XELZorElement* e = table._copies; e; e = e->_nextCopy) ++count;
    return count;
}

// A reference beyond the last is dropped without the lock: only a holder shares, so a count
// above 1 cannot fall to 0 meanwhile. The last one is dropped under the lock, where no other
// thread can find the copy in the table and take a reference.
void _XELZorElement::_Release(const _XELZorElement* iShared) {
    std::uint32_t refs = iShared->_refs.load(std::memory_order_relaxed);
    while (refs > 1)
        if (iShared->_refs.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel)) return;
    {
        _XELZorElementTable& table = Table();
        std::lock_guard<std::mutex> hold(table._lock);
        if (iShared->_refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        table.Remove(iShared);
    }
    delete iShared;
}

_XELZorElement::_XELZorElement(const XELZorDescriptor& iDescriptor, bool iMultimap)
    : _d(Covered(iDescriptor)), _refs(0), _source(nullptr), _nextAtSource(nullptr), _prevCopy(nullptr),
      _nextCopy(nullptr) {
    const std::uint64_t size = _d._elemSize;
    const std::uint64_t align = _d._elemAlign;
    const bool inSlot = _Has(XELZorDescriptor::InSlot);
    XELZOR_CHECK(size && IsPowerOfTwo(align) && align <= 4096 && _d._keySize <= size && _d._name);
    XELZOR_CHECK(!inSlot || (size <= sizeof(void*) && align <= alignof(void*)));
    _CheckKind(iMultimap);
    XELZOR_CHECK(_d._Equal || _Has(XELZorDescriptor::ByteKey));
    _keySize = _d._keySize ? _d._keySize : size;
    _d._name = CopyName(_d._name);
}

_XELZorElement::_XELZorElement(const _XELZorElement& iOther)
    : _d(iOther._d), _keySize(iOther._keySize), _refs(0), _source(nullptr), _nextAtSource(nullptr), _prevCopy(nullptr),
      _nextCopy(nullptr) {
    _d._name = CopyName(iOther._d._name);
}

void _XELZorElement::_CheckKind(bool iMultimap) const {
    XELZOR_CHECK(iMultimap || !_Has(XELZorDescriptor::NeverRefuses));
}

_XELZorElement::~_XELZorElement() { delete[] _d._name; }

std::uint32_t _XELZorElement::_Hash(const void* iKey) const {
    XELZOR_CHECK(_d._Hash);
    return _d._Hash(iKey);
}

void _XELZorElement::_CopyByFunction(void* iWhere, const void* iElem) const {
    const bool elementTypeCanBeCopied = _d._Copy != nullptr;
    XELZOR_CHECK(elementTypeCanBeCopied);
    _d._Copy(iWhere, iElem);
}

void _XELZorElement::_RelocateByFunction(void* iWhere, void* iElem) const {
    if (_d._Relocate) {
        _d._Relocate(iWhere, iElem);
        return;
    }
    _Copy(iWhere, iElem);
    _Destroy(iElem);
}
