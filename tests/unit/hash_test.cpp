// Hash body and hash set handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "XELZorHash.h"
#include "ZorContainerKinds.h"
#include "ZorFaults.h"
#include "ZorTestSupport.h"
#include "_XELZorHash.h"
#include "_XELZorHashAccess.h"
#include "_XELZorRingAccess.h"

namespace {

const char* const kSetFile = "ZorInterfaces/ZorInterfaces.m/src/XELZorHash.cpp";
const char* const kBodyFile = "ZorInterfaces/ZorInterfaces.m/src/_XELZorHash.cpp";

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
    EXPECT_TRUE(set.Find(V(99)) == XELZorIterator());  // a miss is the empty iterator, not End
}

TEST(HashSet, PointersThatHashAlikeAreStillDistinct) {
    EXPECT_EQ(0x200u, XELZorPointerHash(reinterpret_cast<void*>(0x1000)));
    EXPECT_EQ(0x200u, XELZorPointerHash(reinterpret_cast<void*>(0x1007)));
    XELZorHash set;
    EXPECT_NE(nullptr, *set.Insert(reinterpret_cast<void*>(0x1000)));
    EXPECT_NE(nullptr, *set.Insert(reinterpret_cast<void*>(0x1007)));
    EXPECT_EQ(2u, set.Size());
}

// The chain heads of a body, and the nodes of one chain in order.
std::vector<const _XELZorHashNode*> Chain(const _XELZorHash& iBody, std::uint64_t iBucket) {
    std::vector<const _XELZorHashNode*> out;
    for (const _XELZorHashNode* n = _XELZorHashAccess::FirstOf(_XELZorHashAccess::Buckets(iBody), iBucket); n;
         n = iBody._ChainNext(n))
        out.push_back(n);
    return out;
}

TEST(HashBody, NodesRecordTheirHashAndSitInItsBucket) {
    void* p = reinterpret_cast<void*>(std::uintptr_t(0x7FF612345678));
    EXPECT_EQ(0xC2468ACFu, XELZorPointerHash(p));
    _XELZorHash body(XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    const _XELZorHashNode* node = body._InsertElement(p);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(static_cast<const _XELZorListNode*>(node),
              _XELZorRingAccess::Head(body)->_Next());  // a node of the body's ring
    EXPECT_EQ(p, node->_Value());
    EXPECT_EQ(0xC2468ACFu, node->_hash);
    EXPECT_EQ(11u, _XELZorHashAccess::BucketCount(body));
    EXPECT_EQ(std::vector<const _XELZorHashNode*>{node}, Chain(body, 0xC2468ACFu % 11));
    // Every iterator handed out is one of the body itself.
    EXPECT_EQ(static_cast<const _XELZorCollec*>(&body), body.Find(p)._collec);
    EXPECT_EQ(static_cast<const _XELZorCollec*>(&body), body.Insert(V(77))._collec);
    body.Erase(body.Find(V(77)));
    for (std::uintptr_t i = 1; i < 11; ++i) body.Insert(V(i));  // 11th element: 22 buckets, placed anew
    EXPECT_EQ(22u, _XELZorHashAccess::BucketCount(body));
    EXPECT_EQ(19u, _XELZorHashAccess::Divisor(_XELZorHashAccess::Buckets(body)));
    EXPECT_EQ(node, Chain(body, 0xC2468ACFu % 19).front());
}

// The index is the hash modulo the largest prime not above the bucket count: every bit of the
// hash counts, and the default pointer hash of aligned addresses reaches every bucket below it.
TEST(HashBody, BucketIndexIsTheRemainderByTheLargestPrimeInTheCount) {
    const struct {
        std::uint64_t count, divisor;
    } cases[] = {{1, 1},
                 {2, 2},
                 {3, 3},
                 {4, 3},
                 {11, 11},
                 {22, 19},
                 {44, 43},
                 {1441792, 1441771},
                 {1000003, 1000003},
                 {0xFFFFFFFFu, 4294967291u},
                 {0x100000000ull, 4294967291u},
                 {0x200000000ull, 4294967291u}};
    const unsigned int hashes[] = {0, 1, 2, 10, 11, 0x7FFFFFFFu, 0x80000000u, 0xC2468ACFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    std::uint64_t x = 88172645463325252ull;  // and a stream of pseudo-random ones
    for (const auto& c : cases) {
        _XELZorHashTable table;
        table._Take(nullptr, c.count);
        EXPECT_EQ(c.divisor, _XELZorHashAccess::Divisor(table)) << c.count;
        for (unsigned int h : hashes) EXPECT_EQ(std::uint64_t(h) % c.divisor, table._Index(h)) << c.count << " " << h;
        for (int i = 0; i < 2000; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            const unsigned int h = static_cast<unsigned int>(x);
            ASSERT_EQ(std::uint64_t(h) % c.divisor, table._Index(h)) << c.count << " " << h;
        }
    }
    // 1000 heap-like addresses 32 bytes apart fill every bucket of 1441792 below the prime
    // that they can reach, one each.
    _XELZorHashTable table;
    table._Take(nullptr, 1441792);
    std::vector<bool> used(1441792);
    for (std::uintptr_t i = 0; i < 1000; ++i) {
        const std::uint64_t b = table._Index(XELZorPointerHash(reinterpret_cast<void*>(0x55d0c0de0000 + 32 * i)));
        EXPECT_FALSE(used[b]);
        used[b] = true;
    }
}

TEST(HashSet, GrowthDoublesWhenTheSizeReachesTheBucketCount) {
    XELZorHash set(kCounting);
    Calls::Reset();
    for (std::uintptr_t i = 1; i <= 10; ++i) set.Insert(V(i));
    EXPECT_EQ(10, Calls::Hash());  // one hash per insert, no growth yet
    Calls::Reset();
    set.Insert(V(11));
    EXPECT_EQ(1 + 11, Calls::Hash());  // the 11th rehashes all 11
    Calls::Reset();
    for (std::uintptr_t i = 12; i <= 21; ++i) set.Insert(V(i));
    EXPECT_EQ(10, Calls::Hash());
    Calls::Reset();
    set.Insert(V(22));
    EXPECT_EQ(1 + 22, Calls::Hash());  // the 22nd rehashes all 22
    EXPECT_EQ(22u, set.Size());
    for (std::uintptr_t i = 1; i <= 22; ++i) EXPECT_EQ(V(i), *set.Find(V(i)));
}

// Hash and equality that log their calls; the hash of an element is its number divided by
// iShared, so elements can share a hash, and hashes h and h + 11 share a bucket of 11.
struct CallLog {
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static unsigned& Shared() {
        static unsigned shared = 1;
        return shared;
    }
};
std::string Name(void* iElem) { return std::to_string(ZorIndexOf(iElem)); }
unsigned int LoggedHash(void* iElem) {
    CallLog::Calls().push_back("h" + Name(iElem));
    return static_cast<unsigned int>(ZorIndexOf(iElem) / CallLog::Shared());
}
bool LoggedEqual(void* a, void* b) {
    CallLog::Calls().push_back("e" + Name(a) + "," + Name(b));
    return a == b;
}
typedef std::vector<std::string> Log;

TEST(HashSet, EqualityOnlyForTheSameHashInInsertionOrder) {
    CallLog::Shared() = 1;
    CallLog::Calls().clear();
    XELZorHash set(XELZorHashCompare{LoggedHash, LoggedEqual});
    // Hashes 1 and 12 share the bucket of 11 with different hashes.
    set.Insert(V(1));
    set.Insert(V(12));
    set.Insert(V(1));
    EXPECT_EQ((Log{"h1", "h12", "h1", "e1,1"}), CallLog::Calls());
    CallLog::Calls().clear();
    EXPECT_TRUE(set.Find(V(23)) == XELZorIterator());  // same bucket again, no hash equal: no equality
    EXPECT_EQ(V(12), *set.Find(V(12)));
    EXPECT_EQ((Log{"h23", "h12", "e12,12"}), CallLog::Calls());

    // Elements that share a hash are compared oldest first, stored element first.
    CallLog::Shared() = 100;
    CallLog::Calls().clear();
    XELZorHash same(XELZorHashCompare{LoggedHash, LoggedEqual});
    for (std::uintptr_t i : {5, 3, 7}) same.Insert(V(i));
    EXPECT_EQ(V(7), *same.Find(V(7)));
    EXPECT_TRUE(same.Find(V(9)) == XELZorIterator());
    EXPECT_EQ(
        (Log{"h5", "h3", "e5,3", "h7", "e5,7", "e3,7", "h7", "e5,7", "e3,7", "e7,7", "h9", "e5,9", "e3,9", "e7,9"}),
        CallLog::Calls());
    CallLog::Shared() = 1;
}

// When several stored elements equal a probe, the one inserted first wins, across growth.
bool SameTen(void* a, void* b) { return ZorIndexOf(a) / 10 == ZorIndexOf(b) / 10; }
unsigned int TenHash(void* iElem) { return static_cast<unsigned int>(ZorIndexOf(iElem) / 10); }
// Equal to nothing until the tens are to be seen.
bool gSeeTens = false;
bool NoneEqualThenTens(void* a, void* b) { return gSeeTens && SameTen(a, b); }

TEST(HashSet, FirstInsertedOfEqualElementsWins) {
    // Every element is kept, then the equality is made to see tens.
    gSeeTens = false;
    _XELZorHash body(XELZorHashCompare{TenHash, NoneEqualThenTens});
    for (std::uintptr_t i = 30; i >= 1; --i) body.Insert(V(i));
    gSeeTens = true;
    EXPECT_EQ(V(19), body._FindNode(V(10))->_Value());  // 19 was inserted before 10..18
    EXPECT_EQ(V(9), body._FindNode(V(1))->_Value());
}

TEST(HashSet, GrowthHashesEveryElementOnceInInsertionOrder) {
    CallLog::Shared() = 1;
    XELZorHash set(XELZorHashCompare{LoggedHash, LoggedEqual});
    for (std::uintptr_t i = 20; i >= 11; --i) set.Insert(V(i));
    set.Erase(set.Find(V(15)));
    set.Insert(V(15));
    CallLog::Calls().clear();
    set.Insert(V(1));  // the 11th: 22 buckets
    EXPECT_EQ((Log{"h1", "h20", "h19", "h18", "h17", "h16", "h14", "h13", "h12", "h11", "h15", "h1"}),
              CallLog::Calls());
    CallLog::Calls().clear();
    set.Erase(set.Find(V(13)));  // Erase hashes nothing: the node knows its hash
    set.Erase(set.End());
    EXPECT_EQ((Log{"h13", "e13,13"}), CallLog::Calls());
}

TEST(HashSet, InsertionOrderAndIteratorsSurviveGrowthAndErase) {
    XELZorHash set;
    std::vector<void*> expected;
    XELZorIterator first = set.Insert(V(1));
    expected.push_back(V(1));
    for (std::uintptr_t i = 2; i <= 30; ++i) {  // grows to 22, then 44 buckets
        set.Insert(V(i));
        if (i % 3) expected.push_back(V(i));
    }
    XELZorIterator second = set.Find(V(2));
    for (std::uintptr_t i = 3; i <= 30; i += 3) set.Erase(set.Find(V(i)));
    EXPECT_EQ(expected, Elements(set));
    EXPECT_EQ(expected.size(), set.Size());
    EXPECT_EQ(V(1), *first);
    EXPECT_EQ(V(2), *++first);
    EXPECT_TRUE(first == second);
}

TEST(HashSet, EraseReturnsTheFollowingElementAndEndStaysEnd) {
    XELZorHash set(kCounting);
    set.Insert(V(1));
    set.Insert(V(2));
    set.Insert(V(3));
    XELZorIterator it = set.Begin();
    ++it;
    XELZorIterator next = set.Erase(it);
    EXPECT_EQ(V(3), *next);
    EXPECT_TRUE(set.Find(V(2)) == XELZorIterator());
    Calls::Reset();
    EXPECT_TRUE(set.Erase(set.End()) == set.End());  // nothing hashed at End
    EXPECT_EQ(0, Calls::Hash());
    EXPECT_EQ(2u, set.Size());
    EXPECT_TRUE(set.Erase(set.Find(V(3))) == set.End());
}

TEST(HashSet, ClearKeepsTheGrownBucketCount) {
    XELZorHash set(kCounting);
    for (std::uintptr_t i = 1; i <= 22; ++i) set.Insert(V(i));  // 44 buckets
    std::uintptr_t buckets = 44;
    for (auto h : {XELCollec::KeepMemory, XELCollec::FreeMemory}) {  // every value alike
        set.Clear(h);
        EXPECT_EQ(0u, set.Size());
        EXPECT_TRUE(set.Begin() == set.End());
        Calls::Reset();
        for (std::uintptr_t i = 1; i < buckets; ++i) set.Insert(V(i));
        EXPECT_EQ(int(buckets) - 1, Calls::Hash());  // no growth below the kept count
        Calls::Reset();
        set.Insert(V(buckets));
        EXPECT_EQ(1 + int(buckets), Calls::Hash());
        buckets *= 2;
    }
}

TEST(HashSet, CopyIsDeepAndStartsAgainFromElevenBuckets) {
    XELZorHash a(kCounting);
    for (std::uintptr_t i = 1; i <= 22; ++i) a.Insert(V(i));  // 44 buckets
    for (std::uintptr_t i = 6; i <= 22; ++i) a.Erase(a.Find(V(i)));
    Calls::Reset();
    XELZorHash c(a);
    EXPECT_EQ(5, Calls::Hash());
    EXPECT_EQ(Elements(a), Elements(c));
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ(0u, c.Shared());
    Calls::Reset();
    for (std::uintptr_t i = 6; i <= 11; ++i) c.Insert(V(i));  // the 11th element grows 11 -> 22
    EXPECT_EQ(6 + 11, Calls::Hash());
    EXPECT_EQ(5u, a.Size());
    EXPECT_TRUE(a.Find(V(6)) == XELZorIterator());
}

// The sharing rules (Assign, ReadOnly, release, copies) are in sharing_rules_test.cpp.

TEST(HashSet, WritingThroughAnIteratorReplacesInPlace) {
    XELZorHash set;
    set.Insert(V(1));
    XELZorIterator it = set.Find(V(1));  // constant: the write is ignored
    it = V(2);
    EXPECT_EQ(V(1), *set.Begin());
    XELZorIterator w = set.Begin();
    w = V(1);  // same element, same hash: stays consistent
    EXPECT_EQ(V(1), *set.Find(V(1)));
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
    fromTrait.Insert(V(1));
    EXPECT_EQ(1, Calls::Hash());

    XELZorHash counted(3, kCounting);
    Calls::Reset();
    for (std::uintptr_t i = 1; i <= 3; ++i) counted.Insert(V(i));
    EXPECT_EQ(3 + 3, Calls::Hash());  // 3 buckets: the third insert grows

    XELZorHash zero(0, XELZorPointerAllocator(), kCounting);  // treated as one bucket
    EXPECT_TRUE(zero.Find(V(1)) == XELZorIterator());
    Calls::Reset();
    zero.Insert(V(1));
    EXPECT_EQ(1 + 1, Calls::Hash());
    EXPECT_EQ(V(1), *zero.Find(V(1)));

    XELZorHash withPolicy(XELZorStorageAllocator(), XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    EXPECT_EQ(V(5), *withPolicy.Insert(V(5)));
}

TEST(HashSetDeath, EraseWithAnIteratorOfAnotherCollection) {
    XELZorHash a, b;
    a.Insert(V(1));
    b.Insert(V(1));
    ZOR_EXPECT_FATAL(a.Erase(b.Begin()), "Assertion failed: this->_collec == iIt._collec",
                     "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h");
    ZOR_EXPECT_FATAL(a.Erase(XELZorIterator()), "Assertion failed: this->_collec == iIt._collec",
                     "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h");
}

// --- Hostile callers ------------------------------------------------------------------------

// A string hash that can be made to throw std::bad_alloc, as one that builds a key may.
unsigned int FailingStringHash(void* iPtr) {
    ZorFaults::Call(ZorHook::Compare);
    return StringHash(iPtr);
}
std::vector<std::string> Strings(const XELZorHash& iSet) {
    std::vector<std::string> out;
    for (void* e : Elements(iSet)) out.push_back(static_cast<char*>(e));
    return out;
}
std::vector<std::string> Numbered(int iFrom, int iTo) {
    std::vector<std::string> out;
    for (int i = iFrom; i <= iTo; ++i) out.push_back("s" + std::to_string(i));
    return out;
}
void InsertStrings(XELZorHash& ioSet, int iFrom, int iTo) {
    for (const std::string& s : Numbered(iFrom, iTo)) ioSet.Insert(const_cast<char*>(s.c_str()));
}

// Whichever hash call throws, the probe's or one of growth's (the new element's last), the
// set is left as it was and nothing leaks; so are copies and assignments that throw.
TEST(HashSetFaults, ThrowingHashLeavesEverythingAsItWas) {
    XELZorAllocator strings(PolicyLog::Alloc, PolicyLog::Free, StoreString, PolicyLog::Release, nullptr, nullptr, 32);
    const XELZorHashCompare cmp{FailingStringHash, StringEqual};
    for (long k : {1, 2, 6, 11, 12}) {  // the Insert of an 11th element calls the hash 1 + 11 times
        SCOPED_TRACE(k);
        PolicyLog::Reset();
        {
            XELZorHash set(strings, cmp);
            InsertStrings(set, 1, 10);
            ZorFaults::FailAt(ZorHook::Compare, k);
            EXPECT_THROW(set.Insert(const_cast<char*>("new")), std::bad_alloc);
            ZorFaults::Reset();
            EXPECT_EQ(Numbered(1, 10), Strings(set));
            EXPECT_EQ(10, PolicyLog::LiveBlocks());
            for (const std::string& s : Numbered(1, 10)) EXPECT_NE(nullptr, *set.Find(const_cast<char*>(s.c_str())));
            EXPECT_TRUE(set.Find(const_cast<char*>("new")) == XELZorIterator());
            InsertStrings(set, 11, 30);  // grows on as before
            EXPECT_EQ(Numbered(1, 30), Strings(set));

            ZorFaults::FailAt(ZorHook::Compare, k + 11);  // copies grow from 11 as they reinsert
            EXPECT_THROW(XELZorHash copy(set), std::bad_alloc);
            EXPECT_EQ(30, PolicyLog::LiveBlocks());
            XELZorHash target(strings, cmp);
            InsertStrings(target, 40, 41);
            ZorFaults::FailAt(ZorHook::Compare, k + 22);
            EXPECT_THROW(target = set, std::bad_alloc);
            ZorFaults::Reset();
            EXPECT_EQ(Numbered(40, 41), Strings(target));
            EXPECT_EQ(Numbered(1, 30), Strings(set));
            EXPECT_EQ(32, PolicyLog::LiveBlocks());
        }
        EXPECT_EQ(0, PolicyLog::LiveBlocks());
    }
}

// An element rewritten to a value that hashes elsewhere, through an iterator or by a policy
// that stores something else, is erased from its chain by the hash it was placed by.
unsigned int Shifted(void* iPtr) { return XELZorPointerHash(static_cast<char*>(iPtr) + 8 * 1000); }
void StoreShifted(void* iAdr, void* iPtr) { *static_cast<void**>(iAdr) = static_cast<char*>(iPtr) + 8 * 1000; }
bool StoredIsShifted(void* iStored, void* iProbe) { return iStored == static_cast<char*>(iProbe) + 8 * 1000; }

TEST(HashSetFaults, RewrittenElementsAreErasedCleanly) {
    XELZorHash set;
    for (std::uintptr_t i = 1; i <= 5; ++i) set.Insert(V(i));
    XELZorIterator w = set.Find(V(2));
    w = set.Begin();
    ++w;
    w = V(700);  // V(2)'s node now holds V(700), still in V(2)'s chain
    EXPECT_EQ(V(700), *w);
    EXPECT_EQ(V(3), *set.Erase(w));
    EXPECT_TRUE(set.Find(V(2)) == XELZorIterator());
    EXPECT_TRUE(set.Find(V(700)) == XELZorIterator());
    for (std::uintptr_t i = 6; i <= 40; ++i) set.Insert(V(i));  // growth walks every chain
    EXPECT_EQ(39u, set.Size());
    EXPECT_TRUE(set.Find(V(2)) == XELZorIterator());

    XELZorAllocator shifting(nullptr, nullptr, StoreShifted, XELZorMemNothing, XELZorMemGet, nullptr, sizeof(void*));
    XELZorHash other(shifting, XELZorHashCompare{XELZorPointerHash, StoredIsShifted});
    other.Insert(V(1));
    other.Insert(V(2));
    XELZorIterator found = other.Find(V(1));
    ASSERT_EQ(V(1001), *found);
    EXPECT_NE(XELZorPointerHash(V(1)) % 11, Shifted(V(1)) % 11);  // the stored value hashes elsewhere
    other.Erase(found);
    EXPECT_TRUE(other.Find(V(1)) == XELZorIterator());
    EXPECT_EQ(V(1002), *other.Find(V(2)));
    EXPECT_EQ(1u, other.Size());
}

// A policy whose Store changes the set it stores into stops with a fatal message, whether or
// not the nested change would grow the table.
XELZorHash* gReentered = nullptr;
void StoreAndInsertAgain(void* iAdr, void* iPtr) {
    *static_cast<void**>(iAdr) = iPtr;
    if (gReentered && iPtr != V(999)) gReentered->Insert(V(999));
}

TEST(HashSetFaultsDeath, StoreThatChangesTheSameSet) {
    XELZorAllocator reentrant(nullptr, nullptr, StoreAndInsertAgain, XELZorMemNothing, XELZorMemGet, nullptr,
                              sizeof(void*));
    for (std::uintptr_t before : {0, 9}) {
        XELZorHash set(reentrant, XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
        for (std::uintptr_t i = 1; i <= before; ++i) set.Insert(V(i));
        gReentered = &set;
        ZOR_EXPECT_FATAL(set.Insert(V(100)), "AssertionFailed:!_busy", kBodyFile);
        gReentered = nullptr;
        EXPECT_EQ(before, set.Size());
        set.Insert(V(100));  // the guard is down again
        EXPECT_EQ(before + 1, set.Size());
    }
}

// A handle whose body is gone: what the body checks guard against.
TEST(HashSetDeath, HandleWithoutBody) {
    XELZorHash h;
    _XELZorReleaseBody(ZorBodyPtrOf(h));
    const XELZorHash& c = h;
    ZOR_EXPECT_FATAL(XELZorHash copy(h), "AssertionFailed:iHash._hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Begin(), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.End(), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Insert(V(1)), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Erase(XELZorIterator()), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(h.Clear(XELCollec::KeepMemory), "AssertionFailed:_hash._non_const", kSetFile);
    ZOR_EXPECT_FATAL(c.Begin(), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.End(), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.Find(V(1)), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.Size(), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(c.Shared(), "AssertionFailed:_hash._const", kSetFile);
}

}  // namespace
