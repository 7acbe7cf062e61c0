// What the list handle adds to the sharing rules of sharing_rules_test.cpp: a ReadOnly list
// hands out constant iterators, and a copy assignment that runs out of memory keeps the
// handle as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "XELZorList.h"
#include "ZorContainerKinds.h"
#include "ZorTestSupport.h"

namespace {

void* V(std::uintptr_t i) { return reinterpret_cast<void*>(i); }

std::vector<void*> Walk(const XELZorList& iList) {
    std::vector<void*> out;
    for (XELZorIterator it = iList.Begin(); it != iList.End(); ++it) out.push_back(*it);
    return out;
}

// An out-of-line policy whose block allocations fail once a budget is used up.
int gAllocBudget = 0;
void* BudgetAlloc(std::size_t iCount, std::size_t iSize) {
    if (gAllocBudget-- <= 0) throw std::bad_alloc();
    return PolicyLog::Alloc(iCount, iSize);
}
XELZorAllocator BudgetPolicy() {
    return XELZorAllocator(BudgetAlloc, PolicyLog::Free, PolicyLog::Store, PolicyLog::Release, nullptr, nullptr,
                           sizeof(void*));
}

TEST(Sharing, ReadOnlyListGivesConstantIterators) {
    XELZorList a;
    a.Insert(a.End(), V(1));
    a.Insert(a.End(), V(2));
    XELZorList b;
    a.Assign(b, XELZorCollec::ReadOnly);

    // Non-const Begin and End of a ReadOnly handle give constant iterators.
    XELZorIterator first = b.Begin();
    EXPECT_EQ(nullptr, first._Assign);
    EXPECT_EQ(nullptr, b.End()._Assign);
    first = V(7);
    EXPECT_EQ(V(1), *a.Begin());
    EXPECT_EQ((std::vector<void*>{V(1), V(2)}), Walk(b));
}

TEST(Sharing, CopyAssignmentOutOfMemoryKeepsTheOldContents) {
    PolicyLog::Reset();
    gAllocBudget = 2;
    XELZorList source(BudgetPolicy());
    source.Insert(source.End(), V(1));
    source.Insert(source.End(), V(2));
    XELZorList a;
    a.Insert(a.End(), V(7));
    XELZorList target;
    a.Assign(target, XELZorCollec::ReadOnly);
    const _XELZorList* body = ZorBodyOf(target);

    gAllocBudget = 1;  // the copy's second block fails
    EXPECT_THROW(target = source, std::bad_alloc);
    EXPECT_EQ(body, ZorBodyOf(target));
    EXPECT_EQ(XELZorCollec::ReadOnly, target.Mutable());
    EXPECT_EQ(1u, target.Shared());
    EXPECT_EQ((std::vector<void*>{V(7)}), Walk(target));
    EXPECT_EQ(2, PolicyLog::LiveBlocks());
}

}  // namespace
