// Allocation-failure sweep: every global allocation of this process goes through counting
// replacements of operator new/delete that can be told to fail at the k-th allocation from
// now. For each operation that allocates, k runs from 1 until the operation succeeds; after
// each failure std::bad_alloc must have come out, nothing may have leaked once the handles
// are gone, and the containers must be consistent and as they are meant to be left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "XELZor.h"
#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorContainerKinds.h"
#include "ZorDescribe.h"
#include "ZorFailingNew.h"
#include "ZorFaults.h"
#include "ZorTestSupport.h"
#include "_XELZorElement.h"
#include "_XELZorHash.h"
#include "_XELZorHashAccess.h"
#include "_XELZorList.h"
#include "_XELZorRingAccess.h"

// --- Counting, failing global allocation -------------------------------------------------

using ZorFailingNew::gLive;
using ZorFailingNew::gNullFailure;

namespace {

// Fails the iK-th allocation from now on.
void Arm(long iK) { ZorFaults::FailAt(ZorHook::Alloc, iK); }
void Disarm() { ZorFaults::Disarm(ZorHook::Alloc); }

// Runs iOp armed at k; true when std::bad_alloc came out. Any other exception fails the test.
bool ThrowsAt(long iK, const std::function<void()>& iOp) {
    bool threw = false;
    Arm(iK);
    try {
        iOp();
    } catch (const std::bad_alloc&) {
        threw = true;
    } catch (...) {
        Disarm();
        ADD_FAILURE() << "an exception other than std::bad_alloc at k=" << iK;
        return false;
    }
    Disarm();
    return threw;
}

int FailureParts() { return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

long gPoints = 0;  // injection points swept, all sweeps together

// Calls iRun(k) for k = 1, 2, ... until it reports that its operation succeeded. iRun builds
// its own containers, arms only around the operation (through ThrowsAt), checks what it
// finds and destroys everything before it returns: the live count must then be back where it
// was. Returns the number of failing points.
long Sweep(const char* iName, const std::function<bool(long)>& iRun) {
    for (long k = 1;; ++k) {
        // A failed expectation keeps its message: the live count is compared only for runs
        // that recorded none.
        const int parts = FailureParts();
        const long live = gLive;
        const bool failed = iRun(k);
        if (parts == FailureParts()) {
            EXPECT_EQ(live, gLive) << iName << ": blocks leaked with failure at allocation " << k;
        }
        if (!failed) {
            gPoints += k - 1;
            std::printf("[ sweep    ] %-44s %ld points\n", iName, k - 1);
            return k - 1;
        }
        if (k > 200000) {
            ADD_FAILURE() << iName << ": never succeeds";
            return k;
        }
    }
}

// --- Element values and allocating policies ------------------------------------------------

// A one-word cell holding a value. Deep elements are given as cells, and every deep policy
// keeps its own copy of the cell: a box of its own (inline) or the element's block (out of
// line). What an iterator reads points at such a cell in both modes.
struct Cell {
    void* _value;
};
Cell gCells[4096];
void* In(std::uintptr_t i) {
    gCells[i]._value = V(i);
    return &gCells[i];
}
void* Arg(bool iDeep, std::uintptr_t i) { return iDeep ? In(i) : V(i); }
void* Deref(void* iCell) { return iCell ? static_cast<Cell*>(iCell)->_value : nullptr; }

// Inline: the slot holds a new box with a copy of the cell.
void BoxStore(void* iAdr, void* iPtr) { *static_cast<Cell**>(iAdr) = new Cell{Deref(iPtr)}; }
// The vector hands Release a cursor that holds the slot's address. Like the README's copying
// policies, a release leaves the slot as it was: a container that releases a slot twice then
// frees the box twice, which the sweep must see.
void VecBoxRelease(void* iAdr) { delete **static_cast<Cell***>(iAdr); }
// The list and the hash hand Release the slot.
void BoxRelease(void* iAdr) { delete *static_cast<Cell**>(iAdr); }
// Out of line: the element's own block is the copy of the cell.
void CellStore(void* iAdr, void* iPtr) { static_cast<Cell*>(iAdr)->_value = Deref(iPtr); }

XELZorAllocator VecDeepPolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, BoxStore, VecBoxRelease, XELZorMemGet, nullptr,
                           sizeof(void*));
}
XELZorAllocator ListDeepInline() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, BoxStore, BoxRelease, XELZorMemGet, nullptr, sizeof(void*));
}
XELZorAllocator ListDeepOutOfLine() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, CellStore, XELZorMemNothing, nullptr, nullptr, sizeof(void*));
}
XELZorAllocator ListPolicy(int iMode) {  // 0 pointer, 1 deep inline, 2 deep out of line
    return iMode == 0 ? XELZorPointerAllocator() : iMode == 1 ? ListDeepInline() : ListDeepOutOfLine();
}

// Deep sets hash and compare the value in the cell.
unsigned int CellHash(void* iElem) { return XELZorPointerHash(Deref(iElem)); }
bool CellEqual(void* iStored, void* iProbe) { return Deref(iStored) == Deref(iProbe); }
XELZorHashCompare CellCompare() { return XELZorHashCompare{CellHash, CellEqual}; }
XELZorHashCompare PointerCompare() { return XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual}; }

// Deep maps: each key in a block of its own, each value boxed in the pair.
XELZorAllocator KeySide() { return ListDeepOutOfLine(); }
XELZorAllocator ValueSide() { return ListDeepInline(); }
unsigned int DeepPairHash(void* iPair) { return XELZorPointerHash(Deref(static_cast<void**>(iPair)[0])); }
bool DeepPairKeyEqual(void* iStored, void* iProbe) {
    return Deref(static_cast<void**>(iStored)[0]) == Deref(static_cast<void**>(iProbe)[0]);
}
bool DeepPairEqual(void* iStored, void* iProbe) {
    return DeepPairKeyEqual(iStored, iProbe) &&
           Deref(static_cast<void**>(iStored)[1]) == Deref(static_cast<void**>(iProbe)[1]);
}

// --- Consistency checks --------------------------------------------------------------------

// The vector's values, read through its iterators; its size and capacity as expected.
std::vector<void*> VectorValues(const XELZorVector& iV, bool iDeep) {
    std::vector<void*> out;
    for (XELZorIterator it = iV.Begin(), end = iV.End(); it != end; ++it) out.push_back(iDeep ? Deref(*it) : *it);
    EXPECT_EQ(iV.Size(), out.size());
    return out;
}

std::vector<void*> ListValues(const XELZorList& iL, int iMode) {  // 0 pointer, 1 deep inline, 2 deep out
    std::vector<void*> out;
    for (XELZorIterator it = iL.Begin(), end = iL.End(); it != end; ++it) out.push_back(iMode == 0 ? *it : Deref(*it));
    EXPECT_EQ(iL.Size(), out.size());
    // The ring is closed both ways.
    std::size_t back = 0;
    XELZorIterator end = iL.End();
    for (XELZorIterator it = end; (--it) != end;) ++back;
    EXPECT_EQ(out.size(), back);
    return out;
}

// The set's elements in order (unboxed), each findable, the buckets listing every node once.
std::vector<void*> SetValues(const XELZorHash& iH, bool iDeep) {
    std::vector<void*> out;
    for (XELZorIterator it = iH.Begin(), end = iH.End(); it != end; ++it) {
        void* stored = *it;
        out.push_back(iDeep ? Deref(stored) : stored);
        XELZorIterator found = iH.Find(iDeep ? In(ZorIndexOf(out.back())) : out.back());
        EXPECT_TRUE(found._node == it._node) << "element not findable";
    }
    EXPECT_EQ(iH.Size(), out.size());
    return out;
}

struct KV {
    void* _k;
    void* _v;
    bool operator==(const KV& o) const { return _k == o._k && _v == o._v; }
};

template <class Map>
std::vector<KV> MapValues(const Map& iM, bool iDeep) {
    std::vector<KV> out;
    for (XELZorIterator it = iM.Begin(), end = iM.End(); it != end; ++it) {
        void** pair = static_cast<void**>(*it);
        KV kv{iDeep ? Deref(pair[0]) : pair[0], iDeep ? Deref(pair[1]) : pair[1]};
        out.push_back(kv);
        XELZorIterator found = iDeep ? iM.Find(In(ZorIndexOf(kv._k)), In(ZorIndexOf(kv._v))) : iM.Find(kv._k, kv._v);
        EXPECT_TRUE(found._node == it._node) << "pair not findable";
    }
    EXPECT_EQ(iM.Size(), out.size());
    return out;
}

// The chains hold every element node exactly once, each in the bucket of its recorded hash,
// in insertion order, under a head whose summary bits are exactly its chain's; the size stays
// below the bucket count.
void CheckBuckets(const _XELZorHash& iBody) {
    std::vector<const _XELZorListNode*> order;
    const _XELZorListNode* head = _XELZorRingAccess::Head(iBody);
    for (const _XELZorListNode* n = head->_Next(); n != head; n = n->_Next()) order.push_back(n);
    std::size_t listed = 0;
    for (std::uint64_t b = 0; b < _XELZorHashAccess::BucketCount(iBody); ++b) {
        std::size_t last = 0;
        _XELZorHashTable::Head tags = 0;  // the head's summary: exactly the bits of its chain's hashes
        for (const _XELZorHashNode* n = _XELZorHashAccess::FirstOf(_XELZorHashAccess::Buckets(iBody), b);
             n && listed <= order.size(); n = iBody._ChainNext(n), ++listed) {
            tags |= _XELZorHashTable::_TagBit(n->_hash);
            EXPECT_EQ(b, _XELZorHashAccess::Buckets(iBody)._Index(n->_hash));
            const std::size_t at = std::find(order.begin(), order.end(), n) - order.begin();
            EXPECT_LT(at, order.size()) << "a chain holds a node that is not an element";
            EXPECT_LE(last, at) << "a chain out of insertion order";
            last = at;
        }
        EXPECT_EQ(tags, _XELZorHashAccess::Head(_XELZorHashAccess::Buckets(iBody), b) & _XELZorHashTable::_TagMask)
            << "bucket " << b;
    }
    EXPECT_EQ(order.size(), listed);
    EXPECT_LT(iBody.Size(), _XELZorHashAccess::BucketCount(iBody));
}

std::vector<void*> Seq(std::uintptr_t iFrom, std::uintptr_t iCount) {
    std::vector<void*> out;
    for (std::uintptr_t i = 0; i < iCount; ++i) out.push_back(V(iFrom + i));
    return out;
}

// --- Vector ----------------------------------------------------------------------------------

TEST(OomVector, Constructors) {
    const std::vector<std::pair<const char*, std::function<void()>>> ctors = {
        {"vector()", [] { XELZorVector v; }},
        {"vector(n)", [] { XELZorVector v(5); }},
        {"vector(n, value)", [] { XELZorVector v(5, V(1)); }},
        {"vector(n, policy)", [] { XELZorVector v(5, VecDeepPolicy()); }},
        {"vector(n, deep policy, value)", [] { XELZorVector v(6, VecDeepPolicy(), In(2)); }},
        {"vector(policy)", [] { XELZorVector v(VecDeepPolicy()); }},
    };
    for (const auto& c : ctors) Sweep(c.first, [&](long k) { return ThrowsAt(k, c.second); });
}

// Fills v with iCount deep elements 1..iCount in capacity iCapacity.
void FillVector(XELZorVector& ioV, std::uintptr_t iCount) {
    for (std::uintptr_t i = 1; i <= iCount; ++i) ioV[static_cast<unsigned>(ioV.Size())] = In(i);
}

TEST(OomVector, CopyConstruction) {
    Sweep("vector copy (deep)", [](long k) {
        XELZorVector src(8, VecDeepPolicy());
        FillVector(src, 6);
        const bool threw = ThrowsAt(k, [&] {
            XELZorVector copy(src);
            EXPECT_EQ(Seq(1, 6), VectorValues(copy, true));
        });
        EXPECT_EQ(Seq(1, 6), VectorValues(src, true));
        return threw;
    });
}

// A failed assignment leaves the target as it was: with growth, without growth (the storage is
// kept and only the element copies allocate) and onto a target of another policy.
TEST(OomVector, Assignment) {
    struct Case {
        const char* _name;
        unsigned _targetCap;
        std::uintptr_t _targetCount;
        unsigned _sourceCount;
    };
    for (const Case& c : {Case{"vector = (growth)", 2, 2, 7}, Case{"vector = (storage kept)", 10, 3, 6},
                          Case{"vector = (onto empty)", 0, 0, 4}}) {
        Sweep(c._name, [&](long k) {
            XELZorVector src(c._sourceCount, VecDeepPolicy());
            for (std::uintptr_t i = 0; i < c._sourceCount; ++i) src[static_cast<unsigned>(i)] = In(100 + i);
            XELZorVector dst(c._targetCap, VecDeepPolicy());
            FillVector(dst, c._targetCount);
            const std::uint64_t cap = dst.Capacity();
            const bool threw = ThrowsAt(k, [&] { dst = src; });
            const std::vector<void*> got = VectorValues(dst, true);
            if (threw && got == Seq(1, c._targetCount) && dst.Capacity() == cap) {
                // The failure came before anything was released (the policy's copy, the block).
            } else if (threw) {
                // An element Store failed: the old elements are released before the new ones
                // are stored, so the target holds the source's first elements, consistently.
                const std::vector<void*> all = Seq(100, c._sourceCount);
                EXPECT_LT(got.size(), all.size());
                if (got.size() >= all.size()) return threw;
                EXPECT_EQ(std::vector<void*>(all.begin(), all.begin() + static_cast<long>(got.size())), got);
            } else {
                EXPECT_EQ(Seq(100, c._sourceCount), VectorValues(dst, true));
            }
            EXPECT_EQ(Seq(100, c._sourceCount), VectorValues(src, true));
            return threw;
        });
    }
}

TEST(OomVector, Capacity) {
    for (std::uint64_t target : {std::uint64_t(12), std::uint64_t(2)}) {
        Sweep(target == 12 ? "vector Capacity (grow)" : "vector Capacity (shrink to size)", [&](long k) {
            XELZorVector v(5, VecDeepPolicy());
            FillVector(v, 4);
            const bool threw = ThrowsAt(k, [&] { v.Capacity(target); });
            EXPECT_EQ(Seq(1, 4), VectorValues(v, true));
            EXPECT_EQ(threw ? 5u : (target > 4 ? target : 4u), v.Capacity());
            return threw;
        });
    }
}

TEST(OomVector, StoreThroughIterator) {
    for (bool append : {true, false}) {
        Sweep(append ? "vector append store (deep)" : "vector replacing store (deep)", [&](long k) {
            XELZorVector v(5, VecDeepPolicy());
            FillVector(v, 3);
            const bool threw = ThrowsAt(k, [&] { v[append ? 3u : 1u] = In(9); });
            std::vector<void*> expect = Seq(1, 3);
            if (!threw) {
                if (append)
                    expect.push_back(V(9));
                else
                    expect[1] = V(9);
            }
            if (threw && !append) {
                // The old element is released before the new one is stored: a store that
                // fails leaves the slot cleared, never holding the released box.
                std::vector<void*> got = VectorValues(v, true);
                EXPECT_EQ(3u, got.size());
                EXPECT_EQ(nullptr, got[1]);
                return threw;
            }
            EXPECT_EQ(expect, VectorValues(v, true));
            return threw;
        });
    }
}

// Write (1.2) allocates only through its policy's stores, one box per value here: a store that
// fails stops it with the values before written, and leaves what a failing `v[i] = p` leaves
// (a replaced slot cleared, nothing appended).
TEST(OomVector, Write) {
    Sweep("vector Write over the last element and on into the capacity (deep)", [&](long k) {
        XELZorVector v(5, VecDeepPolicy());
        FillVector(v, 3);
        void* const values[] = {In(7), In(8), In(9)};
        std::uint64_t written = 0;
        const bool threw = ThrowsAt(k, [&] { written = v.Write(2, 3, values); });
        std::vector<void*> expect = Seq(1, 2);
        const long stored = threw ? k - 1 : 3;  // one allocation per store
        expect.push_back(stored > 0 ? V(7) : nullptr);
        if (stored > 1) expect.push_back(V(8));
        if (stored > 2) expect.push_back(V(9));
        EXPECT_EQ(expect, VectorValues(v, true));
        EXPECT_EQ(threw ? 0u : 3u, written);
        return threw;
    });
}

// The lookups and Get allocate nothing, and neither does a Write with the storage policy: the
// sweep has no failure point to try in them.
TEST(OomVector, LookupsGetAndPointerWriteAllocateNothing) {
    XELZorHash set;
    XELZorHashMap map;
    XELZorVector v(4u);
    for (std::uintptr_t i = 1; i <= 40; ++i) {
        set.Insert(V(i));
        map.Insert(V(i), V(i + 100));
    }
    void* keys[41];
    void* out[41];
    for (std::uintptr_t i = 0; i <= 40; ++i) keys[i] = V(i + 1);
    EXPECT_FALSE(ThrowsAt(1, [&] {
        EXPECT_EQ(set.Lookup(V(3)), V(3));
        EXPECT_EQ(set.Lookup(41, keys, out), 40u);
        EXPECT_EQ(map.Lookup(V(3)), V(103));
        EXPECT_EQ(map.Lookup(41, keys, out), 40u);
        EXPECT_EQ(v.Write(0, 4, keys), 4u);
        EXPECT_EQ(v.Get(3), V(4));
    }));
}

// --- List ------------------------------------------------------------------------------------

TEST(OomList, Constructors) {
    Sweep("list()", [](long k) { return ThrowsAt(k, [] { XELZorList l; }); });
    Sweep("list(policy)", [](long k) { return ThrowsAt(k, [] { XELZorList l(ListDeepOutOfLine()); }); });
}

void FillList(XELZorList& ioL, std::uintptr_t iFrom, std::uintptr_t iCount, bool iDeep) {
    for (std::uintptr_t i = 0; i < iCount; ++i) ioL.Insert(ioL.End(), Arg(iDeep, iFrom + i));
}

TEST(OomList, CopyAndRangeConstruction) {
    for (int mode : {0, 1, 2}) {
        auto policy = [mode] { return ListPolicy(mode); };
        const std::string suffix = mode == 0 ? " (pointer)" : mode == 1 ? " (deep inline)" : " (deep out of line)";
        Sweep(("list copy" + suffix).c_str(), [&](long k) {
            XELZorList src(policy());
            FillList(src, 1, 5, mode != 0);
            const bool threw = ThrowsAt(k, [&] {
                XELZorList copy(src);
                EXPECT_EQ(Seq(1, 5), ListValues(copy, mode));
            });
            EXPECT_EQ(Seq(1, 5), ListValues(src, mode));
            return threw;
        });
        Sweep(("list range from a list" + suffix).c_str(), [&](long k) {
            XELZorList src(policy());
            FillList(src, 1, 6, mode != 0);
            XELZorIterator first = src.Begin();
            ++first;
            return ThrowsAt(k, [&] {
                XELZorList part(first, src.End());
                EXPECT_EQ(Seq(2, 5), ListValues(part, mode));
            });
        });
        Sweep(("list = " + suffix).c_str(), [&](long k) {
            XELZorList src(policy());
            FillList(src, 1, 4, mode != 0);
            XELZorList dst(policy());
            FillList(dst, 50, 2, mode != 0);
            const bool threw = ThrowsAt(k, [&] { dst = src; });
            EXPECT_EQ(threw ? Seq(50, 2) : Seq(1, 4), ListValues(dst, mode));
            return threw;
        });
    }
    Sweep("list range from a vector", [](long k) {
        XELZorVector src(4, V(3));
        return ThrowsAt(k, [&] {
            XELZorList part(src.Begin(), src.End());
            EXPECT_EQ(std::vector<void*>(4, V(3)), ListValues(part, 0));
        });
    });
}

// A failed insert, by iterator or before a position, leaves the ring and the size as they were.
TEST(OomList, Insert) {
    for (const bool byPosition : {false, true}) {
        for (int mode : {0, 1, 2}) {
            const std::string name =
                std::string(byPosition ? "list InsertBefore" : "list Insert") + (mode == 0   ? " (pointer)"
                                                                                 : mode == 1 ? " (deep inline)"
                                                                                             : " (deep out of line)");
            Sweep(name.c_str(), [&](long k) {
                XELZorList l(ListPolicy(mode));
                FillList(l, 1, 3, mode != 0);
                XELZorIterator at = l.Begin();
                ++at;
                const bool threw = ThrowsAt(k, [&] {
                    if (byPosition)
                        l.InsertBefore(l.PositionOf(at), Arg(mode != 0, 9));
                    else
                        l.Insert(at, Arg(mode != 0, 9));
                });
                std::vector<void*> expect = Seq(1, 3);
                if (!threw) expect.insert(expect.begin() + 1, V(9));
                EXPECT_EQ(expect, ListValues(l, mode));
                return threw;
            });
        }
    }
}

// --- Hash set --------------------------------------------------------------------------------

TEST(OomHash, Constructors) {
    const XELZorHashCompare cmp{XELZorPointerHash, XELZorPointerEqual};
    const std::vector<std::pair<const char*, std::function<void()>>> ctors = {
        {"set(compare)", [&] { XELZorHash h(cmp); }},
        {"set(buckets, compare)", [&] { XELZorHash h(40, cmp); }},
        {"set(policy, compare)", [&] { XELZorHash h(ListDeepInline(), CellCompare()); }},
        {"set(buckets, policy, compare)", [&] { XELZorHash h(7, ListDeepOutOfLine(), cmp); }},
        {"set(trait)",
         [&] {
             XELZorTrait t{nullptr, cmp, ListDeepInline()};
             XELZorHash h(t);
         }},
    };
    for (const auto& c : ctors) Sweep(c.first, [&](long k) { return ThrowsAt(k, c.second); });
}

void FillSet(XELZorHash& ioH, std::uintptr_t iFrom, std::uintptr_t iCount, bool iDeep) {
    for (std::uintptr_t i = 0; i < iCount; ++i) ioH.Insert(Arg(iDeep, iFrom + i));
}

TEST(OomHash, CopyAndAssignment) {
    for (bool deep : {false, true}) {
        auto make = [deep] {
            return deep ? XELZorHash(5, ListDeepInline(), CellCompare()) : XELZorHash(5, PointerCompare());
        };
        Sweep(deep ? "set copy (deep)" : "set copy (pointer)", [&](long k) {
            XELZorHash src = make();
            FillSet(src, 1, 20, deep);
            const bool threw = ThrowsAt(k, [&] {
                XELZorHash copy(src);
                EXPECT_EQ(Seq(1, 20), SetValues(copy, deep));
                CheckBuckets(*ZorBodyOf(copy));
            });
            EXPECT_EQ(Seq(1, 20), SetValues(src, deep));
            return threw;
        });
        Sweep(deep ? "set = (deep)" : "set = (pointer)", [&](long k) {
            XELZorHash src = make();
            FillSet(src, 1, 14, deep);
            XELZorHash dst = make();
            FillSet(dst, 40, 3, deep);
            const bool threw = ThrowsAt(k, [&] { dst = src; });
            EXPECT_EQ(threw ? Seq(40, 3) : Seq(1, 14), SetValues(dst, deep));
            CheckBuckets(*ZorBodyOf(dst));
            return threw;
        });
    }
}

// Insert is all-or-nothing, growth included: a failed Insert leaves the set as it was.
TEST(OomHash, Insert) {
    struct Case {
        const char* _name;
        bool _deep;
        std::uintptr_t _before;  // elements present; 10 of 11 buckets: the insert grows
    };
    for (const Case& c : {Case{"set Insert (pointer)", false, 4}, Case{"set Insert with growth (pointer)", false, 10},
                          Case{"set Insert (deep)", true, 4}, Case{"set Insert with growth (deep)", true, 10},
                          Case{"set Insert into a shared bucket", false, 1}}) {
        Sweep(c._name, [&](long k) {
            XELZorHash h = c._deep ? XELZorHash(ListDeepOutOfLine(), CellCompare()) : XELZorHash(PointerCompare());
            FillSet(h, 1, c._before, c._deep);
            const std::uint64_t buckets = _XELZorHashAccess::BucketCount(*ZorBodyOf(h));
            // V(1 + 11) hashes to the bucket of V(1).
            void* const elem = c._before == 1 ? V(12) : V(100);
            const bool threw = ThrowsAt(k, [&] { h.Insert(Arg(c._deep, ZorIndexOf(elem))); });
            std::vector<void*> expect = Seq(1, c._before);
            if (!threw) expect.push_back(elem);
            EXPECT_EQ(expect, SetValues(h, c._deep));
            if (threw) {
                EXPECT_EQ(buckets, _XELZorHashAccess::BucketCount(*ZorBodyOf(h)));
            }
            CheckBuckets(*ZorBodyOf(h));
            // The set goes on working.
            h.Insert(Arg(c._deep, 500));
            EXPECT_TRUE(h.Find(Arg(c._deep, 500))._node != nullptr);
            return threw;
        });
    }
}

// --- Maps ------------------------------------------------------------------------------------

TEST(OomMap, Constructors) {
    const XELZorHashCompare mcmp{XELZorPairHash, XELZorPairKeyEqual};
    const XELZorHashCompare dcmp{DeepPairHash, DeepPairKeyEqual};
    const std::vector<std::pair<const char*, std::function<void()>>> ctors = {
        {"map()", [] { XELZorHashMap m; }},
        {"map(buckets, compare)", [&] { XELZorHashMap m(30, mcmp); }},
        {"map(key, value, compare)", [&] { XELZorHashMap m(KeySide(), ValueSide(), dcmp); }},
        {"map(buckets, key, value, compare)", [&] { XELZorHashMap m(3, KeySide(), ValueSide(), dcmp); }},
        {"map(trait)",
         [&] {
             XELZorTraitMap t{nullptr, mcmp, XELZorPairAllocator(KeySide(), ValueSide())};
             XELZorHashMap m(t);
         }},
        {"multimap()", [] { XELZorHashMultiMap m; }},
        {"multimap(buckets, compare)", [&] { XELZorHashMultiMap m(30, mcmp); }},
        {"multimap(key, value, compare)", [&] { XELZorHashMultiMap m(KeySide(), ValueSide(), dcmp); }},
        {"multimap(buckets, key, value, compare)", [&] { XELZorHashMultiMap m(3, KeySide(), ValueSide(), dcmp); }},
    };
    for (const auto& c : ctors) Sweep(c.first, [&](long k) { return ThrowsAt(k, c.second); });
}

std::vector<KV> Pairs(std::uintptr_t iFrom, std::uintptr_t iCount) {
    std::vector<KV> out;
    for (std::uintptr_t i = 0; i < iCount; ++i) out.push_back(KV{V(iFrom + i), V(1000 + iFrom + i)});
    return out;
}

template <class Map>
void FillMap(Map& ioM, std::uintptr_t iFrom, std::uintptr_t iCount, bool iDeep) {
    for (const KV& kv : Pairs(iFrom, iCount))
        ioM.Insert(iDeep ? In(ZorIndexOf(kv._k)) : kv._k, iDeep ? In(ZorIndexOf(kv._v)) : kv._v);
}

// Failure while a pair, a key block, a value block or the grown table is made: nothing
// leaks and the map is unchanged.
template <class Map>
void SweepMapInsert(const char* iName, bool iDeep, bool iPairForm, std::uintptr_t iBefore, bool iEqualByBoth) {
    Sweep(iName, [&](long k) {
        const XELZorHashCompare cmp =
            iDeep ? XELZorHashCompare{DeepPairHash, iEqualByBoth ? DeepPairEqual : DeepPairKeyEqual}
                  : XELZorHashCompare{XELZorPairHash, iEqualByBoth ? XELZorPairEqual : XELZorPairKeyEqual};
        Map m = iDeep ? Map(KeySide(), ValueSide(), cmp) : Map(cmp);
        FillMap(m, 1, iBefore, iDeep);
        const std::uint64_t buckets = _XELZorHashAccess::BucketCount(*ZorBodyOf(m));
        const bool threw = ThrowsAt(k, [&] {
            if (iPairForm)
                m.InsertPair(Arg(iDeep, 77), Arg(iDeep, 78));
            else
                m.Insert(Arg(iDeep, 77), Arg(iDeep, 78));
        });
        std::vector<KV> expect = Pairs(1, iBefore);
        const std::vector<KV> got = MapValues(m, iDeep);
        if (!threw) expect.push_back(KV{V(77), V(78)});
        EXPECT_EQ(expect.size(), got.size());
        EXPECT_TRUE(expect == got);
        if (threw) {
            EXPECT_EQ(buckets, _XELZorHashAccess::BucketCount(*ZorBodyOf(m)));
        }
        CheckBuckets(*ZorBodyOf(m));
        return threw;
    });
}

TEST(OomMap, Insert) {
    SweepMapInsert<XELZorHashMap>("map Insert (pointer)", false, false, 3, false);
    SweepMapInsert<XELZorHashMap>("map InsertPair (deep key and value)", true, true, 3, false);
    SweepMapInsert<XELZorHashMap>("map InsertPair with growth (deep)", true, true, 10, false);
    SweepMapInsert<XELZorHashMap>("map Insert with growth (pointer)", false, false, 10, false);
    SweepMapInsert<XELZorHashMultiMap>("multimap Insert (deep)", true, false, 3, true);
    SweepMapInsert<XELZorHashMultiMap>("multimap InsertPair with growth (deep)", true, true, 10, true);
}

TEST(OomMap, CopyAndAssignment) {
    for (bool deep : {false, true}) {
        auto make = [deep] {
            return deep ? XELZorHashMap(KeySide(), ValueSide(), XELZorHashCompare{DeepPairHash, DeepPairKeyEqual})
                        : XELZorHashMap();
        };
        Sweep(deep ? "map copy (deep)" : "map copy (pointer)", [&](long k) {
            XELZorHashMap src = make();
            FillMap(src, 1, 15, deep);
            const bool threw = ThrowsAt(k, [&] {
                XELZorHashMap copy(src);
                EXPECT_TRUE(Pairs(1, 15) == MapValues(copy, deep));
                CheckBuckets(*ZorBodyOf(copy));
            });
            EXPECT_TRUE(Pairs(1, 15) == MapValues(src, deep));
            return threw;
        });
        Sweep(deep ? "map = (deep)" : "map = (pointer)", [&](long k) {
            XELZorHashMap src = make();
            FillMap(src, 1, 12, deep);
            XELZorHashMap dst = make();
            FillMap(dst, 30, 2, deep);
            const bool threw = ThrowsAt(k, [&] { dst = src; });
            EXPECT_TRUE((threw ? Pairs(30, 2) : Pairs(1, 12)) == MapValues(dst, deep));
            return threw;
        });
    }
    Sweep("multimap copy (deep)", [](long k) {
        XELZorHashMultiMap src(KeySide(), ValueSide(), XELZorHashCompare{DeepPairHash, DeepPairEqual});
        FillMap(src, 1, 9, true);
        return ThrowsAt(k, [&] {
            XELZorHashMultiMap copy(src);
            EXPECT_TRUE(Pairs(1, 9) == MapValues(copy, true));
        });
    });
}

// --- The caller's hash and equality failing ------------------------------------------------

// Hash and equality functions that throw std::bad_alloc (a hash that builds a key, say) at
// the k-th call from arming on, swept like allocations.
unsigned int FailingCellHash(void* iElem) {
    ZorFaults::Call(ZorHook::Compare);
    return CellHash(iElem);
}
bool FailingCellEqual(void* iStored, void* iProbe) {
    ZorFaults::Call(ZorHook::Compare);
    return CellEqual(iStored, iProbe);
}
unsigned int FailingPairHash(void* iPair) {
    ZorFaults::Call(ZorHook::Compare);
    return DeepPairHash(iPair);
}
bool FailingPairEqual(void* iStored, void* iProbe) {
    ZorFaults::Call(ZorHook::Compare);
    return DeepPairEqual(iStored, iProbe);
}
// Few hashes, so that equality is called too.
unsigned int FailingWeakHash(void* iElem) { return FailingCellHash(iElem) & 3u; }

bool CompareThrowsAt(long iK, const std::function<void()>& iOp) {
    ZorFaults::FailAt(ZorHook::Compare, iK);
    bool threw = false;
    try {
        iOp();
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    ZorFaults::Disarm(ZorHook::Compare);
    return threw;
}

// Whatever call throws, growth's included, an Insert leaves the container as it was; a copy
// or an assignment that throws leaves the source and the target as they were.
TEST(OomCompare, SetInsertCopyAndAssignment) {
    for (int mode : {1, 2}) {  // deep inline, deep out of line
        for (bool weak : {false, true}) {
            const XELZorHashCompare cmp{weak ? FailingWeakHash : FailingCellHash, FailingCellEqual};
            const std::string what = std::string(mode == 1 ? "inline" : "out of line") + (weak ? ", few hashes" : "");
            Sweep(("set Insert with growth, " + what).c_str(), [&](long k) {
                XELZorHash h(ListPolicy(mode), cmp);
                FillSet(h, 1, 10, true);
                const bool threw = CompareThrowsAt(k, [&] { h.Insert(In(100)); });
                std::vector<void*> expect = Seq(1, 10);
                if (!threw) expect.push_back(V(100));
                EXPECT_EQ(expect, SetValues(h, true));
                EXPECT_EQ(threw ? 11u : 22u, _XELZorHashAccess::BucketCount(*ZorBodyOf(h)));
                CheckBuckets(*ZorBodyOf(h));
                return threw;
            });
            Sweep(("set copy, " + what).c_str(), [&](long k) {
                XELZorHash src(ListPolicy(mode), cmp);
                FillSet(src, 1, 25, true);
                const bool threw = CompareThrowsAt(k, [&] { XELZorHash copy(src); });
                EXPECT_EQ(Seq(1, 25), SetValues(src, true));
                CheckBuckets(*ZorBodyOf(src));
                return threw;
            });
            Sweep(("set =, " + what).c_str(), [&](long k) {
                XELZorHash src(ListPolicy(mode), cmp);
                FillSet(src, 1, 12, true);
                XELZorHash dst(ListPolicy(mode), cmp);
                FillSet(dst, 40, 3, true);
                const bool threw = CompareThrowsAt(k, [&] { dst = src; });
                EXPECT_EQ(threw ? Seq(40, 3) : Seq(1, 12), SetValues(dst, true));
                CheckBuckets(*ZorBodyOf(dst));
                return threw;
            });
        }
    }
}

TEST(OomCompare, MapInsertWithGrowth) {
    const XELZorHashCompare cmp{FailingPairHash, FailingPairEqual};
    Sweep("map InsertPair with growth, failing compare", [&](long k) {
        XELZorHashMap m(KeySide(), ValueSide(), cmp);
        FillMap(m, 1, 10, true);
        const bool threw = CompareThrowsAt(k, [&] { m.InsertPair(In(77), In(78)); });
        std::vector<KV> expect = Pairs(1, 10);
        if (!threw) expect.push_back(KV{V(77), V(78)});
        EXPECT_TRUE(expect == MapValues(m, true));
        CheckBuckets(*ZorBodyOf(m));
        return threw;
    });
    Sweep("multimap Insert with growth, failing compare", [&](long k) {
        XELZorHashMultiMap m(KeySide(), ValueSide(), cmp);
        FillMap(m, 1, 10, true);
        const bool threw = CompareThrowsAt(k, [&] { m.Insert(In(1), In(79)); });  // a second pair of key 1
        std::vector<KV> expect = Pairs(1, 10);
        if (!threw) expect.push_back(KV{V(1), V(79)});
        EXPECT_TRUE(expect == MapValues(m, true));
        CheckBuckets(*ZorBodyOf(m));
        return threw;
    });
}

// An element rewritten through an iterator to a value that hashes elsewhere is erased
// cleanly, with every allocation failure in the rewrite: nothing is left behind to be read.
TEST(OomCompare, RewriteThenErase) {
    for (int mode : {1, 2}) {
        Sweep(mode == 1 ? "rewrite then Erase (inline)" : "rewrite then Erase (out of line)", [&](long k) {
            XELZorHash h(ListPolicy(mode), CellCompare());
            FillSet(h, 1, 5, true);
            XELZorIterator it = h.Begin();
            ++it;
            const bool threw = ThrowsAt(k, [&] { it = In(300); });
            h.Erase(it);
            EXPECT_EQ((std::vector<void*>{V(1), V(3), V(4), V(5)}), SetValues(h, true));
            EXPECT_TRUE(h.Find(In(2))._node == nullptr);
            EXPECT_TRUE(h.Find(In(300))._node == nullptr);
            CheckBuckets(*ZorBodyOf(h));
            return threw;
        });
    }
}

// --- Diagnostics -------------------------------------------------------------------------------

// trace and logAbend set up process statics (the debug environment, the trace buffer) on
// their first call, so each k runs in a child process of its own. The child calls the
// operation armed, then once more unarmed, and reports whether the armed call failed and how
// many blocks were left live: a failed first attempt must end with the same blocks as a clean
// one.
long ChildSweepChecked(const char* iName, void (*iOp)()) {
    // Runs the sweep, then compares each failing child's kept blocks with the clean run's.
    std::vector<long> kept;
    long clean = -1;
    for (long k = 1; k < 1000; ++k) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            const long live = gLive;
            bool threw = false;
            Arm(k);
            try {
                iOp();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            Disarm();
            iOp();
            const long n = gLive - live;
            std::fflush(stdout);
            _exit(static_cast<int>((threw ? 100 : 0) + (n < 0 ? 99 : n > 98 ? 98 : n)));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status)) {
            ADD_FAILURE() << iName << ": child ended abnormally at k=" << k;
            return k;
        }
        const int code = WEXITSTATUS(status);
        if (code < 100) {
            clean = code;
            break;
        }
        kept.push_back(code % 100);
    }
    EXPECT_GE(clean, 0) << iName << ": never succeeds";
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(clean, kept[i]) << iName << ": blocks leaked with failure at allocation " << i + 1;
    gPoints += static_cast<long>(kept.size());
    std::printf("[ sweep    ] %-44s %zu points (%ld blocks kept for the process)\n", iName, kept.size(), clean);
    return static_cast<long>(kept.size());
}

void TraceOnce() { XELZor::trace("oom sweep trace %d\n", 1); }
void LogAbendOnce() { XELZor::logAbend("oom sweep abend", "oom_sweep.cpp", 1); }
void LogAbendNull() { XELZor::logAbend(nullptr, "oom_sweep.cpp", 2); }

TEST(OomDiagnostics, TraceAndLogAbend) {
    ASSERT_NE(nullptr, std::getenv("ZORENV_DEBUG")) << "run with XEL_DEVELOPMENT_STAGE=1 ZORENV_DEBUG=1";
    EXPECT_GT(ChildSweepChecked("trace (first call)", TraceOnce), 0);
    ChildSweepChecked("logAbend (first call)", LogAbendOnce);
    ChildSweepChecked("logAbend without message", LogAbendNull);
    // Later calls, with the statics set up: only logAbend's message copy allocates.
    TraceOnce();
    Sweep("trace", [](long k) { return ThrowsAt(k, TraceOnce); });
    LogAbendOnce();
    Sweep("logAbend", [](long k) { return ThrowsAt(k, LogAbendOnce); });
}

// --- Handles made from descriptors ---------------------------------------------------------

// A text element (a std::string long enough to allocate): making, copying and relocating it
// may run out of memory; its hash and equality read the text. Map entries are two texts, the
// key first. A source is the address of a text (an entry, for the maps).
struct Entry {
    std::string _key;
    std::string _value;
};
template <class T>
void MakeElem(void* iWhere, void* iSource) {
    ::new (iWhere) T(*static_cast<const T*>(iSource));
}
template <class T>
void CopyElem(void* iWhere, const void* iElem) {
    ::new (iWhere) T(*static_cast<const T*>(iElem));
}
template <class T>
void RelocateElem(void* iWhere, void* iElem) {
    T* const from = static_cast<T*>(iElem);
    ::new (iWhere) T(std::move(*from));
    from->~T();
}
template <class T>
void DestroyElem(void* iElem) {
    static_cast<T*>(iElem)->~T();
}
std::uint32_t TextHash(const void* iKey) {
    return static_cast<std::uint32_t>(std::hash<std::string>()(*static_cast<const std::string*>(iKey)));
}
bool TextEqual(const void* iStored, const void* iKey) {
    return *static_cast<const std::string*>(iStored) == *static_cast<const std::string*>(iKey);
}
template <class T>
XELZorDescriptor Described(const char* iName, std::uint32_t iFlags = 0) {
    XELZorDescriptor d = ZorDescribe(iName, iFlags, sizeof(T), alignof(T), sizeof(std::string));
    d._Make = MakeElem<T>;
    d._Copy = CopyElem<T>;
    d._Relocate = RelocateElem<T>;
    d._Destroy = DestroyElem<T>;
    d._Hash = TextHash;
    d._Equal = TextEqual;
    return d;
}
std::string Text(std::uintptr_t i) { return std::string(40, 'x') + std::to_string(i); }

// The texts of a descriptor handle's elements, in iteration order (`*it` is an element's address).
template <class H>
std::vector<std::string> Texts(const H& iH) {
    std::vector<std::string> out;
    for (XELZorIterator it = iH.Begin(), end = iH.End(); it != end; ++it)
        out.push_back(*static_cast<const std::string*>(*it));
    return out;
}
std::vector<std::string> Texts(std::uintptr_t iFrom, std::uintptr_t iTo) {
    std::vector<std::string> out;
    for (std::uintptr_t i = iFrom; i <= iTo; ++i) out.push_back(Text(i));
    return out;
}

TEST(OomDescriptor, VectorPushReserveAndCopy) {
    const XELZorDescriptor d = Described<std::string>("oom text");
    // Push into a full vector (growth: the new element is made first, then the others move)
    // and into one with room; Reserve; a copy.
    for (const bool full : {true, false}) {
        Sweep(full ? "descriptor vector Push with growth" : "descriptor vector Push", [&](long k) {
            XELZorVector v(d, 4);
            for (std::uintptr_t i = 1; i <= (full ? 4u : 3u); ++i) {
                std::string t = Text(i);
                v.Push(&t);
            }
            const std::vector<std::string> before = Texts(v);
            std::string t = Text(100);
            const bool threw = ThrowsAt(k, [&] { v.Push(&t); });
            std::vector<std::string> expect = before;
            if (!threw) expect.push_back(t);
            EXPECT_EQ(expect, Texts(v));
            return threw;
        });
    }
    Sweep("descriptor vector Reserve", [&](long k) {
        XELZorVector v(d, 2);
        for (std::uintptr_t i = 1; i <= 2; ++i) {
            std::string t = Text(i);
            v.Push(&t);
        }
        const bool threw = ThrowsAt(k, [&] { v.Reserve(64); });
        EXPECT_EQ(Texts(1, 2), Texts(v));
        EXPECT_EQ(threw ? 2u : 64u, v.Capacity());
        return threw;
    });
    Sweep("descriptor vector copy", [&](long k) {
        XELZorVector v(d, 3);
        for (std::uintptr_t i = 1; i <= 3; ++i) {
            std::string t = Text(i);
            v.Push(&t);
        }
        bool threw = ThrowsAt(k, [&] {
            XELZorVector copy(v);
            EXPECT_EQ(Texts(1, 3), Texts(copy));
        });
        EXPECT_EQ(Texts(1, 3), Texts(v));
        return threw;
    });
}

// A handle made from a descriptor: its body and the element copy, new or shared with a body of
// the same type. A failure leaves the table as it was: no copy left in it, the shared one kept.
TEST(OomDescriptor, HandlesShareTheirElementCopy) {
    const XELZorDescriptor d = Described<std::string>("oom text");
    const XELZorDescriptor dmm = Described<std::string>("oom text, never refused", XELZorDescriptor::NeverRefuses);
    const std::function<void()> makers[] = {
        [&] { XELZorVector v(d, 2); },
        [&] { XELZorList l(d); },
        [&] { XELZorHash h(d); },
        [&] { XELZorHashMap m(d); },
        [&] { XELZorHashMultiMap mm(dmm); },
    };
    for (const bool shared : {false, true}) {
        for (const auto& make : makers) {
            Sweep(shared ? "descriptor handle, copy shared" : "descriptor handle, copy made", [&](long k) {
                std::unique_ptr<XELZorList> holder(shared ? new XELZorList(d) : nullptr);
                std::unique_ptr<XELZorHashMultiMap> holderMm(shared ? new XELZorHashMultiMap(dmm) : nullptr);
                const std::size_t copies = _XELZorElement::_Copies();
                const bool threw = ThrowsAt(k, make);
                EXPECT_EQ(copies, _XELZorElement::_Copies());
                make();  // the table still answers
                EXPECT_EQ(copies, _XELZorElement::_Copies());
                return threw;
            });
        }
    }
}

TEST(OomDescriptor, ListAndSetInsertAndCopy) {
    const XELZorDescriptor d = Described<std::string>("oom text");
    Sweep("descriptor list Insert", [&](long k) {
        XELZorList l(d);
        for (std::uintptr_t i = 1; i <= 3; ++i) {
            std::string t = Text(i);
            l.Insert(l.End(), &t);
        }
        std::string t = Text(100);
        const bool threw = ThrowsAt(k, [&] { l.Insert(l.End(), &t); });
        std::vector<std::string> expect = Texts(1, 3);
        if (!threw) expect.push_back(t);
        EXPECT_EQ(expect, Texts(l));
        return threw;
    });
    Sweep("descriptor list InsertBefore", [&](long k) {
        XELZorList l(d);
        for (std::uintptr_t i = 1; i <= 3; ++i) {
            std::string t = Text(i);
            l.Insert(l.End(), &t);
        }
        std::string t = Text(100);
        const bool threw = ThrowsAt(k, [&] { l.InsertBefore(l.Next(nullptr), &t); });
        std::vector<std::string> expect = Texts(1, 3);
        if (!threw) expect.insert(expect.begin(), t);
        EXPECT_EQ(expect, Texts(l));
        return threw;
    });
    // 10 elements in 11 buckets: the insert grows the table.
    for (const std::uintptr_t before : {4u, 10u}) {
        Sweep(before == 10 ? "descriptor set InsertHashed with growth" : "descriptor set InsertHashed", [&](long k) {
            XELZorHash h(d);
            for (std::uintptr_t i = 1; i <= before; ++i) {
                std::string t = Text(i);
                h.InsertHashed(TextHash(&t), &t, &t, nullptr);
            }
            std::string t = Text(100);
            const std::uint64_t buckets = h.BucketCount();
            bool inserted = false;
            const bool threw = ThrowsAt(k, [&] { h.InsertHashed(TextHash(&t), &t, &t, &inserted); });
            std::vector<std::string> expect = Texts(1, before);
            if (!threw) expect.push_back(t);
            EXPECT_EQ(expect, Texts(h));
            if (threw) {
                EXPECT_EQ(buckets, h.BucketCount());
            }
            for (const std::string& e : expect) EXPECT_NE(nullptr, h.LookupHashed(TextHash(&e), &e)) << e;
            return threw;
        });
    }
    Sweep("descriptor set copy", [&](long k) {
        XELZorHash h(d);
        for (std::uintptr_t i = 1; i <= 5; ++i) {
            std::string t = Text(i);
            h.InsertHashed(TextHash(&t), &t, &t, nullptr);
        }
        const bool threw = ThrowsAt(k, [&] {
            XELZorHash copy(h);
            EXPECT_EQ(Texts(1, 5), Texts(copy));
        });
        EXPECT_EQ(Texts(1, 5), Texts(h));
        return threw;
    });
}

TEST(OomDescriptor, MapAndMultimapInsertHashed) {
    const XELZorDescriptor dm = Described<Entry>("oom entry");
    const XELZorDescriptor dmm = Described<Entry>("oom entry, never refused", XELZorDescriptor::NeverRefuses);
    // The multimap's keys repeat (i / 3 for i = 1 to 10), so that appends join chains.
    for (const bool multi : {false, true}) {
        Sweep(multi ? "descriptor multimap InsertHashed with growth" : "descriptor map InsertHashed with growth",
              [&](long k) {
                  XELZorHashMap m(dm);
                  XELZorHashMultiMap mm(dmm);
                  std::vector<std::string> keys;
                  for (std::uintptr_t i = 1; i <= 10; ++i) {
                      Entry e{Text(multi ? i / 3 : i), Text(1000 + i)};
                      keys.push_back(e._key);
                      if (multi)
                          mm.InsertHashed(TextHash(&e._key), &e._key, &e, nullptr);
                      else
                          m.InsertHashed(TextHash(&e._key), &e._key, &e, nullptr);
                  }
                  Entry e{Text(multi ? 1 : 100), Text(2000)};
                  const bool threw = ThrowsAt(k, [&] {
                      if (multi)
                          mm.InsertHashed(TextHash(&e._key), &e._key, &e, nullptr);
                      else
                          m.InsertHashed(TextHash(&e._key), &e._key, &e, nullptr);
                  });
                  const unsigned int size = multi ? mm.Size() : m.Size();
                  EXPECT_EQ(threw ? 10u : 11u, size);
                  if (!threw) keys.push_back(e._key);
                  // Every key is found, and the multimap's values of a key come in insertion order.
                  for (const std::string& key : keys) {
                      const void* const found =
                          multi ? mm.LookupHashed(TextHash(&key), &key) : m.LookupHashed(TextHash(&key), &key);
                      EXPECT_NE(nullptr, found) << key;
                  }
                  if (multi) {
                      std::vector<std::string> values;
                      const std::string key = Text(1);  // keys 3, 4 and 5 have it
                      for (const void* at = mm.LookupHashed(TextHash(&key), &key); at;
                           at = mm.LookupNextHashed(at, &key))
                          values.push_back(static_cast<const Entry*>(at)->_value);
                      std::vector<std::string> expect = {Text(1003), Text(1004), Text(1005)};
                      if (!threw) expect.push_back(Text(2000));
                      EXPECT_EQ(expect, values);
                  }
                  return threw;
              });
    }
}

// The hashed lookups, single and batched, allocate nothing.
TEST(OomDescriptor, HashedLookupsAllocateNothing) {
    XELZorHash h(Described<std::string>("oom text"));
    std::vector<std::string> texts = Texts(1, 40);
    std::vector<std::uint32_t> hashes;
    std::vector<const void*> keys;
    for (std::string& t : texts) {
        h.InsertHashed(TextHash(&t), &t, &t, nullptr);
        hashes.push_back(TextHash(&t));
        keys.push_back(&t);
    }
    std::vector<void*> found(texts.size());
    const bool threw = ThrowsAt(1, [&] {
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_NE(nullptr, h.LookupHashed(hashes[i], keys[i]));
        EXPECT_EQ(texts.size(), h.LookupHashed(texts.size(), hashes.data(), keys.data(), found.data()));
    });
    EXPECT_FALSE(threw);
}

// An allocation function that answers null instead of throwing (not the standard one's way)
// is stopped by the allocation entry's own check. The program is compiled with -fcheck-new
// where the compiler has it; without it the compiler may take the throwing operator new never
// to give null and drop the check.
TEST(OomDeathTest, NullFromTheAllocationFunction) {
#if !defined(ZOR_OOM_CHECK_NEW)
    GTEST_SKIP() << "the compiler has no -fcheck-new: it takes operator new never to give null and drops the check";
#endif
    ZOR_EXPECT_FATAL(
        {
            gNullFailure = true;
            Arm(1);
            XELZorBuiltin::MemAlloc(2, 8);  // the inline body, built here with -fcheck-new
        },
        "AssertionFailed:ptr", "ZorInterfaces/ProtectedInterfaces/XELZorMemory.h");
}

TEST(OomSummary, Totals) {
    std::printf("[ sweep    ] %ld injection points, %ld failures injected\n", gPoints, ZorFaults::Injected());
}

}  // namespace
