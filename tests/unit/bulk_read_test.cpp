// Bulk reads: XELZorVector::Read and XELZorIterator::Read give exactly what the per-element
// reads give, in the same order, end where the walk ends, and call the element policy as
// `*it` does (a vector's _Get once per value, nothing stored or released).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorTestSupport.h"

namespace {

const char* const kIteratorSource = "ZorInterfaces/ZorInterfaces.m/src/XELZorIterator.cpp";
const char* const kVectorSource = "ZorInterfaces/ZorInterfaces.m/src/XELZorVector.cpp";

// Policy calls, counted: a vector policy whose _Get reads the slot's first word and whose
// slots are two words wide, so a bulk read that skipped the policy or stepped by one pointer
// would read other values.
struct Calls {
    static int gets;
    static int stores;
    static int releases;
    static void* Get(void* iAdr) {
        ++gets;
        return *static_cast<void**>(iAdr);
    }
    static void Store(void* iAdr, void* iPtr) {
        ++stores;
        static_cast<void**>(iAdr)[0] = iPtr;
        static_cast<void**>(iAdr)[1] = nullptr;
    }
    static void Release(void*) { ++releases; }
};
int Calls::gets = 0;
int Calls::stores = 0;
int Calls::releases = 0;

XELZorAllocator WidePolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, Calls::Store, Calls::Release, Calls::Get, nullptr,
                           2 * sizeof(void*));
}
// No _Get: `*it` is the slot's address.
XELZorAllocator AddressPolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, nullptr, nullptr,
                           sizeof(void*));
}

// What `*it` reads from iFirst up to, not including, iEnd.
std::vector<void*> PerElement(XELZorIterator iFirst, const XELZorIterator& iEnd) {
    std::vector<void*> values;
    for (; iFirst != iEnd; ++iFirst) values.push_back(*iFirst);
    return values;
}

// The iterator's bulk reads from iFirst in chunks of iChunk, until one copies nothing; checks
// that each stops only at iEnd and leaves the iterator there.
std::vector<void*> InChunks(XELZorIterator iFirst, const XELZorIterator& iEnd, std::uint64_t iChunk) {
    std::vector<void*> values;
    std::vector<void*> chunk(iChunk + 1, V(999));
    for (;;) {
        const std::uint64_t n = iFirst.Read(iChunk, chunk.data());
        EXPECT_LE(n, iChunk);
        EXPECT_EQ(chunk[iChunk], V(999)) << "wrote past the count";
        values.insert(values.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (n < iChunk) break;
    }
    EXPECT_TRUE(iFirst == iEnd);
    EXPECT_EQ(iFirst.Read(iChunk, chunk.data()), 0u);  // at the end: nothing more
    return values;
}

struct Container {
    std::string _name;
    // Fills the container with n elements and hands its Begin() and End() to the check.
    std::function<void(int, const std::function<void(XELZorIterator, XELZorIterator)>&)> _with;
};

template <class C>
void WithRange(C& ioC, const std::function<void(XELZorIterator, XELZorIterator)>& iCheck) {
    iCheck(ioC.Begin(), ioC.End());
}

TEST(BulkRead, IteratorReadsWhatTheWalkReads) {
    const Container containers[] = {
        {"vector",
         [](int n, const auto& check) {
             XELZorVector v(static_cast<unsigned>(n) + 3);  // room past the used end
             for (int i = 0; i < n; ++i) v[static_cast<unsigned>(i)] = V(i + 1);
             WithRange(v, check);
             const XELZorVector& cv = v;
             check(cv.Begin(), cv.End());
         }},
        {"vector, two-word slots read by the policy",
         [](int n, const auto& check) {
             XELZorVector v(static_cast<unsigned>(n), WidePolicy());
             for (int i = 0; i < n; ++i) v[static_cast<unsigned>(i)] = V(i + 1);
             WithRange(v, check);
         }},
        {"vector, slots read as addresses",
         [](int n, const auto& check) {
             XELZorVector v(static_cast<unsigned>(n), AddressPolicy());
             for (int i = 0; i < n; ++i) v[static_cast<unsigned>(i)] = V(i + 1);
             WithRange(v, check);
         }},
        {"list",
         [](int n, const auto& check) {
             XELZorList l;
             for (int i = 0; i < n; ++i) l.Insert(l.End(), V(i + 1));
             WithRange(l, check);
         }},
        {"list, elements in blocks",
         [](int n, const auto& check) {
             XELZorList l(XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, nullptr,
                                          nullptr, sizeof(void*)));
             for (int i = 0; i < n; ++i) l.Insert(l.End(), V(i + 1));
             WithRange(l, check);
         }},
        {"set",
         [](int n, const auto& check) {
             XELZorHash s;
             for (int i = 0; i < n; ++i) s.Insert(V(i + 1));
             WithRange(s, check);
         }},
        {"map",
         [](int n, const auto& check) {
             XELZorHashMap m;
             for (int i = 0; i < n; ++i) m.Insert(V(i + 1), V(i + 100));
             WithRange(m, check);
         }},
    };
    for (const Container& c : containers) {
        for (int n : {0, 1, 7, 8, 9, 300}) {
            c._with(n, [&](XELZorIterator iBegin, XELZorIterator iEnd) {
                const std::vector<void*> expected = PerElement(iBegin, iEnd);
                ASSERT_EQ(expected.size(), static_cast<std::size_t>(n)) << c._name;
                for (std::uint64_t chunk : {1u, 3u, 8u, 256u}) {
                    EXPECT_EQ(InChunks(iBegin, iEnd, chunk), expected) << c._name << ", n " << n << ", chunk " << chunk;
                    if (n > 2) {  // from a position inside
                        XELZorIterator from = iBegin;
                        ++from;
                        ++from;
                        EXPECT_EQ(InChunks(from, iEnd, chunk), std::vector<void*>(expected.begin() + 2, expected.end()))
                            << c._name << ", n " << n << ", from index 2, chunk " << chunk;
                    }
                }
            });
        }
    }
}

TEST(BulkRead, VectorReadByIndex) {
    XELZorVector v(10);
    for (unsigned i = 0; i < 6; ++i) v[i] = V(i + 1);
    const XELZorVector& cv = v;
    struct Case {
        std::uint64_t _first, _count, _copied;
    } const cases[] = {
        {0, 6, 6}, {0, 100, 6},
        {2, 3, 3}, {5, 4, 1},
        {6, 4, 0},  // from the used end: nothing
        {9, 1, 0}, {~std::uint64_t(0), 2, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        void* out[16];
        for (void*& p : out) p = V(999);
        EXPECT_EQ(cv.Read(c._first, c._count, out), c._copied) << "first " << c._first << ", count " << c._count;
        for (std::uint64_t k = 0; k < c._copied; ++k) EXPECT_EQ(out[k], *cv[static_cast<unsigned>(c._first + k)]);
        EXPECT_EQ(out[c._copied], V(999));
    }
    XELZorVector none;  // no storage
    void* out[1];
    EXPECT_EQ(none.Read(0, 1, out), 0u);
}

TEST(BulkRead, CallsThePolicyAsTheElementReadDoes) {
    XELZorVector v(5, WidePolicy());
    for (unsigned i = 0; i < 4; ++i) v[i] = V(i + 1);
    v[4] = V(5);
    v[5] = V(6);  // full: the append position's value goes to the spare slot, never read in bulk
    Calls::gets = Calls::stores = Calls::releases = 0;
    void* out[8];
    EXPECT_EQ(v.Read(1, 8, out), 4u);
    EXPECT_EQ(Calls::gets, 4);
    XELZorIterator it = v.Begin();
    EXPECT_EQ(it.Read(8, out), 5u);
    EXPECT_EQ(Calls::gets, 9);
    EXPECT_EQ(Calls::stores + Calls::releases, 0);
    EXPECT_EQ(out[4], V(5));
}

TEST(BulkRead, EmptyIteratorAndSlotsPastTheUsedEnd) {
    void* out[4] = {V(7), V(7), V(7), V(7)};
    XELZorIterator empty;
    EXPECT_EQ(empty.Read(4, out), 0u);
    EXPECT_EQ(out[0], V(7));

    XELZorVector v(4);
    v[0] = V(1);
    XELZorIterator past = v.End();
    ++past;  // a free slot of the capacity
    const XELZorIterator at = past;
    EXPECT_EQ(past.Read(4, out), 0u);
    EXPECT_TRUE(past == at);
    EXPECT_EQ(v.Begin().Read(0, nullptr), 0u);  // no count, no output needed
}

TEST(BulkReadDeathTest, NullOutput) {
    XELZorList l;
    l.Insert(l.End(), V(1));
    XELZorVector v(2);
    v[0] = V(1);
    ZOR_EXPECT_FATAL(l.Begin().Read(1, nullptr), "AssertionFailed:ioValues", kIteratorSource);
    ZOR_EXPECT_FATAL(v.Read(0, 1, nullptr), "AssertionFailed:ioValues", kVectorSource);
}

}  // namespace
