// Element blocks kept in their nodes' own allocations, seen as a caller sees them: built twice,
// against the static library (zor_carving_static) and against the shared one
// (zor_carving_shared), so each build shows where an element's block lies and how it is
// aligned. A carved block lies just before its node, in the node's allocation: the iterator's
// position is the node.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "XELZorHash.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorTestSupport.h"

namespace {

const char* const kPolicySource = "ZorInterfaces/ZorInterfaces.m/src/XELZorCollec.cpp";

// An element that needs its alignment: stored by copy construction, read through a member
// access (which the undefined-behaviour sanitizer checks for alignment).
template <std::size_t kAlign>
struct alignas(kAlign) Wide {
    std::uint64_t _key;
    std::uint64_t _check;
};

template <class T>
void StoreCopy(void* iBlock, void* iFrom) {
    new (iBlock) T(*static_cast<const T*>(iFrom));
}
template <class T>
void ReleaseCopy(void* iBlock) {
    static_cast<T*>(iBlock)->~T();
}
template <class T>
unsigned int KeyHash(void* iElem) {
    return static_cast<unsigned int>(static_cast<const T*>(iElem)->_key * 2654435761u);
}
template <class T>
bool KeyEqual(void* iStored, void* iProbe) {
    return static_cast<const T*>(iStored)->_key == static_cast<const T*>(iProbe)->_key;
}

// A derived policy that asks for carving by building its base from the carving policy.
template <class T>
class DerivedPolicy : public XELZorAllocator {
public:
    DerivedPolicy() : XELZorAllocator(XELZorCarvingAllocator(nullptr, nullptr, sizeof(T), alignof(T))) {}
    // Made afresh: the base's copy constructor would clone again.
    XELZorAllocator* Clone() const override { return new DerivedPolicy(); }
    void Store(void* iAdr, void* iPtr) override { StoreCopy<T>(iAdr, iPtr); }
    void Release(void* iAdr) override { ReleaseCopy<T>(iAdr); }
};

struct Case {
    std::string name;
    XELZorAllocator policy;
    std::size_t align;  // what each element's block must be aligned to
    bool carved;        // whether each element's block is in its node's allocation
};

template <class T>
XELZorAllocator LibraryFunctions() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, StoreCopy<T>, ReleaseCopy<T>, nullptr, nullptr, sizeof(T));
}
template <class T>
XELZorAllocator Carving() {
    return XELZorCarvingAllocator(StoreCopy<T>, ReleaseCopy<T>, sizeof(T), alignof(T));
}

// Every way a policy's blocks may be placed: the library's own functions (exports, the same
// address in every module) are carved from both builds; so is a policy of the carving entries,
// up to an alignment of 16, and it gets blocks of its own above.
template <class T>
void ForEachCase(void (*iRun)(const Case&)) {
    const Case cases[] = {
        {"library functions", LibraryFunctions<T>(), 16, true},
        {"carving entries", Carving<T>(), alignof(T), alignof(T) <= 16},
        {"derived carving policy", DerivedPolicy<T>(), alignof(T), alignof(T) <= 16},
    };
    for (const Case& c : cases) {
        if (c.align < alignof(T)) continue;  // the library's functions promise 16, no more
        SCOPED_TRACE(c.name + ", alignment " + std::to_string(alignof(T)));
        iRun(c);
    }
}

const int kCount = 7;

// The carved block's place in its node's allocation (the iterator's position is the node): in
// a list, first, its size rounded up to 16, the node after it; in a set, right after the
// node's 32 bytes of fields.
enum class Place { kBeforeTheNode, kAfterTheNode };

template <class T>
bool InItsNode(const XELZorIterator& iIt, Place iPlace) {
    const std::uintptr_t node = reinterpret_cast<std::uintptr_t>(iIt._node);
    const std::uintptr_t block = reinterpret_cast<std::uintptr_t>(*iIt);
    if (iPlace == Place::kBeforeTheNode) return block + (sizeof(T) + 15) / 16 * 16 == node;
    return block == node + 32;
}

template <class T>
void CheckBlocks(XELZorIterator iFrom, const XELZorIterator& iEnd, const Case& iCase, Place iPlace) {
    std::uint64_t key = 0;
    for (XELZorIterator it = iFrom; it != iEnd; ++it, ++key) {
        const T* const block = static_cast<const T*>(*it);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % iCase.align) << "element " << key;
        EXPECT_EQ(iCase.carved, InItsNode<T>(it, iPlace)) << "element " << key;
        EXPECT_EQ(key, block->_key);
        EXPECT_EQ(~key, block->_check);
    }
    EXPECT_EQ(std::uint64_t(kCount), key);
}

template <class T>
void InList(const Case& iCase) {
    XELZorList list(iCase.policy);
    for (int i = 0; i < kCount; ++i) {
        T value{std::uint64_t(i), ~std::uint64_t(i)};
        list.Insert(list.End(), &value);
    }
    CheckBlocks<T>(list.Begin(), list.End(), iCase, Place::kBeforeTheNode);
    XELZorList copy(list);
    CheckBlocks<T>(copy.Begin(), copy.End(), iCase, Place::kBeforeTheNode);
    list.Erase(list.Begin());
    EXPECT_EQ(unsigned(kCount - 1), list.Size());
}

template <class T>
void InSet(const Case& iCase) {
    XELZorHash set(iCase.policy, XELZorHashCompare{KeyHash<T>, KeyEqual<T>});
    for (int i = 0; i < kCount; ++i) {
        T value{std::uint64_t(i), ~std::uint64_t(i)};
        set.Insert(&value);
    }
    CheckBlocks<T>(set.Begin(), set.End(), iCase, Place::kAfterTheNode);
    XELZorHash copy(set);
    CheckBlocks<T>(copy.Begin(), copy.End(), iCase, Place::kAfterTheNode);
    T probe{3, 0};
    EXPECT_EQ(3u, static_cast<const T*>(*set.Find(&probe))->_key);
    set.Erase(set.Find(&probe));
    EXPECT_EQ(unsigned(kCount - 1), set.Size());
    set.Clear(XELCollec::KeepMemory);
}

TEST(Carving, ListBlocksAreAlignedAndInTheirNodesWhereAsked) {
    ForEachCase<Wide<16>>(InList<Wide<16>>);
    ForEachCase<Wide<8>>(InList<Wide<8>>);
    ForEachCase<Wide<64>>(InList<Wide<64>>);
}

TEST(Carving, SetBlocksAreAlignedAndInTheirNodesWhereAsked) {
    ForEachCase<Wide<16>>(InSet<Wide<16>>);
    ForEachCase<Wide<8>>(InSet<Wide<8>>);
    ForEachCase<Wide<64>>(InSet<Wide<64>>);
}

// The entries allocate for themselves wherever a container calls them: a vector's storage
// takes the alignment too.
TEST(Carving, VectorStorageFromTheEntriesIsAligned) {
    typedef Wide<64> T;
    XELZorVector vector(3, Carving<T>());
    ASSERT_EQ(3u, vector.Capacity());
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(*vector.Begin()) % 64);
}

// Element sizes no block can have, at each alignment: the largest, the smallest whose rounding
// up to the alignment wraps (the aligned operator new rounds up), the largest that does not
// wrap, and the smallest above PTRDIFF_MAX. Each allocation is refused with std::bad_alloc
// before any block is made: a wrapped size would give a short block that the store overruns.
void StoreWord(void* iBlock, void* iValue) { std::memcpy(iBlock, &iValue, sizeof iValue); }

std::vector<std::uint64_t> UnallocatableSizes(std::uint64_t iAlign) {
    const std::uint64_t max = std::numeric_limits<std::size_t>::max();
    const std::uint64_t aboveDifferences = std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max()) + 1;
    return {max, max - iAlign + 2, max - iAlign + 1, aboveDifferences};
}

TEST(Carving, SizesThatCannotBeAllocatedThrowAndChangeNothing) {
    for (const std::uint64_t align : {16u, 32u, 64u, 4096u}) {
        for (const std::uint64_t size : UnallocatableSizes(align)) {
            SCOPED_TRACE("alignment " + std::to_string(align) + ", size " + std::to_string(size));
            const XELZorAllocator policy = XELZorCarvingAllocator(StoreWord, nullptr, size, align);
            EXPECT_THROW(policy._Alloc(1, static_cast<std::size_t>(size)), std::bad_alloc);

            void* value = &value;
            XELZorList list(policy);
            EXPECT_THROW(list.Insert(list.End(), value), std::bad_alloc);
            EXPECT_EQ(0u, list.Size());

            XELZorHash set(policy, XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
            EXPECT_THROW(set.Insert(value), std::bad_alloc);
            EXPECT_EQ(0u, set.Size());

            // A vector's block has a slot more than its capacity: capacity 1 asks for two slots
            // of half the size.
            const XELZorAllocator halves = XELZorCarvingAllocator(StoreWord, nullptr, size / 2, align);
            EXPECT_THROW(XELZorVector(1u, halves), std::bad_alloc);
            XELZorVector vector(halves);
            EXPECT_THROW(vector.Capacity(1), std::bad_alloc);
            EXPECT_THROW(vector.Append(1, &value), std::bad_alloc);
            EXPECT_EQ(0u, vector.Capacity());
            EXPECT_EQ(0u, vector.Size());
        }
    }
}

TEST(CarvingDeath, SizeAndAlignmentAreChecked) {
    const char* const message =
        "AssertionFailed:(0 < iElemSize) && IsPowerOfTwo(iAlign) && (iAlign <= kMaxCarvingAlign)";
    ZOR_EXPECT_FATAL(XELZorCarvingAllocator(nullptr, nullptr, 0, 8), message, kPolicySource);
    ZOR_EXPECT_FATAL(XELZorCarvingAllocator(nullptr, nullptr, 8, 0), message, kPolicySource);
    ZOR_EXPECT_FATAL(XELZorCarvingAllocator(nullptr, nullptr, 8, 24), message, kPolicySource);
    ZOR_EXPECT_FATAL(XELZorCarvingAllocator(nullptr, nullptr, 8, 8192), message, kPolicySource);
}

TEST(CarvingDeath, EntriesCheckTheirArguments) {
    XELZorAllocator policy = XELZorCarvingAllocator(nullptr, nullptr, 8, 32);
    ZOR_EXPECT_FATAL(policy._Alloc(0, 8), "AssertionFailed:(0 < iCount) && (0 < iSize)", kPolicySource);
    ZOR_EXPECT_FATAL(policy._Free(nullptr, 0), "AssertionFailed:iAdr", kPolicySource);
}

}  // namespace
