// The driver's operations on the list: the Erase, Clear and re-read shared
// with the hash containers, and its checks.
#ifndef ZORDRIVERLIST_H
#define ZORDRIVERLIST_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ZorDriver.h"

namespace zor_driver {

inline XELZorIterator Driver::At(XELZorIterator iBegin, std::size_t iIndex) {
    for (std::size_t i = 0; i < iIndex; ++i) ++iBegin;
    return iBegin;
}

// The value words a list element or a map pair reads.
inline std::pair<void*, void*> Driver::ReadElem(const Model& m, void* iRead) {
    if (!m._pairs) return {Read(m._kind, iRead), nullptr};
    if (!iRead) return {nullptr, nullptr};
    return {Read(m._kind, static_cast<void**>(iRead)[0]), Read(m._valKind, static_cast<void**>(iRead)[1])};
}

// Runs iWith with what the caller hands in for the element {iK, iV}.
template <class F>
void Driver::WithProbe(const Model& m, std::uintptr_t iK, std::uintptr_t iV, F iWith) {
    if (!m._pairs) return iWith(Probe(m._kind, iK));
    XELZorPair probe = {Probe(m._kind, iK), Probe(m._valKind, iV)};
    iWith(&probe);
}

inline void Driver::ListOp() {
    ListSlot& s = _list[Slot()];
    if (!s._h || _in.Below(10) == 0) {
        NewList(s);
        return CheckAllLists();
    }
    XELZorList& h = *s._h;
    Model& m = *s._m;
    std::vector<Elem>& items = m._items;
    const unsigned size = static_cast<unsigned>(items.size());
    const unsigned op = _in.Below(11);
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
            const bool byPosition = _in.Below(2) == 0;  // InsertBefore the element's position
            if (Faulty(kAll, [&] {
                    WithProbe(m, k, v, [&](void* p) {
                        if (!byPosition) {
                            it = h.Insert(At(h.Begin(), at), p);
                            return;
                        }
                        void* const made = h.InsertBefore(h.PositionOf(At(h.Begin(), at)), p);
                        it = made ? h.At(made) : XELZorIterator();
                    });
                }))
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
        case 9: {  // many appended at once, so that walks and bulk reads cross rounds of 16
            if (s._readOnly) break;
            const unsigned n = 1 + _in.Below(40);
            for (unsigned i = 0; i < n && _ok; ++i) {
                const std::uintptr_t k = Value(), v = Value();
                XELZorIterator it;
                if (Faulty(kAll, [&] { WithProbe(m, k, v, [&](void* p) { it = h.Insert(h.End(), p); }); })) break;
                items.push_back(Elem{NewId(), Stored(m._kind, V(k)), m._pairs ? Stored(m._valKind, V(v)) : nullptr, 0});
                Check(ReadElem(m, *it) == std::make_pair(items.back()._k, items.back()._v), "list: an append's result");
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
// Half the time through the element's position (EraseAt), which answers the follower's.
template <class H>
void Driver::EraseAt(H& h, Model& m, bool iReadOnly, unsigned iAt) {
    XELZorIterator it;
    void* const at = h.PositionOf(At(h.Begin(), iAt));
    if (at && _in.Below(2)) {
        void* follower = nullptr;
        if (Faulty(kAll, [&] { follower = h.EraseAt(at); })) return Reread(m, h.Begin());
        if (iReadOnly) return Check(follower == at, "EraseAt through a ReadOnly handle answers its position");
        m.Forget(m._items[iAt]._id);
        m._items.erase(m._items.begin() + iAt);
        return Check(follower == h.PositionOf(At(h.Begin(), iAt)), "EraseAt gives the position after the element");
    }
    if (Faulty(kAll, [&] { it = h.Erase(At(h.Begin(), iAt)); })) return Reread(m, h.Begin());
    if (iReadOnly) return Check(it._collec == nullptr, "Erase through a ReadOnly handle");
    if (iAt < m._items.size()) {
        m.Forget(m._items[iAt]._id);
        m._items.erase(m._items.begin() + iAt);
    }
    Check(it._node != nullptr && (it - h.Begin()) == std::min<std::size_t>(iAt, m._items.size()),
          "Erase gives the position after the element");
}

// The position walk, both ways, is the iterator walk: each position converts to its iterator
// and back, and holds what `*it` reads (the word in a 1.x node's slot).
template <class H>
void Driver::CheckPositions(const H& h, std::size_t iCount, const char* iWhat) {
    H& w = const_cast<H&>(h);  // the non-const At; it changes nothing
    void* p = nullptr;
    void* last = nullptr;
    std::size_t n = 0;
    for (XELZorIterator it = h.Begin(), end = h.End(); it != end && n <= iCount; ++it, ++n) {
        p = h.Next(p);
        void* word = p;  // a descriptor's element lies at its position
        if (p && !h.Descriptor()) std::memcpy(&word, p, sizeof word);
        Check(p && word == *it && h.PositionOf(it) == p && h.At(p) == it && w.At(p) == it && h.Prev(p) == last, iWhat);
        last = p;
    }
    Check(n == iCount && h.Next(p) == nullptr && h.Prev(nullptr) == last && h.PositionOf(h.End()) == nullptr &&
              h.At(nullptr) == h.End(),
          iWhat);
}

// Clear, front to back. A Release that throws leaves the tail from its element on (in a hash
// container each placed again, findable).
template <class H>
void Driver::ClearAll(H& h, Model& m, bool iReadOnly, XELCollec::MemoryHandling iHow) {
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
inline void Driver::Reread(Model& m, XELZorIterator iIt) {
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

inline void Driver::Reread(Kind iKind, void* iWord, void*& ioValue, bool& ioOwn) {
    void* const now = Read(iKind, iWord);
    ioOwn = iWord != nullptr;  // an owning kind's word is its cell or block, or null
    if (now == ioValue) return;
    Check(now == nullptr, "a change that throws leaves each element's value, or a null one");
    ioValue = nullptr;
}

// A model of a copy: the same policy and values, new elements, no kept iterators.
inline std::shared_ptr<Model> Driver::CopyOf(const Model& iFrom) {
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
template <class Build>
void Driver::SetList(ListSlot& s, std::shared_ptr<Model> iModel, Build iMake) {
    std::unique_ptr<XELZorList> h;
    if (Faulty(kNoRelease, [&] { h.reset(iMake()); })) return;
    s._h = std::move(h);
    s._m = std::move(iModel);
    s._readOnly = false;
}

// A range [a, b) of a walk of n elements.
inline std::pair<unsigned, unsigned> Driver::Range(std::size_t n) {
    const unsigned a = _in.Below(static_cast<unsigned>(n) + 1);
    return {a, a + _in.Below(static_cast<unsigned>(n) - a + 1)};
}

inline void Driver::NewList(ListSlot& s) {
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
            for (unsigned i = r.first; i < r.second; ++i) m->_items.push_back(Elem{NewId(), v._items[i], nullptr, 0});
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
    m->_size = _in.Below(3);
    const Kind kind = m->_kind, other = AnyKind();
    const unsigned size = m->_size;
    SetList(s, m, [&] {
        if (kind == kPointer) return new XELZorList();
        XELZorAllocator policy = ListPolicy(other, size + 1);  // assigned over: a copy, or a clone
        policy = ListPolicy(kind, size);
        const XELZorAllocator& same = policy;
        policy = same;  // assigned itself: unchanged
        return new XELZorList(policy);
    });
}

inline void Driver::CheckAllLists() {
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
        CheckPositions(w, items.size(), "list: positions");
        CheckBulkReads(h.Begin(), h.End(), nullptr, items.size(), "list: bulk reads");
        Check(*w.End() == nullptr && w.End() == h.End(), "list: End reads null");
        for (Kept& k : m._kept) {
            const long at = k._id ? m.IndexOf(k._id) : static_cast<long>(items.size());
            Check(at >= 0, "list: kept iterator at a live element");
            if (at < 0) break;
            Check((k._it - h.Begin()) == static_cast<std::uint64_t>(at), "list: kept iterator's position");
            if (k._id) {
                const auto kv = ReadElem(m, *k._it);
                Check(kv.first == items[at]._k && kv.second == items[at]._v, "list: kept iterator reads its element");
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

}  // namespace zor_driver

#endif
