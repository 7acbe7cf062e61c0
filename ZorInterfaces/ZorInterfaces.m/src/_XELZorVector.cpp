// _XELZorVector: reservation, filling, copies, whole-body assignment, the store operation and
// the growth of a descriptor body.
#include "_XELZorVector.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace {

// A block of iCount + iSpare slots from iPolicy (null when it cannot allocate). A block whose
// size does not fit in 64 bits is an allocation failure. Every block is made here, so a body
// with storage always has a non-zero element size to count its slots by.
void* NewBlock(const XELZorAllocator& iPolicy, std::uint64_t iCount, std::uint64_t iSpare = 1) {
    const std::uint64_t elemSize = iPolicy.ElemSize();
    XELZOR_CHECK(0 < elemSize);
    if (iCount > std::numeric_limits<std::uint64_t>::max() / elemSize - iSpare) throw std::bad_alloc();
    return iPolicy.Allocate(static_cast<std::size_t>(iCount + iSpare));
}

// The storage policy of a descriptor body: blocks aligned to the element, slots of its size
// rounded up to its alignment (so that every slot is aligned), nothing stored or released.
XELZorAllocator DescribedPolicy(const _XELZorElement& iElement) {
    const std::uint64_t align = iElement._Align();
    if (iElement._Size() > std::numeric_limits<std::uint64_t>::max() - align) throw std::bad_alloc();
    const std::uint64_t stride = (iElement._Size() + align - 1) & ~(align - 1);
    return XELZorCarvingAllocator(nullptr, nullptr, stride, align);
}

// The capacity a full body grows to for iMore more elements: twice its capacity, at least
// the size it needs and at least iLeast.
std::uint64_t GrownCapacity(std::uint64_t iCapacity, std::uint64_t iSize, std::uint64_t iMore, std::uint64_t iLeast) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (iMore > kMax - iSize) throw std::bad_alloc();
    const std::uint64_t doubled = iCapacity > kMax / 2 ? kMax : 2 * iCapacity;
    return std::max({doubled, iSize + iMore, iLeast});
}

// A block not yet owned by a body: freed through its policy unless released.
class BlockGuard {
public:
    BlockGuard(const XELZorAllocator& iPolicy, void* iBlock, std::uint64_t iCapacity)
        : _policy(iPolicy), _block(iBlock), _capacity(iCapacity) {}
    ~BlockGuard() {
        if (_block) _policy.Free(&_block, static_cast<std::size_t>(_capacity));
    }
    BlockGuard(const BlockGuard&) = delete;
    BlockGuard& operator=(const BlockGuard&) = delete;
    void Release() { _block = nullptr; }

private:
    const XELZorAllocator& _policy;
    void* _block;
    std::uint64_t _capacity;
};

// Room for one element apart (a replacement's new element): in place for a small one, else a
// block of its alignment from the global operator new.
class ElementRoom {
public:
    explicit ElementRoom(const _XELZorElement& iElement) : _align(iElement._Align()), _heap(nullptr) {
        if (iElement._Size() > sizeof _local || _align > alignof(std::max_align_t)) {
            if (iElement._Size() > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
                throw std::bad_alloc();
            _heap = ::operator new(static_cast<std::size_t>(iElement._Size()), std::align_val_t(_align));
        }
    }
    ~ElementRoom() {
        if (_heap) ::operator delete(_heap, std::align_val_t(_align));
    }
    ElementRoom(const ElementRoom&) = delete;
    ElementRoom& operator=(const ElementRoom&) = delete;
    void* Where() { return _heap ? _heap : static_cast<void*>(_local); }

private:
    alignas(std::max_align_t) unsigned char _local[64];
    std::size_t _align;
    void* _heap;
};

// Whether a block obtained through one policy may be freed and stepped through by the other.
// The library's allocation entries are the same by either address a module holds.
bool SameStorage(const XELZorAllocator& iA, const XELZorAllocator& iB) {
    const XELZorAllocator& a = iA.Innermost();
    const XELZorAllocator& b = iB.Innermost();
    const bool sameAlloc = a._Alloc == b._Alloc || (_XELZorIsMemAlloc(a._Alloc) && _XELZorIsMemAlloc(b._Alloc));
    const bool sameFree = a._Free == b._Free || (_XELZorIsMemFree(a._Free) && _XELZorIsMemFree(b._Free));
    return sameAlloc && sameFree && a._ElemSize == b._ElemSize;
}

}  // namespace

_XELZorVector::_XELZorVector() : _XELZorBody(XELZorStorageAllocator()), _first(nullptr), _last(nullptr), _end(nullptr) {
    _Recognise();
    _Reserve(0);
}

_XELZorVector::_XELZorVector(std::uint64_t iCount)
    : _XELZorBody(XELZorStorageAllocator()), _first(nullptr), _last(nullptr), _end(nullptr) {
    _Recognise();
    _Reserve(iCount);
}

_XELZorVector::_XELZorVector(const XELZorAllocator& iAllocator)
    : _XELZorBody(iAllocator), _first(nullptr), _last(nullptr), _end(nullptr) {
    _Recognise();
    _Reserve(0);
}

_XELZorVector::_XELZorVector(const _XELZorElementRef& iElement)
    : _XELZorBody(DescribedPolicy(*iElement)), _first(nullptr), _last(nullptr), _end(nullptr), _element(iElement) {
    _Recognise();
    _Reserve(0);
}

void _XELZorVector::_Recognise() {
    const XELZorAllocator& policy = _Policy();
    _elemSize = policy.ElemSize();
    _getsWord = _XELZorIsMemGet(policy._Get);
    _storesWord = !policy._inner && _XELZorIsMemStore(policy._Store);
    _releasesNothing = !policy._inner && (!policy._Release || _XELZorIsMemNothing(policy._Release));
    _pointerSlots = _getsWord && _elemSize == sizeof(void*);
    _elementSlots = _element != nullptr;
    // A descriptor body stores through its element: never the policy's word copies.
    _callsPolicy = _element || !_storesWord || !_XELZorIsMemNothing(policy._Release);
    _pushKind = kPushSlow;
    _makesBytes = false;
    _relocatesSafely = false;
    if (_element) {
        const XELZorDescriptor& d = _element->_Descriptor();
        _makesBytes = !d._Make && _element->_Has(XELZorDescriptor::TriviallyCopyable);
        _relocatesSafely = _element->_Has(XELZorDescriptor::TriviallyRelocatable) || d._Relocate;
        if (_makesBytes && _element->_Size() == 4 && _elemSize == 4) _pushKind = kPushBytes4;
        if (_makesBytes && _element->_Size() == 8 && _elemSize == 8) _pushKind = kPushBytes8;
    } else if (_WritesWords()) {
        _pushKind = kPushWord;
    }
    _KeepRoomEnd();
}

// Every caller reserves a body that has no storage yet (a body being built); a body with
// storage changes its capacity by being replaced (Capacity(n), Append's growth).
void* _XELZorVector::_Reserve(std::uint64_t iCount) {
    XELZOR_CHECK(!_first);
    static constexpr _XELZorOperations kOperations = {
        static_cast<XELZorStepOp>(&_XELZorVector::_Prev), static_cast<XELZorStepOp>(&_XELZorVector::_Next),
        static_cast<XELZorStepOp>(&_XELZorVector::_Val), static_cast<XELZorAssignOp>(&_XELZorVector::_Assign),
        static_cast<XELZorDiffOp>(&_XELZorVector::_Diff)};
    _SetOperations(kOperations);
    if (iCount == 0) return nullptr;
    void* const block = NewBlock(_Policy(), iCount, _element ? 0 : 1);
    if (!block) return nullptr;
    _first = block;
    _last = block;
    _end = _ElementAt(block, iCount);
    _KeepRoomEnd();
    return _first;
}

void _XELZorVector::_Fill(std::uint64_t iCount, void* iValue) {
    if (!_Reserve(iCount)) return;
    // Each slot is counted only once its store has returned.
    while (_last != _end) {
        _StoreSlot(_last, iValue);
        _last = _ElementAt(_last, 1);
    }
}

_XELZorVector::~_XELZorVector() {
    XELZOR_BODY_CHANGE(_busy);
    _Dispose();
}

// The source is read for the length of the copy: its _Get and this body's Store run meanwhile.
// Words read and stored by the library's own functions are one copy; a descriptor body's
// elements are copied one by one, each counted once made (a copy that throws leaves those
// before it, which the body's destruction ends).
void _XELZorVector::_AppendFrom(const _XELZorVector& iVector) {
    if (!iVector._first || !_first) return;
    const std::uint64_t count = std::min(iVector._Size(), _ElementCount(_last, _end));
    if (_WritesWords() && iVector._pointerSlots) {
        std::memcpy(_last, iVector._first, static_cast<std::size_t>(count * sizeof(void*)));
        _last = _ElementAt(_last, count);
        return;
    }
    if (_element && _element->_Has(XELZorDescriptor::TriviallyCopyable)) {
        std::memcpy(_last, iVector._first, static_cast<std::size_t>(count * _elemSize));
        _last = _ElementAt(_last, count);
        return;
    }
    _XELZorReadMark read(iVector._busy);
    if (_element) {
        for (void* from = iVector._first; _last != _end && from != iVector._last; from = iVector._ElementAt(from, 1)) {
            _element->_Copy(_last, from);
            _last = _ElementAt(_last, 1);
        }
        return;
    }
    for (void* from = iVector._first; from != iVector._last && _last != _end; from = iVector._ElementAt(from, 1)) {
        _StoreSlot(_last, iVector._Val(from));
        _last = _ElementAt(_last, 1);
    }
}

// The old elements are released through the policy that stored them. The block is kept when
// it is large enough and the incoming policy allocates, frees and steps the same way;
// otherwise a block of the resulting capacity comes from the incoming policy, before
// anything is released, so running out of memory leaves this body as it was.
_XELZorVector& _XELZorVector::operator=(const _XELZorVector& iVector) {
    if (this == &iVector) return *this;
    if (_element || iVector._element) {
        _AssignAcrossKinds(iVector);
        return *this;
    }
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
    _Recognise();
    if (!keep) {
        _first = block;
        _end = block ? _ElementAt(block, newCapacity) : nullptr;
        _KeepRoomEnd();
    }
    _last = _first;
    _AppendFrom(iVector);
    return *this;
}

void _XELZorVector::_ReleaseAll() {
    if (_element) {
        if (_element->_DestroyCalls())
            for (void* at = _first; at != _last; at = _ElementAt(at, 1)) _element->_Destroy(at);
        return;
    }
    // The policy is handed a cursor it may move; the walk goes on from where it leaves it.
    void* cursor = _first;
    while (!_releasesNothing && cursor != _last) {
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
    if (_element) {
        if (iSize < _Size()) _DestroyFrom(_ElementAt(_first, iSize));
        return;
    }
    while (_Size() > iSize) {
        void* cursor = _ElementAt(_first, _Size() - 1);
        void* const last = cursor;
        _ReleaseSlot(&cursor);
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
    _KeepRoomEnd();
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
    return _AssignChecked(iAt, iValue);
}

// Out of line, so that the word stores above need no frame.
__attribute__((noinline)) void* _XELZorVector::_AssignChecked(void* iAt, void* iValue) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(iAt);
    // A free slot past the append position holds no element: the store is refused.
    if (iAt && at > reinterpret_cast<std::uintptr_t>(_last) && at <= reinterpret_cast<std::uintptr_t>(_end)) return iAt;
    // The bytes from the position to the append position: 0 there, negative for a position past
    // the capacity end, which is no position of this body. Only whether it is 0 matters
    // further, so it is kept in bytes: no division per store.
    const std::int64_t Offset = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(_last) - at);
    XELZOR_CHECK(iAt && (0 <= Offset));
    if (!_CallsPolicy()) return _Put(iAt, Offset != 0, iValue);
    XELZOR_BODY_CHANGE(_busy);
    if (_element) return _AssignDescribed(iAt, Offset != 0, iValue);
    return _Put(iAt, Offset != 0, iValue);
}

void* _XELZorVector::_Put(void* iAt, bool iHeld, void* iValue) {
    if (iHeld) {
        void* slot = iAt;
        _ReleaseSlot(&slot);
        iAt = slot;
        try {
            _StoreSlot(iAt, iValue);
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
            _ReleaseSlot(&slot);
            _spareHeld = false;
        }
        _StoreSlot(iAt, iValue);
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
    if (_pointerSlots) {
        const std::uint64_t count = std::min<std::uint64_t>(iCount, (to - from) / sizeof(void*));
        std::memcpy(oValues, iFrom, static_cast<std::size_t>(count * sizeof(void*)));
        return count;
    }
    // Without a _Get the values are the slots' addresses: nothing of the caller's is called.
    if (!_Policy()._Get) {
        std::uint64_t count = 0;
        for (std::uintptr_t at = from; count < iCount && at < to; at += _elemSize)
            oValues[count++] = reinterpret_cast<void*>(at);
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
    if (_makesBytes && !_element->_DestroyCalls()) return _WriteBytes(iFirst, iCount, iValues);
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

// A descriptor body's write of elements made by their bytes with nothing to destroy: each
// element's bytes copied over the old one's, or at the append position while room remains. A
// source may be a slot of this vector, written before: it is read just before its copy.
std::uint64_t _XELZorVector::_WriteBytes(std::uint64_t iFirst, std::uint64_t iCount, void* const* iValues) {
    const std::size_t size = static_cast<std::size_t>(_element->_Size());
    char* at = static_cast<char*>(_IndexSlot(iFirst, true));
    if (!at) return 0;
    const std::uint64_t room = _ElementCount(at, _end);
    const std::uint64_t count = iCount < room ? iCount : room;
    for (std::uint64_t k = 0; k < count; ++k, at += _elemSize) std::memmove(at, iValues[k], size);
    if (reinterpret_cast<std::uintptr_t>(at) > reinterpret_cast<std::uintptr_t>(_last)) _last = at;
    return count;
}

std::uint64_t _XELZorVector::_Append(std::uint64_t iCount, void* const* iValues) {
    if (_WritesWords()) return _WriteWords(static_cast<void**>(_last), iCount, iValues);  // no storage: no room
    // `v[Size()] = p` stores at the append position, read again before each store.
    std::uint64_t count = 0;
    if (_CallsPolicy() && !_element) {
        // The caller's stores, one change for them all: the append position needs none of a
        // store's checks (it is a slot of the storage while room remains).
        XELZOR_BODY_CHANGE(_busy);
        for (; count < iCount && _last != _end; ++count) _Put(_last, false, iValues[count]);
        return count;
    }
    for (; count < iCount && _last != _end; ++count) _Assign(_last, iValues[count]);
    return count;
}

// ---------------------------------------------------------------------------------------------
// Descriptor bodies

void* _XELZorVector::_AssignDescribed(void* iAt, bool iHeld, void* iSource) {
    if (iHeld) {
        _Replace(iAt, iSource);
    } else if (_last != _end) {
        _element->_Make(iAt, iSource);
        _last = _ElementAt(_last, 1);
    }
    return iAt;
}

void _XELZorVector::_Replace(void* iAt, void* iSource) {
    const _XELZorElement& element = *_element;
    if (_makesBytes && !element._DestroyCalls()) {  // the source may be the element itself
        std::memmove(iAt, iSource, static_cast<std::size_t>(element._Size()));
        return;
    }
    ElementRoom room(element);
    void* const made = room.Where();
    element._Make(made, iSource);
    element._Destroy(iAt);
    if (_relocatesSafely) {
        element._Relocate(iAt, made);
        return;
    }
    try {
        element._Copy(iAt, made);
    } catch (...) {
        // The slot holds no element any more, and the element cannot be moved in without a
        // copy: the vector ends before it, with nothing leaked.
        element._Destroy(made);
        _DestroyFrom(_ElementAt(iAt, 1));
        _last = iAt;
        throw;
    }
    element._Destroy(made);
}

void _XELZorVector::_DestroyFrom(void* iAt) {
    if (!_element->_DestroyCalls()) {
        _last = iAt;
        return;
    }
    while (_last != iAt) {
        void* const last = _ElementAt(_last, ~std::uint64_t(0));
        _element->_Destroy(last);
        _last = last;
    }
}

void _XELZorVector::_MoveTo(void* iBlock, std::uint64_t iCapacity, std::uint64_t iMade) {
    const _XELZorElement& element = *_element;
    const std::uint64_t size = _Size();
    if (element._Has(XELZorDescriptor::TriviallyRelocatable)) {
        if (size) std::memcpy(iBlock, _first, static_cast<std::size_t>(size * _elemSize));
    } else if (_relocatesSafely) {
        for (std::uint64_t i = 0; i < size; ++i) element._Relocate(_ElementAt(iBlock, i), _ElementAt(_first, i));
    } else {
        // Every copy is made before any old element ends, so a copy that throws leaves the
        // old storage whole.
        std::uint64_t copied = 0;
        try {
            for (; copied < size; ++copied) element._Copy(_ElementAt(iBlock, copied), _ElementAt(_first, copied));
        } catch (...) {
            while (copied) element._Destroy(_ElementAt(iBlock, --copied));
            throw;
        }
        for (void* at = _first; at != _last; at = _ElementAt(at, 1)) element._Destroy(at);
    }
    if (_first) _Policy().Free(&_first, static_cast<std::size_t>(_Capacity()));
    _first = iBlock;
    _last = _ElementAt(iBlock, size + iMade);
    _end = _ElementAt(iBlock, iCapacity);
    _KeepRoomEnd();
}

void _XELZorVector::_GrowMaking(std::uint64_t iCapacity, std::uint64_t iCount, void* const* iSources) {
    void* const block = NewBlock(_Policy(), iCapacity, 0);
    BlockGuard guard(_Policy(), block, iCapacity);
    void* const made = _ElementAt(block, _Size());
    std::uint64_t count = 0;
    try {
        for (; count < iCount; ++count) _element->_Make(_ElementAt(made, count), iSources[count]);
        _MoveTo(block, iCapacity, iCount);
    } catch (...) {
        while (count) _element->_Destroy(_ElementAt(made, --count));
        throw;
    }
    guard.Release();
}

// A push with room makes the element in place; a full body grows (the new element is made in
// the new block first, then the others move).
void* _XELZorVector::_PushDescribed(void* iSource) {
    XELZOR_BODY_CHANGE(_busy);
    void* const at = _last;
    if (at && at != _end) {
        _element->_Make(at, iSource);
        _last = _ElementAt(at, 1);
        return at;
    }
    _GrowMaking(GrownCapacity(_Capacity(), _Size(), 1, 1), 1, &iSource);
    return _ElementAt(_last, ~std::uint64_t(0));
}

std::uint64_t _XELZorVector::_AppendDescribed(std::uint64_t iCount, void* const* iSources) {
    const std::uint64_t done = _Append(iCount, iSources);
    if (done == iCount) return done;
    XELZOR_BODY_CHANGE(_busy);
    _GrowMaking(GrownCapacity(_Capacity(), _Size(), iCount - done, 1), iCount - done, iSources + done);
    return iCount;
}

void _XELZorVector::_Relocate(std::uint64_t iCapacity) {
    XELZOR_BODY_CHANGE(_busy);
    if (iCapacity < _Size()) iCapacity = _Size();
    if (iCapacity == _Capacity()) return;
    if (iCapacity == 0) {
        _Dispose();
        return;
    }
    void* const block = NewBlock(_Policy(), iCapacity, 0);
    BlockGuard guard(_Policy(), block, iCapacity);
    _MoveTo(block, iCapacity, 0);
    guard.Release();
}

void _XELZorVector::_SwapContents(_XELZorVector& ioOther) {
    std::swap(_first, ioOther._first);
    std::swap(_last, ioOther._last);
    std::swap(_end, ioOther._end);
    std::swap(_spareHeld, ioOther._spareHeld);
    std::swap(_element, ioOther._element);
    _OwnPolicy().Swap(ioOther._OwnPolicy());
    _Recognise();
    ioOther._Recognise();
}

// The copy is built in a body of its own, of capacity max(the source's size, this capacity);
// then this body takes it over and the old contents go with that body.
void _XELZorVector::_AssignAcrossKinds(const _XELZorVector& iVector) {
    XELZOR_BODY_CHANGE(_busy);
    std::unique_ptr<_XELZorVector> copy;
    if (iVector._element) {
        copy.reset(new _XELZorVector(iVector._element));
    } else {
        copy.reset(new _XELZorVector(iVector._Policy()));
    }
    copy->_Reserve(std::max(iVector._Size(), _Capacity()));
    copy->_AppendFrom(iVector);
    _SwapContents(*copy);
}
