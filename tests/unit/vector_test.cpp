// The vector body (reservation, positions, stores, copies, whole-body assignment, out of
// memory) and the vector handle (members, checks, Capacity, copies).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorContainerKinds.h"
#include "ZorFaults.h"
#include "ZorTestSupport.h"
#include "_XELZorCollecAccess.h"
#include "_XELZorVector.h"
#include "_XELZorVectorAccess.h"

namespace {

// These paths are the last argument of ZOR_EXPECT_FATAL and name the file each check is expected
// to report. Moving a check to another file means changing the constant used by its tests.
const char* const kBodyHeader = "ZorInterfaces/ZorInterfaces.m/LocalInterfaces/_XELZorVector.h";
const char* const kBodySource = "ZorInterfaces/ZorInterfaces.m/src/_XELZorVector.cpp";
const char* const kHandleSource = "ZorInterfaces/ZorInterfaces.m/src/XELZorVector.cpp";
const char* const kIteratorHeader = "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h";

// The values of a body's elements, read through its slots.
std::vector<void*> Values(const _XELZorVector& iBody) {
    std::vector<void*> out;
    for (std::uint64_t i = 0; i < iBody._Size(); ++i)
        out.push_back(iBody._Val(iBody._ElementAt(_XELZorVectorAccess::First(iBody), i)));
    return out;
}

// The values met walking a handle from Begin() const to End() const.
std::vector<void*> Walk(const XELZorVector& iVector) {
    std::vector<void*> out;
    for (XELZorIterator it = iVector.Begin(); it != iVector.End(); ++it) out.push_back(*it);
    return out;
}

// A body of the counting inline policy holding iValues, with capacity iCapacity.
void Build(_XELZorVector& ioBody, std::uint64_t iCapacity, std::initializer_list<std::uintptr_t> iValues) {
    ioBody._Reserve(iCapacity);
    for (std::uintptr_t v : iValues) ioBody._Assign(_XELZorVectorAccess::Last(ioBody), V(v));
}

using Calls = std::vector<std::string>;

// Inline policy whose Release records the element it lets go of.
struct Released {
    static std::vector<void*>& Values() {
        static std::vector<void*> v;
        return v;
    }
    // iAdr is the address of a variable holding the slot's address, so the first dereference gives
    // the slot and the second its value. The value has to be captured here because the PolicyLog
    // entry for a release carries none.
    static void Release(void* iAdr) { Values().push_back(**static_cast<void***>(iAdr)); }
    static XELZorAllocator Policy() {
        // Store and Release bypass PolicyLog while Alloc and Free go through it, so the logs
        // expected under this policy hold block calls but no element calls.
        return XELZorAllocator(PolicyLog::Alloc, PolicyLog::Free, XELZorMemStore, Release, XELZorMemGet, nullptr,
                               sizeof(void*));
    }
};

class VectorBody : public ::testing::Test {
protected:
    void SetUp() override {
        PolicyLog::Reset();
        Released::Values().clear();
    }
    // TearDown runs after the test's local bodies and handles are destroyed, so a count other than
    // zero means a logged block was not given back.
    void TearDown() override { EXPECT_EQ(0, PolicyLog::LiveBlocks()); }
};

// ---------------------------------------------------------------------------------------------
// Body

TEST_F(VectorBody, WithoutStorageEveryPositionIsTheEmptyIterator) {
    _XELZorVector body;
    EXPECT_EQ(0u, body._Size());
    EXPECT_EQ(0u, body._Capacity());
    EXPECT_EQ(nullptr, _XELZorVectorAccess::First(body));
    EXPECT_EQ(nullptr, body._At(0)._collec);
    EXPECT_EQ(nullptr, body._End()._collec);
    EXPECT_EQ(nullptr, body._ConstAt(0)._collec);
    // Operations are installed even without storage.
    EXPECT_TRUE(_XELZorCollecAccess::PrevOp(body) && _XELZorCollecAccess::NextOp(body) &&
                _XELZorCollecAccess::ValOp(body) && _XELZorCollecAccess::AssignOp(body) &&
                _XELZorCollecAccess::DiffOp(body));
    // A policy that cannot allocate leaves the body without storage.
    _XELZorVector none(XELZorPointerAllocator());
    EXPECT_EQ(nullptr, none._Reserve(4));
    EXPECT_EQ(0u, none._Capacity());
}

TEST_F(VectorBody, CapacityIsExactWithOneSpareSlot) {
    _XELZorVector body(CountingInlinePolicy());
    EXPECT_EQ(nullptr, body._Reserve(0));
    EXPECT_EQ(Calls{}, PolicyLog::Calls());
    void* first = body._Reserve(3);
    EXPECT_EQ(Calls{"alloc 4x8"}, PolicyLog::Calls());
    EXPECT_EQ(first, _XELZorVectorAccess::First(body));
    EXPECT_EQ(3u, body._Capacity());
    EXPECT_EQ(0u, body._Size());
    _XELZorVector plain(3);
    EXPECT_EQ(3u, plain._Capacity());
    EXPECT_EQ(24, static_cast<char*>(_XELZorVectorAccess::End(plain)) -
                      static_cast<char*>(_XELZorVectorAccess::First(plain)));
}

TEST_F(VectorBody, AppendPositionAndSpareSlot) {
    _XELZorVector body(3);
    XELZorIterator at = body._At(0);
    ASSERT_NE(nullptr, at._collec);
    at = V(7);
    EXPECT_EQ(1u, body._Size());
    EXPECT_NE(nullptr, body._At(1)._collec);  // the append position
    EXPECT_EQ(nullptr, body._At(2)._collec);
    EXPECT_EQ(V(7), *body._At(0));

    _XELZorVector full(2);
    full._At(0) = V(1);
    full._At(1) = V(2);
    XELZorIterator spare = full._At(2);
    EXPECT_EQ(_XELZorVectorAccess::End(full), spare._node);
    spare = V(9);
    EXPECT_EQ(2u, full._Size());
    EXPECT_EQ(V(9), *spare);
    EXPECT_EQ((std::vector<void*>{V(1), V(2)}), Values(full));
}

// The spare slot never counts as an element, yet an owning policy must see every value it
// stored released: before the spare slot is overwritten, and when the storage goes.
TEST_F(VectorBody, SpareSlotValueIsReleasedWhenReplacedAndAtTheEnd) {
    {
        _XELZorVector body(CountingInlinePolicy());
        Build(body, 2, {1, 2});
        PolicyLog::Calls().clear();
        XELZorIterator spare = body._At(2);
        spare = V(8);
        spare = V(9);
        EXPECT_EQ((Calls{"store V8", "release", "store V9"}), PolicyLog::Calls());
        EXPECT_EQ(2u, body._Size());
        EXPECT_EQ(V(9), *spare);
        PolicyLog::Calls().clear();
    }
    EXPECT_EQ((Calls{"release", "release", "release", "free 2"}), PolicyLog::Calls());
}

TEST_F(VectorBody, StoreOverAnElementReleasesItFirst) {
    _XELZorVector body(CountingInlinePolicy());
    Build(body, 2, {1, 2});
    PolicyLog::Calls().clear();
    XELZorIterator it = body._At(1);
    it = V(5);
    EXPECT_EQ((Calls{"release", "store V5"}), PolicyLog::Calls());
    EXPECT_EQ((std::vector<void*>{V(1), V(5)}), Values(body));
}

// Accepting such a store would leave slots without a value between the used end and the new
// element. The refusal is silent: _Assign returns the address it was given, nothing is logged and
// the size stays the same.
TEST_F(VectorBody, StorePastTheAppendPositionIsRefused) {
    _XELZorVector body(CountingInlinePolicy());
    Build(body, 4, {1});
    XELZorIterator it = body._At(1);
    ++it;
    ++it;
    ++it;  // at _end, three slots past the used end
    // The passes try slots 4, 3 and 2 of a body whose append position is slot 1, so each refused
    // distance from three down to one is covered.
    for (int back = 0; back < 3; ++back, --it) {
        SCOPED_TRACE(back);
        PolicyLog::Calls().clear();
        EXPECT_EQ(it._node, body._Assign(it._node, V(9)));
        it = V(9);  // the iterator accepts the refusal
        EXPECT_EQ(Calls{}, PolicyLog::Calls());
        EXPECT_EQ(1u, body._Size());
    }
}

TEST_F(VectorBody, StepsAreBoundedByFirstAndCapacityEnd) {
    _XELZorVector body;
    body._Fill(3, V(1));
    EXPECT_EQ(3u, body._Size());
    XELZorIterator it = body._At(0);
    ++it;
    ++it;
    ++it;
    EXPECT_EQ(_XELZorVectorAccess::End(body), it._node);
    --it;
    EXPECT_EQ(body._ElementAt(_XELZorVectorAccess::First(body), 2), it._node);
    EXPECT_EQ(_XELZorVectorAccess::First(body), body._Prev(body._ElementAt(_XELZorVectorAccess::First(body), 1)));
    EXPECT_EQ(3u, body._ElementCount(_XELZorVectorAccess::First(body), _XELZorVectorAccess::End(body)));
}

TEST_F(VectorBody, FillStoresTheSameValueInEverySlot) {
    _XELZorVector body(CountingInlinePolicy());
    body._Fill(3, V(4));
    EXPECT_EQ((Calls{"alloc 4x8", "store V4", "store V4", "store V4"}), PolicyLog::Calls());
    EXPECT_EQ(3u, body._Size());
    EXPECT_EQ(3u, body._Capacity());
    EXPECT_EQ((std::vector<void*>{V(4), V(4), V(4)}), Values(body));
}

TEST_F(VectorBody, ValueWithoutGetIsTheSlotAddress) {
    _XELZorVector body(CountingOutOfLinePolicy());
    body._Fill(2, V(3));
    void* slot = body._ElementAt(_XELZorVectorAccess::First(body), 1);
    EXPECT_EQ(slot, *body._At(1));
    EXPECT_EQ(slot, body._Val(slot));
}

TEST_F(VectorBody, ElementSizeComesFromTheInnermostPolicy) {
    // A derived policy wrapped in the body's policy: steps use the inner element size.
    struct Wide : XELZorAllocator {
        Wide()
            : XELZorAllocator(PolicyLog::Alloc, PolicyLog::Free, PolicyLog::Store, PolicyLog::Release, nullptr, nullptr,
                              24) {}
        XELZorAllocator* Clone() const override { return new Wide(); }
    };
    Wide wide;
    XELZorAllocator outer(wide);
    outer._ElemSize = 8;  // never read while an _inner is set
    _XELZorVector body(outer);
    body._Reserve(2);
    EXPECT_EQ(Calls{"alloc 3x24"}, PolicyLog::Calls());
    EXPECT_EQ(
        48, static_cast<char*>(_XELZorVectorAccess::End(body)) - static_cast<char*>(_XELZorVectorAccess::First(body)));
    EXPECT_EQ(2u, body._Capacity());
}

TEST_F(VectorBody, DiffIsUnsigned) {
    _XELZorVector body;
    body._Fill(3, V(1));
    void* a = _XELZorVectorAccess::First(body);
    void* b = body._ElementAt(a, 2);
    EXPECT_EQ(2u, body._Diff(a, b));
    EXPECT_EQ((std::uint64_t(1) << 61) - 2, body._Diff(b, a));
    EXPECT_EQ(3u, body._At(0) - body._End());
}

TEST_F(VectorBody, DisposeReleasesInOrderThenFreesWithTheCapacity) {
    _XELZorVector body(Released::Policy());
    Build(body, 5, {1, 2, 3});
    PolicyLog::Calls().clear();
    body._Dispose();
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), Released::Values());
    EXPECT_EQ(Calls{"free 5"}, PolicyLog::Calls());
    EXPECT_EQ(nullptr, _XELZorVectorAccess::First(body));
    EXPECT_EQ(nullptr, _XELZorVectorAccess::Last(body));
    EXPECT_EQ(nullptr, _XELZorVectorAccess::End(body));
    body._Dispose();  // nothing left to do
    EXPECT_EQ(1u, PolicyLog::Calls().size());
    // The body stays usable.
    body._Fill(1, V(8));
    EXPECT_EQ(1u, body._Size());
}

TEST_F(VectorBody, DestructionDisposes) {
    {
        _XELZorVector body(CountingInlinePolicy());
        Build(body, 2, {1, 2});
        PolicyLog::Calls().clear();
    }
    EXPECT_EQ((Calls{"release", "release", "free 2"}), PolicyLog::Calls());
}

// Whole-body assignment: destination capacity and size, source size; the result and the
// policy calls on the destination's elements.
TEST_F(VectorBody, AssignmentKeepsOrReplacesTheStorage) {
    struct Case {
        std::uint64_t capacity, size, sourceCapacity, sourceSize;
        std::uint64_t wantCapacity;
        bool newBlock;
    };
    const Case cases[] = {
        {5, 4, 2, 2, 5, false},  // shrinking size, block kept
        {2, 2, 4, 4, 4, true},   // too small: a block of exactly the source size
        {5, 3, 3, 0, 5, false},  // empty source
        {1, 0, 4, 1, 1, false},  // source with room left: only its elements count
        {0, 0, 3, 3, 3, true},   // destination without storage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << "/" << c.size << " <- " << c.sourceSize);
        PolicyLog::Reset();
        _XELZorVector dest(CountingInlinePolicy());
        dest._Reserve(c.capacity);
        for (std::uint64_t i = 0; i < c.size; ++i) dest._Assign(_XELZorVectorAccess::Last(dest), V(100 + i));
        _XELZorVector source(CountingInlinePolicy());
        source._Reserve(c.sourceCapacity);
        for (std::uint64_t i = 0; i < c.sourceSize; ++i) source._Assign(_XELZorVectorAccess::Last(source), V(1 + i));
        void* const block = _XELZorVectorAccess::First(dest);
        PolicyLog::Calls().clear();

        dest = source;

        EXPECT_EQ(c.wantCapacity, dest._Capacity());
        EXPECT_EQ(c.sourceSize, dest._Size());
        EXPECT_EQ(Values(source), Values(dest));
        EXPECT_EQ(c.newBlock, _XELZorVectorAccess::First(dest) != block);
        // Every old element is released once and every source element stored once.
        EXPECT_EQ(c.size, PolicyLog::Count("release"));
        EXPECT_EQ(c.sourceSize, PolicyLog::Count("store"));
        const bool freed = c.newBlock && block;
        EXPECT_EQ(freed ? 1u : 0u, PolicyLog::Count("free"));
        EXPECT_EQ(c.newBlock ? 1u : 0u, PolicyLog::Count("alloc"));
    }
}

TEST_F(VectorBody, AssignmentOrderOfCalls) {
    _XELZorVector dest(CountingInlinePolicy());
    Build(dest, 2, {7, 8});
    _XELZorVector source(CountingInlinePolicy());
    Build(source, 3, {1, 2, 3});
    PolicyLog::Calls().clear();
    dest = source;
    // The new block is had before anything is let go.
    EXPECT_EQ((Calls{"alloc 4x8", "release", "release", "free 2", "store V1", "store V2", "store V3"}),
              PolicyLog::Calls());
    const _XELZorVector& same = dest;
    dest = same;  // the same body: nothing
    EXPECT_EQ(7u, PolicyLog::Calls().size());
}

TEST_F(VectorBody, AssignmentTakesThePolicyAndReleasesThroughTheOldOne) {
    _XELZorVector dest(Released::Policy());
    Build(dest, 4, {1, 2, 3});
    _XELZorVector source(CountingInlinePolicy());
    Build(source, 2, {5});
    PolicyLog::Calls().clear();
    dest = source;
    // The old elements go through the policy that stored them; the new ones through the
    // source's, and the block (same allocation functions) is kept.
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), Released::Values());
    EXPECT_EQ(Calls{"store V5"}, PolicyLog::Calls());
    EXPECT_EQ(4u, dest._Capacity());
    EXPECT_EQ(reinterpret_cast<void*>(PolicyLog::Release), reinterpret_cast<void*>(dest._Policy()._Release));
    dest._Assign(_XELZorVectorAccess::Last(dest), V(6));
    EXPECT_EQ(1u, PolicyLog::Count("store V6"));
}

TEST_F(VectorBody, AssignmentAcrossAllocationFunctionsChangesTheBlock) {
    // Storage-policy destination, counting source: the old block goes back through operator
    // delete and the new one, of the same capacity, comes from the counting policy.
    _XELZorVector dest;
    dest._Fill(5, V(1));
    _XELZorVector source(CountingInlinePolicy());
    Build(source, 3, {1, 2});
    PolicyLog::Calls().clear();
    dest = source;
    EXPECT_EQ((Calls{"alloc 6x8", "store V1", "store V2"}), PolicyLog::Calls());
    EXPECT_EQ(5u, dest._Capacity());
    EXPECT_EQ(2u, dest._Size());
    // And back: the counting block is freed through the counting policy.
    _XELZorVector plain(1);
    PolicyLog::Calls().clear();
    dest = plain;
    EXPECT_EQ((Calls{"release", "release", "free 5"}), PolicyLog::Calls());
    EXPECT_EQ(5u, dest._Capacity());
    EXPECT_EQ(0u, dest._Size());
}

TEST_F(VectorBody, OutOfMemoryLeavesTheBodyAsItWas) {
    ZorFaults::Reset();
    ZorFaults::FailFrom(ZorHook::Alloc, 2);  // each body has one block
    _XELZorVector dest(ZorFaults::InlinePolicy());
    Build(dest, 2, {1, 2});
    void* const block = _XELZorVectorAccess::First(dest);
    ZorFaults::FailFrom(ZorHook::Alloc, 2);
    _XELZorVector bigger(ZorFaults::InlinePolicy());
    Build(bigger, 3, {5, 6, 7});
    // Growing needs a block from the source's policy, which cannot be had.
    ZorFaults::FailFrom(ZorHook::Alloc, 1);
    PolicyLog::Calls().clear();
    EXPECT_THROW(dest = bigger, std::bad_alloc);
    EXPECT_EQ(Calls{}, PolicyLog::Calls());
    EXPECT_EQ(block, _XELZorVectorAccess::First(dest));
    EXPECT_EQ((std::vector<void*>{V(1), V(2)}), Values(dest));
    EXPECT_EQ(reinterpret_cast<void*>(ZorFaults::Alloc), reinterpret_cast<void*>(dest._Policy()._Alloc));
    _XELZorVector failing(ZorFaults::InlinePolicy());
    EXPECT_THROW(failing._Fill(2, V(1)), std::bad_alloc);
    EXPECT_EQ(nullptr, _XELZorVectorAccess::First(failing));
    ZorFaults::Reset();
}

TEST_F(VectorBody, ABlockTooLargeFor64BitsIsAnAllocationFailure) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (std::uint64_t count : {max, max - 1, max / 8}) {
        _XELZorVector body(CountingInlinePolicy());
        EXPECT_THROW(body._Reserve(count), std::bad_alloc);
        EXPECT_EQ(nullptr, _XELZorVectorAccess::First(body));
    }
    EXPECT_EQ(Calls{}, PolicyLog::Calls());
    EXPECT_THROW(_XELZorVector body(max), std::bad_alloc);
}

TEST(VectorBodyDeathTest, PositionChecks) {
    _XELZorVector body;
    body._Fill(2, V(1));
    ZOR_EXPECT_FATAL(body._Prev(_XELZorVectorAccess::First(body)), "AssertionFailed:iAt && (_first != iAt)",
                     kBodyHeader);
    ZOR_EXPECT_FATAL(body._Prev(nullptr), "AssertionFailed:iAt && (_first != iAt)", kBodyHeader);
    ZOR_EXPECT_FATAL(body._Next(_XELZorVectorAccess::End(body)), "AssertionFailed:iAt && (_end != iAt)", kBodyHeader);
    ZOR_EXPECT_FATAL(body._Next(nullptr), "AssertionFailed:iAt && (_end != iAt)", kBodyHeader);
    ZOR_EXPECT_FATAL(body._Assign(nullptr, V(1)), "AssertionFailed:iAt && (0 <= Offset)", kBodySource);
    // A position past the capacity end is no position of the body.
    ZOR_EXPECT_FATAL(body._Assign(body._ElementAt(_XELZorVectorAccess::End(body), 1), V(1)),
                     "AssertionFailed:iAt && (0 <= Offset)", kBodySource);
    ZOR_EXPECT_FATAL(body._Diff(nullptr, _XELZorVectorAccess::First(body)), "AssertionFailed:iStart && iEnd",
                     kBodySource);
    ZOR_EXPECT_FATAL(body._Diff(_XELZorVectorAccess::First(body), nullptr), "AssertionFailed:iStart && iEnd",
                     kBodySource);
    // Through iterators: past the spare slot, before the first element.
    XELZorIterator spare = body._At(2);
    ZOR_EXPECT_FATAL(++spare, "AssertionFailed:iAt && (_end != iAt)", kBodyHeader);
    XELZorIterator first = body._At(0);
    ZOR_EXPECT_FATAL(--first, "AssertionFailed:iAt && (_first != iAt)", kBodyHeader);
}

TEST(VectorBodyDeathTest, ListOfARangeOverTwoCollections) {
    _XELZorVector a;
    a._Fill(2, V(1));
    _XELZorVector b;
    b._Fill(2, V(1));
    ZOR_EXPECT_FATAL(XELZorList copy(a._At(0), b._End()), "Assertion failed: this->_collec == iIt._collec",
                     kIteratorHeader);
}

// A caller's policy of element size 0 cannot count slots: fatal when storage is first made,
// before anything divides by the size.
TEST(VectorBodyDeathTest, ElementSizeZero) {
    // The allocator ignores the element size and uses sizeof(void*), so it can hand out a real
    // block and the failure has to come from the size check itself.
    const XELZorAllocator zero([](std::size_t iCount, std::size_t) { return std::calloc(iCount, sizeof(void*)); },
                               [](void** iAdr, std::size_t) {
                                   // Free receives the address of the block pointer, frees what it
                                   // points to and then nulls it.
                                   std::free(*iAdr);
                                   *iAdr = nullptr;
                               },
                               XELZorMemStore, XELZorMemNothing, XELZorMemGet, nullptr, 0);
    const char* const message = "AssertionFailed:0 < elemSize";
    ZOR_EXPECT_FATAL(XELZorVector(4u, zero).Capacity(), message, kBodySource);
    ZOR_EXPECT_FATAL(XELZorVector(3u, zero, V(1)).Size(), message, kBodySource);
    ZOR_EXPECT_FATAL(
        {
            XELZorVector v(zero);
            v.Capacity(4);
            (void)v.Capacity();
        },
        message, kBodySource);
}

// Only a body being built is reserved: a larger reservation of a body with storage would drop
// its block and elements, a smaller one would leave Fill storing past what was asked.
TEST(VectorBodyDeathTest, ReservingABodyWithStorage) {
    const char* const message = "AssertionFailed:!_first";
    ZOR_EXPECT_FATAL(
        {
            _XELZorVector body(2);
            body._Reserve(4);
        },
        message, kBodySource);
    ZOR_EXPECT_FATAL(
        {
            _XELZorVector body(2);
            body._Reserve(0);
        },
        message, kBodySource);
    ZOR_EXPECT_FATAL(
        {
            _XELZorVector body(3);
            body._Fill(2, V(1));
        },
        message, kBodySource);
}

// ---------------------------------------------------------------------------------------------
// Handle

class VectorHandle : public VectorBody {};

TEST_F(VectorHandle, Constructors) {
    struct Case {
        const char* name;
        std::function<XELZorVector*()> make;
        std::uint64_t size, capacity;
        bool counting;
    };
    const std::vector<Case> cases = {
        {"default", [] { return new XELZorVector(); }, 0, 0, false},
        {"count", [] { return new XELZorVector(4u); }, 0, 4, false},
        {"count, value", [] { return new XELZorVector(3u, V(5)); }, 3, 3, false},
        {"count, policy", [] { return new XELZorVector(4u, CountingInlinePolicy()); }, 0, 4, true},
        {"count, policy, value", [] { return new XELZorVector(3u, CountingInlinePolicy(), V(5)); }, 3, 3, true},
        {"policy", [] { return new XELZorVector(CountingInlinePolicy()); }, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolicyLog::Reset();
        XELZorVector* v = c.make();
        EXPECT_EQ(XELZorCollec::ReadWrite, v->Mutable());
        EXPECT_EQ(c.size, v->Size());
        EXPECT_EQ(c.capacity, v->Capacity());
        EXPECT_EQ(1u, ZorBodyOf(*v)->_Handles());
        EXPECT_EQ(std::vector<void*>(c.size, V(5)), Walk(*v));
        EXPECT_EQ(c.counting ? c.size : 0u, PolicyLog::Count("store"));
        EXPECT_EQ(c.counting && c.capacity ? 1u : 0u, PolicyLog::Count("alloc"));
        delete v;
        EXPECT_EQ(0, PolicyLog::LiveBlocks());
    }
}

TEST_F(VectorHandle, IndexesAppendAndConstAccess) {
    XELZorVector v(4u);
    // Index 0 is the append position of an empty vector, so this assignment adds an element; it
    // does not overwrite one.
    v[0] = V(1);
    EXPECT_EQ(1u, v.Size());
    EXPECT_EQ(V(1), *v[0]);
    // With size 1, index 2 is past the append position and gives the empty iterator, although the
    // capacity is 4.
    EXPECT_EQ(nullptr, v[2]._collec);

    XELZorVector filled(3u, V(2));
    const XELZorVector& view = filled;
    EXPECT_EQ(nullptr, view[3]._collec);    // const: below the size only
    EXPECT_NE(nullptr, filled[3]._collec);  // the append position of a full vector
    filled[3] = V(9);                       // the spare slot
    EXPECT_EQ(3u, filled.Size());
    EXPECT_EQ(nullptr, filled[4]._collec);
    // Constant iterators carry no store.
    XELZorIterator c = view[1];
    // The write through a constant iterator is accepted and has no effect; the walk below still
    // finds V(2) three times.
    c = V(7);
    XELZorIterator b = view.Begin();
    b = V(7);
    EXPECT_EQ((std::vector<void*>{V(2), V(2), V(2)}), Walk(filled));
    EXPECT_EQ(nullptr, view[0]._Assign);
    EXPECT_NE(nullptr, filled[0]._Assign);
    EXPECT_EQ(3u, filled.Begin() - filled.End());
}

TEST_F(VectorHandle, EmptyVectorBeginEqualsEnd) {
    XELZorVector v;
    const XELZorVector& view = v;
    EXPECT_TRUE(v.Begin() == v.End());
    EXPECT_TRUE(view.Begin() == view.End());
    // Both ends are the empty iterator, so a loop from Begin to End stops before it dereferences
    // anything.
    EXPECT_EQ(nullptr, v.Begin()._collec);
    EXPECT_EQ(nullptr, v[0]._collec);
    EXPECT_EQ(nullptr, view[0]._collec);
}

TEST_F(VectorHandle, IterationVisitsTheSizeNotTheCapacity) {
    XELZorVector v(5u);
    v[0] = V(1);
    v[1] = V(2);
    EXPECT_EQ((std::vector<void*>{V(1), V(2)}), Walk(v));
    std::vector<void*> seen;
    for (XELZorIterator it = v.Begin(); it != v.End(); it++) seen.push_back(*it);
    EXPECT_EQ(2u, seen.size());
}

// Positions from the used end to the spare slot hold no element and read as null, as a list's
// End does: in a new block (made where a block of non-null words was just freed), in a full
// vector's spare slot, and where an assignment of fewer elements kept the block.
TEST_F(VectorHandle, PositionsFromTheUsedEndReadNull) {
    { XELZorVector dirty(4u, V(0xABAB)); }
    // The slot count matches the block freed just above, so the allocator may hand the same memory
    // back with its old words. Reading null then depends on the new block being cleared.
    XELZorVector fresh(4u);
    fresh[0] = V(1);
    XELZorVector full(3u, V(2));
    XELZorVector shrunk(4u, V(3));
    shrunk = XELZorVector(1u, V(4));
    // If the assignment had replaced the block, the slots that held V(3) would be gone and the
    // check below would no longer cover them, so the kept capacity is asserted first.
    ASSERT_EQ(4u, shrunk.Capacity());
    for (const XELZorVector* v : {&fresh, &full, &shrunk}) {
        XELZorIterator it = v->End();
        // The bound includes the capacity so that the spare slot is read too. For fresh and shrunk
        // this visits positions 1 to 4, for full just position 3.
        for (std::uint64_t i = v->Size(); i <= v->Capacity(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(nullptr, *it);
            // A step from the spare slot is fatal, so the last pass must not advance.
            if (i < v->Capacity()) ++it;
        }
    }
}

TEST_F(VectorHandle, CopyHasCapacityOfTheSize) {
    XELZorVector v(10u, CountingInlinePolicy());
    v[0] = V(1);
    v[1] = V(2);
    PolicyLog::Calls().clear();
    XELZorVector copy(v);
    EXPECT_EQ((Calls{"alloc 3x8", "store V1", "store V2"}), PolicyLog::Calls());
    EXPECT_EQ(2u, copy.Capacity());
    EXPECT_EQ(2u, copy.Size());
    EXPECT_EQ(Walk(v), Walk(copy));
    EXPECT_NE(ZorBodyOf(v), ZorBodyOf(copy));
    copy[0] = V(3);
    EXPECT_EQ(V(1), *v[0]);
}

TEST_F(VectorHandle, AssignmentCopiesIntoTheOwnBody) {
    XELZorVector a(8u);
    for (unsigned i = 0; i < 5; ++i) a[i] = V(10 + i);
    XELZorVector b(2u, CountingInlinePolicy(), V(3));
    const _XELZorVector* const body = ZorBodyOf(a);
    a = b;
    EXPECT_EQ(body, ZorBodyOf(a));
    EXPECT_EQ(8u, a.Capacity());
    EXPECT_EQ(2u, a.Size());
    EXPECT_EQ(reinterpret_cast<void*>(PolicyLog::Store), reinterpret_cast<void*>(ZorBodyOf(a)->_Policy()._Store));
    // A store into the kept body goes through the policy it took, release first.
    PolicyLog::Calls().clear();
    a[0] = V(6);
    EXPECT_EQ((Calls{"release", "store V6"}), PolicyLog::Calls());

    XELZorVector big(8u, V(4));
    XELZorVector small(2u);
    small = big;
    EXPECT_EQ(8u, small.Capacity());
    EXPECT_EQ(Walk(big), Walk(small));

    const XELZorVector& same = small;
    small = same;
    EXPECT_EQ(8u, small.Size());
    EXPECT_EQ(Walk(big), Walk(small));
}

TEST_F(VectorHandle, CapacityRebuildsToTheLargerOfCountAndSize) {
    XELZorVector v(5u);
    for (unsigned i = 0; i < 3; ++i) v[i] = V(1 + i);
    const std::vector<void*> values = Walk(v);
    v.Capacity(1);
    EXPECT_EQ(3u, v.Capacity());
    EXPECT_EQ(values, Walk(v));
    v.Capacity(10);
    EXPECT_EQ(10u, v.Capacity());
    EXPECT_EQ(values, Walk(v));
    const _XELZorVector* const body = ZorBodyOf(v);
    v.Capacity(10);  // a new body, also for the same capacity
    EXPECT_NE(body, ZorBodyOf(v));
    EXPECT_EQ(1u, ZorBodyOf(v)->_Handles());

    XELZorVector empty;
    empty.Capacity(0);
    EXPECT_EQ(0u, empty.Capacity());
}

TEST_F(VectorHandle, CapacityKeepsThePolicy) {
    XELZorVector v(2u, CountingInlinePolicy(), V(5));
    PolicyLog::Calls().clear();
    v.Capacity(8);
    // The new block comes from the vector's own policy; the old body is released through it.
    EXPECT_EQ((Calls{"alloc 9x8", "store V5", "store V5", "release", "release", "free 2"}), PolicyLog::Calls());
    EXPECT_EQ(8u, v.Capacity());
    v[2] = V(6);
    EXPECT_EQ(1u, PolicyLog::Count("store V6"));

    // Without elements too.
    XELZorVector bare(CountingInlinePolicy());
    bare.Capacity(3);
    EXPECT_EQ(3u, bare.Capacity());
    bare[0] = V(7);
    EXPECT_EQ(1u, PolicyLog::Count("store V7"));
}

// What the policy is, read once per policy: a derived policy over the library's own entries is
// still called (its _inner decides, not its entries), and a vector that an assignment gives
// another policy reads that one again, both ways.
TEST_F(VectorHandle, ThePolicysFunctionsAreReadAgainWhenThePolicyChanges) {
    struct Overriding : XELZorAllocator {
        Overriding() : XELZorAllocator(XELZorStorageAllocator()) {}
        XELZorAllocator* Clone() const override { return new Overriding(); }
        void Store(void* iAdr, void* iPtr) override { PolicyLog::Store(iAdr, iPtr); }
        void Release(void* iAdr) override { PolicyLog::Release(iAdr); }
    };
    void* const values[] = {V(1), V(2)};
    XELZorVector v(4u, Overriding());
    v.Write(0, 2, values);
    v[0] = V(3);
    v.Push(V(4));
    v.Truncate(2);
    EXPECT_EQ((Calls{"store V1", "store V2", "release", "store V3", "store V4", "release"}), PolicyLog::Calls());

    PolicyLog::Calls().clear();
    XELZorVector words(4u);
    words = v;  // now through the derived policy
    words[1] = V(5);
    v = XELZorVector(4u);  // now the library's words: nothing called
    v.Write(0, 2, values);
    v.Push(V(6));
    EXPECT_EQ((Calls{"store V3", "store V2", "release", "store V5", "release", "release"}), PolicyLog::Calls());
    EXPECT_EQ(V(6), v.Get(2));
}

// Write of words against the assignments one by one, with values read from the vector's own
// slots (a policy without _Get hands out slot addresses): a source ahead of the slots written,
// behind them and running into them, the same slots, apart, a single word, and writes that
// append.
TEST_F(VectorHandle, WriteOfWordsFromItsOwnSlotsDoesWhatTheAssignmentsDo) {
    const XELZorAllocator slots(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, nullptr, nullptr,
                                sizeof(void*));
    struct Case {
        unsigned _first, _source, _count;
    } const cases[] = {
        {0, 2, 4}, {2, 0, 4}, {1, 1, 3}, {0, 4, 2}, {4, 0, 4}, {3, 2, 1}, {1, 0, 6}, {5, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("first " + std::to_string(c._first) + ", source " + std::to_string(c._source) + ", count " +
                     std::to_string(c._count));
        auto make = [&] {
            XELZorVector v(8u, slots);
            for (unsigned i = 0; i < 6; ++i) v[i] = V(i + 1);
            return v;
        };
        XELZorVector twin = make();
        void** const twinSlots = static_cast<void**>(*twin.Begin());
        for (unsigned k = 0; k < c._count; ++k) twin[c._first + k] = twinSlots[c._source + k];

        XELZorVector v = make();
        void** const own = static_cast<void**>(*v.Begin());
        EXPECT_EQ(c._count, v.Write(c._first, c._count, own + c._source));
        ASSERT_EQ(twin.Size(), v.Size());
        for (unsigned i = 0; i < v.Size(); ++i) EXPECT_EQ(twinSlots[i], own[i]) << "index " << i;
    }
}

TEST_F(VectorHandle, OutOfMemoryLeavesTheVectorAsItWas) {
    ZorFaults::Reset();
    ZorFaults::FailFrom(ZorHook::Alloc, 2);
    XELZorVector v(2u, ZorFaults::InlinePolicy(), V(5));
    const _XELZorVector* const body = ZorBodyOf(v);
    ZorFaults::FailFrom(ZorHook::Alloc, 1);
    EXPECT_THROW(v.Capacity(8), std::bad_alloc);
    EXPECT_EQ(body, ZorBodyOf(v));
    EXPECT_EQ(2u, v.Capacity());
    EXPECT_THROW(XELZorVector copy(v), std::bad_alloc);
    EXPECT_THROW(XELZorVector filled(3u, ZorFaults::InlinePolicy(), V(1)), std::bad_alloc);
    EXPECT_THROW(v.Capacity(std::numeric_limits<std::uint64_t>::max()), std::bad_alloc);
    EXPECT_EQ((std::vector<void*>{V(5), V(5)}), Walk(v));
    ZorFaults::Reset();
}

TEST(VectorHandleDeathTest, MissingBody) {
    struct Case {
        const char* name;
        std::function<void(XELZorVector&)> call;
        const char* message;
    };
    auto constant = [](XELZorVector& v) -> const XELZorVector& { return v; };
    const std::vector<Case> cases = {
        {"[]", [](XELZorVector& v) { v[0]; }, "AssertionFailed:_vector._non_const"},
        {"Begin", [](XELZorVector& v) { v.Begin(); }, "AssertionFailed:_vector._non_const"},
        {"End", [](XELZorVector& v) { v.End(); }, "AssertionFailed:_vector._non_const"},
        {"[] const", [=](XELZorVector& v) { constant(v)[0]; }, "AssertionFailed:_vector._const"},
        {"Begin const", [=](XELZorVector& v) { constant(v).Begin(); }, "AssertionFailed:_vector._const"},
        {"End const", [=](XELZorVector& v) { constant(v).End(); }, "AssertionFailed:_vector._const"},
        {"Size", [](XELZorVector& v) { v.Size(); }, "AssertionFailed:_vector._const"},
        {"Capacity const", [](XELZorVector& v) { v.Capacity(); }, "AssertionFailed:_vector._const"},
        {"Capacity(n)", [](XELZorVector& v) { v.Capacity(3); }, "AssertionFailed:_vector._non_const && ptr"},
        {"operator= into",
         [](XELZorVector& v) {
             XELZorVector other;
             v = other;
         },
         "AssertionFailed:_vector._non_const && iVector._vector._non_const"},
        {"operator= from",
         [](XELZorVector& v) {
             XELZorVector other;
             other = v;
         },
         "AssertionFailed:_vector._non_const && iVector._vector._non_const"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XELZorVector v;
        ZOR_EXPECT_FATAL(
            {
                ZorBodyPtrOf(v)._non_const = nullptr;
                c.call(v);
            },
            c.message, kHandleSource);
    }
}

TEST_F(VectorHandle, CopyOfAHandleWithoutBodyIsANewEmptyVector) {
    XELZorVector v(3u, V(1));
    XELZorBodyPtr<_XELZorVector>& ptr = ZorBodyPtrOf(v);
    _XELZorVector* const body = ptr._non_const;
    ptr._non_const = nullptr;
    XELZorVector copy(v);
    EXPECT_EQ(0u, copy.Capacity());
    ptr._non_const = body;
}

}  // namespace
