// The driver's failures on demand (ZorFaults' hooks), the element policies it builds containers with, and the
// caller's hash and equality functions it hands them; all can be made to throw.
#ifndef ZORDRIVERPOLICIES_H
#define ZORDRIVERPOLICIES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "XELZorHash.h"
#include "XELZorVector.h"
#include "ZorFaultRun.h"
#include "ZorFaults.h"
#include "ZorValues.h"

namespace zor_driver {

// --- Failures on demand: ZorFaults' hooks ---------------------------------------------------

// A hook's bit in the masks of the hooks an operation may meet failing (ZorFaultRun.h).
constexpr unsigned Bit(ZorHook iHook) { return ZorHookBit(iHook); }

inline void FaultPoint(ZorHook iHook) { ZorFaults::Call(iHook); }
// The driver's own allocations: under a hooked operator new (ZorFailingNew.h) they meet the
// Alloc hook there; otherwise they ask it themselves.
inline void OwnAllocation() {
    if (!ZorFaults::NewHooked()) ZorFaults::Call(ZorHook::Alloc);
}

// --- Values (V, from ZorValues.h) and the element policies ----------------------------------

// Owned elements are given as one-word cells and kept as cells of the policy's own: a cell
// in place, or the word at the start of an out-of-line block. Every owned cell or block is
// counted, so a leak or a double release shows in the count.
struct Cell {
    void* _value;
};
inline long& Live() {
    static long live = 0;
    return live;
}
// A probe cell: valid for the call it is given to (a few are in use at once).
inline void* In(std::uintptr_t i) {
    static Cell cells[16];
    static unsigned next = 0;
    Cell& c = cells[next++ % 16];
    c._value = V(i);
    return &c;
}
inline void* Deref(void* iCell) { return iCell ? static_cast<Cell*>(iCell)->_value : nullptr; }

// A new cell holding iValue in the slot at iAdr.
inline void NewCell(void* iAdr, void* iValue) {
    FaultPoint(ZorHook::Store);
    OwnAllocation();
    *static_cast<Cell**>(iAdr) = new Cell{iValue};
    ++Live();
}
inline void BoxStore(void* iAdr, void* iPtr) { NewCell(iAdr, Deref(iPtr)); }
// A vector's boxes read by a _Get of the driver's: `*it` is the value, which is also what a
// copy hands Store.
inline void OwnStore(void* iAdr, void* iPtr) { NewCell(iAdr, iPtr); }
inline void* OwnGet(void* iAdr) { return Deref(*static_cast<void**>(iAdr)); }
// As the README's policies: the slot is not cleared.
inline void ReleaseCell(Cell* iCell) {
    if (!iCell) return;  // a slot a failed write cleared
    delete iCell;
    --Live();
}
inline void BoxRelease(void* iAdr) {  // list and hash: the slot
    FaultPoint(ZorHook::Release);
    ReleaseCell(*static_cast<Cell**>(iAdr));
}
inline void VecBoxRelease(void* iAdr) {  // vector: a cursor holding the slot's address
    FaultPoint(ZorHook::Release);
    ReleaseCell(**static_cast<Cell***>(iAdr));
}
// Out of line, or in a vector's wide slot: the word at the start of the block is the value.
inline void WordStore(void* iAdr, void* iPtr) {
    FaultPoint(ZorHook::Store);
    if (iAdr) *static_cast<void**>(iAdr) = Deref(iPtr);
}
inline void WordRelease(void*) { FaultPoint(ZorHook::Release); }
// The value itself in the slot's first word (a wide slot read by XELZorMemGet).
inline void PlainStore(void* iAdr, void* iPtr) {
    FaultPoint(ZorHook::Store);
    *static_cast<void**>(iAdr) = iPtr;
}
inline void* CountedAlloc(std::size_t iCount, std::size_t iSize) {
    OwnAllocation();
    void* block = XELZorMemAlloc(iCount, iSize);
    ++Live();
    return block;
}
inline void CountedFree(void** iAdr, std::size_t iCount) {
    if (*iAdr) --Live();
    XELZorMemFree(iAdr, iCount);
}
// Frees as XELZorMemFree does, yet is another function: a vector whose policy has it does not
// share its storage with the storage policy's.
inline void OtherFree(void** iAdr, std::size_t iCount) { XELZorMemFree(iAdr, iCount); }
// Storage whose slots read null until something is stored (for a policy that stores nothing).
inline void* ZeroAlloc(std::size_t iCount, std::size_t iSize) {
    OwnAllocation();
    void* block = XELZorMemAlloc(iCount, iSize);
    std::memset(block, 0, iCount * iSize);
    return block;
}

// A derived policy: copies of it are clones, reached through _inner.
class BoxPolicy : public XELZorAllocator {
public:
    explicit BoxPolicy(bool iVector)
        : XELZorAllocator(XELZorMemAlloc, XELZorMemFree, nullptr, nullptr, XELZorMemGet, nullptr, sizeof(void*)),
          _vector(iVector) {}
    XELZorAllocator* Clone() const override {
        OwnAllocation();
        return new BoxPolicy(_vector);
    }
    void Store(void* iAdr, void* iPtr) override { BoxStore(iAdr, iPtr); }
    void Release(void* iAdr) override { _vector ? VecBoxRelease(iAdr) : BoxRelease(iAdr); }

private:
    bool _vector;
};

// The kinds of element policy. A side is deep when what it stores is a cell (read by Deref).
// Lists and hash containers take the first kListKinds: the six shared ones, and blocks of
// XELZorMemAlloc freed by XELZorMemFree (kMemBlock) or by another function (kOtherFree).
// Vectors take the six shared ones, kOwnGet (boxes read by a _Get of the driver's) and kWideGet
// (the value in a wide slot, read by XELZorMemGet). kUncounted is what a list built from a
// vector's wide slots keeps: deep, in blocks of the vector's policy, which are not counted.
enum Kind {
    kPointer,
    kBoxed,
    kOutOfLine,
    kDerived,
    kNullStore,
    kNoStorage,
    kMemBlock,
    kOtherFree,
    kOwnGet,
    kWideGet,
    kUncounted
};
constexpr unsigned kSharedKinds = 6, kListKinds = 8, kVectorKinds = 8;
inline Kind VectorKind(unsigned i) { return static_cast<Kind>(i < kSharedKinds ? i : kOwnGet + (i - kSharedKinds)); }
inline bool OutOfLine(Kind k) { return k == kOutOfLine || k == kMemBlock || k == kOtherFree; }
inline bool Deep(Kind k) { return k == kBoxed || k == kDerived || k == kUncounted || OutOfLine(k); }
// Owned (counted) cells or blocks per element of a list or hash container, and of a vector.
inline long Owned(Kind k) { return k == kBoxed || k == kOutOfLine || k == kDerived ? 1 : 0; }
inline long VectorOwned(Kind k) { return k == kBoxed || k == kDerived || k == kOwnGet ? 1 : 0; }
// The value a side of this kind holds for the value iValue.
inline void* Stored(Kind k, void* iValue) { return k == kNullStore || k == kNoStorage ? nullptr : iValue; }
// What the caller hands in for the value i.
inline void* Probe(Kind k, std::uintptr_t i) { return Deep(k) ? In(i) : V(i); }
inline void* ProbeOf(Kind k, void* iValue) { return Deep(k) && iValue ? In(ZorIndexOf(iValue)) : iValue; }
// The value a word of this kind holds.
inline void* Read(Kind k, void* iWord) { return Deep(k) ? Deref(iWord) : iWord; }

// The bytes of an out-of-line block: one word, a few, or more than 256.
inline std::uint64_t BlockSize(unsigned iSize) {
    static const std::uint64_t sizes[] = {8, 24, 272};
    return sizes[iSize % 3];
}

// The list's (and a hash container's element list's) policy of each kind, out-of-line blocks
// of BlockSize(iSize) bytes.
inline XELZorAllocator ListPolicy(Kind k, unsigned iSize) {
    const std::uint64_t block = BlockSize(iSize);
    switch (k) {
        case kBoxed: return XELZorAllocator(nullptr, nullptr, BoxStore, BoxRelease, XELZorMemGet, nullptr, 8);
        case kOutOfLine:
            return XELZorAllocator(CountedAlloc, CountedFree, WordStore, WordRelease, nullptr, nullptr, block);
        case kMemBlock:
            return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, WordStore, WordRelease, nullptr, nullptr, block);
        case kOtherFree:
            return XELZorAllocator(XELZorMemAlloc, OtherFree, WordStore, WordRelease, nullptr, nullptr, block);
        case kDerived: return BoxPolicy(false);
        case kNullStore: return XELZorAllocator(nullptr, nullptr, nullptr, nullptr, XELZorMemGet, nullptr, 8);
        case kNoStorage: return XELZorAllocator(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 8);
        default: return XELZorPointerAllocator();
    }
}
// The vector's: kOutOfLine keeps the value in a wide slot read without a _Get (kWideGet's, with
// the same allocation and another free function, is not the same storage); kNullStore
// stores nothing (its slots are read by address, and their words stay null); kNoStorage cannot
// allocate.
inline XELZorAllocator VectorPolicy(Kind k) {
    switch (k) {
        case kBoxed:
            return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, BoxStore, VecBoxRelease, XELZorMemGet, nullptr, 8);
        case kOutOfLine:
            return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, WordStore, WordRelease, nullptr, nullptr, 16);
        case kOwnGet:
            return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, OwnStore, VecBoxRelease, OwnGet, nullptr, 8);
        case kWideGet:
            return XELZorAllocator(XELZorMemAlloc, OtherFree, PlainStore, WordRelease, XELZorMemGet, nullptr, 24);
        case kDerived: return BoxPolicy(true);
        case kNullStore: return XELZorAllocator(ZeroAlloc, OtherFree, nullptr, nullptr, nullptr, nullptr, 8);
        case kNoStorage: return XELZorAllocator(nullptr, nullptr, WordStore, nullptr, XELZorMemGet, nullptr, 8);
        default: return XELZorStorageAllocator();
    }
}
// What `*it` reads in a vector of this kind, as a value: read by address, the slot's word.
inline void* VectorRead(Kind k, void* iRead) {
    if (k == kOutOfLine || k == kNullStore) return Deref(iRead);
    if (k == kOwnGet || k == kWideGet) return iRead;
    return Read(k, iRead);
}

// The caller's hash and equality functions, which may be made to throw. Few distinct hashes
// (the weak forms) give long chains.
inline unsigned int Mix(void* iValue, bool iWeak) { return XELZorPointerHash(iValue) & (iWeak ? 3u : ~0u); }
template <bool kDeep, bool kWeak>
unsigned int SetHash(void* iElem) {
    FaultPoint(ZorHook::Compare);
    return Mix(kDeep ? Deref(iElem) : iElem, kWeak);
}
template <bool kDeep>
bool SetEqual(void* iA, void* iB) {
    FaultPoint(ZorHook::Compare);
    return kDeep ? Deref(iA) == Deref(iB) : iA == iB;
}
inline void* Word(void* iPair, int iSide, bool iDeep) {
    void* w = static_cast<void**>(iPair)[iSide];
    return iDeep ? Deref(w) : w;
}
template <bool kKeyDeep, bool kWeak>
unsigned int PairHash(void* iPair) {
    FaultPoint(ZorHook::Compare);
    return Mix(Word(iPair, 0, kKeyDeep), kWeak) & (kWeak ? 1u : ~0u);
}
template <bool kKeyDeep, bool kValDeep, bool kMulti>
bool PairEqual(void* iA, void* iB) {
    FaultPoint(ZorHook::Compare);
    return Word(iA, 0, kKeyDeep) == Word(iB, 0, kKeyDeep) &&
           (!kMulti || Word(iA, 1, kValDeep) == Word(iB, 1, kValDeep));
}

inline XELZorHashCompare SetCompare(bool iDeep, bool iWeak) {
    if (iDeep) return {iWeak ? SetHash<true, true> : SetHash<true, false>, SetEqual<true>};
    return {iWeak ? SetHash<false, true> : SetHash<false, false>, SetEqual<false>};
}
template <bool kKeyDeep, bool kValDeep>
XELZorHashCompare PairCompareOf(bool iWeak, bool iMulti) {
    return {iWeak ? PairHash<kKeyDeep, true> : PairHash<kKeyDeep, false>,
            iMulti ? PairEqual<kKeyDeep, kValDeep, true> : PairEqual<kKeyDeep, kValDeep, false>};
}
inline XELZorHashCompare PairCompare(bool iKeyDeep, bool iValDeep, bool iWeak, bool iMulti) {
    if (iKeyDeep)
        return iValDeep ? PairCompareOf<true, true>(iWeak, iMulti) : PairCompareOf<true, false>(iWeak, iMulti);
    return iValDeep ? PairCompareOf<false, true>(iWeak, iMulti) : PairCompareOf<false, false>(iWeak, iMulti);
}

}  // namespace zor_driver

#endif
