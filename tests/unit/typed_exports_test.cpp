// The exports the typed containers stand on: a vector that lets go of its last elements, a
// multimap lookup that goes on from a pair, a map lookup that gives the pair's place, and a
// multimap built from traits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorVector.h"
#include "ZorTestSupport.h"

namespace {

// A vector policy that logs each release (the slot's value) and stores as the storage policy.
struct ReleaseLog {
    static std::vector<void*>& Released() {
        static std::vector<void*> released;
        return released;
    }
    static void Release(void* iHolder) { Released().push_back(**static_cast<void***>(iHolder)); }
    static XELZorAllocator Policy() {
        return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, Release, XELZorMemGet, nullptr,
                               sizeof(void*));
    }
};

TEST(VectorTruncate, ReleasesTheLastElementsLastFirstAndKeepsTheStorage) {
    XELZorVector v(8, ReleaseLog::Policy());
    for (unsigned i = 0; i < 5; ++i) v[i] = V(i + 1);
    ReleaseLog::Released().clear();
    v.Truncate(2);
    EXPECT_EQ(ReleaseLog::Released(), (std::vector<void*>{V(5), V(4), V(3)}));
    EXPECT_EQ(v.Size(), 2u);
    EXPECT_EQ(v.Capacity(), 8u);
    EXPECT_EQ(v.Get(1), V(2));
    EXPECT_EQ(v.Get(2), nullptr);
    v[2] = V(9);  // the append position is at the new size
    EXPECT_EQ(v.Get(2), V(9));
    ReleaseLog::Released().clear();
    v.Truncate(7);  // not below the size: nothing
    v.Truncate(3);
    EXPECT_TRUE(ReleaseLog::Released().empty());
    XELZorVector empty;
    empty.Truncate(0);  // without storage
    EXPECT_EQ(empty.Size(), 0u);
}

// Pairs hashed by key; equal when the keys are, but only while a lookup asks (gLookup), so
// that insertions are never refused and a key holds any number of pairs.
unsigned KeyHash(void* iPair) { return static_cast<unsigned>(ZorIndexOf(static_cast<XELZorPair*>(iPair)->_key) % 3); }
bool gLookup = false;
long gEqualCalls = 0;
bool KeyEqual(void* iStored, void* iProbe) {
    ++gEqualCalls;
    return gLookup && static_cast<XELZorPair*>(iStored)->_key == static_cast<XELZorPair*>(iProbe)->_key;
}

TEST(MultiMapFindNext, WalksThePairsOfAKeyInInsertionOrderWithoutHashing) {
    XELZorHashMultiMap mm(XELZorTraitMap{nullptr, XELZorHashCompare{KeyHash, KeyEqual},
                                         XELZorPairAllocator(XELZorPointerAllocator(), XELZorPointerAllocator())});
    for (unsigned i = 0; i < 6; ++i) mm.Insert(V(1 + i % 2 * 3), V(20 + i));  // keys 1 and 4 share a bucket
    EXPECT_EQ(mm.Size(), 6u);
    std::vector<void*> values;
    gLookup = true;
    gEqualCalls = 0;
    for (XELZorIterator it = mm.Find(V(4), nullptr); it._collec; it = mm.FindNext(it, V(4), nullptr))
        values.push_back(mm.Val(it));
    const long calls = gEqualCalls;
    EXPECT_EQ(mm.FindNext(mm.End(), V(4), nullptr)._collec, nullptr);
    gLookup = false;
    EXPECT_EQ(values, (std::vector<void*>{V(21), V(23), V(25)}));
    EXPECT_EQ(calls, 6);  // each lookup and step compares the pair of key 1 before the next of key 4
}

TEST(MultiMapFindNextDeathTest, TheEmptyIteratorOrAnotherCollectionsIsFatal) {
    XELZorHashMultiMap mm, other;
    other.Insert(V(1), V(2));
    ZOR_EXPECT_FATAL(mm.FindNext(XELZorIterator(), V(1), V(2)), "Assertion failed: this->_collec == iIt._collec",
                     "XELZorIterator.h");
    ZOR_EXPECT_FATAL(mm.FindNext(other.Begin(), V(1), V(2)), "Assertion failed: this->_collec == iIt._collec",
                     "XELZorIterator.h");
}

TEST(MapLookupPair, GivesThePairOfAKeyAlsoForANullValue) {
    XELZorHashMap m;
    m.Insert(V(1), nullptr);
    m.Insert(V(2), V(3));
    EXPECT_EQ(m.Lookup(V(1)), nullptr);  // a null value reads as a miss...
    XELZorPair* const pair = static_cast<XELZorPair*>(m.LookupPair(V(1)));
    ASSERT_NE(pair, nullptr);  // ...its pair is found
    EXPECT_EQ(pair->_key, V(1));
    EXPECT_EQ(pair, *m.Find(V(1), nullptr));
    EXPECT_EQ(m.LookupPair(V(7)), nullptr);
}

}  // namespace
