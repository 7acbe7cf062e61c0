// Hash body and hash set handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "XELZorHash.h"
#include "ZorTestSupport.h"
#include "_XELZorHash.h"

namespace {

const char* const kSetFile = "ZorInterfaces/ZorInterfaces.m/src/XELZorHash.cpp";
const char* const kBodyFile = "ZorInterfaces/ZorInterfaces.m/src/_XELZorHash.cpp";

void* P(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }  // distinct, 8-aligned

// Counting hash and equality: pin how often the table calls them.
struct Calls {
    static int& Hash() {
        static int n = 0;
        return n;
    }
    static int& Equal() {
        static int n = 0;
        return n;
    }
    static void Reset() { Hash() = Equal() = 0; }
};
unsigned int CountingHash(void* iPtr) {
    ++Calls::Hash();
    return XELZorPointerHash(iPtr);
}
bool CountingEqual(void* a, void* b) {
    ++Calls::Equal();
    return a == b;
}
const XELZorHashCompare kCounting{CountingHash, CountingEqual};

std::vector<void*> Elements(const XELZorHash& iSet) {
    std::vector<void*> out;
    for (XELZorIterator it = iSet.Begin(), end = iSet.End(); it != end; ++it) out.push_back(*it);
    return out;
}

TEST(HashSet, DefaultSetStoresPointersOnce) {
    XELZorHash set;
    int a = 0;
    XELZorIterator first = set.Insert(&a);
    EXPECT_EQ(&a, *first);
    EXPECT_TRUE(set.Insert(&a) == XELZorIterator());
    EXPECT_EQ(1u, set.Size());
    EXPECT_EQ(0u, set.Shared());
    EXPECT_EQ(XELZorCollec::ReadWrite, set.Mutable());
    EXPECT_TRUE(set.Insert(nullptr) == XELZorIterator());
    EXPECT_TRUE(set.Find(nullptr) == XELZorIterator());
    EXPECT_EQ(&a, *set.Find(&a));
    EXPECT_TRUE(set.Find(P(99)) == XELZorIterator());  // a miss is the empty iterator, not End
}

TEST(HashSet, PointersThatHashAlikeAreStillDistinct) {
    EXPECT_EQ(0x200u, XELZorPointerHash(reinterpret_cast<void*>(0x1000)));
    EXPECT_EQ(0x200u, XELZorPointerHash(reinterpret_cast<void*>(0x1007)));
    XELZorHash set;
    EXPECT_NE(nullptr, *set.Insert(reinterpret_cast<void*>(0x1000)));
    EXPECT_NE(nullptr, *set.Insert(reinterpret_cast<void*>(0x1007)));
    EXPECT_EQ(2u, set.Size());
}

TEST(HashBody, BucketIndexIsTheHashModuloTheCount) {
    void* p = reinterpret_cast<void*>(std::uintptr_t(0x7FF612345678));
    EXPECT_EQ(0xC2468ACFu, XELZorPointerHash(p));
    _XELZorHash body(XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    body.Insert(p);
    EXPECT_EQ(11u, body._BucketCount());
    EXPECT_NE(nullptr, static_cast<_XELZorList**>(body._buckets._first)[10]);
    for (std::uintptr_t i = 1; i < 11; ++i) body.Insert(P(i));  // 11th element: 22 buckets
    EXPECT_EQ(22u, body._BucketCount());
    _XELZorList* bucket = static_cast<_XELZorList**>(body._buckets._first)[21];
    ASSERT_NE(nullptr, bucket);
    EXPECT_EQ(p, static_cast<_XELZorListNode*>(bucket->_head->_next->_value)->_value);
}

TEST(HashBody, BucketIndexMatchesTheRemainder) {
    const std::uint64_t counts[] = {
        1, 2, 3, 7, 11, 22, 44, 1000003, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x100000000ull, 0x200000000ull};
    const unsigned int hashes[] = {0, 1, 2, 10, 11, 0x7FFFFFFFu, 0x80000000u, 0xC2468ACFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    std::uint64_t x = 88172645463325252ull;  // and a stream of pseudo-random ones
    for (std::uint64_t n : counts) {
        _XELZorBucketIndex index;
        index.Set(n);
        for (unsigned int h : hashes) EXPECT_EQ(std::uint64_t(h) % n, index.Of(h)) << n << " " << h;
        for (int i = 0; i < 2000; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            const unsigned int h = static_cast<unsigned int>(x);
            ASSERT_EQ(std::uint64_t(h) % n, index.Of(h)) << n << " " << h;
        }
    }
}

TEST(HashSet, GrowthDoublesWhenTheSizeReachesTheBucketCount) {
    XELZorHash set(kCounting);
    Calls::Reset();
    for (std::uintptr_t i = 1; i <= 10; ++i) set.Insert(P(i));
    EXPECT_EQ(10, Calls::Hash());  // one hash per insert, no growth yet
    Calls::Reset();
    set.Insert(P(11));
    EXPECT_EQ(1 + 11, Calls::Hash());  // the 11th rehashes all 11
    Calls::Reset();
    for (std::uintptr_t i = 12; i <= 21; ++i) set.Insert(P(i));
    EXPECT_EQ(10, Calls::Hash());
    Calls::Reset();
    set.Insert(P(22));
    EXPECT_EQ(1 + 22, Calls::Hash());  // the 22nd rehashes all 22
    EXPECT_EQ(22u, set.Size());
    for (std::uintptr_t i = 1; i <= 22; ++i) EXPECT_EQ(P(i), *set.Find(P(i)));
}

TEST(HashSet, LookupsHashOnceAndCompareOnlyWithinOneBucket) {
    XELZorHash set(kCounting);
    // 0x1000 and 0x1000 + 11*8*... land in one bucket of 11: same hash modulo 11.
    void* a = reinterpret_cast<void*>(0x1000);
    void* b = reinterpret_cast<void*>(0x1000 + 11 * 8);
    void* c = reinterpret_cast<void*>(0x1008);  // another bucket
    set.Insert(a);
    set.Insert(b);
    set.Insert(c);
    Calls::Reset();
    EXPECT_EQ(b, *set.Find(b));
    EXPECT_EQ(1, Calls::Hash());
    EXPECT_EQ(2, Calls::Equal());  // a, then b; never c
    Calls::Reset();
    EXPECT_TRUE(set.Find(reinterpret_cast<void*>(0x1000 + 22 * 8)) == XELZorIterator());
    EXPECT_EQ(1, Calls::Hash());
    EXPECT_EQ(2, Calls::Equal());
    Calls::Reset();
    set.Erase(set.Find(a));
    EXPECT_EQ(2, Calls::Hash());   // Find, then Erase
    EXPECT_EQ(1, Calls::Equal());  // Find's only; Erase looks nodes up by address
}

TEST(HashSet, InsertionOrderSurvivesGrowthAndErase) {
    XELZorHash set;
    std::vector<void*> expected;
    for (std::uintptr_t i = 1; i <= 30; ++i) {
        set.Insert(P(i));
        if (i % 3) expected.push_back(P(i));
    }
    for (std::uintptr_t i = 3; i <= 30; i += 3) set.Erase(set.Find(P(i)));
    EXPECT_EQ(expected, Elements(set));
    EXPECT_EQ(expected.size(), set.Size());
}

TEST(HashSet, EraseReturnsTheFollowingElementAndEndStaysEnd) {
    XELZorHash set(kCounting);
    set.Insert(P(1));
    set.Insert(P(2));
    set.Insert(P(3));
    XELZorIterator it = set.Begin();
    ++it;
    XELZorIterator next = set.Erase(it);
    EXPECT_EQ(P(3), *next);
    EXPECT_TRUE(set.Find(P(2)) == XELZorIterator());
    Calls::Reset();
    EXPECT_TRUE(set.Erase(set.End()) == set.End());  // nothing hashed at End
    EXPECT_EQ(0, Calls::Hash());
    EXPECT_EQ(2u, set.Size());
    EXPECT_TRUE(set.Erase(set.Find(P(3))) == set.End());
}

TEST(HashSet, ClearKeepsTheGrownBucketCount) {
    XELZorHash set(kCounting);
    for (std::uintptr_t i = 1; i <= 22; ++i) set.Insert(P(i));  // 44 buckets
    std::uintptr_t buckets = 44;
    for (auto h : {XELCollec::KeepMemory, XELCollec::FreeMemory}) {  // every value alike
        set.Clear(h);
        EXPECT_EQ(0u, set.Size());
        EXPECT_TRUE(set.Begin() == set.End());
        Calls::Reset();
        for (std::uintptr_t i = 1; i < buckets; ++i) set.Insert(P(i));
        EXPECT_EQ(int(buckets) - 1, Calls::Hash());  // no growth below the kept count
        Calls::Reset();
        set.Insert(P(buckets));
        EXPECT_EQ(1 + int(buckets), Calls::Hash());
        buckets *= 2;
    }
}

TEST(HashSet, CopyIsDeepAndStartsAgainFromElevenBuckets) {
    XELZorHash a(kCounting);
    for (std::uintptr_t i = 1; i <= 22; ++i) a.Insert(P(i));  // 44 buckets
    for (std::uintptr_t i = 6; i <= 22; ++i) a.Erase(a.Find(P(i)));
    Calls::Reset();
    XELZorHash c(a);
    EXPECT_EQ(5, Calls::Hash());
    EXPECT_EQ(Elements(a), Elements(c));
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ(0u, c.Shared());
    Calls::Reset();
    for (std::uintptr_t i = 6; i <= 11; ++i) c.Insert(P(i));  // the 11th element grows 11 -> 22
    EXPECT_EQ(6 + 11, Calls::Hash());
    EXPECT_EQ(5u, a.Size());
    EXPECT_TRUE(a.Find(P(6)) == XELZorIterator());
}

TEST(HashSet, AssignReadOnlySharesAndRefusesChanges) {
    XELZorHash a, b;
    b.Insert(P(7));
    a.Assign(b, XELZorCollec::ReadOnly);  // b's old body is deleted
    EXPECT_EQ(XELZorCollec::ReadOnly, b.Mutable());
    EXPECT_EQ(XELZorCollec::ReadWrite, a.Mutable());
    EXPECT_EQ(1u, a.Shared());
    EXPECT_EQ(1u, b.Shared());
    EXPECT_TRUE(b.Insert(P(1)) == XELZorIterator());
    EXPECT_EQ(0u, a.Size());
    a.Insert(P(1));
    EXPECT_EQ(P(1), *b.Find(P(1)));
    EXPECT_TRUE(b.Erase(b.Begin()) == XELZorIterator());
    b.Clear(XELCollec::FreeMemory);
    EXPECT_EQ(1u, a.Size());
    XELZorIterator w = b.Begin();  // still carries the write operation
    EXPECT_NE(nullptr, w._Assign);

    b = a;  // a deep copy of its own, still ReadOnly
    EXPECT_EQ(XELZorCollec::ReadOnly, b.Mutable());
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ(0u, b.Shared());
    EXPECT_EQ(P(1), *b.Find(P(1)));
}

TEST(HashSet, AssignToItselfOnlySetsTheContentHandling) {
    XELZorHash a;
    a.Insert(P(1));
    a.Assign(a, XELZorCollec::ReadOnly);
    EXPECT_EQ(XELZorCollec::ReadOnly, a.Mutable());
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ(P(1), *a.Find(P(1)));
    XELZorHash& same = a;
    a = same;
    EXPECT_EQ(1u, a.Size());
    EXPECT_EQ(XELZorCollec::ReadOnly, a.Mutable());
}

TEST(HashSet, DestroyingOneSharerKeepsTheContents) {
    XELZorHash b;
    {
        XELZorHash a;
        a.Insert(P(3));
        a.Assign(b, XELZorCollec::ReadWrite);
    }
    EXPECT_EQ(0u, b.Shared());
    EXPECT_EQ(P(3), *b.Find(P(3)));
}

TEST(HashSet, WritingThroughAnIteratorReplacesInPlace) {
    XELZorHash set;
    set.Insert(P(1));
    XELZorIterator it = set.Find(P(1));  // constant: the write is ignored
    it = P(2);
    EXPECT_EQ(P(1), *set.Begin());
    XELZorIterator w = set.Begin();
    w = P(1);  // same element, same hash: stays consistent
    EXPECT_EQ(P(1), *set.Find(P(1)));
}

// Strings copied into 32-byte blocks of their own, compared by content.
void StoreString(void* iAdr, void* iPtr) { std::strncpy(static_cast<char*>(iAdr), static_cast<char*>(iPtr), 31); }
unsigned int StringHash(void* iPtr) {
    unsigned int h = 5381;
    for (const char* s = static_cast<const char*>(iPtr); *s; ++s) h = h * 33 + static_cast<unsigned char>(*s);
    return h;
}
bool StringEqual(void* a, void* b) { return std::strcmp(static_cast<char*>(a), static_cast<char*>(b)) == 0; }

TEST(HashSet, CallerPolicyAndCompare) {
    XELZorAllocator strings(PolicyLog::Alloc, PolicyLog::Free, StoreString, PolicyLog::Release, nullptr, nullptr, 32);
    PolicyLog::Reset();
    {
        XELZorHash set(strings, XELZorHashCompare{StringHash, StringEqual});
        char word[] = "alpha";
        XELZorIterator it = set.Insert(word);
        ASSERT_NE(nullptr, *it);
        EXPECT_NE(static_cast<void*>(word), *it);  // a block of its own
        EXPECT_STREQ("alpha", static_cast<char*>(*it));
        word[0] = 'A';
        EXPECT_TRUE(set.Insert(const_cast<char*>("alpha")) == XELZorIterator());
        EXPECT_STREQ("alpha", static_cast<char*>(*set.Find(const_cast<char*>("alpha"))));
        set.Insert(const_cast<char*>("beta"));
        XELZorHash copy(set);  // stored anew: two more blocks
        EXPECT_EQ(4, PolicyLog::LiveBlocks());
        copy.Erase(copy.Begin());
        EXPECT_EQ(3, PolicyLog::LiveBlocks());
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(HashSet, TraitsAndEveryConstructor) {
    XELZorTrait trait{nullptr, kCounting, XELZorPointerAllocator()};
    XELZorHash fromTrait(trait);
    Calls::Reset();
    fromTrait.Insert(P(1));
    EXPECT_EQ(1, Calls::Hash());

    XELZorHash counted(3, kCounting);
    Calls::Reset();
    for (std::uintptr_t i = 1; i <= 3; ++i) counted.Insert(P(i));
    EXPECT_EQ(3 + 3, Calls::Hash());  // 3 buckets: the third insert grows

    XELZorHash zero(0, XELZorPointerAllocator(), kCounting);  // treated as one bucket
    EXPECT_TRUE(zero.Find(P(1)) == XELZorIterator());
    Calls::Reset();
    zero.Insert(P(1));
    EXPECT_EQ(1 + 1, Calls::Hash());
    EXPECT_EQ(P(1), *zero.Find(P(1)));

    XELZorHash withPolicy(XELZorStorageAllocator(), XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    EXPECT_EQ(P(5), *withPolicy.Insert(P(5)));
}

TEST(HashSetDeath, EraseWithAnIteratorOfAnotherCollection) {
    XELZorHash a, b;
    a.Insert(P(1));
    b.Insert(P(1));
    ZOR_EXPECT_FATAL(a.Erase(b.Begin()), "Assertion failed: this->_collec == iIt._collec",
                     "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h");
    ZOR_EXPECT_FATAL(a.Erase(XELZorIterator()), "Assertion failed: this->_collec == iIt._collec",
                     "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h");
}

TEST(HashBodyDeath, BucketPolicyChecks) {
    void* slot = nullptr;
    ZOR_EXPECT_FATAL(XELZorBucketStore(nullptr, &slot), "AssertionFailed:iAdr && iPtr", kBodyFile);
    ZOR_EXPECT_FATAL(XELZorBucketStore(&slot, nullptr), "AssertionFailed:iAdr && iPtr", kBodyFile);
    ZOR_EXPECT_FATAL(XELZorBucketRelease(nullptr), "AssertionFailed:iAdr", kBodyFile);
}

TEST(HashBodyDeath, TableWithoutBuckets) {
    _XELZorHash body(XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    body._buckets._Dispose();
    ZOR_EXPECT_FATAL(body.Find(P(1)), "AssertionFailed:bucket", kBodyFile);
    body._InitBuckets(11);
}

// A handle whose body is gone: what the body checks guard against.
struct Bodiless : XELZorHash {
    Bodiless() { _XELZorReleaseBody(_hash); }
};

TEST(HashSetDeath, HandleWithoutBody) {
    Bodiless gone;
    XELZorHash& h = gone;
    const XELZorHash& c = h;
    ZOR_EXPECT_FATAL(XELZorHash copy(h), "AssertionFailed:iHash._hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Begin(), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.End(), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Insert(P(1)), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Erase(XELZorIterator()), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Clear(XELCollec::KeepMemory), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(c.Begin(), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.End(), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.Find(P(1)), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.Size(), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.Shared(), "AssertionFailed:_hash._const", kSetFile);
}

}  // namespace
