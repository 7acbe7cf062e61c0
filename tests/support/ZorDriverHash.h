// The driver's operations on the set, map and multimap: their construction, insertion, lookups
// and checks.
#ifndef ZORDRIVERHASH_H
#define ZORDRIVERHASH_H

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "ZorDriver.h"

namespace zor_driver {

inline XELZorIterator Driver::HashBegin(HashSlot& s, unsigned iWhich) {
    return iWhich == 0 ? s._set->Begin() : iWhich == 1 ? s._map->Begin() : s._multi->Begin();
}

inline void Driver::MapOp(bool iMulti) {
    if (iMulti)
        HashOp<XELZorHashMultiMap>(_multis[Slot()], _multis);
    else
        HashOp<XELZorHashMap>(_maps[Slot()], _maps);
}

// A new set, map or multimap with any kind of policy (both sides for maps) and compare.
template <class H>
void Driver::NewHash(HashSlot& s) {
    H* tag = nullptr;
    auto m = std::make_shared<Model>();
    const bool set = IsSet(tag), multi = IsMulti(tag);
    m->_pairs = !set;
    m->_multi = multi;
    m->_kind = AnyKind();
    m->_valKind = AnyKind();
    m->_size = _in.Below(3);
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
inline XELZorHash* Driver::Make(XELZorHash*, const Model& m, bool iEleven, unsigned iBuckets) {
    const XELZorAllocator policy = ListPolicy(m._kind, m._size);
    if (iEleven && (iBuckets & 1)) return new XELZorHash(XELZorTrait{nullptr, m._compare, policy});
    if (iEleven) return new XELZorHash(policy, m._compare);
    if (m._kind == kPointer && (iBuckets & 1)) return new XELZorHash(iBuckets, m._compare);
    return new XELZorHash(iBuckets, policy, m._compare);
}

template <class H>
H* Driver::Make(H*, const Model& m, bool iEleven, unsigned iBuckets) {
    const XELZorAllocator key = ListPolicy(m._kind, m._size), val = ListPolicy(m._valKind, m._size + 1);
    if (iEleven) return new H(key, val, m._compare);
    if (m._kind == kPointer && m._valKind == kPointer && (iBuckets & 1)) return new H(iBuckets, m._compare);
    return new H(iBuckets, key, val, m._compare);
}

// The map alone is also built from traits holding its pair policy.
inline XELZorHashMap* Driver::Make(XELZorHashMap*, const Model& m, bool iEleven, unsigned iBuckets) {
    const XELZorAllocator key = ListPolicy(m._kind, m._size), val = ListPolicy(m._valKind, m._size + 1);
    if (iEleven && (iBuckets & 1))
        return new XELZorHashMap(XELZorTraitMap{nullptr, m._compare, XELZorPairAllocator(key, val)});
    XELZorHashMap* tag = nullptr;
    return Make<XELZorHashMap>(tag, m, iEleven, iBuckets);
}

inline std::uint32_t Driver::HashOfProbe(const Model& m, void* iK, void* iV) {
    if (!m._pairs) return m._compare._HashFunc(iK);
    XELZorPair probe = {iK, iV};
    return m._compare._HashFunc(&probe);
}

// Insert (and InsertPair, and InsertHashed) of a probe; its outcome against the model.
template <class H>
void Driver::HashInsert(HashSlot& s, H& h, std::uintptr_t iK, std::uintptr_t iV, bool iNull) {
    Model& m = *s._m;
    const bool set = IsSet(&h);
    const bool hashedForm = _in.Below(4) == 0;  // InsertHashed, given the hash
    const bool pairForm = !set && !hashedForm && _in.Below(2) == 0;
    const std::size_t before = m._items.size();
    XELZorIterator it;
    XELZorPair words = {nullptr, nullptr};
    void* const probeK = set && iNull ? nullptr : Probe(m._kind, iK);
    void* const probeV = set ? nullptr : Probe(m._valKind, iV);
    const std::uint32_t hash = hashedForm ? HashOfProbe(m, probeK, probeV) : 0;
    void* hashed = nullptr;
    bool hashedInserted = false;
    const bool threw = Faulty(kAll, [&] {
        if (hashedForm)
            hashed = InsertHashedInto(h, hash, probeK, probeV, &hashedInserted);
        else if (set)
            it = InsertInto(h, probeK, nullptr);
        else if (pairForm)
            words = InsertPairInto(h, probeK, probeV);
        else
            it = InsertInto(h, probeK, probeV);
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
    const bool inserted = hashedForm ? hashedInserted : pairForm ? words._key != nullptr : it._collec != nullptr;
    Check(inserted == fresh, "hash: Insert refused exactly when an equal element is stored");
    if (hashedForm) {
        const long match = MatchProbe(m, iK, iV);
        if (!iNull && !s._readOnly && match >= 0 && !inserted) {  // the stored one is answered
            const Elem& e = m._items[static_cast<std::size_t>(match)];
            Check(hashed ? ReadElem(m, hashed) == std::make_pair(e._k, e._v) : ReadsNull(m, e),
                  "hash: a refused InsertHashed answers the stored");
        } else if (!inserted) {
            Check(!hashed, "hash: InsertHashed answers null when nothing is inserted or stored");
        }
    }
    if (!fresh || !inserted) {
        if (pairForm) Check(!words._key && !words._val, "map: a refused InsertPair gives {null, null}");
        return;
    }
    m.Inserted(NewId(), V(iK), V(iV));
    const Elem& e = m._items.back();
    if (hashedForm) {
        // What Lookup answers: null for a set's element that holds nothing.
        Check(hashed ? ReadElem(m, hashed) == std::make_pair(e._k, e._v) : ReadsNull(m, e),
              "hash: InsertHashed answers the new element");
    } else if (pairForm) {
        Check(Read(m._kind, words._key) == e._k && Read(m._valKind, words._val) == e._v, "map: InsertPair words");
    } else {
        Check(ReadElem(m, *it) == std::make_pair(e._k, e._v), "hash: Insert result");
        if (_in.Below(4) == 0) m._kept.push_back(Kept{it, e._id, true});
    }
}

// The model's match for the probe of values iK, iV as the caller gives them.
inline long Driver::MatchProbe(const Model& m, std::uintptr_t iK, std::uintptr_t iV) {
    const unsigned hash = m.HashOf(V(iK), V(iV));
    for (std::size_t i = 0; i < m._items.size(); ++i)
        if (m._items[i]._hash == hash && m.Equal(m._items[i], V(iK), V(iV))) return static_cast<long>(i);
    return -1;
}

template <class H>
XELZorIterator Driver::InsertInto(H& h, void* iK, void* iV) {
    return h.Insert(iK, iV);
}

template <class H>
XELZorPair Driver::InsertPairInto(H& h, void* iK, void* iV) {
    return h.InsertPair(iK, iV);
}

template <class H>
void Driver::HashOp(HashSlot& s, HashSlot (&iAll)[kSlots]) {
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
            std::uintptr_t k = Key(), v = 1 + _in.Below(_in.Below(4) == 0 ? 3000 : 4);
            if (size && _in.Below(4) == 0) {  // a stored key's partner, with its value: the same hash
                const Elem& e = items[_in.Below(size)];
                if (e._k) k = ZorIndexOf(e._k) ^ static_cast<std::uintptr_t>(std::uint64_t(1) << 32);
                if (e._v) v = ZorIndexOf(e._v);
            }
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
            const std::uintptr_t k = _in.Below(2) ? Key() : 3000 + _in.Below(100), v = 1 + _in.Below(6);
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
                const std::uintptr_t k = Key(), v = 1 + _in.Below(6);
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
            for (int i = 0; i < 8 && _ok; ++i) CheckFind(m, h, Key(), 1 + _in.Below(6));
            break;
    }
    CheckAllHashes(iAll);
}

// Whether `*it` at the element reads null: a set's element that holds nothing (a cell a
// failed write cleared, a policy that stores nothing). Out of line it reads its block.
inline bool Driver::ReadsNull(const Model& m, const Elem& e) {
    if (m._pairs || OutOfLine(m._kind)) return false;
    return Deep(m._kind) ? !e._ownK : e._k == nullptr;
}

// The model of a deep copy: the elements inserted anew in order, as the source's iterator
// reads them, into 11 buckets. An element equal to one before it (a rewrite made it so) is
// dropped, as is a set's element that reads null (a policy that stores nothing).
inline std::shared_ptr<Model> Driver::HashCopyOf(const Model& iFrom) {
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
void Driver::CheckFind(const Model& m, const H& h, std::uintptr_t iK, std::uintptr_t iV) {
    CheckFindOf(m, h, V(iK), V(iV));
}

inline void Driver::CheckFindOf(const Model& m, const XELZorHash& h, void* iK, void*) {
    const long want = iK ? m.Match(iK, nullptr) : -1;
    void* const probe = ProbeOf(m._kind, iK);
    XELZorIterator it = h.Find(probe);
    Check((it._collec != nullptr) == (want >= 0), "set: Find hits exactly when an equal element is placed there");
    Check(h.Lookup(probe) == *it, "set: Lookup reads what Find reads");
    Check(h.LookupHashed(HashOfProbe(m, probe, nullptr), probe) == *it, "set: LookupHashed reads what Find reads");
    if (want >= 0 && it._collec)
        Check((it - h.Begin()) == static_cast<std::uint64_t>(want), "set: Find finds the first");
}

template <class H>
void Driver::CheckFindOf(const Model& m, const H& h, void* iK, void* iV) {
    const long want = m.Match(iK, iV);
    XELZorIterator it = h.Find(ProbeOf(m._kind, iK), ProbeOf(m._valKind, iV));
    Check((it._collec != nullptr) == (want >= 0), "map: Find hits exactly when an equal pair is placed there");
    CheckPairLookup(h, ProbeOf(m._kind, iK), ProbeOf(m._valKind, iV), *it);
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

inline void Driver::CheckKeyLookup(const Model& m, const XELZorHashMap& h, void* iK) {
    const long want = m.Match(iK, nullptr);
    void* const probe = ProbeOf(m._kind, iK);
    void* got = h[probe];
    Check(h.Lookup(probe) == got, "map: Lookup reads what operator[] reads");
    Check(h.LookupHashed(HashOfProbe(m, probe, nullptr), probe) == got, "map: LookupHashed reads what Lookup reads");
    if (want < 0)
        Check(got == nullptr, "map: operator[] of a missing key");
    else
        Check(Read(m._valKind, got) == m._items[static_cast<std::size_t>(want)]._v, "map: operator[] by key");
}

// A multimap's Lookup reads what its Find reads; a map's LookupPair what Find of the key reads.
inline void Driver::CheckPairLookup(const XELZorHashMultiMap& h, void* iK, void* iV, void* iFound) {
    Check(h.Lookup(iK, iV) == iFound, "multimap: Lookup reads what Find reads");
}

inline void Driver::CheckPairLookup(const XELZorHashMap& h, void* iK, void*, void*) {
    Check(h.LookupPair(iK) == *h.Find(iK, nullptr), "map: LookupPair reads what Find of the key reads");
}

inline void Driver::CheckKeyLookup(const Model& m, const XELZorHashMultiMap& h, void* iK) {
    void* const probe = ProbeOf(m._kind, iK);
    Check(h.LookupHashed(HashOfProbe(m, probe, nullptr), probe) == h.Lookup(probe, nullptr),
          "multimap: LookupHashed reads what Lookup(key, null) reads");
}

template <class H>
void Driver::CheckBatchedHashed(const Model& m, const H& h, const std::vector<void*>& iKeys,
                                const std::vector<void*>& iWant, std::uint64_t iFound) {
    std::vector<std::uint32_t> hashes;
    for (void* k : iKeys) hashes.push_back(HashOfProbe(m, k, nullptr));
    std::vector<void*> out(iKeys.size());
    Check(h.LookupHashed(iKeys.size(), hashes.data(), iKeys.data(), out.data()) == iFound && out == iWant,
          "hash: batched LookupHashed answers as the single lookups");
    std::vector<void*> inPlace = iKeys;
    Check(h.LookupHashed(inPlace.size(), nullptr, inPlace.data(), inPlace.data()) == iFound && inPlace == iWant,
          "hash: batched LookupHashed without hashes, in place");
}

// Each answer of a batched lookup is the single lookup's, also with the answers written over
// the keys; the count is of the keys found. The batched LookupHashed answers the same.
inline void Driver::CheckBatchedLookups(const Model& m, const XELZorHash& h, std::vector<void*> iKeys) {
    std::vector<void*> single;
    std::uint64_t found = 0;
    for (void* k : iKeys) {
        single.push_back(h.Lookup(k));
        found += single.back() != nullptr;
    }
    CheckBatchedHashed(m, h, iKeys, single, found);
    std::vector<void*> out(iKeys.size());
    Check(h.Lookup(iKeys.size(), iKeys.data(), out.data()) == found && out == single,
          "set: batched Lookup answers as Lookup");
    Check(h.Lookup(iKeys.size(), iKeys.data(), iKeys.data()) == found && iKeys == single,
          "set: batched Lookup in place");
}

inline void Driver::CheckBatchedLookups(const Model& m, const XELZorHashMap& h, std::vector<void*> iKeys) {
    std::vector<void*> single;
    std::uint64_t found = 0;
    for (void* k : iKeys) {
        single.push_back(h.Lookup(k));
        found += h.Find(k, nullptr)._collec != nullptr;
    }
    CheckBatchedHashed(m, h, iKeys, single, found);
    Check(h.Lookup(iKeys.size(), iKeys.data(), iKeys.data()) == found && iKeys == single,
          "map: batched Lookup answers as Lookup");
}

inline void Driver::CheckBatchedLookups(const Model& m, const XELZorHashMultiMap& h, std::vector<void*> iKeys) {
    std::vector<void*> single;
    std::uint64_t found = 0;
    for (void* k : iKeys) {
        single.push_back(h.Lookup(k, nullptr));
        found += single.back() != nullptr;
    }
    CheckBatchedHashed(m, h, iKeys, single, found);
}

inline std::pair<void*, void*> Driver::Words(const XELZorHashMap& h, XELZorIterator& it) {
    void* pair = *it;
    return {pair ? static_cast<void**>(pair)[0] : nullptr, h[it]};
}

inline std::pair<void*, void*> Driver::Words(const XELZorHashMultiMap& h, XELZorIterator& it) {
    return {h.Key(it), h.Val(it)};
}

inline void Driver::CheckAllHashes(HashSlot (&iAll)[kSlots]) {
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
void Driver::CheckHash(HashSlot& s, H& w) {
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
    CheckPositions(w, items.size(), "hash: positions");
    // Lookups of the elements held (all of few, a sample of many) and of a miss.
    const std::size_t stride = items.size() > 48 ? items.size() / 24 : 1;
    std::vector<void*> probes;
    for (std::size_t i = _step % stride; i < items.size() && _ok; i += stride) {
        CheckFindOf(m, h, items[i]._k, items[i]._v);
        probes.push_back(ProbeOf(m._kind, items[i]._k));
    }
    CheckFindOf(m, h, V(4000 + _step % 7), V(1));
    probes.push_back(ProbeOf(m._kind, V(4000 + _step % 7)));
    if (!probes.empty()) probes.push_back(probes.front());  // a key twice
    if (_ok) CheckBatchedLookups(m, h, probes);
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

}  // namespace zor_driver

#endif
