// The sharing rules of the handles that share bodies (list, set, map, multimap), one typed
// suite: Assign ReadWrite and ReadOnly, Shared, Mutable, release, and copies that never share.
// The vector has no Assign: its copies are in vector_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ZorContainerKinds.h"
#include "ZorTestSupport.h"

namespace {

void* V(std::uintptr_t i) { return reinterpret_cast<void*>(i); }
std::vector<void*> Vs(std::initializer_list<std::uintptr_t> iKeys) {
    std::vector<void*> out;
    for (std::uintptr_t k : iKeys) out.push_back(V(k));
    return out;
}

template <class Kind>
class SharingRules : public ::testing::Test {
protected:
    typedef typename Kind::Container Container;
    static std::vector<void*> Keys(const Container& iC) { return ZorKeys<Kind>(iC); }
};

typedef ::testing::Types<ZorListKind, ZorSetKind, ZorMapKind, ZorMultiMapKind> SharingKinds;
TYPED_TEST_SUITE(SharingRules, SharingKinds, ZorKindNames);

TYPED_TEST(SharingRules, AssignReadWriteSharesOneBody) {
    typedef typename TestFixture::Container Container;
    PolicyLog::Reset();
    Container a;
    TypeParam::Add(a, V(1));
    std::unique_ptr<Container> b(TypeParam::MakeCounted());
    TypeParam::Add(*b, V(9));
    ASSERT_EQ(1, PolicyLog::LiveBlocks());

    a.Assign(*b, XELZorCollec::ReadWrite);
    EXPECT_EQ(0, PolicyLog::LiveBlocks());  // b was the only holder of its old body
    EXPECT_EQ(ZorBodyOf(a), ZorBodyOf(*b));
    EXPECT_EQ(1u, a.Shared());
    EXPECT_EQ(1u, b->Shared());
    EXPECT_EQ(XELZorCollec::ReadWrite, b->Mutable());

    TypeParam::Add(*b, V(2));
    TypeParam::Add(a, V(3));
    EXPECT_EQ(Vs({1, 2, 3}), this->Keys(a));
    EXPECT_EQ(this->Keys(a), this->Keys(*b));
    b->Erase(b->Begin());
    EXPECT_EQ(2u, a.Size());
    a.Clear(XELCollec::KeepMemory);
    EXPECT_EQ(0u, b->Size());
}

TYPED_TEST(SharingRules, AssignReadOnlyRefusesChangesSilently) {
    typedef typename TestFixture::Container Container;
    PolicyLog::Reset();
    Container a;
    TypeParam::Add(a, V(1));
    TypeParam::Add(a, V(2));
    std::unique_ptr<Container> counted(TypeParam::MakeCounted());
    TypeParam::Add(*counted, V(7));
    Container& b = *counted;
    a.Assign(b, XELZorCollec::ReadOnly);
    EXPECT_EQ(0, PolicyLog::LiveBlocks());  // b's old body is deleted
    EXPECT_EQ(1u, a.Shared());
    EXPECT_EQ(1u, b.Shared());
    EXPECT_EQ(XELZorCollec::ReadOnly, b.Mutable());
    EXPECT_EQ(XELZorCollec::ReadWrite, a.Mutable());
    EXPECT_EQ(2u, b.Size());

    XELZorIterator inserted = TypeParam::Add(b, V(3));
    EXPECT_EQ(nullptr, inserted._collec);
    EXPECT_EQ(nullptr, inserted._node);
    XELZorIterator erased = b.Erase(b.Begin());
    EXPECT_EQ(nullptr, erased._collec);
    b.Clear(XELCollec::FreeMemory);
    EXPECT_EQ(Vs({1, 2}), this->Keys(a));
    EXPECT_EQ(TypeParam::kReadOnlyIteratorsConstant, b.Begin()._Assign == nullptr);

    // Changes through the ReadWrite handle are seen through the ReadOnly one.
    TypeParam::Add(a, V(3));
    EXPECT_EQ(Vs({1, 2, 3}), this->Keys(b));
    EXPECT_EQ(3u, b.Size());
}

TYPED_TEST(SharingRules, ReleasingOneHandleKeepsTheOther) {
    typedef typename TestFixture::Container Container;
    Container b;
    {
        Container a;
        TypeParam::Add(a, V(1));
        a.Assign(b, XELZorCollec::ReadWrite);
        EXPECT_EQ(1u, b.Shared());
    }
    EXPECT_EQ(0u, b.Shared());
    EXPECT_EQ(Vs({1}), this->Keys(b));

    // The last release deletes the body and its elements.
    PolicyLog::Reset();
    {
        std::unique_ptr<Container> c(TypeParam::MakeCounted());
        TypeParam::Add(*c, V(1));
        {
            Container d;
            c->Assign(d, XELZorCollec::ReadOnly);
        }
        EXPECT_EQ(1, PolicyLog::LiveBlocks());
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TYPED_TEST(SharingRules, AssignToItselfKeepsTheBodyAndSetsTheHandling) {
    typedef typename TestFixture::Container Container;
    Container a;
    TypeParam::Add(a, V(1));
    const void* body = ZorBodyOf(a);
    a.Assign(a, XELZorCollec::ReadOnly);
    EXPECT_EQ(body, ZorBodyOf(a));
    EXPECT_EQ(XELZorCollec::ReadOnly, a.Mutable());
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ(Vs({1}), this->Keys(a));
}

TYPED_TEST(SharingRules, CopyConstructionNeverShares) {
    typedef typename TestFixture::Container Container;
    Container a;
    TypeParam::Add(a, V(1));
    Container ro;
    a.Assign(ro, XELZorCollec::ReadOnly);
    ASSERT_EQ(1u, a.Shared());

    Container c(ro);
    EXPECT_EQ(1u, a.Shared());
    EXPECT_EQ(0u, c.Shared());
    EXPECT_EQ(XELZorCollec::ReadWrite, c.Mutable());
    EXPECT_NE(ZorBodyOf(a), ZorBodyOf(c));
    TypeParam::Add(c, V(2));
    EXPECT_EQ(Vs({1}), this->Keys(a));
    EXPECT_EQ(Vs({1, 2}), this->Keys(c));
}

// operator= gives a private copy; the list's also makes the handle ReadWrite, the hash
// handles' keep their content handling.
TYPED_TEST(SharingRules, CopyAssignmentGivesAPrivateCopy) {
    typedef typename TestFixture::Container Container;
    Container a;
    TypeParam::Add(a, V(1));
    Container b;
    a.Assign(b, XELZorCollec::ReadOnly);

    // Assigning from the body it shares: the shared body survives and is copied.
    b = a;
    EXPECT_EQ(TypeParam::kCopyAssignSetsReadWrite ? XELZorCollec::ReadWrite : XELZorCollec::ReadOnly, b.Mutable());
    EXPECT_EQ(0u, a.Shared());
    EXPECT_EQ(0u, b.Shared());
    EXPECT_NE(ZorBodyOf(a), ZorBodyOf(b));
    b.Assign(b, XELZorCollec::ReadWrite);
    TypeParam::Add(b, V(2));
    EXPECT_EQ(Vs({1}), this->Keys(a));
    EXPECT_EQ(Vs({1, 2}), this->Keys(b));

    // The previous body of a sole holder is deleted.
    PolicyLog::Reset();
    std::unique_ptr<Container> counted(TypeParam::MakeCounted());
    TypeParam::Add(*counted, V(5));
    *counted = a;
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
    EXPECT_EQ(Vs({1}), this->Keys(*counted));
}

TYPED_TEST(SharingRules, SelfAssignmentChangesNothing) {
    typedef typename TestFixture::Container Container;
    Container a;
    TypeParam::Add(a, V(1));
    Container ro;
    a.Assign(ro, XELZorCollec::ReadOnly);
    const void* body = ZorBodyOf(ro);
    Container& same = ro;
    ro = same;
    EXPECT_EQ(body, ZorBodyOf(ro));
    EXPECT_EQ(1u, ro.Size());
    EXPECT_EQ(XELZorCollec::ReadOnly, ro.Mutable());
    EXPECT_EQ(1u, ro.Shared());
}

}  // namespace
