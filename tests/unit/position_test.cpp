// Positions on the list, set, map and multimap: for every handle kind and element family (a
// descriptor's word in the slot, a descriptor's element in a carved block, the pointer policy
// of the 1.x constructors) the position walk is the iterator walk, EraseAt answers the follower
// and keeps the lookups right, a ReadOnly handle refuses, At and PositionOf convert both ways,
// the list inserts before a position, and a multimap that never refuses keeps its chains'
// order and tails through EraseAt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "ZorDescribe.h"
#include "ZorTestSupport.h"

namespace {

const char* const kRingHeader = "ZorInterfaces/ZorInterfaces.m/LocalInterfaces/_XELZorRing.h";
const char* const kIteratorHeader = "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h";

// Keys and values of 8 bytes everywhere: the words of the 1.x containers, the descriptors' keys.
using Key = std::int64_t;

enum class Family { kInSlot, kCarved, kPolicy };
const Family kFamilies[] = {Family::kInSlot, Family::kCarved, Family::kPolicy};
const char* Name(Family iFamily) {
    return iFamily == Family::kInSlot ? "in slot" : iFamily == Family::kCarved ? "carved" : "1.x policy";
}

// A hash that keeps few bits, so that chains hold several keys.
std::uint32_t KeyHash(const void* iKey) {
    Key k;
    std::memcpy(&k, iKey, sizeof k);
    return static_cast<std::uint32_t>(k % 5) * 0x9E3779B1u;
}

// The carved elements: a 24-byte one for the list and set, a {key, value} entry for the maps.
struct Wide {
    Key _key, _value, _pad;
};
struct Entry {
    Key _key, _value;
};

XELZorDescriptor Describe(Family iFamily, bool iMap, std::uint32_t iExtra = 0) {
    const std::uint32_t flags = kZorTrivial | XELZorDescriptor::ByteKey | iExtra;
    XELZorDescriptor d = iFamily == Family::kInSlot ? ZorDescribe("int64", flags | XELZorDescriptor::InSlot, 8, 8, 8)
                         : iMap                     ? ZorDescribe("entry", flags, sizeof(Entry), 8, 8)
                                                    : ZorDescribe("wide", flags, sizeof(Wide), 8, 8);
    d._Hash = KeyHash;
    return d;
}

void* W(Key iWord) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(iWord)); }
Key L(const void* iWord) { return static_cast<Key>(reinterpret_cast<std::intptr_t>(iWord)); }

// The key and value at a position: a descriptor's element lies there; a 1.x node's slot holds
// the element word (list, set) or the address of the pair block (maps).
Key WordAt(const void* iAt, int iWord) {
    void* slot;
    std::memcpy(&slot, iAt, sizeof slot);
    return L(static_cast<void**>(slot)[iWord]);
}
Key KeyAt(Family iFamily, bool iMap, const void* iAt) {
    if (iFamily != Family::kPolicy) return *static_cast<const Key*>(iAt);
    if (iMap) return WordAt(iAt, 0);
    void* slot;
    std::memcpy(&slot, iAt, sizeof slot);
    return L(slot);
}

// Per handle kind: how to make one, insert the key k (value v), and find k (a miss: null).
template <class H>
struct Kind;

template <>
struct Kind<XELZorList> {
    static constexpr bool kMap = false, kHashed = false;
    static std::unique_ptr<XELZorList> Make(Family f) {
        return f == Family::kPolicy ? std::make_unique<XELZorList>() : std::make_unique<XELZorList>(Describe(f, false));
    }
    static XELZorIterator Insert(XELZorList& h, Family f, Key k, Key) {
        Wide w{k, 0, 0};
        return h.Insert(h.End(), f == Family::kPolicy ? W(k) : f == Family::kInSlot ? static_cast<void*>(&k) : &w);
    }
    static XELZorIterator Find(const XELZorList&, Family, Key, Key) { return XELZorIterator(); }
};

template <>
struct Kind<XELZorHash> {
    static constexpr bool kMap = false, kHashed = true;
    static std::unique_ptr<XELZorHash> Make(Family f) {
        return f == Family::kPolicy ? std::make_unique<XELZorHash>() : std::make_unique<XELZorHash>(Describe(f, false));
    }
    static XELZorIterator Insert(XELZorHash& h, Family f, Key k, Key) {
        Wide w{k, 0, 0};
        return h.Insert(f == Family::kPolicy ? W(k) : f == Family::kInSlot ? static_cast<void*>(&k) : &w);
    }
    static XELZorIterator Find(const XELZorHash& h, Family f, Key k, Key) {
        return h.Find(f == Family::kPolicy ? W(k) : &k);
    }
};

template <class Map>
struct MapKind {
    static constexpr bool kMap = true, kHashed = true;
    static std::unique_ptr<Map> Make(Family f, std::uint32_t iExtra = 0) {
        return f == Family::kPolicy ? std::make_unique<Map>() : std::make_unique<Map>(Describe(f, true, iExtra));
    }
    static XELZorIterator Insert(Map& h, Family, Key k, Key v) { return h.Insert(W(k), W(v)); }
    static XELZorIterator Find(const Map& h, Family, Key k, Key v) { return h.Find(W(k), W(v)); }
};
template <>
struct Kind<XELZorHashMap> : MapKind<XELZorHashMap> {};
template <>
struct Kind<XELZorHashMultiMap> : MapKind<XELZorHashMultiMap> {};

template <class H>
class PositionTest : public ::testing::Test {};
using Handles = ::testing::Types<XELZorList, XELZorHash, XELZorHashMap, XELZorHashMultiMap>;
// The kinds by name in the tests' names.
struct HandleNames {
    template <class H>
    static std::string GetName(int) {
        return std::is_same<H, XELZorList>::value      ? "List"
               : std::is_same<H, XELZorHash>::value    ? "Set"
               : std::is_same<H, XELZorHashMap>::value ? "Map"
                                                       : "MultiMap";
    }
};
TYPED_TEST_SUITE(PositionTest, Handles, HandleNames);

template <class H>
std::vector<void*> Forward(const H& h) {
    std::vector<void*> out;
    for (void* p = h.Next(nullptr); p; p = h.Next(p)) out.push_back(p);
    return out;
}
template <class H>
std::vector<Key> Keys(const H& h, Family f) {
    std::vector<Key> out;
    for (void* p : Forward(h)) out.push_back(KeyAt(f, Kind<H>::kMap, p));
    return out;
}

// 40 keys grow a hash table of 11 buckets twice.
const Key kCount = 40;

TYPED_TEST(PositionTest, WalksAreTheIteratorWalkAndConvertBothWays) {
    using H = TypeParam;
    for (Family f : kFamilies) {
        SCOPED_TRACE(Name(f));
        auto h = Kind<H>::Make(f);
        const H& c = *h;
        EXPECT_EQ(nullptr, c.Next(nullptr));
        EXPECT_EQ(nullptr, c.Prev(nullptr));
        EXPECT_TRUE(c.At(nullptr) == c.End());
        EXPECT_EQ(nullptr, c.PositionOf(c.End()));
        std::vector<void*> inserted;
        for (Key k = 1; k <= kCount; ++k) inserted.push_back(c.PositionOf(Kind<H>::Insert(*h, f, k, 10 * k)));

        std::vector<void*> forward = Forward(c);
        EXPECT_EQ(inserted, forward);
        std::vector<void*> backward;
        for (void* p = c.Prev(nullptr); p; p = c.Prev(p)) backward.insert(backward.begin(), p);
        EXPECT_EQ(forward, backward);

        std::size_t n = 0;
        for (XELZorIterator it = c.Begin(); it != c.End(); ++it, ++n) {
            ASSERT_LT(n, forward.size());
            void* const at = forward[n];
            EXPECT_EQ(KeyAt(f, Kind<H>::kMap, at), Key(n) + 1);
            // What `*it` reads: the element's address, or the word in the 1.x node's slot.
            void* word;
            std::memcpy(&word, at, sizeof word);
            EXPECT_EQ(f == Family::kPolicy ? word : at, *it);
            EXPECT_EQ(at, c.PositionOf(it));
            EXPECT_TRUE(c.At(at) == it);
            EXPECT_TRUE(h->At(at) == it);
            if (Kind<H>::kHashed) {
                EXPECT_EQ(at, c.PositionOf(Kind<H>::Find(c, f, Key(n) + 1, 10 * (Key(n) + 1))));
            }
        }
        EXPECT_EQ(forward.size(), n);
        EXPECT_EQ(nullptr, c.Next(forward.back()));
        EXPECT_EQ(nullptr, c.Prev(forward.front()));
    }
}

TYPED_TEST(PositionTest, EraseAtAnswersTheFollowerAndKeepsLookupsRight) {
    using H = TypeParam;
    for (Family f : kFamilies) {
        SCOPED_TRACE(Name(f));
        auto h = Kind<H>::Make(f);
        for (Key k = 1; k <= kCount; ++k) Kind<H>::Insert(*h, f, k, 10 * k);
        // Every third key from the first, and the last: front, middle and back positions.
        std::vector<Key> kept, erased;
        for (void* p = h->Next(nullptr); p;) {
            const Key k = KeyAt(f, Kind<H>::kMap, p);
            if (k % 3 == 1 || k == kCount) {
                void* const follower = h->Next(p);
                void* const answer = h->EraseAt(p);
                EXPECT_EQ(follower, answer) << k;
                erased.push_back(k);
                p = answer;
            } else {
                kept.push_back(k);
                p = h->Next(p);
            }
        }
        EXPECT_EQ(kept, Keys(*h, f));
        EXPECT_EQ(kept.size(), h->Size());
        if (Kind<H>::kHashed) {
            for (Key k : kept) EXPECT_NE(nullptr, *Kind<H>::Find(*h, f, k, 10 * k)) << k;
            for (Key k : erased) EXPECT_EQ(nullptr, *Kind<H>::Find(*h, f, k, 10 * k)) << k;
        }
        // Down to empty from the back: the last answers null.
        while (void* last = h->Prev(nullptr)) EXPECT_EQ(nullptr, h->EraseAt(last));
        EXPECT_EQ(0u, h->Size());
        EXPECT_EQ(nullptr, h->Next(nullptr));
    }
}

TYPED_TEST(PositionTest, ReadOnlyHandleErasesNothing) {
    using H = TypeParam;
    for (Family f : kFamilies) {
        SCOPED_TRACE(Name(f));
        auto h = Kind<H>::Make(f);
        for (Key k = 1; k <= 3; ++k) Kind<H>::Insert(*h, f, k, 10 * k);
        auto view = Kind<H>::Make(f);
        h->Assign(*view, XELZorCollec::ReadOnly);
        void* const second = view->Next(view->Next(nullptr));
        EXPECT_EQ(second, view->EraseAt(second));
        EXPECT_EQ(3u, h->Size());
        EXPECT_EQ((std::vector<Key>{1, 2, 3}), Keys(*h, f));
    }
}

TYPED_TEST(PositionTest, MisuseIsFatal) {
    using H = TypeParam;
    auto h = Kind<H>::Make(Family::kInSlot);
    auto other = Kind<H>::Make(Family::kInSlot);
    Kind<H>::Insert(*other, Family::kInSlot, 1, 10);
    ZOR_EXPECT_FATAL(h->EraseAt(nullptr), "AssertionFailed:iAt", kRingHeader);
    const char* const foreign = "Assertion failed: this->_collec == iIt._collec";
    ZOR_EXPECT_FATAL((void)h->PositionOf(XELZorIterator()), foreign, kIteratorHeader);
    ZOR_EXPECT_FATAL((void)h->PositionOf(other->Begin()), foreign, kIteratorHeader);
}

TEST(ListPosition, InsertBeforeFrontMiddleEnd) {
    for (Family f : kFamilies) {
        SCOPED_TRACE(Name(f));
        auto h = Kind<XELZorList>::Make(f);
        auto source = [f](Key& k, Wide& w) -> void* {
            w = Wide{k, 0, 0};
            return f == Family::kPolicy ? W(k) : f == Family::kInSlot ? static_cast<void*>(&k) : &w;
        };
        Key k = 2;
        Wide w;
        void* const two = h->InsertBefore(nullptr, source(k, w));  // at the end of an empty list
        k = 4;
        void* const four = h->InsertBefore(nullptr, source(k, w));
        k = 1;
        void* const one = h->InsertBefore(two, source(k, w));  // at the front
        k = 3;
        void* const three = h->InsertBefore(four, source(k, w));  // in the middle
        EXPECT_EQ((std::vector<void*>{one, two, three, four}), Forward(*h));
        EXPECT_EQ((std::vector<Key>{1, 2, 3, 4}), Keys(*h, f));
        EXPECT_EQ(4u, h->Size());

        XELZorList view = *Kind<XELZorList>::Make(f);
        h->Assign(view, XELZorCollec::ReadOnly);
        EXPECT_EQ(nullptr, view.InsertBefore(nullptr, source(k, w)));
        EXPECT_EQ(4u, h->Size());
    }
    // A descriptor without a _Make copies its element from the source: a null one is refused.
    XELZorList list(Describe(Family::kCarved, false));
    EXPECT_EQ(nullptr, list.InsertBefore(nullptr, nullptr));
    EXPECT_EQ(0u, list.Size());
}

// A multimap that never refuses appends to a chain at the tail it keeps: EraseAt of a chain's
// last entry must leave that tail at the entry before, or the next append links to the freed
// one (and the chain loses what follows).
TEST(MultiMapPosition, NeverRefusesKeepsChainOrderThroughEraseAt) {
    auto h = Kind<XELZorHashMultiMap>::Make(Family::kCarved, XELZorDescriptor::NeverRefuses);
    auto chain = [&h](Key iKey) {
        std::vector<Key> values;
        const std::uint32_t hash = KeyHash(&iKey);
        for (const void* e = h->LookupHashed(hash, &iKey); e; e = h->LookupNextHashed(e, &iKey))
            values.push_back(static_cast<const Entry*>(e)->_value);
        return values;
    };
    auto add = [&h](Key iKey, Key iValue) {
        Entry e{iKey, iValue};
        return h->InsertHashed(KeyHash(&iKey), &iKey, &e, nullptr);
    };
    // Keys 1 and 6 share a chain (the hash keeps k % 5).
    add(1, 10);
    add(6, 60);
    void* const last1 = add(1, 11);
    void* const last6 = add(6, 61);
    EXPECT_EQ(nullptr, h->EraseAt(last6));  // the chain's last entry, and the ring's
    h->EraseAt(last1);
    add(1, 12);
    add(6, 62);
    EXPECT_EQ((std::vector<Key>{10, 12}), chain(1));
    EXPECT_EQ((std::vector<Key>{60, 62}), chain(6));
    EXPECT_EQ(4u, h->Size());
}

}  // namespace
