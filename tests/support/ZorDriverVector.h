// The driver's operations on the vector: its writes and its checks.
#ifndef ZORDRIVERVECTOR_H
#define ZORDRIVERVECTOR_H

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "ZorDriver.h"

namespace zor_driver {

inline void Driver::NewVector(VecSlot& s) {
    const unsigned n = _in.Below(8);
    const std::uintptr_t v = Value();
    const Kind kind = AnyVectorKind();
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

inline void Driver::VectorOp() {
    VecSlot& s = _vec[Slot()];
    if (!s._h || _in.Below(8) == 0) return NewVector(s);
    XELZorVector& h = *s._h;
    const unsigned size = static_cast<unsigned>(s._items.size());
    const unsigned op = _in.Below(8);
#ifdef ZOR_DRIVER_TRACE
    std::printf("step %u vector op %u slot %d kind %d size %u cap %llu spare %d\n", _step, op, int(&s - _vec), s._kind,
                size, (unsigned long long)s._cap, s._spare);
#endif
    switch (op) {
        case 0:
        case 1: {  // store at an index up to the size: a write, an append, or the spare slot
            if (s._cap == 0) break;
            const unsigned i = _in.Below(size + 1);
            if (op == 1 && _in.Below(3) == 0)
                VectorWriteMany(s, i);
            else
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
inline void Driver::VectorWrite(VecSlot& s, XELZorIterator iAt, unsigned iIndex) {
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

// Write of up to four values from an index up to the size (none failing): what the stores
// through `v[i]` one after the other do, up to the last index that holds an element or is the
// append position with room; never into the spare slot.
inline void Driver::VectorWriteMany(VecSlot& s, unsigned iIndex) {
    const unsigned n = _in.Below(5);
    std::vector<void*> probes;
    std::vector<std::uintptr_t> values;
    for (unsigned k = 0; k < n; ++k) {
        values.push_back(Value());
        probes.push_back(Probe(s._kind, values.back()));
    }
    const std::uint64_t written = s._h->Write(iIndex, n, probes.data());
    std::uint64_t expected = 0;
    for (; expected < n; ++expected) {
        const std::size_t at = iIndex + expected;
        if (at > s._items.size() || (at == s._items.size() && at == s._cap)) break;
        if (at == s._items.size()) {
            s._items.push_back(nullptr);
            s._owns.push_back(1);
        }
        s._items[at] = Stored(s._kind, V(values[expected]));
        s._owns[at] = 1;
    }
    Check(written == expected, "vector: Write writes up to the append position with room");
}

inline void Driver::CheckVector(VecSlot& s) {
    XELZorVector& h = *s._h;
    const XELZorVector& c = h;
    const std::size_t size = s._items.size();
    Check(h.Size() == size, "vector: size");
    Check(h.Capacity() == s._cap, "vector: capacity");
    if (!_ok) return;
    if (s._cap == 0) {
        Check(h.Begin()._collec == nullptr && h.End()._collec == nullptr, "vector: no storage, no iterators");
        Check(h[0]._collec == nullptr, "vector: no storage, no index");
        CheckBulkReads(c.Begin(), c.End(), &c, 0, "vector: no storage, no bulk reads");
        return;
    }
    std::vector<void*> got;
    XELZorIterator it = c.Begin();
    for (std::size_t i = 0; i < size; ++i, ++it) got.push_back(VectorRead(s._kind, *it));
    Check(got == s._items, "vector: elements in order");
    Check(it == c.End(), "vector: End after the elements");
    got.clear();
    for (std::size_t i = size; i > 0; --i) got.push_back(VectorRead(s._kind, *--it));
    std::reverse(got.begin(), got.end());
    Check(got == s._items, "vector: elements backwards");
    for (unsigned i = 0; i < size; ++i) {
        Check(VectorRead(s._kind, *c[i]) == s._items[i], "vector: const operator[]");
        Check(c.Get(i) == *c[i], "vector: Get reads what const operator[] reads");
    }
    Check(c.Get(size) == nullptr && c.Get(s._cap + 1) == nullptr, "vector: Get from the size on reads null");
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
        if (i < size) Check(read == s._items[i], "vector: kept iterator reads its slot");
        if (i > size && i < s._cap) Check(*kept.first == nullptr, "vector: kept iterator past the end");
        XELZorIterator at = kept.first;
        void* value = nullptr;
        if (i > size) Check(at.Read(1, &value) == 0 && at == kept.first, "vector: no bulk read past the used end");
        if (i <= size) Check(kept.first - c.End() == size - i, "vector: kept iterator's index");
    }
}

}  // namespace zor_driver

#endif
