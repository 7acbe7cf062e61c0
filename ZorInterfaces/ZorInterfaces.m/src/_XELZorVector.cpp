// _XELZorVector: reservation, filling, copies, whole-body assignment and the store operation.
#include "_XELZorVector.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// A block of iCount + 1 slots from iPolicy (null when it cannot allocate). A block whose size
// does not fit in 64 bits is an allocation failure. Every block is made here, so a body with
// storage always has a non-zero element size to count its slots by.
void* NewBlock(const XELZorAllocator& iPolicy, std::uint64_t iCount) {
    const std::uint64_t elemSize = iPolicy.ElemSize();
    XELZOR_CHECK(0 < elemSize);
    if (iCount > std::numeric_limits<std::uint64_t>::max() / elemSize - 1) throw std::bad_alloc();
    return iPolicy.Allocate(static_cast<std::size_t>(iCount + 1));
}

// Whether a store or a release through iPolicy calls anything but the library's pointer store
// and empty release.
bool CallsPolicy(const XELZorAllocator& iPolicy) {
    return iPolicy._inner || !_XELZorIsMemStore(iPolicy._Store) || !_XELZorIsMemNothing(iPolicy._Release);
}

// Whether a block obtained through one policy may be freed and stepped through by the other.
bool SameStorage(const XELZorAllocator& iA, const XELZorAllocator& iB) {
    const XELZorAllocator& a = iA.Innermost();
    const XELZorAllocator& b = iB.Innermost();
    return a._Alloc == b._Alloc && a._Free == b._Free && a._ElemSize == b._ElemSize;
}

}  // namespace

_XELZorVector::_XELZorVector()
    : _XELZorBody(XELZorStorageAllocator()), _first(nullptr), _last(nullptr), _end(nullptr),
      _elemSize(_Policy().ElemSize()), _pointerSlots(_PointerSlots()), _callsPolicy(CallsPolicy(_Policy())) {
    _Reserve(0);
}

_XELZorVector::_XELZorVector(std::uint64_t iCount)
    : _XELZorBody(XELZorStorageAllocator()), _first(nullptr), _last(nullptr), _end(nullptr),
      _elemSize(_Policy().ElemSize()), _pointerSlots(_PointerSlots()), _callsPolicy(CallsPolicy(_Policy())) {
    _Reserve(iCount);
}

_XELZorVector::_XELZorVector(const XELZorAllocator& iAllocator)
    : _XELZorBody(iAllocator), _first(nullptr), _last(nullptr), _end(nullptr), _elemSize(_Policy().ElemSize()),
      _pointerSlots(_PointerSlots()), _callsPolicy(CallsPolicy(_Policy())) {
    _Reserve(0);
}

// Every caller reserves a body that has no storage yet (a body being built); a body with
// storage changes its capacity by being replaced (Capacity(n), Append's growth).
void* _XELZorVector::_Reserve(std::uint64_t iCount) {
    XELZOR_CHECK(!_first);
    _SetOperations(static_cast<XELZorStepOp>(&_XELZorVector::_Prev), static_cast<XELZorStepOp>(&_XELZorVector::_Next),
                   static_cast<XELZorStepOp>(&_XELZorVector::_Val),
                   static_cast<XELZorAssignOp>(&_XELZorVector::_Assign),
                   static_cast<XELZorDiffOp>(&_XELZorVector::_Diff));
    if (iCount == 0) return nullptr;
    void* const block = NewBlock(_Policy(), iCount);
    if (!block) return nullptr;
    _first = block;
    _last = block;
    _end = _ElementAt(block, iCount);
    return _first;
}

void _XELZorVector::_Fill(std::uint64_t iCount, void* iValue) {
    if (!_Reserve(iCount)) return;
    // Each slot is counted only once its store has returned.
    while (_last != _end) {
        _OwnPolicy().Store(_last, iValue);
        _last = _ElementAt(_last, 1);
    }
}

_XELZorVector::~_XELZorVector() {
    XELZOR_BODY_CHANGE(_busy);
    _Dispose();
}

// The source is read for the length of the copy: its _Get and this body's Store run meanwhile.
void _XELZorVector::_AppendFrom(const _XELZorVector& iVector) {
    _XELZorReadMark read(iVector._busy);
    for (void* from = iVector._first; from != iVector._last && _last != _end; from = iVector._ElementAt(from, 1)) {
        _OwnPolicy().Store(_last, iVector._Val(from));
        _last = _ElementAt(_last, 1);
    }
}

// The old elements are released through the policy that stored them. The block is kept when
// it is large enough and the incoming policy allocates, frees and steps the same way;
// otherwise a block of the resulting capacity comes from the incoming policy, before
// anything is released, so running out of memory leaves this body as it was.
_XELZorVector& _XELZorVector::operator=(const _XELZorVector& iVector) {
    if (this == &iVector) return *this;
    XELZOR_BODY_CHANGE(_busy);
    const std::uint64_t count = iVector._Size();
    const std::uint64_t capacity = _Capacity();
    XELZorAllocator policy(iVector._Policy());
    const bool keep = _first && count <= capacity && SameStorage(_Policy(), policy);
    const std::uint64_t newCapacity = count > capacity ? count : capacity;
    void* block = nullptr;
    if (!keep && newCapacity != 0) block = NewBlock(policy, newCapacity);

    _ReleaseAll();
    if (!keep && _first) _Policy().Free(&_first, static_cast<std::size_t>(capacity));
    _OwnPolicy().Swap(policy);
    _elemSize = _Policy().ElemSize();
    _pointerSlots = _PointerSlots();
    _callsPolicy = CallsPolicy(_Policy());
    if (!keep) {
        _first = block;
        _end = block ? _ElementAt(block, newCapacity) : nullptr;
    }
    _last = _first;
    _AppendFrom(iVector);
    return *this;
}

void _XELZorVector::_ReleaseAll() {
    // The policy is handed a cursor it may move; the walk goes on from where it leaves it.
    void* cursor = _first;
    while (cursor != _last) {
        _OwnPolicy().Release(&cursor);
        cursor = _ElementAt(cursor, 1);
    }
    if (_spareHeld) {  // then what a full vector's append position took
        void* slot = _end;
        _spareHeld = false;
        _OwnPolicy().Release(&slot);
    }
}

void _XELZorVector::_CheckIdle() const { XELZOR_CHECK(!_busy); }

// A change of this vector from inside the releases is fatal, as from the other loops that
// call the policy.
void _XELZorVector::_Truncate(std::uint64_t iSize) {
    XELZOR_BODY_CHANGE(_busy);
    while (_Size() > iSize) {
        void* cursor = _ElementAt(_first, _Size() - 1);
        void* const last = cursor;
        _OwnPolicy().Release(&cursor);
        _last = last;
    }
}

void _XELZorVector::_Dispose() {
    if (_first) {
        const std::uint64_t capacity = _Capacity();
        _ReleaseAll();
        _Policy().Free(&_first, static_cast<std::size_t>(capacity));
    }
    _first = nullptr;
    _last = nullptr;
    _end = nullptr;
}

void* _XELZorVector::_Assign(void* iAt, void* iValue) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(iAt);
    // Through the library's pointer store, with nothing to release and nothing of the caller's
    // called, before any other check or mark: an element replaced is one word written, and an
    // append with room one word written and the size grown.
    if (!_CallsPolicy() && iAt) {
        if (at < reinterpret_cast<std::uintptr_t>(_last)) {
            *static_cast<void**>(iAt) = iValue;
            return iAt;
        }
        if (iAt == _last && _last != _end) {
            *static_cast<void**>(iAt) = iValue;
            _last = _ElementAt(_last, 1);
            return iAt;
        }
    }
    // A free slot past the append position holds no element: the store is refused.
    if (iAt && at > reinterpret_cast<std::uintptr_t>(_last) && at <= reinterpret_cast<std::uintptr_t>(_end)) return iAt;
    // The bytes from the position to the append position: 0 there, negative for a position past
    // the capacity end, which is no position of this body. Only whether it is 0 matters
    // further, so it is kept in bytes: no division per store.
    const std::int64_t Offset = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(_last) - at);
    XELZOR_CHECK(iAt && (0 <= Offset));
    if (!_CallsPolicy()) return _Put(iAt, Offset != 0, iValue);
    XELZOR_BODY_CHANGE(_busy);
    return _Put(iAt, Offset != 0, iValue);
}

void* _XELZorVector::_Put(void* iAt, bool iHeld, void* iValue) {
    if (iHeld) {
        void* slot = iAt;
        _ReleaseElement(&slot);
        iAt = slot;
        try {
            _StoreElement(iAt, iValue);
        } catch (...) {
            // The slot's element is released: it is cleared, so that nothing releases it twice.
            std::memset(iAt, 0, static_cast<std::size_t>(_elemSize));
            throw;
        }
    } else {
        // The append position; in a full vector the value lands in the spare slot at _end.
        // The spare slot never counts as an element, so what it holds is released before it
        // is overwritten and when the storage goes (else an owning policy would leak it). A
        // release that throws leaves the value held, as it leaves an element in place.
        const bool grows = _last != _end;
        if (!grows && _spareHeld) {
            void* slot = iAt;
            _ReleaseElement(&slot);
            _spareHeld = false;
        }
        _StoreElement(iAt, iValue);
        if (grows)
            _last = _ElementAt(_last, 1);
        else
            _spareHeld = true;
    }
    return iAt;
}

std::uint64_t _XELZorVector::_Diff(void* iStart, void* iEnd) const {
    XELZOR_CHECK(iStart && iEnd);
    return _ElementCount(iStart, iEnd);
}

std::uint64_t _XELZorVector::_ReadSlots(void* iFrom, void* iTo, std::uint64_t iCount, void** oValues) const {
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(iFrom);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(iTo);
    if (from >= to) return 0;
    // Slots of one pointer read by the library's own _Get are the values themselves: one copy.
    if (_XELZorIsMemGet(_Policy()._Get) && _elemSize == sizeof(void*)) {
        const std::uint64_t count = std::min<std::uint64_t>(iCount, (to - from) / sizeof(void*));
        std::memcpy(oValues, iFrom, static_cast<std::size_t>(count * sizeof(void*)));
        return count;
    }
    // The policy's _Get may be the caller's: the body is read meanwhile.
    _XELZorReadMark read(_busy);
    std::uint64_t count = 0;
    for (std::uintptr_t at = from; count < iCount && at < to; at += _elemSize)
        oValues[count++] = _Get(reinterpret_cast<void*>(at));
    return count;
}

std::uint64_t _XELZorVector::_Read(std::uint64_t iFirst, std::uint64_t iCount, void** oValues) const {
    void* const at = _IndexSlot(iFirst, false);
    return at ? _ReadSlots(at, _last, iCount, oValues) : 0;
}

std::uint64_t _XELZorVector::_ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const {
    const std::uint64_t count = _ReadSlots(ioNode, _last, iCount, oValues);
    ioNode = _ElementAt(ioNode, count);
    return count;
}

// Each index is looked up again before its store, as `v[i]` does, so a policy that changes the
// vector meets the same positions as the assignments one by one. With the library's own
// storage policy (a pointer per slot, stored in place, nothing released) the assignments are
// word copies, made in one loop over the slots that hold elements or can take one.
std::uint64_t _XELZorVector::_Write(std::uint64_t iFirst, std::uint64_t iCount, void* const* iValues) {
    if (_WritesWords()) {
        void** const at = static_cast<void**>(_IndexSlot(iFirst, true));
        return at ? _WriteWords(at, iCount, iValues) : 0;
    }
    std::uint64_t count = 0;
    for (; count < iCount; ++count) {
        void* const at = _IndexSlot(iFirst + count, true);
        if (!at || at == _end) break;
        _Assign(at, iValues[count]);
    }
    return count;
}

std::uint64_t _XELZorVector::_WriteWords(void** iAt, std::uint64_t iCount, void* const* iValues) {
    const std::uint64_t room =
        static_cast<std::uint64_t>(static_cast<void**>(_end) - iAt);  // the spare slot not included
    const std::uint64_t count = iCount < room ? iCount : room;
    // Each value is read just before its store: a source that begins below the first slot
    // written and runs into the slots reads values stored by this write, so it is copied word by
    // word; any other source is one move, whatever the optimisation level (a single word is
    // stored directly).
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(iValues);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(iAt);
    if (count == 1)
        iAt[0] = iValues[0];
    else if (from < to && to - from < count * sizeof(void*))
        for (std::uint64_t k = 0; k < count; ++k) iAt[k] = iValues[k];
    else if (count != 0)
        std::memmove(iAt, iValues, static_cast<std::size_t>(count * sizeof(void*)));
    if (iAt + count > static_cast<void**>(_last)) _last = iAt + count;
    return count;
}

std::uint64_t _XELZorVector::_Append(std::uint64_t iCount, void* const* iValues) {
    if (_WritesWords()) return _WriteWords(static_cast<void**>(_last), iCount, iValues);  // no storage: no room
    // `v[Size()] = p` stores at the append position, read again before each store.
    std::uint64_t count = 0;
    for (; count < iCount && _last != _end; ++count) _Assign(_last, iValues[count]);
    return count;
}
