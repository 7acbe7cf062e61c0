// A driver of random operations on every container, checked step by step against models
// built on the standard containers. The choices come from a ZorChoices source: a seeded
// generator for the unit tests, the fuzzer's input for the fuzz harness. Each container kind
// has three handle slots, so copies, assignments and sharing through Assign meet each other.
//
// Containers are built with every kind of element policy the library distinguishes: the
// built-in pointer policy, owning policies in place and out of line, a derived policy class,
// policies without a store or without storage; maps take one of them per side. The caller's
// functions can be made to fail: an operation may be run with a countdown armed on the hash
// and equality functions, on the policies' Store or Release, or on allocations (the policies'
// own, and with a harness that hooks operator new, the library's). After an operation that
// threw, the model checks what the contract promises: an Insert leaves the container as it
// was (or, where growth rolled back through a throwing Release, holding the new element), an
// Erase leaves the element in place (a pair's other side released and null), a write leaves
// the old element when its Release threw and a null one when its Store threw, a Clear leaves
// a tail of the elements, copies leave their target as it was. After every step, the owned
// elements alive are exactly those the models hold: nothing leaks, nothing is released twice.
// Built with ZOR_DRIVER_TRACE, the driver prints each operation and what it threw.
#ifndef ZOROPDRIVER_H
#define ZOROPDRIVER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorValues.h"

// Where the driver's choices come from: a seeded generator, or a byte string that ends.
class ZorChoices {
public:
    explicit ZorChoices(std::uint64_t iSeed) : _rng(iSeed), _data(nullptr), _size(0), _pos(0), _random(true) {}
    ZorChoices(const std::uint8_t* iData, std::size_t iSize)
        : _rng(0), _data(iData), _size(iSize), _pos(0), _random(false) {}

    // A number below iBound (iBound > 0).
    unsigned Below(unsigned iBound) {
        if (_random) return static_cast<unsigned>(_rng() % iBound);
        if (_pos >= _size) return 0;
        unsigned v = _data[_pos++];
        if (iBound > 256 && _pos < _size) v = v << 8 | _data[_pos++];
        return v % iBound;
    }
    bool Done() const { return !_random && _pos >= _size; }

private:
    std::mt19937_64 _rng;
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos;
    bool _random;
};

namespace zor_driver {

// --- Failures on demand ------------------------------------------------------------------

// What the driver can make fail, each with a countdown of its own: the n-th call fails.
enum FaultKind { kCompareFault, kStoreFault, kReleaseFault, kAllocFault, kFaultKinds };
struct Thrown {};

struct Faults {
    long _left[kFaultKinds] = {0, 0, 0, 0};
    bool _fired = false;
};
// Per thread: a harness's hook of operator new sees only the driver's own thread armed.
inline Faults& Armed() {
    static thread_local Faults faults;
    return faults;
}
inline bool Due(FaultKind iKind) {
    Faults& f = Armed();
    if (f._left[iKind] > 0 && --f._left[iKind] == 0) {
        f._fired = true;
        return true;
    }
    return false;
}
inline void FaultPoint(FaultKind iKind) {
    if (Due(iKind)) throw Thrown();
}
// Set by a harness whose operator new asks AllocationFails(); otherwise the driver's own
// allocations ask it themselves.
inline bool& AllocationHooked() {
    static bool hooked = false;
    return hooked;
}
inline bool AllocationFails() { return Due(kAllocFault); }
inline void OwnAllocation() {
    if (!AllocationHooked() && AllocationFails()) throw std::bad_alloc();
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

inline void BoxStore(void* iAdr, void* iPtr) {
    FaultPoint(kStoreFault);
    OwnAllocation();
    *static_cast<Cell**>(iAdr) = new Cell{Deref(iPtr)};
    ++Live();
}
// As the README's policies: the slot is not cleared.
inline void ReleaseCell(Cell* iCell) {
    if (!iCell) return;  // a slot a failed write cleared
    delete iCell;
    --Live();
}
inline void BoxRelease(void* iAdr) {  // list and hash: the slot
    FaultPoint(kReleaseFault);
    ReleaseCell(*static_cast<Cell**>(iAdr));
}
inline void VecBoxRelease(void* iAdr) {  // vector: a cursor holding the slot's address
    FaultPoint(kReleaseFault);
    ReleaseCell(**static_cast<Cell***>(iAdr));
}
// Out of line, or in a vector's wide slot: the word at the start of the block is the value.
inline void WordStore(void* iAdr, void* iPtr) {
    FaultPoint(kStoreFault);
    if (iAdr) *static_cast<void**>(iAdr) = Deref(iPtr);
}
inline void WordRelease(void*) { FaultPoint(kReleaseFault); }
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
// kUncounted is what a list built from a vector's wide slots keeps: deep, in blocks of the
// vector's policy, which are not counted.
enum Kind { kPointer, kBoxed, kOutOfLine, kDerived, kNullStore, kNoStorage, kKinds, kUncounted = kKinds };
inline bool Deep(Kind k) { return k == kBoxed || k == kOutOfLine || k == kDerived || k == kUncounted; }
// Owned cells or blocks per element of a list or hash container, and of a vector.
inline long Owned(Kind k) { return k == kBoxed || k == kOutOfLine || k == kDerived ? 1 : 0; }
inline long VectorOwned(Kind k) { return k == kBoxed || k == kDerived ? 1 : 0; }
// The value a side of this kind holds for the value iValue.
inline void* Stored(Kind k, void* iValue) { return k == kNullStore || k == kNoStorage ? nullptr : iValue; }
// What the caller hands in for the value i.
inline void* Probe(Kind k, std::uintptr_t i) { return Deep(k) ? In(i) : V(i); }
inline void* ProbeOf(Kind k, void* iValue) { return Deep(k) && iValue ? In(ZorIndexOf(iValue)) : iValue; }
// The value a word of this kind holds.
inline void* Read(Kind k, void* iWord) { return Deep(k) ? Deref(iWord) : iWord; }

// The list's (and a hash container's element list's) policy of each kind.
inline XELZorAllocator ListPolicy(Kind k, bool iWide) {
    switch (k) {
        case kBoxed: return XELZorAllocator(nullptr, nullptr, BoxStore, BoxRelease, XELZorMemGet, nullptr, 8);
        case kOutOfLine:
            return XELZorAllocator(CountedAlloc, CountedFree, WordStore, WordRelease, nullptr, nullptr, iWide ? 24 : 8);
        case kDerived: return BoxPolicy(false);
        case kNullStore: return XELZorAllocator(nullptr, nullptr, nullptr, nullptr, XELZorMemGet, nullptr, 8);
        case kNoStorage: return XELZorAllocator(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 8);
        default: return XELZorPointerAllocator();
    }
}
// The vector's: kOutOfLine keeps the value in a wide slot read without a _Get; kNullStore
// stores nothing (its slots are read by address only); kNoStorage cannot allocate.
inline XELZorAllocator VectorPolicy(Kind k) {
    switch (k) {
        case kBoxed:
            return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, BoxStore, VecBoxRelease, XELZorMemGet, nullptr, 8);
        case kOutOfLine:
            return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, WordStore, WordRelease, nullptr, nullptr, 16);
        case kDerived: return BoxPolicy(true);
        case kNullStore: return XELZorAllocator(XELZorMemAlloc, OtherFree, nullptr, nullptr, nullptr, nullptr, 8);
        case kNoStorage: return XELZorAllocator(nullptr, nullptr, WordStore, nullptr, XELZorMemGet, nullptr, 8);
        default: return XELZorStorageAllocator();
    }
}
// What `*it` reads in a vector of this kind, as a value (null: not checked).
inline void* VectorRead(Kind k, void* iRead) {
    if (k == kOutOfLine) return Deref(iRead);
    if (k == kNullStore) return nullptr;
    return Read(k, iRead);
}

// The caller's hash and equality functions, which may be made to throw. Few distinct hashes
// (the weak forms) give long chains.
inline unsigned int Mix(void* iValue, bool iWeak) { return XELZorPointerHash(iValue) & (iWeak ? 3u : ~0u); }
template <bool kDeep, bool kWeak>
unsigned int SetHash(void* iElem) {
    FaultPoint(kCompareFault);
    return Mix(kDeep ? Deref(iElem) : iElem, kWeak);
}
template <bool kDeep>
bool SetEqual(void* iA, void* iB) {
    FaultPoint(kCompareFault);
    return kDeep ? Deref(iA) == Deref(iB) : iA == iB;
}
inline void* Word(void* iPair, int iSide, bool iDeep) {
    void* w = static_cast<void**>(iPair)[iSide];
    return iDeep ? Deref(w) : w;
}
template <bool kKeyDeep, bool kWeak>
unsigned int PairHash(void* iPair) {
    FaultPoint(kCompareFault);
    return Mix(Word(iPair, 0, kKeyDeep), kWeak) & (kWeak ? 1u : ~0u);
}
template <bool kKeyDeep, bool kValDeep, bool kMulti>
bool PairEqual(void* iA, void* iB) {
    FaultPoint(kCompareFault);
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

typedef void (*FailFunc)(const std::string& iWhat);

// --- Models ------------------------------------------------------------------------------------

// An element as the model knows it: an identity (so iterators kept across changes can be told
// apart), the value it holds (key and value for pairs) and, in hash containers, the hash it
// was placed by.
struct Elem {
    std::uint64_t _id;
    void* _k;
    void* _v;
    unsigned _hash;
    // Whether the key (the element) and the value word hold an owned cell or block: a write
    // or a release that threw may have cleared one.
    bool _ownK = true;
    bool _ownV = true;
};
inline bool SameValues(const std::vector<Elem>& iA, const std::vector<Elem>& iB) {
    if (iA.size() != iB.size()) return false;
    for (std::size_t i = 0; i < iA.size(); ++i)
        if (iA[i]._k != iB[i]._k || iA[i]._v != iB[i]._v) return false;
    return true;
}

// An iterator kept across changes, with the element it stands at (0: End).
struct Kept {
    XELZorIterator _it;
    std::uint64_t _id;
    bool _writable;  // not made through a ReadOnly list handle
};

// A list, or a set, map or multimap: the body several handles may share.
struct Model {
    std::vector<Elem> _items;  // list order (insertion order in a hash container)
    std::vector<Kept> _kept;
    Kind _kind = kPointer;     // the element's (a set's, a list's; a map's key side)
    Kind _valKind = kPointer;  // a map's value side
    bool _pairs = false;       // elements are pairs (maps, and lists built from their ranges)
    bool _wide = false;        // out-of-line blocks of 24 bytes
    // Hash containers only.
    XELZorHashCompare _compare = {nullptr, nullptr};
    bool _multi = false;
    std::uint64_t _buckets = 0;

    long OwnedCount() const {
        long n = 0;
        for (const Elem& e : _items) n += Owned(_kind) * e._ownK + (_pairs ? Owned(_valKind) * e._ownV : 0);
        return n;
    }
    void Forget(std::uint64_t iId) {
        _kept.erase(std::remove_if(_kept.begin(), _kept.end(), [&](const Kept& k) { return k._id == iId; }),
                    _kept.end());
    }
    void ForgetAllBut(std::uint64_t iId) {
        _kept.erase(std::remove_if(_kept.begin(), _kept.end(), [&](const Kept& k) { return k._id != iId; }),
                    _kept.end());
    }
    // The hash of an element holding iK (and iV) as the container's hash function computes it.
    unsigned HashOf(void* iK, void* iV) const {
        if (!_pairs) return _compare._HashFunc(ProbeOf(_kind, iK));
        XELZorPair probe = {ProbeOf(_kind, iK), ProbeOf(_valKind, iV)};
        return _compare._HashFunc(&probe);
    }
    bool Equal(const Elem& iStored, void* iK, void* iV) const {
        return iStored._k == iK && (!_multi || iStored._v == iV);
    }
    // The element a probe {iK, iV} finds: the first in insertion order of the probe's hash that
    // is equal to it; -1 for none.
    long Match(void* iK, void* iV) const {
        const unsigned hash = HashOf(iK, iV);
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i]._hash == hash && Equal(_items[i], iK, iV)) return static_cast<long>(i);
        return -1;
    }
    // A write of {iK, iV} through an iterator at element iAt: new cells, the recorded hash kept.
    void Written(std::size_t iAt, void* iK, void* iV) {
        Elem& e = _items[iAt];
        e._k = Stored(_kind, iK);
        e._ownK = true;
        if (_pairs) {
            e._v = Stored(_valKind, iV);
            e._ownV = true;
        }
    }
    long IndexOf(std::uint64_t iId) const {
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i]._id == iId) return static_cast<long>(i);
        return -1;
    }
    // A successful insertion of the probe {iK, iV}: appended, placed by the probe's hash; the
    // element that brings the size up to the bucket count doubles the table, placing every
    // element anew by the value it holds.
    // An element whose release threw while a growth was undone stays, and the table does not grow.
    void Inserted(std::uint64_t iId, void* iK, void* iV, bool iMayGrow = true) {
        const bool grow = iMayGrow && _buckets <= _items.size() + 1;
        _items.push_back(Elem{iId, Stored(_kind, iK), _pairs ? Stored(_valKind, iV) : nullptr, HashOf(iK, iV)});
        if (grow) {
            _buckets *= 2;
            for (Elem& e : _items) e._hash = HashOf(e._k, e._v);
        }
    }
};

// --- The driver ----------------------------------------------------------------------------------

class Driver {
public:
    Driver(ZorChoices& ioChoices, FailFunc iFail) : _in(ioChoices), _fail(iFail) {}
    ~Driver() { Armed() = Faults(); }

    // Runs up to iSteps operations (fewer when the input ends); false after a mismatch.
    bool Run(unsigned iSteps) {
        const long before = Live();
        for (unsigned step = 0; step < iSteps && !_in.Done() && _ok; ++step) {
            _step = step;
            switch (_in.Below(5)) {
                case 0: VectorOp(); break;
                case 1: ListOp(); break;
                case 2: SetOp(); break;
                case 3: MapOp(false); break;
                default: MapOp(true); break;
            }
            CheckLive(before);
        }
        if (_ok) {  // every container goes: every owned element is released
            for (VecSlot& s : _vec) s = VecSlot();
            for (ListSlot& s : _list) s = ListSlot();
            for (HashSlot& s : _set) s = HashSlot();
            for (HashSlot& s : _maps) s = HashSlot();
            for (HashSlot& s : _multis) s = HashSlot();
            Check(Live() == before, "every owned element released when the containers go");
        }
        return _ok;
    }

private:
    static const unsigned kSlots = 3;

    void Check(bool iCond, const char* iWhat) {
        if (!iCond && _ok) {
            _ok = false;
            _fail("step " + std::to_string(_step) + ": " + iWhat);
        }
    }
    unsigned Slot() { return _in.Below(kSlots); }
    // Mostly few values, so that they repeat; now and then a wide range, so tables grow.
    std::uintptr_t Value() { return _in.Below(4) == 0 ? 1 + _in.Below(3000) : 1 + _in.Below(24); }
    Kind AnyKind() { return static_cast<Kind>(_in.Below(kKinds)); }
    std::uint64_t NewId() { return ++_ids; }

    // Runs iOp, now and then with one or two failures armed from iKinds (a bit mask of
    // FaultKind); returns whether it threw (Thrown or std::bad_alloc). Failures that the
    // operation cannot meet at a fatal place are the caller's to leave out.
    template <class Op>
    bool Faulty(unsigned iKinds, Op iOp) {
        Faults& f = Armed();
        f = Faults();
        if (iKinds && _in.Below(3) == 0) {
            const unsigned kind = _in.Below(kFaultKinds);
            if (iKinds & (1u << kind)) f._left[kind] = 1 + _in.Below(40);
            // A hash or equality function that throws inside a change, and a Release that
            // throws while the change is undone. (A Release that throws while a failed Store
            // is undone can only leak what it was to release: not armed.)
            if (kind == kCompareFault && (iKinds & (1u << kReleaseFault)) && _in.Below(3) == 0)
                f._left[kReleaseFault] = 1 + _in.Below(4);
        }
        const Faults armed0 = f;
        const long* armed = armed0._left;
        (void)armed;
        bool threw = false;
        try {
            iOp();
        } catch (const Thrown&) {
            threw = true;
        } catch (const std::bad_alloc&) {
            threw = true;
        }
#ifdef ZOR_DRIVER_TRACE
        if (threw) std::printf("  threw (armed %ld %ld %ld %ld)\n", armed[0], armed[1], armed[2], armed[3]);
#endif
        Check(threw == f._fired, "an operation throws exactly when a failure was due");
        f = Faults();
        return threw;
    }
    static const unsigned kAll = (1u << kFaultKinds) - 1;
    // Destroying a body releases its elements from a destructor: no Release may throw then.
    static const unsigned kNoRelease = kAll & ~(1u << kReleaseFault);

    // The owned cells and blocks alive are those the models hold.
    void CheckLive(long iBefore) {
        if (!_ok) return;
        long want = 0;
        for (VecSlot& s : _vec)
            if (s._h)
                want +=
                    VectorOwned(s._kind) * (std::count(s._owns.begin(), s._owns.end(), char(1)) + (s._spare ? 1 : 0));
        std::vector<const Model*> seen;
        auto add = [&](const std::shared_ptr<Model>& m) {
            if (!m || std::find(seen.begin(), seen.end(), m.get()) != seen.end()) return;
            seen.push_back(m.get());
            want += m->OwnedCount();
        };
        for (ListSlot& s : _list) add(s._m);
        for (HashSlot& s : _set) add(s._m);
        for (HashSlot& s : _maps) add(s._m);
        for (HashSlot& s : _multis) add(s._m);
#ifdef ZOR_DRIVER_TRACE
        std::printf("  live %ld want %ld\n", Live() - iBefore, want);
#endif
        Check(Live() - iBefore == want, "owned elements alive: nothing leaked, nothing released twice");
    }

    // --- Vector ------------------------------------------------------------------------------
    struct VecSlot {
        std::unique_ptr<XELZorVector> _h;
        std::vector<void*> _items;
        std::vector<char> _owns;  // the slot holds an owned cell (a write that threw may clear it)
        std::uint64_t _cap = 0;
        bool _spare = false;  // the spare slot holds a value
        Kind _kind = kPointer;
        std::vector<std::pair<XELZorIterator, unsigned>> _kept;  // iterators at indexes
    };
    VecSlot _vec[kSlots];

    bool CanAllocate(Kind k) const { return k != kNoStorage; }

    void NewVector(VecSlot& s) {
        const unsigned n = _in.Below(8);
        const std::uintptr_t v = Value();
        const Kind kind = AnyKind();
        const unsigned form = _in.Below(4);
        std::unique_ptr<XELZorVector> h;
        std::vector<void*> items;
        std::uint64_t cap = n;
        const bool sized = _in.Below(2) == 0;
        if (form == 0 && (kind != kPointer || !sized)) cap = 0;
        const bool threw = Faulty(form >= 1 ? kNoRelease : 0, [&] {
            switch (form) {
                case 0:
                    if (kind != kPointer)
                        h.reset(new XELZorVector(VectorPolicy(kind)));
                    else
                        h.reset(sized ? new XELZorVector(n) : new XELZorVector());
                    break;
                case 1: h.reset(new XELZorVector(n, VectorPolicy(kind))); break;
                default:
                    if (kind == kPointer)
                        h.reset(new XELZorVector(n, V(v)));
                    else
                        h.reset(new XELZorVector(n, VectorPolicy(kind), Probe(kind, v)));
                    items.assign(n, Stored(kind, V(v)));
                    break;
            }
        });
        if (threw) return;  // the slot keeps its vector
        if (!CanAllocate(kind)) {
            cap = 0;
            items.clear();
        }
        s = VecSlot();
        s._h = std::move(h);
        s._items = std::move(items);
        s._owns.assign(s._items.size(), 1);
        s._cap = cap;
        s._kind = kind;
        CheckVector(s);
    }

    void VectorOp() {
        VecSlot& s = _vec[Slot()];
        if (!s._h || _in.Below(8) == 0) return NewVector(s);
        XELZorVector& h = *s._h;
        const unsigned size = static_cast<unsigned>(s._items.size());
        const unsigned op = _in.Below(8);
#ifdef ZOR_DRIVER_TRACE
        std::printf("step %u vector op %u slot %d kind %d size %u cap %llu spare %d\n", _step, op, int(&s - _vec),
                    s._kind, size, (unsigned long long)s._cap, s._spare);
#endif
        switch (op) {
            case 0:
            case 1: {  // store at an index up to the size: a write, an append, or the spare slot
                if (s._cap == 0) break;
                const unsigned i = _in.Below(size + 1);
                VectorWrite(s, h[i], i);
                break;
            }
            case 2: {                     // Capacity(n): all or nothing
                if (_in.Below(8) == 0) {  // slots beyond any memory: out of memory, nothing changes
                    bool threw = false;
                    try {
                        h.Capacity(std::uint64_t(1) << 62);
                    } catch (const std::bad_alloc&) {
                        threw = true;
                    }
                    Check(threw, "vector: Capacity beyond memory throws std::bad_alloc");
                    break;
                }
                const std::uint64_t n = _in.Below(12);
                if (Faulty(kNoRelease, [&] { h.Capacity(n); })) break;
                s._cap = CanAllocate(s._kind) ? std::max<std::uint64_t>(n, size) : 0;
                s._owns.assign(s._items.size(), 1);
                s._spare = false;
                s._kept.clear();
                break;
            }
            case 3: {  // copy construction into another slot
                VecSlot& d = _vec[Slot()];
                if (&d == &s) break;
                std::unique_ptr<XELZorVector> copy;
                if (Faulty(kNoRelease, [&] { copy.reset(new XELZorVector(h)); })) break;
                d = VecSlot();
                d._h = std::move(copy);
                d._items = s._items;
                d._owns.assign(d._items.size(), 1);  // stored anew: a null element gets a cell
                d._cap = s._items.size();
                d._kind = s._kind;
                CheckVector(d);
                break;
            }
            case 4: {  // assignment into another slot (or itself)
                VecSlot& d = _vec[Slot()];
                if (!d._h) break;
                *d._h = h;
                if (&d != &s) {
                    d._cap = CanAllocate(s._kind) ? std::max<std::uint64_t>(d._cap, s._items.size()) : 0;
                    d._items = s._items;
                    d._owns.assign(d._items.size(), 1);
                    d._kind = s._kind;
                    d._spare = false;
                    d._kept.clear();
                }
                CheckVector(d);
                break;
            }
            case 5: {  // keep an iterator at an index up to the capacity, reached by steps
                if (s._cap == 0 || s._kept.size() >= 4) break;
                const unsigned i = _in.Below(static_cast<unsigned>(s._cap) + 1);
                const bool fromEnd = _in.Below(2) == 0;
                XELZorIterator it = fromEnd ? h.End() : h.Begin();
                unsigned at = fromEnd ? size : 0;
                while (at < i) ++it, ++at;
                while (at > i) --it, --at;
                s._kept.emplace_back(it, i);
                break;
            }
            case 6: {  // the const and non-const forms agree; past the append position: empty
                const XELZorVector& c = h;
                XELZorIterator none;
                Check(*none == nullptr && (none - XELZorIterator()) == 0, "the empty iterator reads null, spans 0");
                Check(h[size + 1 + _in.Below(3)]._collec == nullptr, "vector: index past the append position");
                Check(c[size]._collec == nullptr, "vector: const operator[] at the size");
                if (s._cap) {
                    Check(h.End() == h[size], "vector: End is the append position");
                    Check(h.Begin() == c.Begin() && h.End() == c.End(), "vector: const and non-const ends");
                }
                break;
            }
            default: {  // a write through a kept iterator: a write, an append, a refused store
                if (s._kept.empty()) break;
                const auto& kept = s._kept[_in.Below(static_cast<unsigned>(s._kept.size()))];
                VectorWrite(s, kept.first, kept.second);
                break;
            }
        }
        CheckVector(s);
    }

    // A store through an iterator at index iIndex: a write below the size, an append at it
    // (the spare slot when full), refused past it. A write whose Release throws leaves the old
    // element; one whose Store throws leaves the slot cleared (a null element); an append
    // that throws appends nothing.
    void VectorWrite(VecSlot& s, XELZorIterator iAt, unsigned iIndex) {
        XELZorVector& h = *s._h;
        const std::size_t size = s._items.size();
        const std::uintptr_t v = Value();
        const bool spare = iIndex == size && size == s._cap;
        const bool threw = Faulty(kAll, [&] { iAt = Probe(s._kind, v); });
        if (spare) {
            s._spare = threw ? *h.End() != nullptr : true;
        } else if (iIndex < size) {
            void* const read = *static_cast<const XELZorVector&>(h)[iIndex];
            void* const now = VectorRead(s._kind, read);
            if (!threw) {
                s._items[iIndex] = Stored(s._kind, V(v));
                s._owns[iIndex] = 1;
            } else if (s._kind != kNullStore) {
                s._owns[iIndex] = read != nullptr && s._kind != kOutOfLine;  // a cell, or a cleared slot
                if (now != s._items[iIndex]) {
                    Check(now == nullptr, "vector: a write that throws leaves the old element or a null one");
                    s._items[iIndex] = nullptr;
                }
            }
        } else if (iIndex == size && !threw) {
            s._items.push_back(Stored(s._kind, V(v)));
            s._owns.push_back(1);
        }
    }

    // The bulk reads give what the per-element reads give: the iterator's, in chunks of 3 from
    // iBegin to iEnd, and (for a vector) the handle's from each index. iSize, the model's size,
    // bounds the walks.
    void CheckBulkReads(XELZorIterator iBegin, const XELZorIterator& iEnd, const XELZorVector* iVector,
                        std::size_t iSize, const char* iWhat) {
        std::vector<void*> each;
        for (XELZorIterator it = iBegin; it != iEnd && each.size() <= iSize; ++it) each.push_back(*it);
        std::vector<void*> bulk;
        void* chunk[3];
        for (std::uint64_t n; bulk.size() <= iSize && (n = iBegin.Read(3, chunk)) != 0;)
            bulk.insert(bulk.end(), chunk, chunk + n);
        Check(bulk == each && iBegin == iEnd, iWhat);
        std::vector<void*> values(each.size() + 1);
        for (std::uint64_t i = 0; iVector && i <= each.size(); i += 1 + each.size() / 8) {
            const std::uint64_t n = iVector->Read(i, values.size(), values.data());
            Check(n == each.size() - i && std::equal(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n),
                                                     each.begin() + static_cast<std::ptrdiff_t>(i)),
                  iWhat);
        }
    }

    void CheckVector(VecSlot& s) {
        XELZorVector& h = *s._h;
        const XELZorVector& c = h;
        const std::size_t size = s._items.size();
        Check(h.Size() == size, "vector: size");
        Check(h.Capacity() == s._cap, "vector: capacity");
        if (!_ok) return;
        if (s._cap == 0) {
            Check(h.Begin()._collec == nullptr && h.End()._collec == nullptr, "vector: no storage, no iterators");
            Check(h[0]._collec == nullptr, "vector: no storage, no index");
            return;
        }
        const bool checked = s._kind != kNullStore;
        std::vector<void*> got;
        XELZorIterator it = c.Begin();
        for (std::size_t i = 0; i < size; ++i, ++it) got.push_back(VectorRead(s._kind, *it));
        if (checked) Check(got == s._items, "vector: elements in order");
        Check(it == c.End(), "vector: End after the elements");
        got.clear();
        for (std::size_t i = size; i > 0; --i) got.push_back(VectorRead(s._kind, *--it));
        std::reverse(got.begin(), got.end());
        if (checked) Check(got == s._items, "vector: elements backwards");
        for (unsigned i = 0; i < size; ++i)
            if (checked) Check(VectorRead(s._kind, *c[i]) == s._items[i], "vector: const operator[]");
        if (s._kind == kNullStore && size) {  // read by address: the slots lie side by side
            Check(static_cast<char*>(*c[static_cast<unsigned>(size - 1)]) - static_cast<char*>(*c[0]) ==
                      static_cast<long>(8 * (size - 1)),
                  "vector: slot addresses");
        }
        Check(c.Begin() - c.End() == size, "vector: steps from Begin to End");
        CheckBulkReads(c.Begin(), c.End(), &c, size, "vector: bulk reads");
        // Between the used end and the capacity end: steps are allowed, reads are null but for
        // the spare slot's value.
        XELZorIterator past = h.End();
        for (std::uint64_t i = size; i < s._cap; ++i) {
            Check(*past == nullptr, "vector: a free slot reads null");
            ++past;
        }
        Check((*past != nullptr) == s._spare, "vector: the spare slot reads its value");
        for (auto& kept : s._kept) {
            const unsigned i = kept.second;
            void* read = VectorRead(s._kind, *kept.first);
            if (i < size && checked) Check(read == s._items[i], "vector: kept iterator reads its slot");
            if (i > size && i < s._cap) Check(*kept.first == nullptr, "vector: kept iterator past the end");
            if (i <= size) Check(kept.first - c.End() == size - i, "vector: kept iterator's index");
        }
    }

    // --- List ----------------------------------------------------------------------------------
    struct ListSlot {
        std::unique_ptr<XELZorList> _h;
        std::shared_ptr<Model> _m;
        bool _readOnly = false;
    };
    ListSlot _list[kSlots];

    static XELZorIterator At(XELZorIterator iBegin, std::size_t iIndex) {
        for (std::size_t i = 0; i < iIndex; ++i) ++iBegin;
        return iBegin;
    }
    // The value words a list element or a map pair reads.
    static std::pair<void*, void*> ReadElem(const Model& m, void* iRead) {
        if (!m._pairs) return {Read(m._kind, iRead), nullptr};
        if (!iRead) return {nullptr, nullptr};
        return {Read(m._kind, static_cast<void**>(iRead)[0]), Read(m._valKind, static_cast<void**>(iRead)[1])};
    }
    // Runs iWith with what the caller hands in for the element {iK, iV}.
    template <class F>
    static void WithProbe(const Model& m, std::uintptr_t iK, std::uintptr_t iV, F iWith) {
        if (!m._pairs) return iWith(Probe(m._kind, iK));
        XELZorPair probe = {Probe(m._kind, iK), Probe(m._valKind, iV)};
        iWith(&probe);
    }

    void ListOp() {
        ListSlot& s = _list[Slot()];
        if (!s._h || _in.Below(10) == 0) {
            NewList(s);
            return CheckAllLists();
        }
        XELZorList& h = *s._h;
        Model& m = *s._m;
        std::vector<Elem>& items = m._items;
        const unsigned size = static_cast<unsigned>(items.size());
        const unsigned op = _in.Below(10);
#ifdef ZOR_DRIVER_TRACE
        std::printf("step %u list op %u slot %d kinds %d/%d pairs %d size %u\n", _step, op, int(&s - _list), m._kind,
                    m._valKind, m._pairs, size);
#endif
        switch (op) {
            case 0:
            case 1: {  // Insert: all or nothing
                const unsigned at = _in.Below(size + 1);
                const std::uintptr_t k = Value(), v = Value();
                XELZorIterator it;
                if (_in.Below(16) == 0) {  // before the empty iterator: nothing
                    Check(h.Insert(XELZorIterator(), Probe(m._kind, k))._collec == nullptr,
                          "list: Insert before the empty iterator");
                    break;
                }
                if (Faulty(kAll, [&] { WithProbe(m, k, v, [&](void* p) { it = h.Insert(At(h.Begin(), at), p); }); }))
                    break;
                if (s._readOnly) {
                    Check(it._collec == nullptr, "list: Insert through a ReadOnly handle");
                    break;
                }
                const Elem e{NewId(), Stored(m._kind, V(k)), m._pairs ? Stored(m._valKind, V(v)) : nullptr, 0};
                items.insert(items.begin() + at, e);
                Check(it._node != nullptr && ReadElem(m, *it) == std::make_pair(e._k, e._v), "list: Insert result");
                if (_in.Below(2)) m._kept.push_back(Kept{it, e._id, true});
                break;
            }
            case 2: EraseAt(h, m, s._readOnly, _in.Below(size + 1)); break;  // size: End
            case 3: ClearAll(h, m, s._readOnly, XELCollec::KeepMemory); break;
            case 4: {  // a write through an iterator (silent through a ReadOnly handle)
                if (items.empty()) break;
                const unsigned at = _in.Below(size);
                const std::uintptr_t k = Value(), v = Value();
                if (Faulty(kAll, [&] {
                        XELZorIterator it = At(h.Begin(), at);
                        WithProbe(m, k, v, [&](void* p) { it = p; });
                    })) {
                    Reread(m, h.Begin());
                    break;
                }
                if (!s._readOnly) {
                    m.Written(static_cast<std::size_t>(at), V(k), V(v));
                }
                break;
            }
            case 5: {  // operator=: a copy of the contents, ReadWrite; all or nothing
                ListSlot& d = _list[Slot()];
                if (!d._h) break;
                if (Faulty(kNoRelease, [&] { *d._h = h; })) break;
                if (&d != &s) {  // a handle assigned to itself is left as it is
                    d._m = CopyOf(m);
                    d._readOnly = false;
                }
                break;
            }
            case 6: {  // Assign: the other handle shares this body
                ListSlot& d = _list[Slot()];
                if (!d._h) break;
                const bool ro = _in.Below(2) == 0;
                h.Assign(*d._h, ro ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite);
                d._m = s._m;
                d._readOnly = ro;
                break;
            }
            case 7: {  // keep an iterator, at an element or at End, reached either way round
                if (m._kept.size() >= 6) break;
                const unsigned at = _in.Below(size + 1);
                XELZorIterator it = _in.Below(2) ? At(h.Begin(), at) : At(h.End(), at + 1);  // End wraps
                m._kept.push_back(Kept{it, at < size ? items[at]._id : 0, !s._readOnly});
                break;
            }
            case 8: {  // a write or an Erase through a kept iterator
                if (m._kept.empty()) break;
                const Kept kept = m._kept[_in.Below(static_cast<unsigned>(m._kept.size()))];
                const long at = m.IndexOf(kept._id);
                if (at < 0) break;  // End: a write there is fatal
                if (_in.Below(2)) {
                    if (s._readOnly) break;
                    XELZorIterator it;
                    if (Faulty(kAll, [&] { it = h.Erase(kept._it); })) {
                        Reread(m, h.Begin());
                        break;
                    }
                    m.Forget(kept._id);
                    items.erase(items.begin() + at);
                } else {
                    const std::uintptr_t k = Value(), v = Value();
                    if (Faulty(kAll, [&] {
                            XELZorIterator it = kept._it;
                            WithProbe(m, k, v, [&](void* p) { it = p; });
                        })) {
                        Reread(m, h.Begin());
                        break;
                    }
                    if (!kept._writable) break;  // a constant iterator ignores writes
                    m.Written(static_cast<std::size_t>(at), V(k), V(v));
                }
                break;
            }
            default: {  // copy construction into another slot
                ListSlot& d = _list[Slot()];
                if (&d == &s) break;
                std::unique_ptr<XELZorList> copy;
                if (Faulty(kNoRelease, [&] { copy.reset(new XELZorList(h)); })) break;
                d._h = std::move(copy);
                d._m = CopyOf(m);
                d._readOnly = false;
                break;
            }
        }
        CheckAllLists();
    }

    // Erase at index iAt (the size: End) of a list, set, map or multimap. A Release that throws
    // leaves the element in place.
    template <class H>
    void EraseAt(H& h, Model& m, bool iReadOnly, unsigned iAt) {
        XELZorIterator it;
        if (Faulty(kAll, [&] { it = h.Erase(At(h.Begin(), iAt)); })) return Reread(m, h.Begin());
        if (iReadOnly) return Check(it._collec == nullptr, "Erase through a ReadOnly handle");
        if (iAt < m._items.size()) {
            m.Forget(m._items[iAt]._id);
            m._items.erase(m._items.begin() + iAt);
        }
        Check(it._node != nullptr && (it - h.Begin()) == std::min<std::size_t>(iAt, m._items.size()),
              "Erase gives the position after the element");
    }

    // Clear, front to back. A Release that throws leaves the tail from its element on (in a hash
    // container each placed again, findable).
    template <class H>
    void ClearAll(H& h, Model& m, bool iReadOnly, XELCollec::MemoryHandling iHow) {
        std::vector<Elem>& items = m._items;
        if (Faulty(kAll, [&] { h.Clear(iHow); })) {
            const std::size_t left = std::min<std::size_t>(h.Size(), items.size());
            for (std::size_t i = 0; i < items.size() - left; ++i) m.Forget(items[i]._id);
            items.erase(items.begin(), items.end() - static_cast<long>(left));
            return Reread(m, h.Begin());
        }
        if (iReadOnly) return;
        items.clear();
        m.ForgetAllBut(0);
    }

    // After a write, an Erase or a Clear that threw: every element the model holds still reads
    // its value, or null where the throw cleared it (a Store that threw after the old element
    // was released; a pair's other side, released while one side's Release threw). What the
    // words still hold is then all the element owns.
    void Reread(Model& m, XELZorIterator iIt) {
        for (Elem& e : m._items) {
            void* const raw = *iIt;
            ++iIt;
            if (!m._pairs) {
                Reread(m._kind, raw, e._k, e._ownK);
                continue;
            }
            void* const* words = static_cast<void* const*>(raw);
            Reread(m._kind, words ? words[0] : nullptr, e._k, e._ownK);
            Reread(m._valKind, words ? words[1] : nullptr, e._v, e._ownV);
        }
    }
    void Reread(Kind iKind, void* iWord, void*& ioValue, bool& ioOwn) {
        void* const now = Read(iKind, iWord);
        ioOwn = iWord != nullptr;  // an owning kind's word is its cell or block, or null
        if (now == ioValue) return;
        Check(now == nullptr, "a change that throws leaves each element's value, or a null one");
        ioValue = nullptr;
    }

    // A model of a copy: the same policy and values, new elements, no kept iterators.
    std::shared_ptr<Model> CopyOf(const Model& iFrom) {
        auto m = std::make_shared<Model>(iFrom);
        m->_kept.clear();
        for (Elem& e : m->_items) {
            e._id = NewId();
            e._k = Stored(m->_kind, e._k);
            e._v = m->_pairs ? Stored(m->_valKind, e._v) : nullptr;
            e._ownK = e._ownV = true;  // a copy stores every element anew, a null one included
        }
        return m;
    }

    // Replaces the slot's list when the construction does not throw.
    template <class Make>
    void SetList(ListSlot& s, std::shared_ptr<Model> iModel, Make iMake) {
        std::unique_ptr<XELZorList> h;
        if (Faulty(kNoRelease, [&] { h.reset(iMake()); })) return;
        s._h = std::move(h);
        s._m = std::move(iModel);
        s._readOnly = false;
    }

    // A range [a, b) of a walk of n elements.
    std::pair<unsigned, unsigned> Range(std::size_t n) {
        const unsigned a = _in.Below(static_cast<unsigned>(n) + 1);
        return {a, a + _in.Below(static_cast<unsigned>(n) - a + 1)};
    }

    void NewList(ListSlot& s) {
        switch (_in.Below(5)) {
            case 1: {  // a range of another list
                ListSlot& from = _list[Slot()];
                if (!from._h) break;
                const auto r = Range(from._m->_items.size());
                auto m = std::make_shared<Model>(*from._m);
                m->_items.assign(from._m->_items.begin() + r.first, from._m->_items.begin() + r.second);
                return SetList(s, CopyOf(*m), [&] {
                    XELZorList& f = *from._h;
                    return new XELZorList(At(f.Begin(), r.first), At(f.Begin(), r.second));
                });
            }
            case 2: {  // a range of a vector: its policy comes along
                VecSlot& v = _vec[Slot()];
                // Only policies written for both: a vector's Release gets a cursor, a list's the slot.
                if (!v._h || v._cap == 0 || (v._kind != kPointer && v._kind != kOutOfLine)) break;
                const auto r = Range(v._items.size());
                auto m = std::make_shared<Model>();
                // Wide slots are read by address: the list keeps their values in blocks.
                m->_kind = v._kind == kOutOfLine ? kUncounted : kPointer;
                for (unsigned i = r.first; i < r.second; ++i)
                    m->_items.push_back(Elem{NewId(), v._items[i], nullptr, 0});
                return SetList(s, m, [&] {
                    XELZorVector& f = *v._h;
                    return new XELZorList(f[r.first], f[r.second]);
                });
            }
            case 3: {  // a range of a set, map or multimap: its element policy comes along
                const unsigned which = _in.Below(3);
                HashSlot& from = (which == 0 ? _set : which == 1 ? _maps : _multis)[Slot()];
                if (!from._m) break;
                const auto r = Range(from._m->_items.size());
                auto m = std::make_shared<Model>(*from._m);
                m->_items.assign(from._m->_items.begin() + r.first, from._m->_items.begin() + r.second);
                return SetList(s, CopyOf(*m), [&] {
                    XELZorIterator b = HashBegin(from, which);
                    return new XELZorList(At(b, r.first), At(b, r.second));
                });
            }
            case 4: {  // two empty iterators: an empty list of pointers
                return SetList(s, std::make_shared<Model>(),
                               [] { return new XELZorList(XELZorIterator(), XELZorIterator()); });
            }
            default: break;
        }
        auto m = std::make_shared<Model>();
        m->_kind = AnyKind();
        m->_wide = _in.Below(2) == 0;
        const Kind kind = m->_kind, other = AnyKind();
        const bool wide = m->_wide;
        SetList(s, m, [&] {
            if (kind == kPointer) return new XELZorList();
            XELZorAllocator policy = ListPolicy(other, !wide);  // assigned over: a copy, or a clone
            policy = ListPolicy(kind, wide);
            return new XELZorList(policy);
        });
    }

    void CheckAllLists() {
        for (ListSlot& s : _list) {
            if (!s._h || !_ok) continue;
            const XELZorList& h = *s._h;
            XELZorList& w = *s._h;
            Model& m = *s._m;
            const std::vector<Elem>& items = m._items;
            Check(h.Size() == items.size(), "list: size");
            Check(h.Mutable() == (s._readOnly ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite), "list: Mutable");
            Check(h.Shared() == static_cast<unsigned>(s._m.use_count() - 1), "list: Shared");
            std::vector<Elem> got;
            for (XELZorIterator it = h.Begin(), end = h.End(); it != end && got.size() <= items.size(); ++it) {
                const auto kv = ReadElem(m, *it);
                got.push_back(Elem{0, kv.first, kv.second, 0});
            }
            Check(SameValues(got, items), "list: elements in order");
            std::vector<Elem> back;
            XELZorIterator end = w.End();
            for (XELZorIterator it = end; (--it) != end && back.size() <= items.size();) {
                const auto kv = ReadElem(m, *it);
                back.push_back(Elem{0, kv.first, kv.second, 0});
            }
            std::reverse(back.begin(), back.end());
            Check(SameValues(back, items), "list: elements backwards");
            Check((h.End() - h.Begin()) == items.size(), "list: End - Begin");
            CheckBulkReads(h.Begin(), h.End(), nullptr, items.size(), "list: bulk reads");
            Check(*w.End() == nullptr && w.End() == h.End(), "list: End reads null");
            for (Kept& k : m._kept) {
                const long at = k._id ? m.IndexOf(k._id) : static_cast<long>(items.size());
                Check(at >= 0, "list: kept iterator at a live element");
                if (at < 0) break;
                Check((k._it - h.Begin()) == static_cast<std::uint64_t>(at), "list: kept iterator's position");
                if (k._id) {
                    const auto kv = ReadElem(m, *k._it);
                    Check(kv.first == items[at]._k && kv.second == items[at]._v,
                          "list: kept iterator reads its element");
                }
                XELZorIterator next = k._it;
                ++next;
                Check(next == (static_cast<std::size_t>(at) + 1 == items.size() ? h.End() : At(h.Begin(), at + 1)) ||
                          (k._id == 0 && next == h.Begin()),
                      "list: a step from a kept iterator");
                const XELZorIterator before = next;
                const XELZorIterator stepped = next--;  // the postfix form gives the iterator as it was
                Check(next == k._it && stepped == before, "list: a step back with the postfix form");
            }
        }
    }

    // --- Set, map and multimap -----------------------------------------------------------------
    struct HashSlot {
        std::unique_ptr<XELZorHash> _set;
        std::unique_ptr<XELZorHashMap> _map;
        std::unique_ptr<XELZorHashMultiMap> _multi;
        std::shared_ptr<Model> _m;
        bool _readOnly = false;
    };
    HashSlot _set[kSlots];
    HashSlot _maps[kSlots];
    HashSlot _multis[kSlots];

    static XELZorIterator HashBegin(HashSlot& s, unsigned iWhich) {
        return iWhich == 0 ? s._set->Begin() : iWhich == 1 ? s._map->Begin() : s._multi->Begin();
    }

    // The three handles have the same members; Ops gives the driver one face for them.
    template <class H>
    struct Ops;

    void SetOp() { HashOp<XELZorHash>(_set[Slot()], _set); }
    void MapOp(bool iMulti) {
        if (iMulti)
            HashOp<XELZorHashMultiMap>(_multis[Slot()], _multis);
        else
            HashOp<XELZorHashMap>(_maps[Slot()], _maps);
    }

    static std::unique_ptr<XELZorHash>& Handle(HashSlot& s, XELZorHash*) { return s._set; }
    static std::unique_ptr<XELZorHashMap>& Handle(HashSlot& s, XELZorHashMap*) { return s._map; }
    static std::unique_ptr<XELZorHashMultiMap>& Handle(HashSlot& s, XELZorHashMultiMap*) { return s._multi; }
    static bool IsSet(XELZorHash*) { return true; }
    static bool IsSet(void*) { return false; }
    static bool IsMulti(XELZorHashMultiMap*) { return true; }
    static bool IsMulti(void*) { return false; }

    // A new set, map or multimap with any kind of policy (both sides for maps) and compare.
    template <class H>
    void NewHash(HashSlot& s) {
        H* tag = nullptr;
        auto m = std::make_shared<Model>();
        const bool set = IsSet(tag), multi = IsMulti(tag);
        m->_pairs = !set;
        m->_multi = multi;
        m->_kind = AnyKind();
        m->_valKind = AnyKind();
        m->_wide = _in.Below(2) == 0;
        // A set's elements of the null kinds hold nothing, as does a map's key side: they are
        // hashed as pointers. A map's key side of them would make every key equal: left out.
        if (!set && (m->_kind == kNullStore || m->_kind == kNoStorage)) m->_kind = kBoxed;
        const bool weak = _in.Below(2) == 0;
        const unsigned buckets = _in.Below(2) ? 11 : _in.Below(6);
        m->_buckets = buckets ? buckets : 1;
        const unsigned form = _in.Below(4);
        std::unique_ptr<H> h;
        if (form == 0) {  // the default policies and compare
            m->_kind = m->_valKind = kPointer;
            m->_compare = set ? XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual}
                              : XELZorHashCompare{XELZorPairHash, multi ? XELZorPairEqual : XELZorPairKeyEqual};
            m->_buckets = 11;
            if (Faulty(kNoRelease, [&] { h.reset(new H()); })) return;
        } else {
            m->_compare =
                set ? SetCompare(Deep(m->_kind), weak) : PairCompare(Deep(m->_kind), Deep(m->_valKind), weak, multi);
            if (form == 1) m->_buckets = 11;
            if (Faulty(kNoRelease, [&] { h.reset(Make(tag, *m, form == 1, buckets)); })) return;
        }
        s = HashSlot();
        Handle(s, tag) = std::move(h);
        s._m = std::move(m);
    }
    // The constructors of each handle: 11 buckets (iEleven), or the count given.
    static XELZorHash* Make(XELZorHash*, const Model& m, bool iEleven, unsigned iBuckets) {
        const XELZorAllocator policy = ListPolicy(m._kind, m._wide);
        if (iEleven && (iBuckets & 1)) return new XELZorHash(XELZorTrait{nullptr, m._compare, policy});
        if (iEleven) return new XELZorHash(policy, m._compare);
        if (m._kind == kPointer && (iBuckets & 1)) return new XELZorHash(iBuckets, m._compare);
        return new XELZorHash(iBuckets, policy, m._compare);
    }
    template <class H>
    static H* Make(H*, const Model& m, bool iEleven, unsigned iBuckets) {
        const XELZorAllocator key = ListPolicy(m._kind, m._wide), val = ListPolicy(m._valKind, !m._wide);
        if (iEleven) return new H(key, val, m._compare);
        if (m._kind == kPointer && m._valKind == kPointer && (iBuckets & 1)) return new H(iBuckets, m._compare);
        return new H(iBuckets, key, val, m._compare);
    }
    // The map alone is also built from traits holding its pair policy.
    static XELZorHashMap* Make(XELZorHashMap*, const Model& m, bool iEleven, unsigned iBuckets) {
        const XELZorAllocator key = ListPolicy(m._kind, m._wide), val = ListPolicy(m._valKind, !m._wide);
        if (iEleven && (iBuckets & 1))
            return new XELZorHashMap(XELZorTraitMap{nullptr, m._compare, XELZorPairAllocator(key, val)});
        XELZorHashMap* tag = nullptr;
        return Make<XELZorHashMap>(tag, m, iEleven, iBuckets);
    }

    // Insert (and InsertPair) of a probe; its outcome against the model.
    template <class H>
    void HashInsert(HashSlot& s, H& h, std::uintptr_t iK, std::uintptr_t iV, bool iNull) {
        Model& m = *s._m;
        const bool set = IsSet(&h);
        const bool pairForm = !set && _in.Below(2) == 0;
        const std::size_t before = m._items.size();
        XELZorIterator it;
        XELZorPair words = {nullptr, nullptr};
        const bool threw = Faulty(kAll, [&] {
            if (set)
                it = InsertInto(h, iNull ? nullptr : Probe(m._kind, iK), nullptr);
            else if (pairForm)
                words = InsertPairInto(h, Probe(m._kind, iK), Probe(m._valKind, iV));
            else
                it = InsertInto(h, Probe(m._kind, iK), Probe(m._valKind, iV));
        });
        const bool fresh = !iNull && !s._readOnly && MatchProbe(m, iK, iV) < 0;
        if (threw) {
            // All or nothing; where a growth rolled back through a throwing Release, the new
            // element may stay, placed and findable.
            if (fresh && h.Size() == before + 1) {
                m.Inserted(NewId(), V(iK), V(iV), false);
                Reread(m, h.Begin());  // a pair's other side is released all the same
            }
            return;
        }
        const bool inserted = pairForm ? words._key != nullptr : it._collec != nullptr;
        Check(inserted == fresh, "hash: Insert refused exactly when an equal element is stored");
        if (!fresh || !inserted) {
            if (pairForm) Check(!words._key && !words._val, "map: a refused InsertPair gives {null, null}");
            return;
        }
        m.Inserted(NewId(), V(iK), V(iV));
        const Elem& e = m._items.back();
        if (pairForm) {
            Check(Read(m._kind, words._key) == e._k && Read(m._valKind, words._val) == e._v, "map: InsertPair words");
        } else {
            Check(ReadElem(m, *it) == std::make_pair(e._k, e._v), "hash: Insert result");
            if (_in.Below(4) == 0) m._kept.push_back(Kept{it, e._id, true});
        }
    }
    // The model's match for the probe of values iK, iV as the caller gives them.
    static long MatchProbe(const Model& m, std::uintptr_t iK, std::uintptr_t iV) {
        const unsigned hash = m.HashOf(V(iK), V(iV));
        for (std::size_t i = 0; i < m._items.size(); ++i)
            if (m._items[i]._hash == hash && m.Equal(m._items[i], V(iK), V(iV))) return static_cast<long>(i);
        return -1;
    }

    static XELZorIterator InsertInto(XELZorHash& h, void* iK, void*) { return h.Insert(iK); }
    template <class H>
    static XELZorIterator InsertInto(H& h, void* iK, void* iV) {
        return h.Insert(iK, iV);
    }
    static XELZorPair InsertPairInto(XELZorHash&, void*, void*) { return XELZorPair{nullptr, nullptr}; }
    template <class H>
    static XELZorPair InsertPairInto(H& h, void* iK, void* iV) {
        return h.InsertPair(iK, iV);
    }

    template <class H>
    void HashOp(HashSlot& s, HashSlot (&iAll)[kSlots]) {
        H* tag = nullptr;
        if (!Handle(s, tag) || _in.Below(12) == 0) {
            NewHash<H>(s);
            return CheckAllHashes(iAll);
        }
        H& h = *Handle(s, tag);
        Model& m = *s._m;
        std::vector<Elem>& items = m._items;
        const unsigned size = static_cast<unsigned>(items.size());
        const unsigned op = _in.Below(13);
#ifdef ZOR_DRIVER_TRACE
        std::printf("step %u hash op %u slot %d kinds %d/%d multi %d size %u buckets %llu\n", _step, op, int(&s - iAll),
                    m._kind, m._valKind, m._multi, size, (unsigned long long)m._buckets);
#endif
        switch (op) {
            case 0:
            case 1:
            case 2: {
                const bool null = IsSet(tag) && _in.Below(16) == 0;
                const std::uintptr_t k = Value(), v = 1 + _in.Below(_in.Below(4) == 0 ? 3000 : 4);
                HashInsert(s, h, k, v, null);
                break;
            }
            case 3: {  // many at once, from a wide range: the table grows many times
                const std::uintptr_t base = 1 + _in.Below(2000);
                const unsigned n = 1 + _in.Below(IsSet(tag) ? 200 : 100);
                for (unsigned i = 0; i < n && _ok; ++i) HashInsert(s, h, base + i, 1 + i % 5, false);
                break;
            }
            case 4: EraseAt(h, m, s._readOnly, _in.Below(size + 1)); break;
            case 5: ClearAll(h, m, s._readOnly, XELCollec::FreeMemory); break;
            case 6: {  // operator=: a deep copy; the content handling is kept; all or nothing
                HashSlot& d = iAll[Slot()];
                if (!Handle(d, tag)) break;
                if (Faulty(kNoRelease, [&] { *Handle(d, tag) = h; })) break;
                if (&d != &s) d._m = HashCopyOf(m);
                break;
            }
            case 7: {  // Assign: sharing
                HashSlot& d = iAll[Slot()];
                if (!Handle(d, tag)) break;
                const bool ro = _in.Below(2) == 0;
                h.Assign(*Handle(d, tag), ro ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite);
                d._m = s._m;
                d._readOnly = ro;
                break;
            }
            case 8: {  // copy construction
                HashSlot& d = iAll[Slot()];
                if (&d == &s) break;
                std::unique_ptr<H> copy;
                if (Faulty(kNoRelease, [&] { copy.reset(new H(h)); })) break;
                Handle(d, tag) = std::move(copy);
                d._m = HashCopyOf(m);
                d._readOnly = false;
                break;
            }
            case 9: {  // rewrite an element through an iterator (its bucket stays); the old one stays on a throw
                if (items.empty()) break;
                const unsigned at = _in.Below(size);
                const std::uintptr_t k = _in.Below(2) ? Value() : 3000 + _in.Below(100), v = 1 + _in.Below(6);
                if (Faulty(kAll, [&] {
                        XELZorIterator it = At(h.Begin(), at);
                        WithProbe(m, k, v, [&](void* p) { it = p; });
                    })) {
                    Reread(m, h.Begin());
                    break;
                }
                m.Written(static_cast<std::size_t>(at), V(k), V(v));
                break;
            }
            case 10: {  // keep an iterator
                if (m._kept.size() >= 6) break;
                const unsigned at = _in.Below(size + 1);
                m._kept.push_back(Kept{At(h.Begin(), at), at < size ? items[at]._id : 0, true});
                break;
            }
            case 11: {  // an Erase or a write through a kept iterator
                if (m._kept.empty()) break;
                const Kept kept = m._kept[_in.Below(static_cast<unsigned>(m._kept.size()))];
                const long at = m.IndexOf(kept._id);
                if (at < 0) break;
                if (_in.Below(2)) {
                    if (s._readOnly) break;
                    if (Faulty(kAll, [&] { h.Erase(kept._it); })) {
                        Reread(m, h.Begin());
                        break;
                    }
                    m.Forget(kept._id);
                    items.erase(items.begin() + at);
                } else {
                    const std::uintptr_t k = Value(), v = 1 + _in.Below(6);
                    if (Faulty(kAll, [&] {
                            XELZorIterator it = kept._it;
                            WithProbe(m, k, v, [&](void* p) { it = p; });
                        })) {
                        Reread(m, h.Begin());
                        break;
                    }
                    m.Written(static_cast<std::size_t>(at), V(k), V(v));
                }
                break;
            }
            default:  // lookups of values present, rewritten or missing
                for (int i = 0; i < 8 && _ok; ++i) CheckFind(m, h, Value(), 1 + _in.Below(6));
                break;
        }
        CheckAllHashes(iAll);
    }

    // Whether `*it` at the element reads null: a set's element that holds nothing (a cell a
    // failed write cleared, a policy that stores nothing). Out of line it reads its block.
    static bool ReadsNull(const Model& m, const Elem& e) {
        if (m._pairs || m._kind == kOutOfLine) return false;
        return Deep(m._kind) ? !e._ownK : e._k == nullptr;
    }

    // The model of a deep copy: the elements inserted anew in order, as the source's iterator
    // reads them, into 11 buckets. An element equal to one before it (a rewrite made it so) is
    // dropped, as is a set's element that reads null (a policy that stores nothing).
    std::shared_ptr<Model> HashCopyOf(const Model& iFrom) {
        auto m = std::make_shared<Model>(iFrom);
        m->_kept.clear();
        m->_items.clear();
        m->_buckets = 11;
        for (const Elem& e : iFrom._items) {
#ifdef ZOR_DRIVER_TRACE
            std::printf("  copy elem %p %p hash %u match %ld\n", e._k, e._v, e._hash, m->Match(e._k, e._v));
#endif
            if (!ReadsNull(*m, e) && m->Match(e._k, e._v) < 0) m->Inserted(NewId(), e._k, e._v);
        }
        return m;
    }

    // Find, FindPair and the map's operator[] of the probe {k, v} agree with the model.
    template <class H>
    void CheckFind(const Model& m, const H& h, std::uintptr_t iK, std::uintptr_t iV) {
        CheckFindOf(m, h, V(iK), V(iV));
    }
    void CheckFindOf(const Model& m, const XELZorHash& h, void* iK, void*) {
        const long want = iK ? m.Match(iK, nullptr) : -1;
        XELZorIterator it = h.Find(ProbeOf(m._kind, iK));
        Check((it._collec != nullptr) == (want >= 0), "set: Find hits exactly when an equal element is placed there");
        if (want >= 0 && it._collec)
            Check((it - h.Begin()) == static_cast<std::uint64_t>(want), "set: Find finds the first");
    }
    template <class H>
    void CheckFindOf(const Model& m, const H& h, void* iK, void* iV) {
        const long want = m.Match(iK, iV);
        XELZorIterator it = h.Find(ProbeOf(m._kind, iK), ProbeOf(m._valKind, iV));
        Check((it._collec != nullptr) == (want >= 0), "map: Find hits exactly when an equal pair is placed there");
        if (want >= 0 && it._collec)
            Check((it - h.Begin()) == static_cast<std::uint64_t>(want), "map: Find finds the first");
        const XELZorPair p = h.FindPair(ProbeOf(m._kind, iK), ProbeOf(m._valKind, iV));
        if (want < 0) {
            Check(!p._key && !p._val, "map: FindPair miss");
        } else {
            const Elem& e = m._items[static_cast<std::size_t>(want)];
            Check(Read(m._kind, p._key) == e._k && Read(m._valKind, p._val) == e._v, "map: FindPair words");
        }
        CheckKeyLookup(m, h, iK);
    }
    void CheckKeyLookup(const Model& m, const XELZorHashMap& h, void* iK) {
        const long want = m.Match(iK, nullptr);
        void* got = h[ProbeOf(m._kind, iK)];
        if (want < 0)
            Check(got == nullptr, "map: operator[] of a missing key");
        else
            Check(Read(m._valKind, got) == m._items[static_cast<std::size_t>(want)]._v, "map: operator[] by key");
    }
    void CheckKeyLookup(const Model&, const XELZorHashMultiMap&, void*) {}

    // The words at an iterator, through the handle's own members.
    static std::pair<void*, void*> Words(const XELZorHash&, XELZorIterator& it) { return {*it, nullptr}; }
    static std::pair<void*, void*> Words(const XELZorHashMap& h, XELZorIterator& it) {
        void* pair = *it;
        return {pair ? static_cast<void**>(pair)[0] : nullptr, h[it]};
    }
    static std::pair<void*, void*> Words(const XELZorHashMultiMap& h, XELZorIterator& it) {
        return {h.Key(it), h.Val(it)};
    }

    void CheckAllHashes(HashSlot (&iAll)[kSlots]) {
        for (HashSlot& s : iAll) {
            if (!_ok || !s._m) continue;
            if (s._set)
                CheckHash(s, *s._set);
            else if (s._map)
                CheckHash(s, *s._map);
            else if (s._multi)
                CheckHash(s, *s._multi);
        }
    }

    template <class H>
    void CheckHash(HashSlot& s, H& w) {
        const H& h = w;
        const Model& m = *s._m;
        const std::vector<Elem>& items = m._items;
#ifdef ZOR_DRIVER_TRACE
        if (h.Size() != items.size())
            std::printf("  slot %d: size %u, model %zu\n", int(&s - _set), h.Size(), items.size());
#endif
        Check(h.Size() == items.size(), "hash: size");
        Check(h.Shared() == static_cast<unsigned>(s._m.use_count() - 1), "hash: Shared");
        Check(h.Mutable() == (s._readOnly ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite), "hash: Mutable");
        std::vector<Elem> got;
        for (XELZorIterator it = h.Begin(), end = h.End(); it != end && got.size() <= items.size(); it++) {
            const auto words = Words(h, it);
            got.push_back(Elem{0, Read(m._kind, words.first), m._pairs ? Read(m._valKind, words.second) : nullptr, 0});
        }
        Check(SameValues(got, items), "hash: elements in insertion order");
        if (!_ok) return;
        CheckBulkReads(h.Begin(), h.End(), nullptr, items.size(), "hash: bulk reads");
        // Lookups of the elements held (all of few, a sample of many) and of a miss.
        const std::size_t stride = items.size() > 48 ? items.size() / 24 : 1;
        for (std::size_t i = _step % stride; i < items.size() && _ok; i += stride)
            CheckFindOf(m, h, items[i]._k, items[i]._v);
        CheckFindOf(m, h, V(4000 + _step % 7), V(1));
        // End, non-const and const: reads null; the pair members answer null there.
        XELZorIterator end = w.End();
        Check(end == h.End() && *end == nullptr, "hash: End reads null");
        const auto atEnd = Words(h, end);
        Check(!atEnd.first && !atEnd.second, "map: Key, Val and operator[] at End");
        XELZorIterator none;
        const auto atNone = Words(h, none);
        Check(!atNone.first && !atNone.second, "map: Key, Val and operator[] of the empty iterator");
        for (Kept& k : s._m->_kept) {
            const long at = k._id ? m.IndexOf(k._id) : static_cast<long>(items.size());
            Check(at >= 0, "hash: kept iterator at a live element");
            if (at < 0) break;
            Check((k._it - h.Begin()) == static_cast<std::uint64_t>(at), "hash: kept iterator's position");
            const auto words = Words(h, k._it);
            if (k._id)
                Check(Read(m._kind, words.first) == items[at]._k &&
                          (!m._pairs || Read(m._valKind, words.second) == items[at]._v),
                      "hash: kept iterator reads its element");
        }
    }

    ZorChoices& _in;
    FailFunc _fail;
    bool _ok = true;
    unsigned _step = 0;
    std::uint64_t _ids = 0;
};

}  // namespace zor_driver

#endif
