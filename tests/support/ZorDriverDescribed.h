// The driver's operations on handles made from descriptors: a vector, a list, a set, a map and
// a multimap of element types the choices describe, each checked against a model.
//
// An element starts with a 64-bit key. A plain element (copied by its bytes, mostly relocated
// by them and said to need no destruction; 8 bytes in its node's slot, or 16 or 24 bytes apart)
// holds its value in its second word; an owned element (16 bytes, or 32 aligned to 16) holds it
// in a counted cell that its functions make, copy and destroy, and that its relocation moves by
// bytes, by its _Relocate, or by a copy and a destruction. A key is 8 bytes, 16 (key and value:
// pairs are unique), or the whole element; compared by bytes or by an equality function. Makes,
// copies, hashes and equalities may be made to throw (the Store and Compare hooks, and
// allocations). A descriptor may leave out its _Hash: the handle is then used only through the
// members given a hash, which here is another function of the key than a _Hash would be.
// Hashes given by the caller are recorded: the model places each element by the hash it came in
// with, and counts that the handles never call _Hash but from the members given none, nor an
// equality when they insert into a multimap that never refuses.
#ifndef ZORDRIVERDESCRIBED_H
#define ZORDRIVERDESCRIBED_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "XELZorDescriptor.h"
#include "ZorDriver.h"

namespace zor_driver {

// --- The driver's side ------------------------------------------------------------------------

// What a caller hands an insertion for the element {key, value}: a source to make it from, or
// (without a _Make) an element to copy.
struct DSourceOf {
    DImage _image;
    DescribedSource _source;
    void* _word;
    DSourceOf(const DescribedType& iType, std::uint64_t iKey, std::uint64_t iVal)
        : _image(ImageOf(iKey, iVal)), _source{iKey, iVal},
          _word(iType._make || iType._owned ? static_cast<void*>(&_source) : _image._bytes) {}
    DSourceOf(const DSourceOf&) = delete;
    DSourceOf& operator=(const DSourceOf&) = delete;
};

inline DescribedType Driver::AnyDescribedType(DescribedKind iKind) {
    DescribedType t;
    const bool hashed = iKind != kDescribedVector && iKind != kDescribedList;
    t._owned = _in.Below(2) == 0;
    if (t._owned) {
        const bool wide = _in.Below(3) == 0;
        t._size = wide ? 32 : 16;
        t._align = wide ? 16 : 8;
        t._keyBytes = 8;
        t._make = true;
        const unsigned move = _in.Below(3);  // by bytes, by _Relocate, by a copy
        if (move == 0) t._flags |= XELZorDescriptor::TriviallyRelocatable;
        t._relocate = move == 1;
    } else {
        static const std::uint64_t sizes[] = {8, 16, 24};
        t._size = sizes[_in.Below(3)];
        // Copied by bytes; relocated by bytes or (without the flag) by a copy by bytes; nothing
        // to destroy, with the flag or without (no _Destroy).
        t._flags = XELZorDescriptor::TriviallyCopyable;
        if (_in.Below(4) != 0) t._flags |= XELZorDescriptor::TriviallyRelocatable;
        if (_in.Below(4) != 0) t._flags |= XELZorDescriptor::TriviallyDestructible;
        if (t._size == 8 && _in.Below(3) != 0) t._flags |= XELZorDescriptor::InSlot;
        t._make = _in.Below(2) == 0;
        // A map's key is the key word alone; a set's or a multimap's may hold the value too.
        const unsigned key = iKind == kDescribedMap || t._size == 8 ? 0 : _in.Below(3);
        t._keyBytes = key == 0 ? 8 : key == 1 ? 16 : t._size;
        t._wholeKey = key == 2 || (t._keyBytes == t._size && _in.Below(2) == 0);
    }
    if (_in.Below(2) == 0) t._flags |= XELZorDescriptor::ByteKey;
    if (hashed) {
        t._hash = _in.Below(4) != 0;
        t._weak = _in.Below(3) == 0;
    }
    if (iKind == kDescribedMulti && _in.Below(2) == 0) t._flags |= XELZorDescriptor::NeverRefuses;
    return t;
}

inline long Driver::DescribedOwned() const {
    long n = 0;
    std::vector<const DModel*> seen;
    for (const auto& kind : _described)
        for (const DSlot& s : kind) {
            if (!s._m || std::find(seen.begin(), seen.end(), s._m.get()) != seen.end()) continue;
            seen.push_back(s._m.get());
            n += s._m->OwnedCount();
        }
    return n;
}

// The key and value an element holds, read at its address.
inline DItem Driver::ReadDescribed(const DescribedType& iType, const void* iElem) {
    DItem item = {KeyWord(iElem), 0, 0};
    if (iType._owned) {
        item._val = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(HeadOf(iElem)._cell->_value));
    } else if (iType._size >= 16) {
        std::memcpy(&item._val, static_cast<const unsigned char*>(iElem) + 8, 8);
    }
    return item;
}

// What a plain element of 8 bytes can hold: no value.
inline std::uint64_t Driver::DescribedValue(const DescribedType& iType) {
    return !iType._owned && iType._size == 8 ? 0 : 1 + _in.Below(_in.Below(4) == 0 ? 3000 : 4);
}

template <class H>
H* Driver::NewDescribed(const DescribedType& iType, unsigned iBuckets) {
    return new H(iType.Descriptor(), iBuckets);
}
template <>
inline XELZorVector* Driver::NewDescribed(const DescribedType& iType, unsigned iBuckets) {
    return new XELZorVector(iType.Descriptor(), iBuckets);
}
template <>
inline XELZorList* Driver::NewDescribed(const DescribedType& iType, unsigned) {
    return new XELZorList(iType.Descriptor());
}

inline void Driver::DescribedOp() {
    const DescribedKind kind = static_cast<DescribedKind>(_in.Below(kDescribedKinds));
    DSlot& s = _described[kind][Slot()];
    switch (kind) {
        case kDescribedVector: DescribedVectorOp(s); break;
        case kDescribedList: DescribedListOp(s); break;
        case kDescribedSet: DescribedHashOp(s, s._set); break;
        case kDescribedMap: DescribedHashOp(s, s._map); break;
        default: DescribedHashOp(s, s._multi); break;
    }
    CheckAllDescribed(kind);
}

template <class H>
bool Driver::MakeDescribed(DSlot& s, DescribedKind iKind, std::unique_ptr<H>& ioHandle) {
    auto m = std::make_shared<DModel>();
    m->_type = AnyDescribedType(iKind);
    m->_never = (m->_type._flags & XELZorDescriptor::NeverRefuses) != 0;
    const unsigned sizes = _in.Below(3) == 0 ? _in.Below(20) : (iKind == kDescribedVector ? 0 : 11);
    std::unique_ptr<H> h;
    if (Faulty(Bit(ZorHook::Alloc), [&] { h.reset(NewDescribed<H>(m->_type, sizes)); })) return false;
    s = DSlot();
    ioHandle = std::move(h);
    s._m = std::move(m);
    const XELZorDescriptor* d = ioHandle->Descriptor();
    Check(d && XELZorSameDescriptor(*d, s._m->_type.Descriptor()), "described: Descriptor() is the one made from");
    return true;
}

// --- Vector ---------------------------------------------------------------------------------

inline void Driver::DescribedVectorOp(DSlot& s) {
    if (!s._vector || _in.Below(10) == 0) {
        MakeDescribed(s, kDescribedVector, s._vector);
        return;
    }
    XELZorVector& h = *s._vector;
    DModel& m = *s._m;
    const DescribedType& t = m._type;
    const long calls = DescribedHashCalls();
    switch (_in.Below(9)) {
        case 0:
        case 1: {  // Push, a few: a throw changes nothing
            const unsigned n = 1 + _in.Below(_in.Below(4) == 0 ? 40 : 3);
            for (unsigned i = 0; i < n && _ok; ++i) {
                const DItem item = {Value(), DescribedValue(t), 0};
                DSourceOf source(t, item._key, item._val);
                void* const sourceWord = source._word;
                const void* data = h.Data();
                const std::uint64_t cap = h.Capacity();
                void* slot = nullptr;
                if (Faulty(kNoRelease, [&] { slot = h.Push(sourceWord); })) {
                    Check(h.Data() == data && h.Capacity() == cap,
                          "described vector: a Push that threw changes nothing");
                    break;
                }
                m._items.push_back(item);
                Check(slot == static_cast<unsigned char*>(h.Data()) + (m._items.size() - 1) * t._size,
                      "described vector: Push answers the new slot");
                Check(h.Capacity() == (cap >= m._items.size() ? cap : std::max<std::uint64_t>(1, cap * 2)),
                      "described vector: a full vector's capacity doubles");
            }
            break;
        }
        case 2: {  // Reserve: by relocation; a throw changes nothing
            const std::uint64_t want = _in.Below(4) == 0 ? 0 : m._items.size() + _in.Below(40);
            const std::uint64_t cap = h.Capacity();
            if (Faulty(kNoRelease, [&] { h.Reserve(want); })) break;
            Check(h.Capacity() == std::max(cap, want), "described vector: Reserve");
            break;
        }
        case 6:
        case 7: DescribedVectorWrite(s, _in.Below(2) == 0); break;
        case 8: {  // Capacity(n): by relocation, all or nothing
            const std::uint64_t want = _in.Below(static_cast<unsigned>(m._items.size()) + 20);
            const std::uint64_t cap = h.Capacity();
            if (Faulty(kNoRelease, [&] { h.Capacity(want); })) {
                Check(h.Capacity() == cap, "described vector: a Capacity(n) that threw changes nothing");
                break;
            }
            Check(h.Capacity() == std::max<std::uint64_t>(want, m._items.size()), "described vector: Capacity(n)");
            break;
        }
        case 3: {  // Truncate
            const std::uint64_t size = _in.Below(static_cast<unsigned>(m._items.size()) + 2);
            h.Truncate(size);
            if (size < m._items.size()) m._items.resize(size);
            break;
        }
        case 4: {  // a copy into a slot, or an assignment over one: all or nothing
            DSlot& d = _described[kDescribedVector][Slot()];
            if (&d == &s) break;
            if (d._vector && _in.Below(2)) {
                if (Faulty(kNoRelease, [&] { *d._vector = h; })) break;
            } else {
                std::unique_ptr<XELZorVector> copy;
                if (Faulty(kNoRelease, [&] { copy.reset(new XELZorVector(h)); })) break;
                d._vector = std::move(copy);
            }
            d._m = std::make_shared<DModel>(m);
            break;
        }
        default: {  // Get and Data agree with the slots
            for (std::uint64_t i = 0; i < m._items.size() && _ok; ++i)
                Check(h.Get(i) == static_cast<unsigned char*>(h.Data()) + i * t._size, "described vector: Get(i)");
            Check(m._items.empty() || h.Get(m._items.size()) == nullptr || h.Capacity() > m._items.size(),
                  "described vector: Get past the end");
            break;
        }
    }
    Check(DescribedHashCalls() == calls, "described vector: no hash call");
}

// The elements a vector holds, read at their slots.
inline std::vector<DItem> Driver::DescribedElements(const DescribedType& iType, const XELZorVector& h) {
    std::vector<DItem> items;
    for (std::uint64_t i = 0; i < h.Size(); ++i) items.push_back(ReadDescribed(iType, h.Get(i)));
    return items;
}
inline bool SameItems(const std::vector<DItem>& iA, const std::vector<DItem>& iB) {
    return std::equal(iA.begin(), iA.end(), iB.begin(), iB.end(),
                      [](const DItem& a, const DItem& b) { return a._key == b._key && a._val == b._val; });
}

// Sources written from an index (Write, or a store through the iterator there) or appended
// (Append, growing). A throw leaves the sources before it written and the element it would
// replace in place (or, for an element relocated only by a copy whose copy threw, the vector
// ending before it); an append that throws leaves those before it appended.
inline void Driver::DescribedVectorWrite(DSlot& s, bool iAppend) {
    XELZorVector& h = *s._vector;
    DModel& m = *s._m;
    const DescribedType& t = m._type;
    const std::uint64_t size = m._items.size(), cap = h.Capacity();
    const std::uint64_t at = iAppend ? size : _in.Below(static_cast<unsigned>(size) + 2);
    // A store through the empty iterator (past Size(), or without storage) is fatal.
    const bool byIterator = !iAppend && at <= size && cap > 0 && _in.Below(3) == 0;
    const unsigned n = byIterator ? 1 : 1 + _in.Below(_in.Below(4) == 0 ? 30 : 4);
    std::vector<DItem> values;
    std::vector<std::unique_ptr<DSourceOf>> sources;
    std::vector<void*> words;
    for (unsigned k = 0; k < n; ++k) {
        values.push_back(DItem{Value(), DescribedValue(t), 0});
        sources.emplace_back(new DSourceOf(t, values.back()._key, values.back()._val));
        words.push_back(sources.back()->_word);
    }
    // The state after the first j values: written over, or appended while there is room.
    std::vector<std::vector<DItem>> after = {m._items};
    for (unsigned k = 0; k < n; ++k) {
        std::vector<DItem> next = after.back();
        const std::uint64_t i = at + k;
        if (i < next.size())
            next[i] = values[k];
        else if (i == next.size() && (iAppend || next.size() < cap))
            next.push_back(values[k]);
        else
            break;
        after.push_back(next);
    }
    std::uint64_t done = 0;
    if (Faulty(kNoRelease, [&] {
            if (iAppend)
                done = h.Append(n, words.data());
            else if (byIterator) {
                XELZorIterator it = h[static_cast<unsigned>(at)];
                it = words[0];
            } else
                done = h.Write(at, n, words.data());
        })) {
        const std::vector<DItem> got = DescribedElements(t, h);
        const bool byCopy = t._owned && !t._relocate && !(t._flags & XELZorDescriptor::TriviallyRelocatable);
        for (std::size_t j = 0; j + 1 < after.size(); ++j) {
            std::vector<DItem> cut(after[j].begin(), after[j].begin() + std::min<std::size_t>(at + j, after[j].size()));
            if (SameItems(got, after[j]) || (byCopy && at + j < size && SameItems(got, cut))) {
                m._items = got;
                return;
            }
        }
        Check(false, "described vector: a write or append that threw leaves the values before it");
        return;
    }
    if (byIterator) done = after.size() - 1;
    Check(done == after.size() - 1, "described vector: Write and Append answer how many they wrote");
    m._items = after.back();
}

inline void Driver::CheckDescribedVector(DSlot& s) {
    const XELZorVector& h = *s._vector;
    const DModel& m = *s._m;
    Check(h.Size() == m._items.size() && h.Capacity() >= h.Size(), "described vector: size");
    if (!_ok) return;
    std::uint64_t i = 0;
    for (XELZorIterator it = h.Begin(), end = h.End(); it != end && i < m._items.size() && _ok; ++it, ++i) {
        const DItem got = ReadDescribed(m._type, *it);
        Check(*it == h.Get(i) && got._key == m._items[i]._key && got._val == m._items[i]._val,
              "described vector: elements");
    }
    Check(i == m._items.size(), "described vector: iterator walks the elements");
    std::vector<void*> read(m._items.size() + 1);
    Check(h.Read(0, read.size(), read.data()) == m._items.size() &&
              (m._items.empty() || (read[0] == h.Get(0) && read[m._items.size() - 1] == h.Get(m._items.size() - 1))),
          "described vector: Read reads the slots' addresses");
}

// --- List -----------------------------------------------------------------------------------

inline void Driver::DescribedListOp(DSlot& s) {
    if (!s._list || _in.Below(10) == 0) {
        MakeDescribed(s, kDescribedList, s._list);
        return;
    }
    XELZorList& h = *s._list;
    DModel& m = *s._m;
    const DescribedType& t = m._type;
    const unsigned size = static_cast<unsigned>(m._items.size());
    switch (_in.Below(5)) {
        case 0:
        case 1: {  // Insert at a position; a throw changes nothing
            const unsigned at = _in.Below(size + 1);
            const DItem item = {Value(), DescribedValue(t), 0};
            DSourceOf source(t, item._key, item._val);
            void* const sourceWord = source._word;
            XELZorIterator it;
            const bool byPosition = _in.Below(2) == 0;  // InsertBefore the element's position
            if (Faulty(kNoRelease, [&] {
                    if (byPosition)
                        it = h.At(h.InsertBefore(h.PositionOf(At(h.Begin(), at)), sourceWord));
                    else
                        it = h.Insert(At(h.Begin(), at), sourceWord);
                }))
                break;
            m._items.insert(m._items.begin() + at, item);
            const DItem got = ReadDescribed(t, *it);
            Check(got._key == item._key && got._val == item._val, "described list: Insert answers the new element");
            break;
        }
        case 2: {
            if (!size) break;
            const unsigned at = _in.Below(size);
            EraseDescribedAt(h, at);
            m._items.erase(m._items.begin() + at);
            break;
        }
        case 3: {  // a copy, or an assignment: all or nothing
            DSlot& d = _described[kDescribedList][Slot()];
            if (&d == &s) break;
            if (d._list && _in.Below(2)) {
                if (Faulty(kNoRelease, [&] { *d._list = h; })) break;
            } else {
                std::unique_ptr<XELZorList> copy;
                if (Faulty(kNoRelease, [&] { copy.reset(new XELZorList(h)); })) break;
                d._list = std::move(copy);
            }
            d._m = std::make_shared<DModel>(m);
            break;
        }
        default:
            h.Clear(_in.Below(2) ? XELCollec::FreeMemory : XELCollec::KeepMemory);
            m._items.clear();
            break;
    }
}

// Erases the element at index iAt, by its iterator or by its position (which answers the
// follower's).
template <class H>
void Driver::EraseDescribedAt(H& h, unsigned iAt) {
    if (_in.Below(2)) {
        h.Erase(At(h.Begin(), iAt));
        return;
    }
    void* const follower = h.EraseAt(*At(h.Begin(), iAt));
    Check(follower == *At(h.Begin(), iAt), "described: EraseAt gives the position after the element");
}

inline void Driver::CheckDescribedList(DSlot& s) {
    const XELZorList& h = *s._list;
    const DModel& m = *s._m;
    Check(h.Size() == m._items.size(), "described list: size");
    std::size_t i = 0;
    for (XELZorIterator it = h.Begin(), end = h.End(); it != end && i < m._items.size() && _ok; ++it, ++i) {
        const DItem got = ReadDescribed(m._type, *it);
        Check(got._key == m._items[i]._key && got._val == m._items[i]._val, "described list: elements");
    }
    CheckPositions(*s._list, m._items.size(), "described list: positions");
}

// --- Set, map and multimap --------------------------------------------------------------------

inline std::uint64_t Driver::DescribedKey(const DModel& m) {
    if (!m._items.empty() && _in.Below(3) == 0) return m._items[_in.Below(static_cast<unsigned>(m._items.size()))]._key;
    return Value();
}

template <class H>
void Driver::DescribedHashOp(DSlot& s, std::unique_ptr<H>& ioHandle) {
    const DescribedKind kind = IsSet(static_cast<H*>(nullptr))     ? kDescribedSet
                               : IsMulti(static_cast<H*>(nullptr)) ? kDescribedMulti
                                                                   : kDescribedMap;
    if (!ioHandle || _in.Below(12) == 0) {
        MakeDescribed(s, kind, ioHandle);
        return;
    }
    H& h = *ioHandle;
    DModel& m = *s._m;
    const DescribedType& t = m._type;
    const unsigned size = static_cast<unsigned>(m._items.size());
    const long hashCalls = DescribedHashCalls();
    bool hashes = false;  // whether the operation may call _Hash
    switch (_in.Below(10)) {
        case 9: {  // Reserve: the table grows by the recorded hashes; all or nothing
            if (s._readOnly) break;
            const std::uint64_t want = _in.Below(2) ? size + _in.Below(200) : _in.Below(4000);
            Faulty(Bit(ZorHook::Alloc), [&] { h.Reserve(want); });
            break;
        }
        case 0:
        case 1:
        case 2: {  // InsertHashed, one or many (the table grows)
            const unsigned n = _in.Below(4) == 0 ? 1 + _in.Below(120) : 1;
            const std::uint64_t base = _in.Below(2) ? 1 + _in.Below(2000) : 0;
            for (unsigned i = 0; i < n && _ok; ++i) {
                const std::uint64_t key = base ? base + i : DescribedKey(m);
                const std::uint64_t val = t._size == 8 && !t._owned ? 0 : (n > 1 ? 1 + i % 5 : DescribedValue(t));
                DescribedInsert(s, h, key, val, true);
            }
            break;
        }
        case 3: {  // the unhashed Insert, by the _Hash
            if (!Unhashed(t, kind == kDescribedSet, true)) break;
            hashes = true;
            DescribedInsert(s, h, DescribedKey(m), DescribedValue(t), false);
            break;
        }
        case 4: {  // Erase at a position
            if (!size || s._readOnly) break;
            const unsigned at = _in.Below(size);
            EraseDescribedAt(h, at);
            m._items.erase(m._items.begin() + at);
            break;
        }
        case 5: {  // Clear
            if (s._readOnly) break;
            h.Clear(_in.Below(2) ? XELCollec::FreeMemory : XELCollec::KeepMemory);
            m._items.clear();
            break;
        }
        case 6: {  // a copy, or an assignment: all or nothing, placed by the recorded hashes
            DSlot& d = _described[kind][Slot()];
            if (&d == &s) break;
            std::unique_ptr<H>& target = Handle(d, static_cast<H*>(nullptr));
            if (target && _in.Below(2)) {  // the target keeps its content handling
                if (Faulty(kNoRelease, [&] { *target = h; })) break;
            } else {
                std::unique_ptr<H> copy;
                if (Faulty(kNoRelease, [&] { copy.reset(new H(h)); })) break;
                target = std::move(copy);
                d._readOnly = false;
            }
            d._m = std::make_shared<DModel>(m);
            break;
        }
        case 7: {  // Assign: sharing, read-only now and then
            DSlot& d = _described[kind][Slot()];
            std::unique_ptr<H>& target = Handle(d, static_cast<H*>(nullptr));
            if (&d == &s || !target) break;
            const bool ro = _in.Below(2) == 0;
            h.Assign(*target, ro ? XELZorCollec::ReadOnly : XELZorCollec::ReadWrite);
            d._m = s._m;
            d._readOnly = ro;
            break;
        }
        default: {  // lookups of keys held and missing
            for (int i = 0; i < 6 && _ok; ++i) {
                const std::uint64_t key = _in.Below(3) == 0 ? 4000 + _in.Below(10) : DescribedKey(m);
                const long at = m._items.empty() ? -1 : static_cast<long>(_in.Below(size));
                const std::uint64_t val = at >= 0 && t.KeyHoldsValue() && _in.Below(2) ? m._items[at]._val : 0;
                hashes = true;
                CheckDescribedLookup(m, h, key, val);
            }
            break;
        }
    }
    Check(hashes || DescribedHashCalls() == hashCalls, "described: no _Hash call but from the members given no hash");
}

// Handles of the described slots, by type.
inline std::unique_ptr<XELZorHash>& Driver::Handle(DSlot& s, XELZorHash*) { return s._set; }
inline std::unique_ptr<XELZorHashMap>& Driver::Handle(DSlot& s, XELZorHashMap*) { return s._map; }
inline std::unique_ptr<XELZorHashMultiMap>& Driver::Handle(DSlot& s, XELZorHashMultiMap*) { return s._multi; }

// One insertion, with the caller's hash (iHashed) or by the set's _Hash; all or nothing.
template <class H>
void Driver::DescribedInsert(DSlot& s, H& h, std::uint64_t iKey, std::uint64_t iVal, bool iHashed) {
    DModel& m = *s._m;
    const DescribedType& t = m._type;
    DSourceOf source(t, iKey, iVal);
    void* const sourceWord = source._word;
    DImage& image = source._image;
    const std::uint32_t hash = t.Hash(image._bytes);
    const long equalCalls = DescribedEqualCalls();
    const std::size_t before = m._items.size();
    void* got = nullptr;
    bool inserted = false;
    XELZorIterator it;
    const bool threw = Faulty(kNoRelease, [&] {
        if (iHashed)
            got = h.InsertHashed(hash, image._bytes, sourceWord, &inserted);
        else
            it = UnhashedInsert(h, sourceWord, iKey, iVal);
    });
    if (threw) {
        Check(h.Size() == before, "described: an insertion that threw changes nothing");
        return;
    }
    if (!iHashed) {
        got = *it;
        inserted = it._collec != nullptr;
    }
    const long match = m.Match(hash, iKey, iVal);
    const bool fresh = !s._readOnly && (m._never || match < 0);
    if (m._never)
        Check(DescribedEqualCalls() == equalCalls,
              "described multimap: an insertion that never refuses compares nothing");
    if (s._readOnly) {
        Check(!got && !inserted && h.Size() == before, "described: a read-only handle inserts nothing");
        return;
    }
    Check(inserted == fresh, "described: an insertion is refused exactly when an equal key is stored");
    if (fresh) m._items.push_back(DItem{iKey, iVal, hash});
    const DItem& want = fresh ? m._items.back() : m._items[static_cast<std::size_t>(match)];
    if (!iHashed && !fresh) return;  // a refused Insert answers the empty iterator
    Check(got != nullptr, "described: an insertion answers an element");
    if (!got) return;
    const DItem read = ReadDescribed(t, got);
    Check(read._key == want._key && read._val == want._val, "described: an insertion answers the new or the stored");
}

// A multimap's chain from the element at iAt (found at iFound): LookupNextHashed walks the
// elements placed by iHash with an equal key, in insertion order.
template <class H>
void Driver::CheckDescribedChain(const DModel& m, const H& h, std::uint32_t iHash, const DImage& iProbe, long iAt,
                                 const void* iFound) {
    const std::uint64_t key = KeyWord(iProbe._bytes);
    std::uint64_t val;
    std::memcpy(&val, iProbe._bytes + 8, 8);
    long next = iAt;
    for (const void* e = iFound; e && _ok; next = m.Match(iHash, key, val, next)) {
        Check(next >= 0 && e == *At(h.Begin(), static_cast<std::size_t>(next)),
              "described multimap: LookupNextHashed walks the equal keys in insertion order");
        if (next < 0) break;
        e = NextOf(h, e, iProbe._bytes);
    }
    Check(next < 0, "described multimap: LookupNextHashed ends with the last equal key");
}

// LookupHashed against the model, and the unhashed Lookup and Find (by _Hash) against it; a
// multimap's chain walked by LookupNextHashed.
template <class H>
void Driver::CheckDescribedLookup(const DModel& m, const H& h, std::uint64_t iKey, std::uint64_t iVal) {
    const DescribedType& t = m._type;
    DImage probe = ImageOf(iKey, iVal);
    const std::uint32_t hash = t.Hash(probe._bytes);
    const long at = m.Match(hash, iKey, iVal);
    const void* found = h.LookupHashed(hash, probe._bytes);
    Check((found != nullptr) == (at >= 0), "described: LookupHashed hits exactly when an equal key is placed there");
    if (Unhashed(t, IsSet(static_cast<H*>(nullptr)), false)) {
        void* lookedUp = nullptr;
        XELZorIterator it;
        if (!Faulty(Bit(ZorHook::Compare), [&] {
                lookedUp = LookupOf(h, probe._bytes, iKey, iVal);
                it = FindOf(h, probe._bytes, iKey, iVal);
            }))
            Check(lookedUp == found && *it == found, "described: Lookup and Find by _Hash answer as LookupHashed");
    }
    if (!found || at < 0) return;
    Check(found == *At(h.Begin(), static_cast<std::size_t>(at)), "described: LookupHashed answers the first equal");
    if (IsMulti(static_cast<H*>(nullptr))) CheckDescribedChain(m, h, hash, probe, at, found);
}

// The batched LookupHashed answers as the single one, apart and in place, a key twice.
template <class H>
void Driver::CheckDescribedBatch(const DModel& m, const H& h) {
    std::vector<DImage> probes;
    for (std::size_t i = 0; i < m._items.size() && probes.size() < 40; i += 1 + m._items.size() / 24)
        probes.push_back(ImageOf(m._items[i]._key, m._items[i]._val));
    probes.push_back(ImageOf(4000 + _step % 7, 1));
    probes.push_back(probes.front());
    std::vector<std::uint32_t> hashes;
    std::vector<const void*> keys;
    std::vector<void*> single;
    std::uint64_t hits = 0;
    for (const DImage& p : probes) {
        hashes.push_back(m._type.Hash(p._bytes));
        keys.push_back(p._bytes);
        single.push_back(h.LookupHashed(hashes.back(), p._bytes));
        hits += single.back() != nullptr;
    }
    std::vector<void*> apart(keys.size());
    Check(h.LookupHashed(keys.size(), hashes.data(), keys.data(), apart.data()) == hits && apart == single,
          "described: the batched LookupHashed answers as the single one");
    const long hashCalls = DescribedHashCalls();
    CheckUnhashedBatch(m, h, keys, single, hits);
    DescribedHashCalls() = hashCalls;  // those were the members given no hash
    std::vector<void*> inPlace;
    for (DImage& p : probes) inPlace.push_back(p._bytes);
    Check(h.LookupHashed(inPlace.size(), hashes.data(), inPlace.data(), inPlace.data()) == hits && inPlace == single,
          "described: the batched LookupHashed in place");
}

template <class H>
void Driver::CheckDescribedHash(DSlot& s, const H& h) {
    const DModel& m = *s._m;
    Check(h.Size() == m._items.size(), "described: size");
    std::size_t i = 0;
    for (XELZorIterator it = h.Begin(), end = h.End(); it != end && i < m._items.size() && _ok; ++it, ++i) {
        const DItem got = ReadDescribed(m._type, *it);
        Check(got._key == m._items[i]._key && got._val == m._items[i]._val, "described: elements in insertion order");
    }
    if (!_ok) return;
    CheckPositions(h, m._items.size(), "described: positions");
    const long hashCalls = DescribedHashCalls();
    const std::size_t stride = m._items.size() > 48 ? m._items.size() / 24 : 1;
    for (std::size_t k = _step % stride; k < m._items.size() && _ok; k += stride) {
        const DItem& item = m._items[k];
        DImage probe = ImageOf(item._key, item._val);
        const void* found = h.LookupHashed(item._hash, probe._bytes);
        const long at = m.Match(item._hash, item._key, item._val);
        Check(found && found == *At(h.Begin(), static_cast<std::size_t>(at)),
              "described: each element is found by the hash it came in with");
        if (found && IsMulti(static_cast<H*>(nullptr)) && (static_cast<long>(k) == at || _in.Below(4) == 0))
            CheckDescribedChain(m, h, item._hash, probe, at, found);
    }
    CheckDescribedBatch(m, h);
    Check(DescribedHashCalls() == hashCalls, "described: the hashed lookups call no _Hash");
}

// Without the hashes, the batched lookups of a descriptor with a _Hash hash each key by it.
inline void Driver::CheckUnhashedBatch(const DModel& m, const XELZorHash& h, const std::vector<const void*>& iKeys,
                                       const std::vector<void*>& iWant, std::uint64_t iHits) {
    if (!m._type._hash) return;
    std::vector<void*> out(iKeys.size()), keys;
    for (const void* k : iKeys) keys.push_back(const_cast<void*>(k));
    Check(h.LookupHashed(iKeys.size(), nullptr, iKeys.data(), out.data()) == iHits && out == iWant,
          "described set: the batched LookupHashed without hashes answers by _Hash");
    Check(h.Lookup(keys.size(), keys.data(), keys.data()) == iHits && keys == iWant,
          "described set: the batched Lookup answers by _Hash, in place");
}

inline void Driver::CheckAllDescribed(DescribedKind iKind) {
    for (DSlot& s : _described[iKind]) {
        if (!_ok || !s._m) continue;
        if (s._vector) CheckDescribedVector(s);
        if (s._list) CheckDescribedList(s);
        if (s._set) CheckDescribedHash(s, *s._set);
        if (s._map) CheckDescribedHash(s, *s._map);
        if (s._multi) CheckDescribedHash(s, *s._multi);
    }
}

}  // namespace zor_driver

#endif
