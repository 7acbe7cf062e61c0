// Sharing rules of the handles, shown through XELZorList: Assign, Shared, Mutable, ReadOnly,
// and copies that never share.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "XELZorList.h"
#include "ZorTestSupport.h"
#include "_XELZorList.h"

namespace {

void* V(std::uintptr_t i) { return reinterpret_cast<void*>(i); }

std::vector<void*> Walk(const XELZorList& iList) {
    std::vector<void*> out;
    for (XELZorIterator it = iList.Begin(); it != iList.End(); ++it) out.push_back(*it);
    return out;
}

struct ListAccess : XELZorList {
    static XELZorBodyPtr<_XELZorList> XELZorList::*Member() { return &ListAccess::_list; }
};
const _XELZorList* BodyOf(const XELZorList& iList) { return (iList.*ListAccess::Member())._const; }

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

TEST(Sharing, AssignReadWriteSharesOneBody) {
    PolicyLog::Reset();
    XELZorList a;
    a.Insert(a.End(), V(1));
    XELZorList b(CountingOutOfLinePolicy());
    b.Insert(b.End(), V(9));
    ASSERT_EQ(1, PolicyLog::LiveBlocks());

    a.Assign(b, XELZorCollec::ReadWrite);
    EXPECT_EQ(0, PolicyLog::LiveBlocks());  // b was the only holder of its old body
    EXPECT_EQ(BodyOf(a), BodyOf(b));
    EXPECT_EQ(1u, a.Shared());
    EXPECT_EQ(1u, b.Shared());
    EXPECT_EQ(XELZorCollec::ReadWrite, b.Mutable());

    b.Insert(b.End(), V(2));
    a.Insert(a.Begin(), V(0));
    EXPECT_EQ((std::vector<void*>{V(0), V(1), V(2)}), Walk(a));
    EXPECT_EQ(Walk(a), Walk(b));
    b.Erase(b.Begin());
    EXPECT_EQ(2u, a.Size());
    a.Clear(XELCollec::KeepMemory);
    EXPECT_EQ(0u, b.Size());
}

TEST(Sharing, AssignReadOnlyRefusesChangesSilently) {
    XELZorList a;
    a.Insert(a.End(), V(1));
    a.Insert(a.End(), V(2));
    XELZorList b;
    a.Assign(b, XELZorCollec::ReadOnly);
    EXPECT_EQ(XELZorCollec::ReadOnly, b.Mutable());
    EXPECT_EQ(XELZorCollec::ReadWrite, a.Mutable());
    EXPECT_EQ(2u, b.Size());

    XELZorIterator inserted = b.Insert(b.End(), V(3));
    EXPECT_EQ(nullptr, inserted._collec);
    EXPECT_EQ(nullptr, inserted._node);
    XELZorIterator erased = b.Erase(b.Begin());
    EXPECT_EQ(nullptr, erased._collec);
    b.Clear(XELCollec::FreeMemory);
    EXPECT_EQ((std::vector<void*>{V(1), V(2)}), Walk(a));

    // Non-const Begin and End of a ReadOnly handle give constant iterators.
    XELZorIterator first = b.Begin();
    EXPECT_EQ(nullptr, first._Assign);
    EXPECT_EQ(nullptr, b.End()._Assign);
    first = V(7);
    EXPECT_EQ(V(1), *a.Begin());

    // Changes through the ReadWrite handle are seen through the ReadOnly one.
    a.Insert(a.End(), V(3));
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), Walk(b));
    EXPECT_EQ(3u, b.Size());
}

TEST(Sharing, ReleasingOneHandleKeepsTheOther) {
    XELZorList b;
    {
        XELZorList a;
        a.Insert(a.End(), V(1));
        a.Assign(b, XELZorCollec::ReadWrite);
        EXPECT_EQ(1u, b.Shared());
    }
    EXPECT_EQ(0u, b.Shared());
    EXPECT_EQ((std::vector<void*>{V(1)}), Walk(b));

    // The last release deletes the body and its elements.
    PolicyLog::Reset();
    {
        XELZorList c(CountingOutOfLinePolicy());
        c.Insert(c.End(), V(1));
        {
            XELZorList d;
            c.Assign(d, XELZorCollec::ReadOnly);
        }
        EXPECT_EQ(1, PolicyLog::LiveBlocks());
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(Sharing, AssignToItselfKeepsTheBodyAndSetsTheHandling) {
    XELZorList a;
    a.Insert(a.End(), V(1));
    const _XELZorList* body = BodyOf(a);
    a.Assign(a, XELZorCollec::ReadOnly);
    EXPECT_EQ(body, BodyOf(a));
    EXPECT_EQ(XELZorCollec::ReadOnly, a.Mutable());
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ((std::vector<void*>{V(1)}), Walk(a));
}

TEST(Sharing, CopyConstructionNeverShares) {
    XELZorList a;
    a.Insert(a.End(), V(1));
    XELZorList ro;
    a.Assign(ro, XELZorCollec::ReadOnly);
    ASSERT_EQ(1u, a.Shared());

    XELZorList c(ro);
    EXPECT_EQ(1u, a.Shared());
    EXPECT_EQ(0u, c.Shared());
    EXPECT_EQ(XELZorCollec::ReadWrite, c.Mutable());
    EXPECT_NE(BodyOf(a), BodyOf(c));
    c.Insert(c.End(), V(2));
    EXPECT_EQ((std::vector<void*>{V(1)}), Walk(a));
    EXPECT_EQ((std::vector<void*>{V(1), V(2)}), Walk(c));
}

TEST(Sharing, CopyAssignmentGivesAPrivateReadWriteCopy) {
    XELZorList a;
    a.Insert(a.End(), V(1));
    XELZorList b;
    a.Assign(b, XELZorCollec::ReadOnly);

    // Assigning from the body it shares: the shared body survives and is copied.
    b = a;
    EXPECT_EQ(XELZorCollec::ReadWrite, b.Mutable());
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ(0u, b.Shared());
    EXPECT_NE(BodyOf(a), BodyOf(b));
    b.Insert(b.End(), V(2));
    EXPECT_EQ((std::vector<void*>{V(1)}), Walk(a));
    EXPECT_EQ((std::vector<void*>{V(1), V(2)}), Walk(b));

    // The previous body of a sole holder is deleted.
    PolicyLog::Reset();
    XELZorList counted(CountingOutOfLinePolicy());
    counted.Insert(counted.End(), V(5));
    counted = a;
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
    EXPECT_EQ((std::vector<void*>{V(1)}), Walk(counted));
}

TEST(Sharing, SelfAssignmentChangesNothing) {
    XELZorList a;
    a.Insert(a.End(), V(1));
    XELZorList ro;
    a.Assign(ro, XELZorCollec::ReadOnly);
    const _XELZorList* body = BodyOf(ro);
    XELZorList& same = ro;
    ro = same;
    EXPECT_EQ(body, BodyOf(ro));
    EXPECT_EQ(XELZorCollec::ReadOnly, ro.Mutable());
    EXPECT_EQ(1u, ro.Shared());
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
    const _XELZorList* body = BodyOf(target);

    gAllocBudget = 1;  // the copy's second block fails
    EXPECT_THROW(target = source, std::bad_alloc);
    EXPECT_EQ(body, BodyOf(target));
    EXPECT_EQ(XELZorCollec::ReadOnly, target.Mutable());
    EXPECT_EQ(1u, target.Shared());
    EXPECT_EQ((std::vector<void*>{V(7)}), Walk(target));
    EXPECT_EQ(2, PolicyLog::LiveBlocks());
}

}  // namespace
