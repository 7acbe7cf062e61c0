// Lookups without iterators and one-call vector reads and writes: each answers what the
// per-element form it stands for answers (`*Find(p)`, `map[key]`, `*v[i]`, `v[i] = p`), with
// the same calls into the caller's functions; the batched lookups per key as the single one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorVector.h"
#include "ZorContainerKinds.h"
#include "ZorDriverPolicies.h"
#include "ZorTestSupport.h"

namespace {

const char* const kSetFile = "ZorInterfaces/ZorInterfaces.m/src/XELZorHash.cpp";
const char* const kMapFile = "ZorInterfaces/ZorInterfaces.m/src/XELZorHashMap.cpp";
const char* const kMultiMapFile = "ZorInterfaces/ZorInterfaces.m/src/XELZorHashMultiMap.cpp";
const char* const kVectorFile = "ZorInterfaces/ZorInterfaces.m/src/XELZorVector.cpp";

// The driver's counted one-word cells, for the appends that own their elements.
using zor_driver::CountedAlloc;
using zor_driver::CountedFree;
using zor_driver::Deref;
using zor_driver::In;
using zor_driver::Live;
using zor_driver::OwnGet;
using zor_driver::OwnStore;
using zor_driver::VecBoxRelease;
using zor_driver::WordRelease;
using zor_driver::WordStore;

// A hash and an equality that log their calls. The hash keeps only a few bits of the element,
// so chains hold several nodes and the equality is called for the nodes before the match.
struct CallLog {
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static unsigned Hash(void* iElem) {
        Calls().push_back("hash " + ZorWordName(iElem));
        return static_cast<unsigned>(ZorIndexOf(iElem) % 5);
    }
    static bool Equal(void* iStored, void* iProbe) {
        Calls().push_back("equal " + ZorWordName(iStored) + " " + ZorWordName(iProbe));
        return iStored == iProbe;
    }
    // The map's: pairs hashed and compared by key.
    static unsigned PairHash(void* iPair) {
        void* const key = *static_cast<void**>(iPair);
        Calls().push_back("hash " + ZorWordName(key));
        return static_cast<unsigned>(ZorIndexOf(key) % 5);
    }
    static bool PairEqual(void* iStored, void* iProbe) {
        void* const stored = *static_cast<void**>(iStored);
        void* const probe = *static_cast<void**>(iProbe);
        Calls().push_back("equal " + ZorWordName(stored) + " " + ZorWordName(probe));
        return stored == probe;
    }
};

// Keys that hit and miss in every position of a group and across group boundaries, with
// repeats and nulls.
std::vector<void*> Queries(std::size_t iCount) {
    std::vector<void*> q;
    for (std::size_t i = 0; i < iCount; ++i) q.push_back(i % 7 == 3 ? nullptr : V(1 + (i * 13) % 60));
    return q;
}

const std::size_t kCounts[] = {1, 2, 31, 32, 33, 64, 65, 100, 200};

TEST(Lookup, SetAnswersWhatFindReads) {
    struct Kind {
        const char* _name;
        std::function<XELZorHash()> _make;
    } const kinds[] = {
        {"default", [] { return XELZorHash(); }},
        {"one bucket",
         [] {
             return XELZorHash(1, XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
         }},
        {"colliding hash, elements in blocks",
         [] {
             return XELZorHash(CountingOutOfLinePolicy(), XELZorHashCompare{CallLog::Hash, CallLog::Equal});
         }},
    };
    for (const Kind& kind : kinds) {
        XELZorHash set = kind._make();
        for (std::uintptr_t i = 1; i <= 40; ++i) set.Insert(V(i));
        const XELZorHash& c = set;
        EXPECT_EQ(c.Lookup(nullptr), nullptr);
        for (std::size_t n : kCounts) {
            const std::vector<void*> q = Queries(n);
            std::vector<void*> expected;
            std::uint64_t hits = 0;
            for (void* key : q) {
                expected.push_back(*c.Find(key));
                hits += expected.back() != nullptr;
                EXPECT_EQ(c.Lookup(key), expected.back()) << kind._name;
            }
            std::vector<void*> found(n + 1, V(999));
            EXPECT_EQ(c.Lookup(n, q.data(), found.data()), hits) << kind._name << ", " << n;
            EXPECT_EQ(found.back(), V(999)) << "wrote past the count";
            found.pop_back();
            EXPECT_EQ(found, expected) << kind._name << ", " << n;

            std::vector<void*> inPlace = q;  // the answers replace the keys
            EXPECT_EQ(c.Lookup(n, inPlace.data(), inPlace.data()), hits);
            EXPECT_EQ(inPlace, expected);
            std::vector<void*> shifted(3);  // the answers start before the keys and overlap them
            shifted.insert(shifted.end(), q.begin(), q.end());
            EXPECT_EQ(c.Lookup(n, shifted.data() + 3, shifted.data()), hits);
            EXPECT_EQ(std::vector<void*>(shifted.begin(), shifted.begin() + static_cast<std::ptrdiff_t>(n)), expected);
        }
        EXPECT_EQ(c.Lookup(0, nullptr, nullptr), 0u);
    }
}

// Per key the calls of a single lookup. The keys go in groups of 32, hashed one group ahead:
// the hashes of group 0, of group 1, the equalities of group 0, the hashes of group 2, the
// equalities of group 1, ...
TEST(Lookup, BatchedCallsThoseOfSingleLookupsWithTheHashesAGroupAhead) {
    XELZorHash set(XELZorHashCompare{CallLog::Hash, CallLog::Equal});
    XELZorHashMap map(XELZorHashCompare{CallLog::PairHash, CallLog::PairEqual});
    for (std::uintptr_t i = 1; i <= 30; ++i) {
        set.Insert(V(i));
        map.Insert(V(i), V(100 + i));
    }
    const std::size_t kGroup = 32;
    for (std::size_t count : {std::size_t(5), kGroup, 3 * kGroup + 7}) {
        const std::vector<void*> q = Queries(count);
        for (bool ofMap : {false, true}) {
            std::vector<std::vector<std::string>> hashes, equalities;  // per group
            for (std::size_t base = 0; base < q.size(); base += kGroup) {
                hashes.emplace_back();
                equalities.emplace_back();
                for (std::size_t k = base; k < std::min(q.size(), base + kGroup); ++k) {
                    CallLog::Calls().clear();
                    if (ofMap)
                        map.Lookup(q[k]);
                    else
                        set.Lookup(q[k]);
                    for (const std::string& call : CallLog::Calls())
                        (call.rfind("hash", 0) == 0 ? hashes : equalities).back().push_back(call);
                }
            }
            std::vector<std::string> expected = hashes[0];
            for (std::size_t g = 0; g < hashes.size(); ++g) {
                if (g + 1 < hashes.size()) expected.insert(expected.end(), hashes[g + 1].begin(), hashes[g + 1].end());
                expected.insert(expected.end(), equalities[g].begin(), equalities[g].end());
            }
            CallLog::Calls().clear();
            std::vector<void*> out(q.size());
            if (ofMap)
                map.Lookup(q.size(), q.data(), out.data());
            else
                set.Lookup(q.size(), q.data(), out.data());
            EXPECT_EQ(CallLog::Calls(), expected) << (ofMap ? "map" : "set") << ", " << count << " keys";
        }
    }
}

TEST(Lookup, MapAnswersWhatIndexReads) {
    XELZorHashMap map;
    for (std::uintptr_t i = 1; i <= 40; ++i) map.Insert(V(i), i == 7 ? nullptr : V(200 + i));
    map.Insert(nullptr, V(5));  // a null key is a key
    const XELZorHashMap& c = map;
    for (std::size_t n : kCounts) {
        const std::vector<void*> q = Queries(n);
        std::vector<void*> expected;
        std::uint64_t hits = 0;
        for (void* key : q) {
            expected.push_back(c[key]);
            hits += c.Find(key, nullptr)._collec != nullptr;  // a found null value counts
            EXPECT_EQ(c.Lookup(key), expected.back());
        }
        std::vector<void*> values(n);
        EXPECT_EQ(c.Lookup(n, q.data(), values.data()), hits) << n;
        EXPECT_EQ(values, expected) << n;
        std::vector<void*> inPlace = q;
        EXPECT_EQ(c.Lookup(n, inPlace.data(), inPlace.data()), hits);
        EXPECT_EQ(inPlace, expected);
    }
    EXPECT_EQ(c.Lookup(nullptr), V(5));
    EXPECT_EQ(c.Lookup(0, nullptr, nullptr), 0u);
}

TEST(Lookup, MultiMapAnswersWhatFindReads) {
    XELZorHashMultiMap map;
    map.Insert(V(1), V(10));
    map.Insert(V(1), V(11));
    map.Insert(V(2), nullptr);
    const XELZorHashMultiMap& c = map;
    for (auto probe : {std::make_pair(V(1), V(10)), std::make_pair(V(1), V(11)), std::make_pair(V(2), V(0)),
                       std::make_pair(V(1), V(12)), std::make_pair(V(3), V(10))})
        EXPECT_EQ(c.Lookup(probe.first, probe.second), *c.Find(probe.first, probe.second));
    EXPECT_EQ(static_cast<XELZorPair*>(c.Lookup(V(1), V(11)))->_val, V(11));
}

TEST(VectorGet, ReadsWhatTheConstantIndexReads) {
    struct Kind {
        const char* _name;
        std::function<XELZorVector()> _make;
    } const kinds[] = {
        {"storage policy", [] { return XELZorVector(6); }},
        {"a policy's own _Get", [] { return XELZorVector(6, CountingInlinePolicy()); }},
        {"no _Get: the slot's address",
         [] {
             return XELZorVector(6, XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing,
                                                    nullptr, nullptr, sizeof(void*)));
         }},
        {"no storage", [] { return XELZorVector(); }},
    };
    for (const Kind& kind : kinds) {
        XELZorVector v = kind._make();
        for (unsigned i = 0; i < 4 && v.Capacity(); ++i) v[i] = V(i + 1);
        const XELZorVector& c = v;
        for (std::uint64_t i : {0ull, 3ull, 4ull, 6ull, 7ull})
            EXPECT_EQ(c.Get(i), *c[static_cast<unsigned>(i)]) << kind._name << ", index " << i;
        EXPECT_EQ(c.Get(~0ull), nullptr);
        EXPECT_EQ(c.Get((1ull << 32) + 1), nullptr);  // not index 1 cut to 32 bits
        EXPECT_EQ(c.Get(1ull << 61), nullptr);        // an offset that wraps around
    }
    XELZorVector full(2, V(1));
    full[2] = V(9);  // the spare slot: not an element
    EXPECT_EQ(full.Get(2), nullptr);
}

// Write against the assignments it stands for, run on a twin vector: the same contents, size
// and policy calls, and the count of assignments that stored an element.
TEST(VectorWrite, DoesWhatTheAssignmentsDo) {
    struct Case {
        std::uint64_t _first, _count, _written;
    } const cases[] = {
        {0, 3, 3},      // replaces
        {2, 4, 4},      // replaces two, appends two
        {4, 2, 2},      // appends at Size()
        {4, 9, 4},      // appends until the capacity is full, not into the spare slot
        {5, 1, 0},      // past Size(): nothing
        {~0ull, 1, 0},  // far past it
        {0, 0, 0},      // nothing asked
    };
    const void* const values[] = {V(21), V(22), V(23), V(24), V(25), V(26), V(27), V(28), V(29)};
    for (bool logged : {false, true}) {
        for (const Case& c : cases) {
            auto make = [&] {
                XELZorVector v = logged ? XELZorVector(8, CountingInlinePolicy()) : XELZorVector(8);
                for (unsigned i = 0; i < 4; ++i) v[i] = V(i + 1);
                return v;
            };
            XELZorVector twin = make();
            PolicyLog::Reset();
            std::uint64_t assigned = 0;
            for (std::uint64_t k = 0; k < c._count; ++k, ++assigned) {
                const std::uint64_t index = c._first + k;
                if (index > twin.Size() || (index == twin.Size() && twin.Size() == twin.Capacity())) break;
                twin[static_cast<unsigned>(index)] = const_cast<void*>(values[k]);
            }
            const std::vector<std::string> twinCalls = PolicyLog::Calls();

            XELZorVector v = make();
            PolicyLog::Reset();
            EXPECT_EQ(v.Write(c._first, c._count, const_cast<void* const*>(values)), c._written)
                << "first " << c._first << ", count " << c._count;
            EXPECT_EQ(c._written, assigned);
            EXPECT_EQ(PolicyLog::Calls(), twinCalls);
            ASSERT_EQ(v.Size(), twin.Size());
            for (unsigned i = 0; i < v.Size(); ++i) EXPECT_EQ(v.Get(i), twin.Get(i));
        }
    }
    XELZorVector none;  // no storage: nothing can be written
    void* one = V(1);
    EXPECT_EQ(none.Write(0, 1, &one), 0u);
}

// Each value is read just before its store: values that lie in the vector's own slots (a
// policy without _Get hands out slot addresses) see the stores before them, as the
// assignments one after the other do.
TEST(VectorWrite, ReadsEachValueJustBeforeItsStore) {
    const XELZorAllocator slots(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, nullptr, nullptr,
                                sizeof(void*));
    for (bool oneByOne : {false, true}) {
        XELZorVector v(4, slots);
        for (unsigned i = 0; i < 4; ++i) v[i] = V(i + 1);
        void** const storage = static_cast<void**>(*v.Begin());
        if (oneByOne)
            for (unsigned k = 0; k < 3; ++k) v[k + 1] = storage[k];
        else
            v.Write(1, 3, storage);  // each slot takes its predecessor's new value
        for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(storage[i], V(1)) << (oneByOne ? "assignments" : "Write");
    }
}

// Append against the calls it stands for: stores at Size() while there is room; when full, a
// block of max(2 * capacity, size + the values left, 4) takes the elements, then the values
// that fit, and only then is the old storage released.
TEST(VectorAppend, StoresAtSizeAndGrowsFullStorageBeforeReleasingTheOld) {
    struct Case {
        std::uint64_t _capacity, _size, _count, _grown;
    } const cases[] = {
        {8, 4, 3, 8},   // room: the assignments' stores only
        {4, 4, 1, 8},   // full: doubles
        {4, 3, 5, 8},   // one into the room, then the rest into doubled storage
        {4, 2, 9, 11},  // more than doubling holds: size + count
        {0, 0, 1, 4},   // no storage yet: 4 slots
        {4, 4, 0, 4},   // nothing asked
    };
    const void* const values[] = {V(21), V(22), V(23), V(24), V(25), V(26), V(27), V(28), V(29)};
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c._capacity) + ", size " + std::to_string(c._size) + ", count " +
                     std::to_string(c._count));
        std::vector<std::string> want;
        {
            XELZorVector v(static_cast<unsigned>(c._capacity), CountingInlinePolicy());
            for (unsigned i = 0; i < c._size; ++i) v[i] = V(i + 1);
            std::vector<const void*> elements;
            for (unsigned i = 0; i < c._size; ++i) elements.push_back(V(i + 1));
            const std::uint64_t room = std::min(c._count, c._capacity - c._size);
            for (std::uint64_t k = 0; k < room; ++k) want.push_back("store " + ZorWordName(values[k]));
            if (room < c._count) {
                for (std::uint64_t k = 0; k < room; ++k) elements.push_back(values[k]);
                want.push_back("alloc " + std::to_string(c._grown + 1) + "x8");
                for (const void* e : elements) want.push_back("store " + ZorWordName(e));
                for (std::uint64_t k = room; k < c._count; ++k) want.push_back("store " + ZorWordName(values[k]));
                for (std::size_t k = 0; k < elements.size(); ++k) want.push_back("release");
                if (c._capacity) want.push_back("free " + std::to_string(c._capacity));
            }
            PolicyLog::Reset();
            EXPECT_EQ(v.Append(c._count, const_cast<void* const*>(values)), c._count);
            EXPECT_EQ(PolicyLog::Calls(), want);
            EXPECT_EQ(v.Capacity(), c._grown);
            ASSERT_EQ(v.Size(), c._size + c._count);
            for (unsigned k = 0; k < c._count; ++k) EXPECT_EQ(v.Get(c._size + k), values[k]);
            for (unsigned i = 0; i < c._size; ++i) EXPECT_EQ(v.Get(i), V(i + 1));
        }
    }
}

// Appends one by one grow geometrically (amortised constant); a value held in the spare slot
// of a full vector is released with the old storage, as Capacity(n) releases it; a value read
// from one of the vector's own elements is stored before that element goes.
TEST(VectorAppend, GrowsGeometricallyReleasesTheSpareAndReadsAValueBeforeItsElementGoes) {
    XELZorVector words;
    std::vector<std::uint64_t> capacities;
    for (std::uintptr_t i = 1; i <= 1000; ++i) {
        void* word = V(i);
        ASSERT_EQ(words.Append(1, &word), 1u);
        if (capacities.empty() || capacities.back() != words.Capacity()) capacities.push_back(words.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::uint64_t>{4, 8, 16, 32, 64, 128, 256, 512, 1024}));
    EXPECT_EQ(words.Get(999), V(1000));

    const long before = Live();
    {
        XELZorVector v(
            2, XELZorAllocator(CountedAlloc, CountedFree, OwnStore, VecBoxRelease, OwnGet, nullptr, sizeof(void*)));
        v[0] = V(1);
        v[1] = V(2);
        v[2] = V(9);  // full: the spare slot
        void* three = V(3);
        EXPECT_EQ(v.Append(1, &three), 1u);
        EXPECT_EQ(Live() - before, 4);  // three cells and the block: the spare's cell went with the old block
        EXPECT_EQ(v.Get(2), V(3));
    }
    EXPECT_EQ(Live(), before);

    // Without a _Get an element is its slot, which WordStore reads the value from.
    XELZorVector slots(
        2, XELZorAllocator(XELZorMemAlloc, XELZorMemFree, WordStore, WordRelease, nullptr, nullptr, sizeof(void*)));
    slots[0] = In(1);
    slots[1] = In(2);
    void* const first[] = {slots.Get(0), slots.Get(1)};
    EXPECT_EQ(slots.Append(2, first), 2u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(Deref(slots.Get(i)), V(i % 2 + 1)) << i;
}

// A Store that throws after a growth leaves the grown vector with the values before it; running
// out of memory while growing leaves the vector as it was. Nothing leaks either way.
TEST(VectorAppend, AThrowingStoreOrOutOfMemoryKeepsTheValuesBeforeIt) {
    const XELZorAllocator owning(CountedAlloc, CountedFree, OwnStore, VecBoxRelease, OwnGet, nullptr, sizeof(void*));
    struct Case {
        ZorHook _hook;
        long _failAt;
        std::uint64_t _size, _capacity;
    } const cases[] = {
        {ZorHook::Store, 4, 3, 5},  // two copies into 5 slots, the first value, then the second fails
        {ZorHook::Alloc, 1, 2, 2},  // the new block
        {ZorHook::Alloc, 3, 2, 2},  // the second element's copy into it
    };
    void* const values[] = {V(21), V(22), V(23)};
    const long before = Live();
    for (const Case& c : cases) {
        SCOPED_TRACE(c._failAt);
        {
            XELZorVector v(2, owning);
            v[0] = V(1);
            v[1] = V(2);
            ZorFaults::FailAt(c._hook, c._failAt);
            EXPECT_THROW(v.Append(3, values), std::bad_alloc);
            ZorFaults::Reset();
            EXPECT_EQ(v.Size(), c._size);
            EXPECT_EQ(v.Capacity(), c._capacity);
            EXPECT_EQ(v.Get(1), V(2));
            if (c._size == 3) {
                EXPECT_EQ(v.Get(2), V(21));
            }
        }
        EXPECT_EQ(Live(), before);
    }
}

TEST(LookupDeath, NullArraysOverlapsAndHandlesWithoutBody) {
    XELZorHash set;
    XELZorHashMap map;
    XELZorVector v(2);
    void* keys[4] = {V(1), V(2), V(3), V(4)};
    ZOR_EXPECT_FATAL(set.Lookup(1, nullptr, keys), "AssertionFailed:iElems && oFound", kSetFile);
    ZOR_EXPECT_FATAL(set.Lookup(1, keys, nullptr), "AssertionFailed:iElems && oFound", kSetFile);
    ZOR_EXPECT_FATAL(set.Lookup(3, keys, keys + 1), "AssertionFailed:_XELZorInPlaceOrApart(iElems, iCount, oFound)",
                     kSetFile);
    ZOR_EXPECT_FATAL(map.Lookup(1, nullptr, keys), "AssertionFailed:iKeys && oValues", kMapFile);
    ZOR_EXPECT_FATAL(map.Lookup(3, keys, keys + 2), "AssertionFailed:_XELZorInPlaceOrApart(iKeys, iCount, oValues)",
                     kMapFile);
    ZOR_EXPECT_FATAL(v.Write(0, 1, nullptr), "AssertionFailed:iValues", kVectorFile);
    ZOR_EXPECT_FATAL(v.Append(1, nullptr), "AssertionFailed:iValues", kVectorFile);
    EXPECT_EQ(set.Lookup(2, keys, keys + 2), 0u);  // right after the keys: apart

    _XELZorReleaseBody(ZorBodyPtrOf(set));
    _XELZorReleaseBody(ZorBodyPtrOf(map));
    _XELZorReleaseBody(ZorBodyPtrOf(v));
    XELZorHashMultiMap multi;
    _XELZorReleaseBody(ZorBodyPtrOf(multi));
    ZOR_EXPECT_FATAL(set.Lookup(V(1)), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(set.Lookup(0, nullptr, nullptr), "AssertionFailed:_hash._const", kSetFile);
    ZOR_EXPECT_FATAL(map.Lookup(V(1)), "AssertionFailed:_hash._const", kMapFile);
    ZOR_EXPECT_FATAL(map.Lookup(0, nullptr, nullptr), "AssertionFailed:_hash._const", kMapFile);
    ZOR_EXPECT_FATAL(multi.Lookup(V(1), V(2)), "AssertionFailed:_hash._const", kMultiMapFile);
    ZOR_EXPECT_FATAL(v.Get(0), "AssertionFailed:_vector._const", kVectorFile);
    ZOR_EXPECT_FATAL(v.Write(0, 0, nullptr), "AssertionFailed:_vector._non_const", kVectorFile);
    ZOR_EXPECT_FATAL(v.Append(0, nullptr), "AssertionFailed:_vector._non_const", kVectorFile);
}

}  // namespace
