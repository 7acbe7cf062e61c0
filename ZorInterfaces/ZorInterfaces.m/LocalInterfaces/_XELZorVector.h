// _XELZorVector: the body of the vector.
//
// The elements lie inline, side by side, in one block of capacity + 1 slots:
//   _first  start of the block (null while the body has no storage)
//   _last   one past the last element: the append position
//   _end    the capacity end; the slot there exists (the spare slot) and never counts
// Positions handed to iterators are slot addresses. Every address and count is computed
// with the element size of the innermost policy of the body's policy, kept in _elemSize: read when
// the body is made and again when an assignment gives it another policy (the only change of
// its policy); a body with storage has a non-zero element size (checked where each block is
// made).
// Slots from _last on hold no element and read as null, like a list's end position; only the
// spare slot, while it holds a value, reads as that value.
//
// The data is private: the handle and the hash reach the body through its members, the
// white-box tests through _XELZorVectorAccess.
//
// The capacity is exactly what was reserved; the body never grows by itself (the handle's
// Append grows a vector by replacing its body). An element is added only by a store at the
// append position while capacity remains.
//
// The loops that call the caller's policy (reads through its _Get, copies, assignment, writes
// that call its Store or Release, disposal) mark the body busy (_XELZorBusy): a change of the
// same body from inside the policy (a write, an assignment into it, its handle's Capacity or
// destruction, which free the body) is fatal, "AssertionFailed:!_busy", rather than left to
// pull the slots from under the loop. Reads, copies from the body and single `*it` stay
// allowed from there.
//
// A body made from a descriptor (_element set) holds elements of the descriptor's type in
// slots of its size rounded up to its alignment, in a block aligned to it and without a spare
// slot. Its policy gives storage only (no _Get, so `*it` reads the slot's address, no store, no
// release): the carving policy of the element's alignment, whose blocks come from the global
// operator new (a host's replacement of it sees them, and so does the allocation-failure
// sweep). Every element operation goes through the _XELZorElement. Such a body grows itself (Push, Append,
// Reserve, Capacity relocate its elements into a new block), so its iterators end when its storage is replaced.
//
// What the policy's functions are is recognised once, when the body is made and when an
// assignment gives it another policy (_Recognise): no loop compares function addresses.
#ifndef _XELZORVECTOR_H
#define _XELZORVECTOR_H

#include <cstdint>
#include <cstring>
#include <memory>

#include "_XELZorBody.h"
#include "_XELZorElement.h"

class _XELZorVector : public _XELZorBody {
public:
    // Storage policy, no storage.
    _XELZorVector();
    // Storage policy, capacity iCount, no element.
    explicit _XELZorVector(std::uint64_t iCount);
    // A copy of iAllocator, no storage.
    explicit _XELZorVector(const XELZorAllocator& iAllocator);
    // The elements of iElement's type (the body shares the copy), no storage.
    explicit _XELZorVector(const _XELZorElementRef& iElement);
    _XELZorVector(const _XELZorVector&) = delete;

    // Fatal while the body is busy (a handle released from inside one of its callbacks).
    virtual ~_XELZorVector() override;

    // Installs the five iterator operations and reserves exactly iCount slots (plus the spare
    // one, without a descriptor); none for 0 or a policy without _Alloc. Returns _first: null
    // when there is no storage. Fatal on a body that has storage: only a body being built is
    // reserved.
    void* _Reserve(std::uint64_t iCount);
    // _Reserve(iCount), then stores iValue into each of the iCount slots (none without storage).
    void _Fill(std::uint64_t iCount, void* iValue);
    // Takes the policy and the elements of iVector.
    _XELZorVector& operator=(const _XELZorVector& iVector);
    // Releases every element and frees the storage.
    void _Dispose();
    // Appends the elements of iVector (a body of the same kind: both of one descriptor, or
    // neither), in order, while capacity lasts.
    void _AppendFrom(const _XELZorVector& iVector);

    // The descriptor's element, or null for a body made from a policy.
    const _XELZorElement* _Described() const { return _element.get(); }
    // The same, as the reference a body of its kind shares.
    const _XELZorElementRef& _Shared() const { return _element; }
    // The first slot (null without storage).
    void* _Data() const { return _first; }

    // A push into the room there is without a call: the library's pointer store of the word
    // iSource, or the bytes of the element at iSource for a trivially copyable element made
    // by copy. Answers the new slot, or null when the push must take the slow way (full, no
    // storage, or a body whose push calls something).
    void* _PushInPlace(void* iSource) {
        char* const at = static_cast<char*>(_last);
        // One compare finds both a 4-byte push and room for it.
        if (reinterpret_cast<std::uintptr_t>(at) < _bytes4End) {
            std::memcpy(at, iSource, 4);
            _last = at + 4;
            return at;
        }
        if (XELZOR_UNLIKELY(at == _end)) return nullptr;
        // Each kind's slots are as large as what it copies: the step is a constant.
        if (_pushKind == kPushWord) {
            std::memcpy(at, &iSource, 8);
            _last = at + 8;
        } else if (_pushKind == kPushBytes8) {
            std::memcpy(at, iSource, 8);
            _last = at + 8;
        } else {
            return nullptr;
        }
        return at;
    }
    // A descriptor body's push: the element made from iSource at the append position, after
    // growing the storage when it is full (capacity doubled, at least 1; the new element is
    // made in the new block before the old ones move). Answers the new slot.
    void* _PushDescribed(void* iSource);
    // A descriptor body's appends: those that fit made in place, then the rest made in a block
    // of max(2 * capacity, size + the rest, 1) before the elements move there. Returns iCount.
    std::uint64_t _AppendDescribed(std::uint64_t iCount, void* const* iSources);
    // A descriptor body's storage replaced by a block of iCapacity slots (at least the size; 0
    // frees the storage of an empty body), the elements relocated. A relocation that copies
    // and throws leaves the body as it was.
    void _Relocate(std::uint64_t iCapacity);

    // The iterator at index iIndex, allowed up to the size (the append position).
    XELZorIterator _At(std::uint64_t iIndex) { return _Iterator(_IndexSlot(iIndex, true)); }
    // The constant iterator at index iIndex, below the size only.
    XELZorIterator _ConstAt(std::uint64_t iIndex) const { return _ConstIterator(_IndexSlot(iIndex, false)); }
    // The iterators at the first slot and at the used end (the empty iterator without storage).
    XELZorIterator _Begin() { return _Iterator(_first); }
    XELZorIterator _Begin() const { return _ConstIterator(_first); }
    XELZorIterator _EndIterator() { return _Iterator(_last); }
    // The constant iterator at the used end.
    XELZorIterator _End() const { return _ConstIterator(_last); }

    // MakeIterator and MakeConstIterator for a vector, whose operations are its five below,
    // installed by every construction (_Reserve) and never changed.
    XELZorIterator _Iterator(void* iAt) const { return _VectorIterator(iAt, true); }
    XELZorIterator _ConstIterator(void* iAt) const { return _VectorIterator(iAt, false); }

    // What `*v[iIndex]` of a constant vector reads: the policy's _Get of the slot below the
    // size, null from the size on.
    void* _GetAt(std::uint64_t iIndex) const {
        if (_pointerSlots) {  // no storage: _first and _last are null, nothing is below the size
            const std::uint64_t size =
                (reinterpret_cast<std::uintptr_t>(_last) - reinterpret_cast<std::uintptr_t>(_first)) / sizeof(void*);
            return iIndex < size ? static_cast<void* const*>(_first)[iIndex] : nullptr;
        }
        if (_elementSlots) {  // a descriptor's slots are its elements: the slot's address
            std::uint64_t offset;
            if (__builtin_mul_overflow(iIndex, _elemSize, &offset)) return nullptr;
            const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(_first) + offset;
            if (XELZOR_UNLIKELY(at >= reinterpret_cast<std::uintptr_t>(_last))) return nullptr;
            return reinterpret_cast<void*>(at);
        }
        void* const at = _IndexSlot(iIndex, false);
        return at ? _Get(at) : nullptr;
    }
    // Bulk write of the handle: `v[iFirst + k] = iValues[k]` for k = 0, ... while the index holds
    // an element or is the append position with room; returns how many were written.
    std::uint64_t _Write(std::uint64_t iFirst, std::uint64_t iCount, void* const* iValues);
    // The appends of the handle into the room there is: what _Write at the size does, in one
    // step for words stored in place; returns how many were appended.
    std::uint64_t _Append(std::uint64_t iCount, void* const* iValues);
    // Fatal, "AssertionFailed:!_busy", while a loop of this body calls the policy: checked by a
    // change that replaces the body (an append that grows it).
    void _CheckIdle() const;
    // Releases the elements from index iSize on, the last first; each leaves the count when its
    // release has returned.
    void _Truncate(std::uint64_t iSize);

    // Bulk read of the handle: what `*v[i]` reads for i = iFirst, ... below the size, at most
    // iCount of them, into oValues; returns how many.
    std::uint64_t _Read(std::uint64_t iFirst, std::uint64_t iCount, void** oValues) const;
    // Bulk read of the iterator: from ioNode up to the used end.
    std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const override;

    std::uint64_t _Size() const { return _first ? _ElementCount(_first, _last) : 0; }
    std::uint64_t _Capacity() const { return _first ? _ElementCount(_first, _end) : 0; }

    // iBase + iCount elements; iCount of all bits set steps one element back.
    void* _ElementAt(void* iBase, std::uint64_t iCount) const {
        return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(iBase) + iCount * _elemSize);
    }
    // The number of elements from iFirst to iLast, in unsigned arithmetic.
    std::uint64_t _ElementCount(void* iFirst, void* iLast) const {
        return (reinterpret_cast<std::uintptr_t>(iLast) - reinterpret_cast<std::uintptr_t>(iFirst)) / _elemSize;
    }

    // The iterator operations. Stepping is bounded by _first and by the capacity end, not
    // by the used end.
    void* _Prev(void* iAt) const {
        XELZOR_CHECK(iAt && (_first != iAt));
        return _ElementAt(iAt, ~std::uint64_t(0));
    }
    void* _Next(void* iAt) const {
        XELZOR_CHECK(iAt && (_end != iAt));
        return _ElementAt(iAt, 1);
    }
    // The policy's _Get of the slot, or the slot address for a policy without one. A slot from
    // the used end on holds no element and reads as null, except the spare slot while it holds
    // a value stored at a full vector's append position.
    void* _Val(void* iAt) const {
        if (XELZOR_UNLIKELY(reinterpret_cast<std::uintptr_t>(iAt) >= reinterpret_cast<std::uintptr_t>(_last)) &&
            !(_spareHeld && iAt == _end))
            return nullptr;
        return _Get(iAt);
    }
    void* _Assign(void* iAt, void* iValue);
    std::uint64_t _Diff(void* iStart, void* iEnd) const;

    // A walk over the elements ends at the used end.
    const void* _WalkEnd() const override { return _last; }

#if defined(XELZOR_CHECKED)
    // A position is live when it is a slot of the current storage, the spare slot included:
    // stepping reaches every slot up to the capacity end, and each operation says what it
    // does there.
    bool _IsLivePosition(const void* iAt) const override {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(iAt);
        return _first && at >= reinterpret_cast<std::uintptr_t>(_first) && at <= reinterpret_cast<std::uintptr_t>(_end);
    }
#endif

private:
    friend class _XELZorVectorAccess;

    void* _first;
    void* _last;
    void* _end;
    // The element size of the policy (see above).
    std::uint64_t _elemSize;
    // Whether each slot is one pointer read by the library's own _Get, so that an element is
    // its slot's word; kept with _elemSize.
    bool _pointerSlots;
    // Whether the body is made from a descriptor, whose slots are its elements: Get answers a
    // slot's address; kept with _elemSize.
    bool _elementSlots;
    // Whether a store or a release calls the caller's functions (else they are the library's
    // pointer store and empty release, done in place); kept with _elemSize.
    bool _callsPolicy;

    XELZorIterator _VectorIterator(void* iAt, bool iWritable) const {
        return _MakeIteratorOf(
            iAt, static_cast<XELZorStepOp>(&_XELZorVector::_Prev), static_cast<XELZorStepOp>(&_XELZorVector::_Next),
            static_cast<XELZorStepOp>(&_XELZorVector::_Val), static_cast<XELZorAssignOp>(&_XELZorVector::_Assign),
            static_cast<XELZorDiffOp>(&_XELZorVector::_Diff), iWritable);
    }
    // The slot at index iIndex when it holds an element (or, with iAppend, is the append
    // position); else null. The used bytes are a whole number of elements, so a multiplication
    // tells whether the index is in range: no division on the way to an element.
    void* _IndexSlot(std::uint64_t iIndex, bool iAppend) const {
        if (!_first) return nullptr;
        const std::uint64_t used = reinterpret_cast<std::uintptr_t>(_last) - reinterpret_cast<std::uintptr_t>(_first);
        std::uint64_t offset;
        if (__builtin_mul_overflow(iIndex, _elemSize, &offset) || offset > used || (offset == used && !iAppend))
            return nullptr;
        return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(_first) + offset);
    }

    // What `*it` reads at a slot that holds an element: the policy's _Get of it (read directly
    // for the library's own pointer read), or the slot's address without a _Get.
    void* _Get(void* iAt) const {
        if (_getsWord) return *static_cast<void**>(iAt);
        const XELZorAllocator::GetFunc get = _Policy()._Get;
        return get ? get(iAt) : iAt;
    }
    // Copies what _Get gives for the slots from iFrom, at most iCount and not past iTo, into
    // oValues; returns how many.
    std::uint64_t _ReadSlots(void* iFrom, void* iTo, std::uint64_t iCount, void** oValues) const;

    // Reads what the policy's functions are and keeps it in the flags below and in
    // _elemSize, _pointerSlots and _callsPolicy: at construction and when the policy changes.
    void _Recognise();
    // The policy's Store and Release of a slot, with the library's pointer store and empty
    // release done in place (as recognised).
    void _StoreSlot(void* iAt, void* iValue) {
        if (_storesWord)
            *static_cast<void**>(iAt) = iValue;
        else
            _OwnPolicy().Store(iAt, iValue);
    }
    void _ReleaseSlot(void* iCursor) {
        if (!_releasesNothing) _OwnPolicy().Release(iCursor);
    }

    // Whether a store or a release of the policy calls the caller's functions (see _callsPolicy).
    bool _CallsPolicy() const { return _callsPolicy; }
    // Whether writes are word copies: the library's own pointer store and empty release, one
    // pointer per slot.
    bool _WritesWords() const { return !_CallsPolicy() && _elemSize == sizeof(void*); }
    // The word copies of a write from slot iAt (below the capacity end, or null storage's
    // _last): at most iCount, up to the capacity end; returns how many.
    std::uint64_t _WriteWords(void** iAt, std::uint64_t iCount, void* const* iValues);
    // _Write of a descriptor body whose elements are made by their bytes and need no
    // destruction: byte copies up to the capacity end; returns how many.
    std::uint64_t _WriteBytes(std::uint64_t iFirst, std::uint64_t iCount, void* const* iValues);
    // _Assign past its word stores: the refusals, the checks, the policy's or element's calls.
    void* _AssignChecked(void* iAt, void* iValue);
    // _Assign at a position checked: one that holds an element (iHeld), or the append position.
    void* _Put(void* iAt, bool iHeld, void* iValue);

    // Whether the spare slot holds a value stored at a full vector's append position.
    bool _spareHeld = false;
    // Set while a loop calls the policy (a read through the caller's _Get, a copy from this
    // body, an assignment into it, a write that releases or stores through the policy, the
    // disposal of the destructor): a change of the body from inside the policy is then fatal.
    mutable _XELZorBusy _busy{0};

    // Releases every element, in order, then a value held in the spare slot, through the body's
    // own policy (a descriptor body destroys them); the storage stays.
    void _ReleaseAll();

    // The byte-wide fields fill the room the busy word leaves before the next 8-byte field.
    // How _PushInPlace pushes (kPushSlow: it does not): a pointer word, or the bytes of an
    // element that fills its slot of 4 or 8 bytes.
    enum : std::uint8_t { kPushSlow, kPushWord, kPushBytes4, kPushBytes8 };
    std::uint8_t _pushKind = kPushSlow;
    // The policy's _Get is the library's pointer read; its store the library's pointer store
    // (no _inner); its release the library's empty release or none (no _inner).
    bool _getsWord = false;
    bool _storesWord = false;
    bool _releasesNothing = false;
    // The descriptor's element (null for a body made from a policy), and what it allows.
    _XELZorElementRef _element;
    // _end's address when pushes copy 4 bytes, else 0 (which no slot is below): kept with _end.
    std::uintptr_t _bytes4End = 0;
    void _KeepRoomEnd() { _bytes4End = _pushKind == kPushBytes4 ? reinterpret_cast<std::uintptr_t>(_end) : 0; }
    // Descriptor bodies: an element is made from a source by copying its bytes (no _Make,
    // trivially copyable); a relocation cannot throw (by bytes or by _Relocate).
    bool _makesBytes = false;
    bool _relocatesSafely = false;

    // The descriptor body's store through an iterator or a write: at an element, replaced by
    // one made from iSource; at the append position with room, one made there; refused at a
    // full vector's append position (it has no spare slot).
    void* _AssignDescribed(void* iAt, bool iHeld, void* iSource);
    // The element at iAt replaced by one made from iSource: made apart first (a make that
    // throws changes nothing), then the old one destroyed and the new one moved in. For an
    // element that relocates only by a copy that throws, the body then ends at iAt.
    void _Replace(void* iAt, void* iSource);
    // Whole-body assignment where either body has a descriptor: the copy is complete before
    // this body's old elements go.
    void _AssignAcrossKinds(const _XELZorVector& iVector);
    // Exchanges the storage, policy, element and what was recognised of them with ioOther.
    void _SwapContents(_XELZorVector& ioOther);
    // Moves this body's elements into iBlock (of at least the size) and frees the old storage;
    // iMade elements already made at iBlock's index size are then counted. A relocation by a
    // copy that throws destroys the copies and leaves the old storage as it was.
    void _MoveTo(void* iBlock, std::uint64_t iCapacity, std::uint64_t iMade);
    // A block of iCapacity slots with the elements made from iSources[0, iCount) at index
    // size, then the elements moved there (see _MoveTo). A make that throws changes nothing.
    void _GrowMaking(std::uint64_t iCapacity, std::uint64_t iCount, void* const* iSources);
    // The destruction of the elements from iAt on, the last first; the size ends at iAt.
    void _DestroyFrom(void* iAt);
};

#endif
