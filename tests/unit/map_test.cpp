// Pair policy, pair functions, hash map and hash multimap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorUtility.h"
#include "ZorTestSupport.h"
#include "_XELZorHash.h"

namespace {

const char* const kUtility = "ZorInterfaces/ProtectedInterfaces/XELZorUtility.h";

void* P(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }

TEST(PairFunctions, HashAndEquality) {
    void* a[2] = {P(5), P(1)};
    void* b[2] = {P(5), P(2)};
    void* c[2] = {P(6), P(1)};
    EXPECT_EQ(5u, XELZorPairHash(a));
    EXPECT_EQ(XELZorPairHash(a), XELZorPairHash(b));
    EXPECT_TRUE(XELZorPairKeyEqual(a, b));
    EXPECT_FALSE(XELZorPairKeyEqual(a, c));
    EXPECT_FALSE(XELZorPairEqual(a, b));
    EXPECT_TRUE(XELZorPairEqual(a, a));
    EXPECT_FALSE(XELZorPairEqual(a, c));
}

TEST(PairFunctionsDeath, NullPairs) {
    void* a[2] = {};
    ZOR_EXPECT_FATAL(XELZorPairHash(nullptr), "AssertionFailed:pair", kUtility);
    ZOR_EXPECT_FATAL(XELZorPairKeyEqual(a, nullptr), "AssertionFailed:pair1 && pair2", kUtility);
    ZOR_EXPECT_FATAL(XELZorPairEqual(nullptr, a), "AssertionFailed:pair1 && pair2", kUtility);
}

TEST(PairAllocator, PointerSidesStoreTheWordsThemselves) {
    XELZorPairAllocator pairs(XELZorPointerAllocator(), XELZorPointerAllocator());
    EXPECT_EQ(16u, pairs.ElemSize());
    EXPECT_EQ(nullptr, pairs._Get);
    void* source[2] = {P(1), P(2)};
    void* block = pairs.Allocate(1);
    pairs.Store(block, source);
    EXPECT_EQ(P(1), static_cast<void**>(block)[0]);
    EXPECT_EQ(P(2), static_cast<void**>(block)[1]);
    pairs.Release(block);  // the pointer policy's release does nothing
    EXPECT_EQ(P(1), static_cast<void**>(block)[0]);
    pairs.Free(&block, 0);
    EXPECT_EQ(nullptr, block);
}

TEST(PairAllocator, SidesWithoutGetGetBlocksOfTheirOwn) {
    PolicyLog::Reset();
    XELZorPairAllocator pairs(CountingOutOfLinePolicy(24), CountingInlinePolicy());
    void* source[2] = {P(1), P(2)};
    void* block[2] = {};
    pairs.Store(block, source);
    ASSERT_NE(nullptr, block[0]);
    EXPECT_EQ(P(1), *static_cast<void**>(block[0]));  // key in a 24-byte block of its own
    EXPECT_EQ(P(2), block[1]);                        // value in place
    EXPECT_EQ((std::vector<std::string>{"alloc 1x24", "store 8", "store 16"}), PolicyLog::Calls());
    PolicyLog::Calls().clear();
    pairs.Release(block);
    EXPECT_EQ(nullptr, block[0]);
    EXPECT_EQ((std::vector<std::string>{"release", "free 0", "release"}), PolicyLog::Calls());
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(PairAllocator, CopiesCloneThePairPolicyWithBothSides) {
    PolicyLog::Reset();
    XELZorAllocator* copy = nullptr;
    {
        XELZorPairAllocator pairs(CountingOutOfLinePolicy(), CountingOutOfLinePolicy());
        XELZorAllocator wrapper(pairs);
        copy = new XELZorAllocator(wrapper);
    }
    ASSERT_NE(nullptr, copy->_inner);
    EXPECT_EQ(16u, copy->ElemSize());
    void* source[2] = {P(1), P(2)};
    void* block = copy->Allocate(1);
    copy->Store(block, source);
    EXPECT_EQ(2, PolicyLog::LiveBlocks());
    copy->Release(block);
    copy->Free(&block, 0);
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
    delete copy;
}

std::vector<std::pair<void*, void*>> Pairs(const XELZorHashMultiMap& iMap) {
    std::vector<std::pair<void*, void*>> out;
    for (XELZorIterator it = iMap.Begin(), end = iMap.End(); it != end; ++it)
        out.emplace_back(iMap.Key(it), iMap.Val(it));
    return out;
}

TEST(HashMap, OnePairPerKeyAndTheStoredValueStays) {
    XELZorHashMap map;
    void* k = P(1);
    XELZorIterator it = map.Insert(k, P(10));
    ASSERT_NE(nullptr, *it);
    EXPECT_EQ(P(10), map[it]);
    EXPECT_TRUE(map.Insert(k, P(20)) == XELZorIterator());
    EXPECT_EQ(1u, map.Size());
    EXPECT_EQ(P(10), map[k]);
    XELZorPair refused = map.InsertPair(k, P(20));
    EXPECT_EQ(nullptr, refused._key);
    EXPECT_EQ(nullptr, refused._val);
    XELZorPair found = map.FindPair(k, P(99));  // by key whatever the value
    EXPECT_EQ(k, found._key);
    EXPECT_EQ(P(10), found._val);
    XELZorPair inserted = map.InsertPair(P(2), P(30));
    EXPECT_EQ(P(2), inserted._key);
    EXPECT_EQ(P(30), inserted._val);
    EXPECT_EQ(P(30), static_cast<void**>(*map.Find(P(2), nullptr))[1]);
}

TEST(HashMap, MissingKeyInsertsNothingAndNullKeysAreKeys) {
    XELZorHashMap map;
    EXPECT_EQ(nullptr, map[P(1)]);
    EXPECT_EQ(0u, map.Size());
    XELZorPair none = map.FindPair(P(1), nullptr);
    EXPECT_EQ(nullptr, none._key);
    EXPECT_TRUE(map.Find(P(1), nullptr) == XELZorIterator());
    EXPECT_NE(nullptr, *map.Insert(nullptr, P(4)));
    EXPECT_EQ(P(4), map[static_cast<void*>(nullptr)]);
    XELZorIterator end = map.End();
    EXPECT_EQ(nullptr, map[end]);
    XELZorIterator empty;
    EXPECT_EQ(nullptr, map[empty]);
}

TEST(HashMap, EraseAtEndChangesNothing) {
    XELZorHashMap map;
    map.Insert(P(1), P(2));
    EXPECT_TRUE(map.Erase(map.End()) == map.End());  // the pair hash never sees the null sentinel value
    EXPECT_EQ(1u, map.Size());
    EXPECT_TRUE(map.Erase(map.Begin()) == map.End());
    EXPECT_EQ(0u, map.Size());
    EXPECT_EQ(nullptr, map[P(1)]);
}

TEST(HashMap, GrowthKeepsEveryPairReachable) {
    XELZorHashMap map;
    for (std::uintptr_t i = 1; i <= 100; ++i) map.Insert(P(i), P(1000 + i));
    EXPECT_EQ(100u, map.Size());
    for (std::uintptr_t i = 1; i <= 100; ++i) EXPECT_EQ(P(1000 + i), map[P(i)]);
    std::uintptr_t expected = 1;
    for (XELZorIterator it = map.Begin(), end = map.End(); it != end; ++it, ++expected)
        EXPECT_EQ(P(expected), static_cast<void**>(*it)[0]);
}

TEST(HashMultiMap, PairsOfOneKeyKeepInsertionOrder) {
    XELZorHashMultiMap multi;
    void* k = P(1);
    EXPECT_NE(nullptr, *multi.Insert(k, P(10)));
    EXPECT_NE(nullptr, *multi.Insert(k, P(20)));
    EXPECT_TRUE(multi.Insert(k, P(10)) == XELZorIterator());
    multi.Insert(P(2), P(10));
    EXPECT_EQ(3u, multi.Size());
    EXPECT_EQ((std::vector<std::pair<void*, void*>>{{k, P(10)}, {k, P(20)}, {P(2), P(10)}}), Pairs(multi));
    EXPECT_NE(nullptr, *multi.Find(k, P(20)));
    EXPECT_TRUE(multi.Find(k, P(30)) == XELZorIterator());
    XELZorPair pair = multi.FindPair(k, P(20));
    EXPECT_EQ(P(20), pair._val);
    XELZorIterator end = multi.End();
    XELZorIterator empty;
    EXPECT_EQ(nullptr, multi.Key(end));
    EXPECT_EQ(nullptr, multi.Val(end));
    EXPECT_EQ(nullptr, multi.Key(empty));
    EXPECT_EQ(nullptr, multi.Val(empty));
}

TEST(HashMaps, TheCompareDecidesNotTheClass) {
    XELZorHashMultiMap byKey(XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    byKey.Insert(P(1), P(2));
    EXPECT_TRUE(byKey.Insert(P(1), P(3)) == XELZorIterator());
    XELZorHashMap byBoth(7, XELZorHashCompare{XELZorPairHash, XELZorPairEqual});
    byBoth.Insert(P(1), P(2));
    EXPECT_NE(nullptr, *byBoth.Insert(P(1), P(3)));
    EXPECT_EQ(2u, byBoth.Size());
    EXPECT_EQ(P(3), byBoth.FindPair(P(1), P(3))._val);
    EXPECT_EQ(nullptr, byBoth[P(1)]);  // the probe {key, null} equals neither pair
}

TEST(HashMaps, ReadOnlyHandlesRefuseChanges) {
    XELZorHashMap a, b;
    a.Insert(P(1), P(2));
    a.Assign(b, XELZorCollec::ReadOnly);
    EXPECT_TRUE(b.Insert(P(3), P(4)) == XELZorIterator());
    EXPECT_EQ(nullptr, b.InsertPair(P(3), P(4))._key);
    EXPECT_TRUE(b.Erase(b.Begin()) == XELZorIterator());
    b.Clear(XELCollec::FreeMemory);
    EXPECT_EQ(1u, a.Size());
    EXPECT_EQ(P(2), b[P(1)]);
    EXPECT_EQ(1u, a.Shared());
}

// Keys and values copied into 16-byte blocks of their own; the counting policy records every
// block, store and release.
TEST(HashMaps, DeepPoliciesOwnOneBlockPerSide) {
    PolicyLog::Reset();
    {
        XELZorHashMultiMap multi(CountingOutOfLinePolicy(16), CountingOutOfLinePolicy(16),
                                 XELZorHashCompare{XELZorPairHash, XELZorPairEqual});
        multi.Insert(P(1), P(2));
        EXPECT_EQ(2, PolicyLog::LiveBlocks());
        XELZorIterator it = multi.Begin();
        void* keyBlock = multi.Key(it);
        EXPECT_EQ(P(1), *static_cast<void**>(keyBlock));
        EXPECT_EQ(P(2), *static_cast<void**>(multi.Val(it)));
        {
            XELZorHashMultiMap copy(multi);  // new blocks for both sides
            EXPECT_EQ(4, PolicyLog::LiveBlocks());
            XELZorIterator c = copy.Begin();
            EXPECT_NE(keyBlock, copy.Key(c));
        }
        EXPECT_EQ(2, PolicyLog::LiveBlocks());
        multi.Insert(P(3), P(4));
        multi.Insert(P(5), P(6));
        EXPECT_EQ(6, PolicyLog::LiveBlocks());
        multi.Erase(multi.Begin());
        EXPECT_EQ(4, PolicyLog::LiveBlocks());
        multi.Clear(XELCollec::KeepMemory);
        EXPECT_EQ(0, PolicyLog::LiveBlocks());
        EXPECT_EQ(PolicyLog::Count("release"), PolicyLog::Count("store"));
        multi.Insert(P(7), P(8));
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());  // destruction released the last pair
}

TEST(HashMaps, EveryConstructor) {
    XELZorHashCompare keyed{XELZorPairHash, XELZorPairKeyEqual};
    XELZorHashMap m1(5, XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    XELZorHashMap m2(XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    XELZorTraitMap trait{nullptr, keyed, XELZorPairAllocator(XELZorPointerAllocator(), XELZorPointerAllocator())};
    XELZorHashMap m3(trait);
    XELZorHashMultiMap mm1(5, XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    XELZorHashMultiMap mm2(3, keyed);
    XELZorHashMultiMap mm3(XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    for (XELZorHashMap* m : {&m1, &m2, &m3}) {
        for (std::uintptr_t i = 1; i <= 30; ++i) m->Insert(P(i), P(i + 1));
        EXPECT_EQ(P(31), (*m)[P(30)]);
    }
    for (XELZorHashMultiMap* m : {&mm1, &mm2, &mm3}) {
        for (std::uintptr_t i = 1; i <= 30; ++i) m->Insert(P(i), P(i + 1));
        EXPECT_EQ(P(31), m->FindPair(P(30), nullptr)._val);
    }
    XELZorHashMap copy(m3);
    copy = m1;
    EXPECT_EQ(30u, copy.Size());
}

// A handle whose body is gone: what the body checks guard against.
template <class T>
struct Bodiless : T {
    Bodiless() { _XELZorReleaseBody(this->_hash); }
};

template <class T>
void ExpectBodyChecks(const char* iFile) {
    Bodiless<T> gone;
    T& h = gone;
    const T& c = h;
    ZOR_EXPECT_FATAL(T copy(h), "AssertionFailed:iHash._hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Insert(P(1), P(2)), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.InsertPair(P(1), P(2)), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Begin(), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Erase(XELZorIterator()), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Clear(XELCollec::KeepMemory), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(c.Find(P(1), P(2)), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.FindPair(P(1), P(2)), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.End(), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.Size(), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.Shared(), "AssertionFailed:_hash._const", iFile);
}

TEST(HashMapsDeath, HandlesWithoutBody) {
    ExpectBodyChecks<XELZorHashMap>("ZorInterfaces/ZorInterfaces.m/src/XELZorHashMap.cpp");
    ExpectBodyChecks<XELZorHashMultiMap>("ZorInterfaces/ZorInterfaces.m/src/XELZorHashMultiMap.cpp");
    Bodiless<XELZorHashMap> gone;
    const XELZorHashMap& c = gone;
    ZOR_EXPECT_FATAL(c[P(1)], "AssertionFailed:_hash._const", "ZorInterfaces/ZorInterfaces.m/src/XELZorHashMap.cpp");
}

}  // namespace
