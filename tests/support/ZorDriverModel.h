// The driver's models of a list, set, map or multimap, built on the standard containers.
#ifndef ZORDRIVERMODEL_H
#define ZORDRIVERMODEL_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "XELZorHash.h"
#include "ZorDriverPolicies.h"

namespace zor_driver {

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
    unsigned _size = 0;        // out-of-line blocks of BlockSize(_size) bytes (a map's value side: the next)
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

}  // namespace zor_driver

#endif
