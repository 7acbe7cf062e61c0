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
#include "ZorContainerKinds.h"
#include "ZorTestSupport.h"
#include "_XELZorHash.h"

namespace {

// Tests the pair layer first and then the two hash containers built on it. A pair is a two-word
// array {key, value}: the hash reads the key word, and the equality function passed in the compare
// decides whether a second pair with the same key is refused. XELZorPairAllocator combines a key
// policy and a value policy and stores a side either in the pair itself or in a separate block.
// Tests that count blocks share the static PolicyLog, so they call Reset before building anything.
// The death tests at the end match the text and source path of the failed check.
const char* const kUtility = "ZorInterfaces/ProtectedInterfaces/XELZorUtility.h";

TEST(PairFunctions, HashAndEquality) {
    void* a[2] = {V(5), V(1)};
    void* b[2] = {V(5), V(2)};
    void* c[2] = {V(6), V(1)};
    // The hash of {5, 1} is the key word itself, 5. The value takes no part, so a and b collide on
    // purpose: a lookup that knows just the key must land in the same bucket.
    EXPECT_EQ(5u, XELZorPairHash(a));
    EXPECT_EQ(XELZorPairHash(a), XELZorPairHash(b));
    EXPECT_TRUE(XELZorPairKeyEqual(a, b));
    EXPECT_FALSE(XELZorPairKeyEqual(a, c));
    // a and b share key 5 but differ in value, so they match by key and not as whole pairs. This
    // difference is what separates map behaviour from multimap behaviour.
    EXPECT_FALSE(XELZorPairEqual(a, b));
    EXPECT_TRUE(XELZorPairEqual(a, a));
    EXPECT_FALSE(XELZorPairEqual(a, c));
}

TEST(PairFunctionsDeath, NullPairs) {
    // A zero-filled pair is still a valid pair, so in the two calls that take it the null argument
    // is what trips the check.
    void* a[2] = {};
    ZOR_EXPECT_FATAL(XELZorPairHash(nullptr), "AssertionFailed:pair", kUtility);
    ZOR_EXPECT_FATAL(XELZorPairKeyEqual(a, nullptr), "AssertionFailed:pair1 && pair2", kUtility);
    ZOR_EXPECT_FATAL(XELZorPairEqual(nullptr, a), "AssertionFailed:pair1 && pair2", kUtility);
}

TEST(PairAllocator, PointerSidesStoreTheWordsThemselves) {
    XELZorPairAllocator pairs(XELZorPointerAllocator(), XELZorPointerAllocator());
    // Two 8-byte words, key then value, make 16.
    EXPECT_EQ(16u, pairs.ElemSize());
    EXPECT_EQ(nullptr, pairs._Get);
    void* source[2] = {V(1), V(2)};
    void* block = pairs.Allocate(1);
    pairs.Store(block, source);
    EXPECT_EQ(V(1), static_cast<void**>(block)[0]);
    EXPECT_EQ(V(2), static_cast<void**>(block)[1]);
    pairs.Release(block);  // the pointer policy's release does nothing
    EXPECT_EQ(V(1), static_cast<void**>(block)[0]);
    // Free takes the address of the holder, so that it can reset the holder to null after giving
    // the block back.
    pairs.Free(&block, 0);
    EXPECT_EQ(nullptr, block);
}

TEST(PairAllocator, SidesWithoutGetGetBlocksOfTheirOwn) {
    PolicyLog::Reset();
    XELZorPairAllocator pairs(CountingOutOfLinePolicy(24), CountingInlinePolicy());
    void* source[2] = {V(1), V(2)};
    // The pair itself lives on the stack, so it goes through Store and Release but not Free. Any
    // block logged here belongs to a side.
    void* block[2] = {};
    pairs.Store(block, source);
    ASSERT_NE(nullptr, block[0]);
    EXPECT_EQ(V(1), *static_cast<void**>(block[0]));  // key in a 24-byte block of its own
    EXPECT_EQ(V(2), block[1]);                        // value in place
    // The key side allocates its block before storing into it; the inline value side stores
    // straight into word 1 and allocates nothing.
    EXPECT_EQ((std::vector<std::string>{"alloc 1x24", "store V1", "store V2"}), PolicyLog::Calls());
    // Empties the call list alone; the live-block count carries over, so the block made by Store
    // must still be given back below.
    PolicyLog::Calls().clear();
    pairs.Release(block);
    EXPECT_EQ(nullptr, block[0]);
    // The key is released and then its block freed, because the release needs the block's content.
    // The value side has a release but no free.
    EXPECT_EQ((std::vector<std::string>{"release", "free 0", "release"}), PolicyLog::Calls());
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(PairAllocator, CopiesCloneThePairPolicyWithBothSides) {
    PolicyLog::Reset();
    XELZorAllocator* copy = nullptr;
    {
        // Both sources die at the end of this scope. The copy outlives them, so it works later
        // only if it holds its own clone of the pair policy and of both sides.
        XELZorPairAllocator pairs(CountingOutOfLinePolicy(), CountingOutOfLinePolicy());
        XELZorAllocator wrapper(pairs);
        copy = new XELZorAllocator(wrapper);
    }
    ASSERT_NE(nullptr, copy->_inner);
    EXPECT_EQ(16u, copy->ElemSize());
    void* source[2] = {V(1), V(2)};
    void* block = copy->Allocate(1);
    copy->Store(block, source);
    // One Store makes two blocks, one per side. The 16-byte pair block does not come from the
    // counting policies and is not in the count.
    EXPECT_EQ(2, PolicyLog::LiveBlocks());
    copy->Release(block);
    copy->Free(&block, 0);
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
    delete copy;
}

// Flattens a multimap into {key, value} words in iteration order, so a test can compare content
// and order in one step. The words are borrowed from the map, not copied elements.
std::vector<std::pair<void*, void*>> Pairs(const XELZorHashMultiMap& iMap) {
    std::vector<std::pair<void*, void*>> out;
    for (XELZorIterator it = iMap.Begin(), end = iMap.End(); it != end; ++it)
        out.emplace_back(iMap.Key(it), iMap.Val(it));
    return out;
}

TEST(HashMap, OnePairPerKeyAndTheStoredValueStays) {
    XELZorHashMap map;
    void* k = V(1);
    XELZorIterator it = map.Insert(k, V(10));
    ASSERT_NE(nullptr, *it);
    EXPECT_EQ(V(10), map[it]);
    // A refused insert returns a default-constructed iterator, not the position of the pair
    // already there. The caller has to look the key up to reach the stored value, still V(10).
    EXPECT_TRUE(map.Insert(k, V(20)) == XELZorIterator());
    EXPECT_EQ(1u, map.Size());
    EXPECT_EQ(V(10), map[k]);
    XELZorPair refused = map.InsertPair(k, V(20));
    // InsertPair reports refusal as a pair of two nulls. Since null is also a legal key, {null,
    // null} alone does not tell a refusal from such a pair.
    EXPECT_EQ(nullptr, refused._key);
    EXPECT_EQ(nullptr, refused._val);
    XELZorPair found = map.FindPair(k, V(99));  // by key whatever the value
    EXPECT_EQ(k, found._key);
    EXPECT_EQ(V(10), found._val);
    XELZorPair inserted = map.InsertPair(V(2), V(30));
    EXPECT_EQ(V(2), inserted._key);
    EXPECT_EQ(V(30), inserted._val);
    // Dereferencing an iterator gives the address of the stored two-word pair, so index 1 is the
    // value.
    EXPECT_EQ(V(30), static_cast<void**>(*map.Find(V(2), nullptr))[1]);
}

TEST(HashMap, MissingKeyInsertsNothingAndNullKeysAreKeys) {
    XELZorHashMap map;
    // Unlike std::map, operator[] with an unknown key returns null and adds nothing, as the size
    // check after it shows.
    EXPECT_EQ(nullptr, map[V(1)]);
    EXPECT_EQ(0u, map.Size());
    XELZorPair none = map.FindPair(V(1), nullptr);
    EXPECT_EQ(nullptr, none._key);
    EXPECT_TRUE(map.Find(V(1), nullptr) == XELZorIterator());
    EXPECT_NE(nullptr, *map.Insert(nullptr, V(4)));
    // The cast makes the argument a void*, the type the key lookup takes. Null hashes and compares
    // like any other key.
    EXPECT_EQ(V(4), map[static_cast<void*>(nullptr)]);
    XELZorIterator end = map.End();
    // End and default-constructed iterators give null instead of being dereferenced.
    EXPECT_EQ(nullptr, map[end]);
    XELZorIterator empty;
    EXPECT_EQ(nullptr, map[empty]);
}

TEST(HashMap, EraseAtEndChangesNothing) {
    XELZorHashMap map;
    map.Insert(V(1), V(2));
    EXPECT_TRUE(map.Erase(map.End()) == map.End());  // the pair hash never sees the null sentinel value
    EXPECT_EQ(1u, map.Size());
    // Erase returns the position after the removed pair, which is End here because the map held
    // one pair.
    EXPECT_TRUE(map.Erase(map.Begin()) == map.End());
    EXPECT_EQ(0u, map.Size());
    EXPECT_EQ(nullptr, map[V(1)]);
}

TEST(HashMap, GrowthKeepsEveryPairReachable) {
    XELZorHashMap map;
    // Key i maps to 1000 + i, so 1 gives 1001 and 100 gives 1100; a pair mixed up during growth
    // would show as a wrong value.
    for (std::uintptr_t i = 1; i <= 100; ++i) map.Insert(V(i), V(1000 + i));
    EXPECT_EQ(100u, map.Size());
    for (std::uintptr_t i = 1; i <= 100; ++i) EXPECT_EQ(V(1000 + i), map[V(i)]);
    // Iteration follows insertion order: keys went in as 1 to 100 and must come out that way,
    // whatever growth did to the buckets.
    std::uintptr_t expected = 1;
    for (XELZorIterator it = map.Begin(), end = map.End(); it != end; ++it, ++expected)
        EXPECT_EQ(V(expected), static_cast<void**>(*it)[0]);
}

TEST(HashMultiMap, PairsOfOneKeyKeepInsertionOrder) {
    XELZorHashMultiMap multi;
    void* k = V(1);
    EXPECT_NE(nullptr, *multi.Insert(k, V(10)));
    EXPECT_NE(nullptr, *multi.Insert(k, V(20)));
    // The default multimap compare looks at key and value, so {1, 10} is refused as a duplicate
    // while {1, 20} and {2, 10} go in, which leaves three pairs.
    EXPECT_TRUE(multi.Insert(k, V(10)) == XELZorIterator());
    multi.Insert(V(2), V(10));
    EXPECT_EQ(3u, multi.Size());
    EXPECT_EQ((std::vector<std::pair<void*, void*>>{{k, V(10)}, {k, V(20)}, {V(2), V(10)}}), Pairs(multi));
    EXPECT_NE(nullptr, *multi.Find(k, V(20)));
    EXPECT_TRUE(multi.Find(k, V(30)) == XELZorIterator());
    XELZorPair pair = multi.FindPair(k, V(20));
    EXPECT_EQ(V(20), pair._val);
    XELZorIterator end = multi.End();
    XELZorIterator empty;
    EXPECT_EQ(nullptr, multi.Key(end));
    EXPECT_EQ(nullptr, multi.Val(end));
    EXPECT_EQ(nullptr, multi.Key(empty));
    EXPECT_EQ(nullptr, multi.Val(empty));
}

TEST(HashMaps, TheCompareDecidesNotTheClass) {
    // With key-only equality the multimap refuses a second value for key 1, just as a map does.
    XELZorHashMultiMap byKey(XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    byKey.Insert(V(1), V(2));
    EXPECT_TRUE(byKey.Insert(V(1), V(3)) == XELZorIterator());
    XELZorHashMap byBoth(7, XELZorHashCompare{XELZorPairHash, XELZorPairEqual});
    byBoth.Insert(V(1), V(2));
    // With whole-pair equality the map accepts two pairs for key 1, and finding one of them takes
    // both key and value.
    EXPECT_NE(nullptr, *byBoth.Insert(V(1), V(3)));
    EXPECT_EQ(2u, byBoth.Size());
    EXPECT_EQ(V(3), byBoth.FindPair(V(1), V(3))._val);
    EXPECT_EQ(nullptr, byBoth[V(1)]);  // the probe {key, null} equals neither pair
}

// Keys and values copied into 16-byte blocks of their own; the counting policy records every
// block, store and release.
TEST(HashMaps, DeepPoliciesOwnOneBlockPerSide) {
    PolicyLog::Reset();
    {
        XELZorHashMultiMap multi(CountingOutOfLinePolicy(16), CountingOutOfLinePolicy(16),
                                 XELZorHashCompare{XELZorPairHash, XELZorPairEqual});
        multi.Insert(V(1), V(2));
        EXPECT_EQ(2, PolicyLog::LiveBlocks());
        XELZorIterator it = multi.Begin();
        void* keyBlock = multi.Key(it);
        EXPECT_EQ(V(1), *static_cast<void**>(keyBlock));
        // With out-of-line sides Key and Val return the address of the side's block, so one more
        // dereference reaches the stored word.
        EXPECT_EQ(V(2), *static_cast<void**>(multi.Val(it)));
        {
            XELZorHashMultiMap copy(multi);  // new blocks for both sides
            EXPECT_EQ(4, PolicyLog::LiveBlocks());
            XELZorIterator c = copy.Begin();
            EXPECT_NE(keyBlock, copy.Key(c));
        }
        EXPECT_EQ(2, PolicyLog::LiveBlocks());
        multi.Insert(V(3), V(4));
        multi.Insert(V(5), V(6));
        // Three pairs with two blocks each make 6; erasing one pair takes away 2.
        EXPECT_EQ(6, PolicyLog::LiveBlocks());
        multi.Erase(multi.Begin());
        EXPECT_EQ(4, PolicyLog::LiveBlocks());
        // KeepMemory concerns the container's own storage. The elements are still released and
        // their blocks freed.
        multi.Clear(XELCollec::KeepMemory);
        EXPECT_EQ(0, PolicyLog::LiveBlocks());
        // Both counts run from the Reset above, so they also cover the copy that has already been
        // destroyed.
        EXPECT_EQ(PolicyLog::Count("release"), PolicyLog::Count("store"));
        multi.Insert(V(7), V(8));
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());  // destruction released the last pair
}

TEST(HashMaps, EveryConstructor) {
    // The multimaps get this key-only compare too, so FindPair with a null value finds key 30
    // below. Under whole-pair equality that probe would match nothing.
    XELZorHashCompare keyed{XELZorPairHash, XELZorPairKeyEqual};
    XELZorHashMap m1(5, XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    XELZorHashMap m2(XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    XELZorTraitMap trait{nullptr, keyed, XELZorPairAllocator(XELZorPointerAllocator(), XELZorPointerAllocator())};
    XELZorHashMap m3(trait);
    XELZorHashMultiMap mm1(5, XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    XELZorHashMultiMap mm2(3, keyed);
    XELZorHashMultiMap mm3(XELZorPointerAllocator(), XELZorPointerAllocator(), keyed);
    for (XELZorHashMap* m : {&m1, &m2, &m3}) {
        for (std::uintptr_t i = 1; i <= 30; ++i) m->Insert(V(i), V(i + 1));
        EXPECT_EQ(V(31), (*m)[V(30)]);
    }
    for (XELZorHashMultiMap* m : {&mm1, &mm2, &mm3}) {
        for (std::uintptr_t i = 1; i <= 30; ++i) m->Insert(V(i), V(i + 1));
        EXPECT_EQ(V(31), m->FindPair(V(30), nullptr)._val);
    }
    XELZorHashMap copy(m3);
    copy = m1;
    EXPECT_EQ(30u, copy.Size());
}

// A handle whose body is gone: what the body checks guard against.
template <class T>
void ExpectBodyChecks(const char* iFile) {
    T h;
    // Drops the body while the handle still exists. The handle is destroyed normally when the
    // function returns, so its destructor has to accept having no body.
    _XELZorReleaseBody(ZorBodyPtrOf(h));
    // Calls through the const reference read the _const member and the others _non_const, which is
    // why the expected texts differ.
    const T& c = h;
    // The copy constructor checks its source, so the message names iHash and not the new handle.
    ZOR_EXPECT_FATAL(T copy(h), "AssertionFailed:iHash._hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Insert(V(1), V(2)), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.InsertPair(V(1), V(2)), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Begin(), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Erase(XELZorIterator()), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(h.Clear(XELCollec::KeepMemory), "AssertionFailed:_hash._non_const", iFile);
    ZOR_EXPECT_FATAL(c.Find(V(1), V(2)), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.FindPair(V(1), V(2)), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.End(), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.Size(), "AssertionFailed:_hash._const", iFile);
    ZOR_EXPECT_FATAL(c.Shared(), "AssertionFailed:_hash._const", iFile);
}

TEST(HashMapsDeath, HandlesWithoutBody) {
    ExpectBodyChecks<XELZorHashMap>("ZorInterfaces/ZorInterfaces.m/src/XELZorHashMap.cpp");
    ExpectBodyChecks<XELZorHashMultiMap>("ZorInterfaces/ZorInterfaces.m/src/XELZorHashMultiMap.cpp");
    // The template above does not call operator[], so the map's lookup by key is checked here on a
    // handle of its own.
    XELZorHashMap gone;
    _XELZorReleaseBody(ZorBodyPtrOf(gone));
    const XELZorHashMap& c = gone;
    ZOR_EXPECT_FATAL(c[V(1)], "AssertionFailed:_hash._const", "ZorInterfaces/ZorInterfaces.m/src/XELZorHashMap.cpp");
}

}  // namespace
