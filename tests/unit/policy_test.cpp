// Checks, the module marker and element policies.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

#include "XELZor.h"
#include "XELZorMemory.h"
#include "ZorTestSupport.h"
#include "_XELZorCollec.h"

namespace {

// Tests the assertion function, the built-in memory functions and XELZorAllocator, the element
// policy that containers call to allocate, store, release and free. A plain policy is a set of
// function pointers plus an element size. A policy copied from a derived one also holds a clone in
// _inner, and its operations go to that clone, so derived behaviour survives being copied into the
// base type. The tests go from the single functions to plain policies and then to cloned ones.
const char* const kMemoryHeader = "ZorInterfaces/ProtectedInterfaces/XELZorMemory.h";

TEST(Assert, HoldingConditionReturnsOne) {
    EXPECT_EQ(1, XELZor::Assert(1, "unused", "file", 1));
    // Any non-zero condition gives 1, not the condition's own value: -7 also returns 1.
    EXPECT_EQ(1, XELZor::Assert(-7, "unused", "file", 1));
}

TEST(Assert, FailingConditionHandsMessageFileAndLineToTheHost) {
    EXPECT_DEATH(XELZor::Assert(0, "Assertion failed: x", "some/file.cpp", 77),
                 "^XELFatalError: Assertion failed: x \\(some/file.cpp:77\\)");
}

TEST(Assert, TheTwoFormsDifferInTheBlankAfterTheColon) {
    int* iAdr = nullptr;
    // The macros expand here, so the reported path is this test's and the message repeats the
    // condition as written.
    ZOR_EXPECT_FATAL(XELZOR_CHECK(iAdr), "AssertionFailed:iAdr", "tests/unit/policy_test.cpp");
    ZOR_EXPECT_FATAL(XELZOR_ASSERT(0 != iAdr), "Assertion failed: 0 != iAdr", "tests/unit/policy_test.cpp");
}

TEST(Marker, ReturnsOne) { EXPECT_EQ(1, MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces()); }

TEST(BuiltInFunctions, GetAddressAndStore) {
    EXPECT_EQ(nullptr, XELZorMemGet(nullptr));
    EXPECT_EQ(nullptr, XELZorMemAddress(nullptr));
    int x = 0;
    void* slot = nullptr;
    XELZorMemStore(&slot, &x);
    EXPECT_EQ(&x, slot);
    EXPECT_EQ(&x, XELZorMemGet(&slot));
    // Does nothing to the slot, which still holds &x afterwards.
    XELZorMemNothing(&slot);
    EXPECT_EQ(&x, slot);
}

TEST(BuiltInFunctions, AllocAndFree) {
    void* block = XELZorMemAlloc(3, 8);
    ASSERT_NE(nullptr, block);
    // The count 99 does not match the 3 elements allocated, yet the block is freed and the holder
    // reset: the count has no effect here.
    XELZorMemFree(&block, 99);
    EXPECT_EQ(nullptr, block);
}

TEST(BuiltInFunctions, AllocWhoseSizeOverflowsIsOutOfMemory) {
    // With a 64-bit size_t the product is (2^62 - 1) * 8 = 2^65 - 8, too large for the type. This
    // is reported as std::bad_alloc, while a zero count or size is a fatal check.
    EXPECT_THROW(XELZorMemAlloc(std::numeric_limits<std::size_t>::max() / 4, 8), std::bad_alloc);
}

TEST(BuiltInFunctionsDeath, Checks) {
    ZOR_EXPECT_FATAL(XELZorMemAlloc(0, 8), "AssertionFailed:(0 < iCount) && (0 < iSize)", kMemoryHeader);
    ZOR_EXPECT_FATAL(XELZorMemAlloc(4, 0), "AssertionFailed:(0 < iCount) && (0 < iSize)", kMemoryHeader);
    // The check is on the address of the holder, not on the block it holds.
    ZOR_EXPECT_FATAL(XELZorMemFree(nullptr, 0), "AssertionFailed:iAdr", kMemoryHeader);
    ZOR_EXPECT_FATAL(XELZorMemStore(nullptr, nullptr), "AssertionFailed:iAdr", kMemoryHeader);
}

// One row of expectations: whether Allocate returns a block, whether a _Get entry is set, and the
// element size. The make field is the factory that builds the policy.
struct BuiltInPolicyCase {
    const char* name;
    XELZorAllocator (*make)();
    bool allocates;
    bool gets;
    std::uint64_t size;
};

TEST(BuiltInPolicies, Table) {
    const BuiltInPolicyCase cases[] = {
        {"pointer", XELZorPointerAllocator, false, true, 8},
        {"storage", XELZorStorageAllocator, true, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XELZorAllocator p = c.make();
        EXPECT_EQ(nullptr, p._inner);
        EXPECT_EQ(c.size, p.ElemSize());
        EXPECT_EQ(c.gets, p._Get != nullptr);
        // A plain policy has no derived behaviour to preserve, so Clone returns null and copies
        // keep _inner null.
        EXPECT_EQ(nullptr, p.Clone());
        void* block = p.Allocate(2);
        EXPECT_EQ(c.allocates, block != nullptr);
        // For the pointer policy block is already null here, so Free must also accept a holder
        // with nothing in it.
        p.Free(&block, 2);
        EXPECT_EQ(nullptr, block);
    }
}

TEST(Policy, WithoutEntriesStoreReleaseAndFreeOnlyClear) {
    XELZorAllocator p(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 8);
    // The slot holds its own address, a stack address that must not reach a real deallocator. Free
    // without an entry just sets the holder to null.
    void* slot = &slot;
    p.Store(&slot, nullptr);
    p.Release(&slot);
    EXPECT_EQ(&slot, slot);
    EXPECT_EQ(nullptr, p.Allocate(1));
    p.Free(&slot, 0);
    EXPECT_EQ(nullptr, slot);
    // The policy accepts a null holder, whereas calling XELZorMemFree directly with null is fatal.
    p.Free(nullptr, 0);  // no holder: nothing to clear
}

TEST(Policy, CopyOfPlainPolicyCopiesEveryField) {
    XELZorAllocator src = CountingOutOfLinePolicy(24);
    XELZorAllocator copy(src);
    EXPECT_EQ(nullptr, copy._inner);
    EXPECT_EQ(src._Alloc, copy._Alloc);
    EXPECT_EQ(src._Free, copy._Free);
    EXPECT_EQ(src._Store, copy._Store);
    EXPECT_EQ(src._Release, copy._Release);
    EXPECT_EQ(src._Get, copy._Get);
    EXPECT_EQ(src._Address, copy._Address);
    EXPECT_EQ(src._ElemSize, copy._ElemSize);
}

// A derived policy: records through its own virtual operations and allocates 40-byte blocks.
class Recording : public XELZorAllocator {
public:
    // Passes allocate and free entries but leaves the other four null, so storing and releasing
    // work through the overrides alone. The counter is borrowed from the test and must outlive
    // every clone.
    explicit Recording(int* ioCalls)
        : XELZorAllocator(XELZorMemAlloc, XELZorMemFree, nullptr, nullptr, nullptr, nullptr, 40), _calls(ioCalls) {}
    // The clone points to the same counter, so calls made through any copy add up in one place.
    XELZorAllocator* Clone() const override { return new Recording(_calls); }
    void Store(void* iAdr, void* iPtr) override {
        ++*_calls;
        *static_cast<void**>(iAdr) = iPtr;
    }
    // A release adds 100 and a store adds 1, so one total shows both: one of each gives 101.
    void Release(void*) override { *_calls += 100; }
    int* _calls;
};

TEST(Policy, SlicedDerivedPolicyStillBehavesAsItself) {
    int calls = 0;
    XELZorAllocator* copy = nullptr;
    {
        Recording derived(&calls);
        XELZorAllocator sliced(derived);  // copy construction clones into _inner
        ASSERT_NE(nullptr, sliced._inner);
        // Copying the wrapper clones its _inner again instead of sharing it, which lets the copy
        // outlive both sources.
        copy = new XELZorAllocator(sliced);
    }  // sources gone: the copy's _inner is its own
    ASSERT_NE(nullptr, copy->_inner);
    void* slot = nullptr;
    copy->Store(&slot, &calls);
    copy->Release(&slot);
    EXPECT_EQ(101, calls);
    EXPECT_EQ(&calls, slot);
    EXPECT_EQ(40u, copy->ElemSize());  // from the innermost policy, not the outer fields
    void* block = copy->Allocate(1);
    EXPECT_NE(nullptr, block);
    copy->Free(&block, 0);
    EXPECT_EQ(nullptr, block);
    delete copy;
}

TEST(Policy, AssignmentTakesTheSourcesEntriesAndAClone) {
    int calls = 0;
    XELZorAllocator target = XELZorStorageAllocator();
    {
        Recording derived(&calls);
        XELZorAllocator wrapper(derived);
        target = wrapper;
        XELZorAllocator& same = target;
        // Deleting the old clone before copying from the source would destroy the source itself
        // here.
        target = same;  // self-assignment keeps the clone
    }
    ASSERT_NE(nullptr, target._inner);
    void* slot = nullptr;
    target.Store(&slot, &calls);
    EXPECT_EQ(1, calls);
    // Assigning a plain policy drops the clone, so later calls use the target's own entries.
    target = XELZorPointerAllocator();
    EXPECT_EQ(nullptr, target._inner);
}

}  // namespace
