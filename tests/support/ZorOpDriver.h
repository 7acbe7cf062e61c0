// A driver of random operations on every container, checked step by step against models
// built on the standard containers. The choices come from a ZorChoices source: a seeded
// generator for the unit tests, the fuzzer's input for the fuzz harness. Each container kind
// has three handle slots, so copies, assignments and sharing through Assign meet each other.
#ifndef ZOROPDRIVER_H
#define ZOROPDRIVER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"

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

inline void* V(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }

// Deep elements are given as one-word cells and kept as boxes of the policy's own.
struct Cell {
    void* _value;
};
inline void* In(std::uintptr_t i) {
    static Cell cells[64];
    cells[i]._value = V(i);
    return &cells[i];
}
inline void* Deref(void* iCell) { return iCell ? static_cast<Cell*>(iCell)->_value : nullptr; }
inline void BoxStore(void* iAdr, void* iPtr) { *static_cast<Cell**>(iAdr) = new Cell{Deref(iPtr)}; }
inline void BoxRelease(void* iAdr) {  // list and hash: the slot
    delete *static_cast<Cell**>(iAdr);
    *static_cast<Cell**>(iAdr) = nullptr;
}
inline void VecBoxRelease(void* iAdr) {  // vector: a cursor holding the slot's address
    Cell** slot = *static_cast<Cell***>(iAdr);
    delete *slot;
    *slot = nullptr;
}
inline XELZorAllocator DeepVectorPolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, BoxStore, VecBoxRelease, XELZorMemGet, nullptr,
                           sizeof(void*));
}
inline XELZorAllocator DeepPolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, BoxStore, BoxRelease, XELZorMemGet, nullptr, sizeof(void*));
}
inline unsigned int CellHash(void* iElem) { return XELZorPointerHash(Deref(iElem)); }
inline bool CellEqual(void* iA, void* iB) { return Deref(iA) == Deref(iB); }
// Few distinct hashes: long buckets.
inline unsigned int WeakHash(void* iElem) { return XELZorPointerHash(iElem) & 3u; }
inline unsigned int WeakPairHash(void* iPair) { return XELZorPairHash(iPair) & 1u; }

// The caller's functions may throw anywhere: armed before an operation, the countdown makes
// one call of a flaky hash or equality throw, and the container must be left as it was.
struct Thrown {};
inline long& FlakyCountdown() {
    static long left = 0;
    return left;
}
inline void FlakyCall() {
    long& left = FlakyCountdown();
    if (left > 0 && --left == 0) throw Thrown();
}
inline unsigned int FlakyHash(void* iElem) {
    FlakyCall();
    return WeakHash(iElem);
}
inline bool FlakyEqual(void* iA, void* iB) {
    FlakyCall();
    return iA == iB;
}
inline unsigned int FlakyPairHash(void* iPair) {
    FlakyCall();
    return WeakPairHash(iPair);
}
inline bool FlakyPairKeyEqual(void* iA, void* iB) {
    FlakyCall();
    return XELZorPairKeyEqual(iA, iB);
}
inline bool FlakyPairEqual(void* iA, void* iB) {
    FlakyCall();
    return XELZorPairEqual(iA, iB);
}

typedef void (*FailFunc)(const std::string& iWhat);

struct ListModel {
    std::vector<void*> _items;
    bool _deep = false;
};
struct SetModel {
    std::vector<void*> _items;  // insertion order
    bool _deep = false;
};
struct MapModel {
    std::vector<std::pair<void*, void*>> _items;  // insertion order
};

class Driver {
public:
    Driver(ZorChoices& ioChoices, FailFunc iFail) : _in(ioChoices), _fail(iFail) {}

    // Runs up to iSteps operations (fewer when the input ends); false after a mismatch.
    bool Run(unsigned iSteps) {
        for (unsigned step = 0; step < iSteps && !_in.Done() && _ok; ++step) {
            _step = step;
            switch (_in.Below(5)) {
                case 0: VectorOp(); break;
                case 1: ListOp(); break;
                case 2: SetOp(); break;
                case 3: MapOp(false); break;
                default: MapOp(true); break;
            }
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
    std::uintptr_t Value() { return 1 + _in.Below(24); }
    void* Arg(bool iDeep, std::uintptr_t i) { return iDeep ? In(i) : V(i); }

    // Runs iOp, now and then with a flaky call armed to throw; true when it threw.
    template <class Op>
    bool Flaky(Op iOp) {
        FlakyCountdown() = _in.Below(3) == 0 ? 1 + _in.Below(30) : 0;
        bool threw = false;
        try {
            iOp();
        } catch (const Thrown&) {
            threw = true;
        }
        FlakyCountdown() = 0;
        return threw;
    }

    // --- Vector ------------------------------------------------------------------------
    struct VecSlot {
        std::unique_ptr<XELZorVector> _h;
        std::vector<void*> _items;
        std::uint64_t _cap = 0;
        bool _deep = false;
    };
    VecSlot _vec[kSlots];

    void VectorOp() {
        VecSlot& s = _vec[Slot()];
        if (!s._h || _in.Below(8) == 0) {
            const unsigned n = _in.Below(6);
            const std::uintptr_t v = Value();
            s._items.clear();
            s._cap = n;
            switch (_in.Below(5)) {
                case 0:
                    s._h.reset(new XELZorVector());
                    s._cap = 0;
                    s._deep = false;
                    break;
                case 1:
                    s._h.reset(new XELZorVector(n));
                    s._deep = false;
                    break;
                case 2:
                    s._h.reset(new XELZorVector(n, V(v)));
                    s._items.assign(n, V(v));
                    s._deep = false;
                    break;
                case 3:
                    s._h.reset(new XELZorVector(n, DeepVectorPolicy()));
                    s._deep = true;
                    break;
                default:
                    s._h.reset(new XELZorVector(n, DeepVectorPolicy(), In(v)));
                    s._items.assign(n, V(v));
                    s._deep = true;
                    break;
            }
            return CheckVector(s);
        }
        XELZorVector& h = *s._h;
        switch (_in.Below(5)) {
            case 0: {  // store at an index up to the size
                const unsigned i = _in.Below(static_cast<unsigned>(s._items.size()) + 1);
                const std::uintptr_t v = Value();
                if (i == s._items.size() && s._items.size() == s._cap) break;  // the spare slot: not modelled
                XELZorIterator it = h[i];
                it = Arg(s._deep, v);
                if (i < s._items.size())
                    s._items[i] = V(v);
                else
                    s._items.push_back(V(v));
                break;
            }
            case 1: {
                const std::uint64_t n = _in.Below(10);
                h.Capacity(n);
                s._cap = std::max<std::uint64_t>(n, s._items.size());
                break;
            }
            case 2: {  // copy construction into another slot
                VecSlot& d = _vec[Slot()];
                if (&d == &s) break;
                d._h.reset(new XELZorVector(h));
                d._items = s._items;
                d._cap = s._items.size();
                d._deep = s._deep;
                CheckVector(d);
                break;
            }
            case 3: {  // assignment into another slot
                VecSlot& d = _vec[Slot()];
                if (!d._h) break;
                *d._h = h;
                if (&d != &s) {
                    d._cap = std::max<std::uint64_t>(d._cap, s._items.size());
                    d._items = s._items;
                    d._deep = s._deep;
                }
                CheckVector(d);
                break;
            }
            default: {  // an index past the append position gives the empty iterator
                XELZorIterator it = h[static_cast<unsigned>(s._items.size()) + 1 + _in.Below(3)];
                Check(it._collec == nullptr && it._node == nullptr, "vector: index past the append position");
                break;
            }
        }
        CheckVector(s);
    }

    // The bulk reads give what the per-element reads give: the iterator's, in chunks of 3 from
    // iBegin to iEnd, and (for a vector) the handle's from each index.
    void CheckBulkReads(XELZorIterator iBegin, const XELZorIterator& iEnd, const XELZorVector* iVector,
                        const char* iWhat) {
        std::vector<void*> each;
        for (XELZorIterator it = iBegin; it != iEnd && each.size() <= 64; ++it) each.push_back(*it);
        std::vector<void*> bulk;
        void* chunk[3];
        for (std::uint64_t n; bulk.size() <= 64 && (n = iBegin.Read(3, chunk)) != 0;)
            bulk.insert(bulk.end(), chunk, chunk + n);
        Check(bulk == each && iBegin == iEnd, iWhat);
        for (std::uint64_t i = 0; iVector && each.size() <= 64 && i <= each.size(); ++i) {
            void* values[64];
            const std::uint64_t n = iVector->Read(i, 64, values);
            Check(n == each.size() - i && std::equal(values, values + n, each.begin() + static_cast<std::ptrdiff_t>(i)),
                  iWhat);
        }
    }

    void CheckVector(VecSlot& s) {
        const XELZorVector& h = *s._h;
        Check(h.Size() == s._items.size(), "vector: size");
        Check(h.Capacity() == s._cap, "vector: capacity");
        std::vector<void*> got;
        for (XELZorIterator it = h.Begin(), end = h.End(); it != end && got.size() <= s._items.size(); ++it)
            got.push_back(s._deep ? Deref(*it) : *it);
        Check(got == s._items, "vector: elements in order");
        for (unsigned i = 0; i < s._items.size(); ++i) {
            void* read = *h[i];
            Check((s._deep ? Deref(read) : read) == s._items[i], "vector: const operator[]");
        }
        Check(h[static_cast<unsigned>(s._items.size())]._node == nullptr, "vector: const operator[] at the size");
        if (!s._items.empty()) Check(h.Begin() - h.End() == s._items.size(), "vector: steps from Begin to End");
        CheckBulkReads(h.Begin(), h.End(), &h, "vector: bulk reads");
    }

    // --- List ------------------------------------------------------------------------------
    struct ListSlot {
        std::unique_ptr<XELZorList> _h;
        std::shared_ptr<ListModel> _m;
        bool _readOnly = false;
    };
    ListSlot _list[kSlots];

    XELZorIterator ListAt(XELZorList& ioH, unsigned iIndex) {
        XELZorIterator it = ioH.Begin();
        for (unsigned i = 0; i < iIndex; ++i) ++it;
        return it;
    }

    void ListOp() {
        ListSlot& s = _list[Slot()];
        if (!s._h || _in.Below(10) == 0) {
            NewList(s);
            return CheckAllLists();
        }
        XELZorList& h = *s._h;
        std::vector<void*>& items = s._m->_items;
        const bool deep = s._m->_deep;
        switch (_in.Below(8)) {
            case 0:
            case 1: {
                const unsigned at = _in.Below(static_cast<unsigned>(items.size()) + 1);
                const std::uintptr_t v = Value();
                XELZorIterator it = h.Insert(ListAt(h, at), Arg(deep, v));
                if (s._readOnly) {
                    Check(it._node == nullptr, "list: Insert through a ReadOnly handle");
                } else {
                    items.insert(items.begin() + at, V(v));
                    Check(it._node != nullptr && (deep ? Deref(*it) : *it) == V(v), "list: Insert result");
                }
                break;
            }
            case 2: {
                const unsigned at = _in.Below(static_cast<unsigned>(items.size()) + 1);  // size: End
                XELZorIterator it = h.Erase(ListAt(h, at));
                if (s._readOnly) {
                    Check(it._node == nullptr, "list: Erase through a ReadOnly handle");
                } else {
                    if (at < items.size()) items.erase(items.begin() + at);
                    Check(it._node != nullptr && (it - h.Begin()) == std::min<std::size_t>(at, items.size()),
                          "list: Erase result");
                }
                break;
            }
            case 3:
                h.Clear(XELCollec::KeepMemory);
                if (!s._readOnly) items.clear();
                break;
            case 4: {  // a write through an iterator (silent through a ReadOnly handle)
                if (items.empty()) break;
                const unsigned at = _in.Below(static_cast<unsigned>(items.size()));
                const std::uintptr_t v = Value();
                XELZorIterator it = ListAt(h, at);
                it = Arg(deep, v);
                if (!s._readOnly) items[at] = V(v);
                break;
            }
            case 5: {  // operator=: a copy of the contents, ReadWrite
                ListSlot& d = _list[Slot()];
                if (!d._h) break;
                *d._h = h;
                if (&d != &s) {  // a handle assigned to itself is left as it is
                    d._m = std::make_shared<ListModel>(*s._m);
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
            default: {  // copy construction into another slot
                ListSlot& d = _list[Slot()];
                if (&d == &s) break;
                d._h.reset(new XELZorList(h));
                d._m = std::make_shared<ListModel>(*s._m);
                d._readOnly = false;
                break;
            }
        }
        CheckAllLists();
    }

    void NewList(ListSlot& s) {
        const unsigned kind = _in.Below(4);
        ListSlot* from = &_list[Slot()];
        if ((kind >= 2) && (!from->_h || from == &s)) return NewList(s, 0);
        if (kind == 2) {  // a range of another list
            const unsigned n = static_cast<unsigned>(from->_m->_items.size());
            const unsigned a = _in.Below(n + 1);
            const unsigned b = a + _in.Below(n - a + 1);
            auto m = std::make_shared<ListModel>();
            m->_deep = from->_m->_deep;
            m->_items.assign(from->_m->_items.begin() + a, from->_m->_items.begin() + b);
            s._h.reset(new XELZorList(ListAt(*from->_h, a), ListAt(*from->_h, b)));
            s._m = std::move(m);
            s._readOnly = false;
            return;
        }
        if (kind == 3) {  // the elements of a vector of pointers
            VecSlot& v = _vec[Slot()];
            if (!v._h || v._deep) return NewList(s, 0);
            auto m = std::make_shared<ListModel>();
            m->_items = v._items;
            s._h.reset(new XELZorList(v._h->Begin(), v._h->End()));
            s._m = std::move(m);
            s._readOnly = false;
            return;
        }
        NewList(s, kind);
    }
    void NewList(ListSlot& s, unsigned iKind) {
        auto m = std::make_shared<ListModel>();
        m->_deep = iKind == 1;
        s._h.reset(m->_deep ? new XELZorList(DeepPolicy()) : new XELZorList());
        s._m = m;
        s._readOnly = false;
    }

    void CheckAllLists() {
        for (ListSlot& s : _list) {
            if (!s._h) continue;
            const XELZorList& h = *s._h;
            const std::vector<void*>& items = s._m->_items;
            Check(h.Size() == items.size(), "list: size");
            Check(h.Mutable() == (s._readOnly ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite), "list: Mutable");
            Check(h.Shared() == static_cast<unsigned>(s._m.use_count() - 1), "list: Shared");
            std::vector<void*> got;
            for (XELZorIterator it = h.Begin(), end = h.End(); it != end && got.size() <= items.size(); ++it)
                got.push_back(s._m->_deep ? Deref(*it) : *it);
            Check(got == items, "list: elements in order");
            std::vector<void*> back;
            XELZorIterator end = h.End();
            for (XELZorIterator it = end; (--it) != end && back.size() <= items.size();)
                back.push_back(s._m->_deep ? Deref(*it) : *it);
            std::reverse(back.begin(), back.end());
            Check(back == items, "list: elements backwards");
            Check((h.End() - h.Begin()) == items.size(), "list: End - Begin");
            CheckBulkReads(h.Begin(), h.End(), nullptr, "list: bulk reads");
        }
    }

    // --- Hash set ----------------------------------------------------------------------------
    struct SetSlot {
        std::unique_ptr<XELZorHash> _h;
        std::shared_ptr<SetModel> _m;
        bool _readOnly = false;
    };
    SetSlot _set[kSlots];

    void SetOp() {
        SetSlot& s = _set[Slot()];
        if (!s._h || _in.Below(10) == 0) {
            auto m = std::make_shared<SetModel>();
            const unsigned buckets = _in.Below(6);
            switch (_in.Below(5)) {
                case 0: s._h.reset(new XELZorHash()); break;
                case 1: s._h.reset(new XELZorHash(buckets, XELZorHashCompare{WeakHash, XELZorPointerEqual})); break;
                case 4: s._h.reset(new XELZorHash(buckets, XELZorHashCompare{FlakyHash, FlakyEqual})); break;
                case 2:
                    s._h.reset(new XELZorHash(buckets, DeepPolicy(), XELZorHashCompare{CellHash, CellEqual}));
                    m->_deep = true;
                    break;
                default: {
                    XELZorTrait trait{nullptr, XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual},
                                      XELZorPointerAllocator()};
                    s._h.reset(new XELZorHash(trait));
                    break;
                }
            }
            s._m = std::move(m);
            s._readOnly = false;
            return CheckAllSets();
        }
        XELZorHash& h = *s._h;
        std::vector<void*>& items = s._m->_items;
        const bool deep = s._m->_deep;
        const unsigned op = _in.Below(9);
#ifdef ZOR_DRIVER_TRACE
        std::printf("set slot %d op %u\n", int(&s - _set), op);
#endif
        switch (op) {
            case 0:
            case 1:
            case 2: {
                const bool null = _in.Below(16) == 0;
                const std::uintptr_t v = Value();
                XELZorIterator it;
                if (Flaky([&] { it = h.Insert(null ? nullptr : Arg(deep, v)); })) break;
                const bool fresh = !null && std::find(items.begin(), items.end(), V(v)) == items.end();
                if (s._readOnly || !fresh) {
                    Check(it._node == nullptr, "set: refused Insert gives the empty iterator");
                } else {
                    items.push_back(V(v));
                    Check(it._node != nullptr && (deep ? Deref(*it) : *it) == V(v), "set: Insert result");
                }
                break;
            }
            case 3: {  // Erase at a position
                const unsigned at = _in.Below(static_cast<unsigned>(items.size()) + 1);
                XELZorIterator pos = h.Begin();
                for (unsigned i = 0; i < at; ++i) ++pos;
                XELZorIterator it = h.Erase(pos);
                if (s._readOnly) {
                    Check(it._node == nullptr, "set: Erase through a ReadOnly handle");
                } else {
                    if (at < items.size()) items.erase(items.begin() + at);
                    Check(it._node != nullptr && (it - h.Begin()) == std::min<std::size_t>(at, items.size()),
                          "set: Erase result");
                }
                break;
            }
            case 4:
                h.Clear(XELCollec::FreeMemory);
                if (!s._readOnly) items.clear();
                break;
            case 5: {  // operator=: a copy of the contents; the content handling is kept
                SetSlot& d = _set[Slot()];
                if (!d._h) break;
                if (Flaky([&] { *d._h = h; })) break;
                if (&d != &s) d._m = std::make_shared<SetModel>(*s._m);
                break;
            }
            case 8: {  // rewrite an element through an iterator to a value hashing elsewhere, then Erase it
                if (s._readOnly || items.empty()) break;
                const unsigned at = _in.Below(static_cast<unsigned>(items.size()));
                XELZorIterator pos = h.Begin();
                for (unsigned i = 0; i < at; ++i) ++pos;
                pos = Arg(deep, 30 + _in.Below(30));
                h.Erase(pos);
                items.erase(items.begin() + at);
                break;
            }
            case 6: {
                SetSlot& d = _set[Slot()];
                if (!d._h) break;
                const bool ro = _in.Below(2) == 0;
                h.Assign(*d._h, ro ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite);
                d._m = s._m;
                d._readOnly = ro;
                break;
            }
            default: {
                SetSlot& d = _set[Slot()];
                if (&d == &s) break;
                XELZorHash* copy = nullptr;
                if (Flaky([&] { copy = new XELZorHash(h); })) break;
                d._h.reset(copy);
                d._m = std::make_shared<SetModel>(*s._m);
                d._readOnly = false;
                break;
            }
        }
        CheckAllSets();
    }

    void CheckAllSets() {
        for (SetSlot& s : _set) {
            if (!s._h) continue;
            const XELZorHash& h = *s._h;
            const std::vector<void*>& items = s._m->_items;
            const bool deep = s._m->_deep;
            Check(h.Size() == items.size(), "set: size");
            Check(h.Shared() == static_cast<unsigned>(s._m.use_count() - 1), "set: Shared");
            std::vector<void*> got;
            for (XELZorIterator it = h.Begin(), end = h.End(); it != end && got.size() <= items.size(); ++it)
                got.push_back(deep ? Deref(*it) : *it);
            Check(got == items, "set: elements in insertion order");
            CheckBulkReads(h.Begin(), h.End(), nullptr, "set: bulk reads");
            for (std::uintptr_t v = 1; v <= 24; ++v) {
                XELZorIterator it = h.Find(Arg(deep, v));
                const bool in = std::find(items.begin(), items.end(), V(v)) != items.end();
                Check((it._node != nullptr) == in, "set: Find");
                if (in && it._node) Check((deep ? Deref(*it) : *it) == V(v), "set: Find value");
            }
        }
    }

    // --- Map and multimap ----------------------------------------------------------------------
    struct MapSlot {
        std::unique_ptr<XELZorHashMap> _map;
        std::unique_ptr<XELZorHashMultiMap> _multi;
        std::shared_ptr<MapModel> _m;
        bool _readOnly = false;
    };
    MapSlot _maps[kSlots];
    MapSlot _multis[kSlots];

    // Keys 0 .. 7 (0 is a null key), values 1 .. 4: keys repeat often.
    void* Key() { return V(_in.Below(8)); }
    void* Val() { return V(1 + _in.Below(4)); }

    bool Equal(bool iMulti, const std::pair<void*, void*>& iA, void* iKey, void* iVal) {
        return iA.first == iKey && (!iMulti || iA.second == iVal);
    }

    template <class M>
    void MapOps(bool iMulti, MapSlot& s, M& h) {
        auto& items = s._m->_items;
        switch (_in.Below(9)) {
            case 0:
            case 1:
            case 2: {  // Insert or InsertPair
                void* k = Key();
                void* v = Val();
                const bool pairForm = _in.Below(2) == 0;
                bool inserted;
                if (pairForm) {
                    XELZorPair p = {nullptr, nullptr};
                    if (Flaky([&] { p = h.InsertPair(k, v); })) break;
                    inserted = p._key != nullptr || p._val != nullptr;
                    if (inserted) Check(p._key == k && p._val == v, "map: InsertPair words");
                } else {
                    XELZorIterator it;
                    if (Flaky([&] { it = h.Insert(k, v); })) break;
                    inserted = it._node != nullptr;
                    if (inserted) {
                        void** pair = static_cast<void**>(*it);
                        Check(pair[0] == k && pair[1] == v, "map: Insert pair block");
                    }
                }
                bool present = false;
                for (auto& kv : items) present = present || Equal(iMulti, kv, k, v);
                Check(inserted == (!s._readOnly && !present), "map: Insert refused exactly when it should");
                if (inserted) items.emplace_back(k, v);
                break;
            }
            case 3: {
                const unsigned at = _in.Below(static_cast<unsigned>(items.size()) + 1);
                XELZorIterator pos = h.Begin();
                for (unsigned i = 0; i < at; ++i) ++pos;
                XELZorIterator it = h.Erase(pos);
                if (s._readOnly) {
                    Check(it._node == nullptr, "map: Erase through a ReadOnly handle");
                } else if (at < items.size()) {
                    items.erase(items.begin() + at);
                }
                break;
            }
            case 4:
                h.Clear(XELCollec::KeepMemory);
                if (!s._readOnly) items.clear();
                break;
            case 5: {
                MapSlot& d = (iMulti ? _multis : _maps)[Slot()];
                M* dh = HandleOf(d, &h);
                if (!dh) break;
                if (Flaky([&] { *dh = h; })) break;
                if (&d != &s) d._m = std::make_shared<MapModel>(*s._m);
                break;
            }
            case 6: {
                MapSlot& d = (iMulti ? _multis : _maps)[Slot()];
                M* dh = HandleOf(d, &h);
                if (!dh) break;
                const bool ro = _in.Below(2) == 0;
                h.Assign(*dh, ro ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite);
                d._m = s._m;
                d._readOnly = ro;
                break;
            }
            default: {
                MapSlot& d = (iMulti ? _multis : _maps)[Slot()];
                if (&d == &s) break;
                M* copy = nullptr;
                if (Flaky([&] { copy = new M(h); })) break;
                SetHandle(d, copy);
                d._m = std::make_shared<MapModel>(*s._m);
                d._readOnly = false;
                break;
            }
        }
    }

    static XELZorHashMap* HandleOf(MapSlot& s, const XELZorHashMap*) { return s._map.get(); }
    static XELZorHashMultiMap* HandleOf(MapSlot& s, const XELZorHashMultiMap*) { return s._multi.get(); }
    void SetHandle(MapSlot& s, XELZorHashMap* iH) { s._map.reset(iH); }
    void SetHandle(MapSlot& s, XELZorHashMultiMap* iH) { s._multi.reset(iH); }

    void MapOp(bool iMulti) {
        MapSlot& s = (iMulti ? _multis : _maps)[Slot()];
        const bool has = iMulti ? static_cast<bool>(s._multi) : static_cast<bool>(s._map);
        if (!has || _in.Below(10) == 0) {
            const unsigned kind = _in.Below(3);  // default, few hashes, flaky
            const unsigned buckets = _in.Below(5);
            if (iMulti) {
                const XELZorHashCompare cmp{kind == 1 ? WeakPairHash : FlakyPairHash,
                                            kind == 1 ? XELZorPairEqual : FlakyPairEqual};
                s._multi.reset(kind ? new XELZorHashMultiMap(buckets, cmp) : new XELZorHashMultiMap());
            } else {
                const XELZorHashCompare cmp{kind == 1 ? WeakPairHash : FlakyPairHash,
                                            kind == 1 ? XELZorPairKeyEqual : FlakyPairKeyEqual};
                s._map.reset(kind ? new XELZorHashMap(buckets, cmp) : new XELZorHashMap());
            }
            s._m = std::make_shared<MapModel>();
            s._readOnly = false;
        } else if (iMulti) {
            MapOps(true, s, *s._multi);
        } else {
            MapOps(false, s, *s._map);
        }
        CheckAllMaps(iMulti);
    }

    void CheckAllMaps(bool iMulti) {
        for (MapSlot& s : iMulti ? _multis : _maps) {
            if (!s._m) continue;
            const auto& items = s._m->_items;
            std::vector<std::pair<void*, void*>> got;
            unsigned size, shared;
            if (iMulti) {
                const XELZorHashMultiMap& h = *s._multi;
                size = h.Size();
                shared = h.Shared();
                for (XELZorIterator it = h.Begin(), end = h.End(); it != end && got.size() <= items.size(); ++it)
                    got.emplace_back(h.Key(it), h.Val(it));
                for (const auto& kv : items) {
                    XELZorPair p = h.FindPair(kv.first, kv.second);
                    Check(p._key == kv.first && p._val == kv.second, "multimap: FindPair");
                }
                XELZorPair miss = h.FindPair(V(1), V(9));
                Check(miss._key == nullptr && miss._val == nullptr, "multimap: FindPair miss");
            } else {
                const XELZorHashMap& h = *s._map;
                size = h.Size();
                shared = h.Shared();
                for (XELZorIterator it = h.Begin(), end = h.End(); it != end && got.size() <= items.size(); ++it) {
                    void** pair = static_cast<void**>(*it);
                    got.emplace_back(pair[0], h[it]);
                }
                for (std::uintptr_t k = 0; k < 8; ++k) {
                    void* want = nullptr;
                    for (const auto& kv : items)
                        if (kv.first == V(k)) want = kv.second;
                    Check(h[V(k)] == want, "map: operator[] by key");
                    Check((h.Find(V(k), nullptr)._node != nullptr) == (want != nullptr), "map: Find by key");
                }
            }
            Check(size == items.size(), "map: size");
            Check(shared == static_cast<unsigned>(s._m.use_count() - 1), "map: Shared");
            Check(got == items, "map: pairs in insertion order");
        }
    }

    ZorChoices& _in;
    FailFunc _fail;
    bool _ok = true;
    unsigned _step = 0;
};

}  // namespace zor_driver

#endif
