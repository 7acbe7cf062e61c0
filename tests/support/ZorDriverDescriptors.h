// The element types the driver's descriptor handles hold: their functions, which count their
// calls and may be made to throw, their descriptors, and the model of a handle's elements (see
// ZorDriverDescribed.h).
#ifndef ZORDRIVERDESCRIPTORS_H
#define ZORDRIVERDESCRIPTORS_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "XELZorDescriptor.h"
#include "ZorDescribe.h"
#include "ZorDriverPolicies.h"

namespace zor_driver {

// --- The element functions ------------------------------------------------------------------

// How many times the descriptors' hash and equality functions were called.
inline long& DescribedHashCalls() {
    static long calls = 0;
    return calls;
}
inline long& DescribedEqualCalls() {
    static long calls = 0;
    return calls;
}

inline std::uint64_t KeyWord(const void* iKey) {
    std::uint64_t k;
    std::memcpy(&k, iKey, 8);
    return k;
}
// The hash of a key as the caller computes it inline: of its first word, few distinct values
// when weak. iOther: a function of the key other than the descriptor's _Hash would be.
inline std::uint32_t CallerHash(const void* iKey, bool iWeak, bool iOther) {
    const std::uint64_t k = KeyWord(iKey) * (iOther ? 0x9e3779b97f4a7c15u : 0xff51afd7ed558ccdu);
    const std::uint32_t h = static_cast<std::uint32_t>(k >> 29);
    return iWeak ? h & 3u : h;
}
template <bool kWeak>
std::uint32_t DescribedHash(const void* iKey) {
    ++DescribedHashCalls();
    FaultPoint(ZorHook::Compare);
    return CallerHash(iKey, kWeak, false);
}
template <std::size_t kKeyBytes>
bool DescribedEqual(const void* iStored, const void* iKey) {
    ++DescribedEqualCalls();
    FaultPoint(ZorHook::Compare);
    return std::memcmp(iStored, iKey, kKeyBytes) == 0;
}

// A plain element's source: the key and value it is made of.
struct DescribedSource {
    std::uint64_t _key;
    std::uint64_t _val;
};
template <std::size_t kSize>
void PlainMake(void* iWhere, void* iSource) {
    FaultPoint(ZorHook::Store);
    const DescribedSource& s = *static_cast<const DescribedSource*>(iSource);
    unsigned char bytes[kSize] = {};
    std::memcpy(bytes, &s._key, 8);
    if (kSize >= 16) std::memcpy(bytes + 8, &s._val, 8);
    std::memcpy(iWhere, bytes, kSize);
}

// An owned element: the key, the value's cell, padding.
struct OwnedHead {
    std::uint64_t _key;
    Cell* _cell;
};
inline void MakeOwned(void* iWhere, std::uint64_t iKey, void* iValue, std::size_t iSize) {
    FaultPoint(ZorHook::Store);
    OwnAllocation();
    std::memset(iWhere, 0, iSize);
    OwnedHead head = {iKey, new Cell{iValue}};
    ++Live();
    std::memcpy(iWhere, &head, sizeof head);
}
inline OwnedHead HeadOf(const void* iElem) {
    OwnedHead head;
    std::memcpy(&head, iElem, sizeof head);
    return head;
}
template <std::size_t kSize>
void OwnedMake(void* iWhere, void* iSource) {
    const DescribedSource& s = *static_cast<const DescribedSource*>(iSource);
    MakeOwned(iWhere, s._key, reinterpret_cast<void*>(static_cast<std::uintptr_t>(s._val)), kSize);
}
template <std::size_t kSize>
void OwnedCopy(void* iWhere, const void* iElem) {
    const OwnedHead from = HeadOf(iElem);
    MakeOwned(iWhere, from._key, from._cell->_value, kSize);
}
template <std::size_t kSize>
void OwnedRelocate(void* iWhere, void* iElem) {
    std::memcpy(iWhere, iElem, kSize);
    std::memset(iElem, 0xdb, kSize);  // what is left is no element: a use of it shows
}
inline void OwnedDestroy(void* iElem) {
    const OwnedHead head = HeadOf(iElem);
    delete head._cell;
    --Live();
}

// An element type as the choices describe it.
struct DescribedType {
    bool _owned = false;
    std::uint64_t _size = 8, _align = 8;
    std::uint64_t _keyBytes = 8;  // bytes compared; the descriptor's _keySize is 0 for the whole element
    bool _wholeKey = false;
    std::uint32_t _flags = 0;
    bool _make = false;      // plain: a _Make from a source (else the source is an element)
    bool _relocate = false;  // owned: a _Relocate (else bytes with TriviallyRelocatable, or a copy)
    bool _hash = true;       // a _Hash
    bool _weak = false;

    XELZorDescriptor Descriptor() const {
        XELZorDescriptor d = ZorDescribe(_owned ? "driver: owned element" : "driver: plain element", _flags, _size,
                                         _align, _wholeKey ? 0 : _keyBytes);
        if (_hash) d._Hash = _weak ? DescribedHash<true> : DescribedHash<false>;
        if (!(_flags & XELZorDescriptor::ByteKey))
            d._Equal = _keyBytes == 8 ? DescribedEqual<8> : _keyBytes == 16 ? DescribedEqual<16> : DescribedEqual<24>;
        if (_owned) {
            d._Make = _size == 16 ? OwnedMake<16> : OwnedMake<32>;
            d._Copy = _size == 16 ? OwnedCopy<16> : OwnedCopy<32>;
            if (_relocate) d._Relocate = _size == 16 ? OwnedRelocate<16> : OwnedRelocate<32>;
            d._Destroy = OwnedDestroy;
        } else if (_make) {
            d._Make = _size == 8 ? PlainMake<8> : _size == 16 ? PlainMake<16> : PlainMake<24>;
        }
        return d;
    }
    // The hash the caller hands the hashed members for a key.
    std::uint32_t Hash(const void* iKey) const { return CallerHash(iKey, _weak, !_hash); }
    // Whether the key of an element is held in its value's word too.
    bool KeyHoldsValue() const { return _keyBytes > 8; }
};

// --- The model ------------------------------------------------------------------------------

struct DItem {
    std::uint64_t _key;
    std::uint64_t _val;
    std::uint32_t _hash;  // recorded when it came in
};

struct DModel {
    DescribedType _type;
    std::vector<DItem> _items;  // insertion order
    bool _never = false;        // a multimap that never refuses

    bool Equal(const DItem& iItem, std::uint64_t iKey, std::uint64_t iVal) const {
        return iItem._key == iKey && (!_type.KeyHoldsValue() || iItem._val == iVal);
    }
    // The first element placed by iHash with an equal key, after the one at iAfter; -1 for none.
    long Match(std::uint32_t iHash, std::uint64_t iKey, std::uint64_t iVal, long iAfter = -1) const {
        for (std::size_t i = static_cast<std::size_t>(iAfter + 1); i < _items.size(); ++i)
            if (_items[i]._hash == iHash && Equal(_items[i], iKey, iVal)) return static_cast<long>(i);
        return -1;
    }
    long OwnedCount() const { return _type._owned ? static_cast<long>(_items.size()) : 0; }
};

// An element's image, aligned for any of the types: what a source without _Make points at, and
// a probe key (its first _keyBytes bytes).
struct alignas(16) DImage {
    unsigned char _bytes[32];
};
inline DImage ImageOf(std::uint64_t iKey, std::uint64_t iVal) {
    DImage image = {};
    std::memcpy(image._bytes, &iKey, 8);
    std::memcpy(image._bytes + 8, &iVal, 8);
    return image;
}

}  // namespace zor_driver

#endif
