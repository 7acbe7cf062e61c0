// Range-for and standard algorithms over the five containers, through XELZorStd.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "XELZorStd.h"
#include "ZorContainerKinds.h"
#include "ZorTestSupport.h"

namespace {

// Algorithms choose their implementation from these traits. The bidirectional category is what
// allows the std::prev call on End further down, while random access is not on offer, so
// std::distance has to walk.
static_assert(
    std::is_same<std::iterator_traits<XELZorIterator>::iterator_category, std::bidirectional_iterator_tag>::value,
    "bidirectional");
static_assert(std::is_same<std::iterator_traits<XELZorIterator>::value_type, void*>::value, "value_type");
// Dereferencing yields the word itself, not a reference to a slot, so the tests below use
// algorithms that read and none that write through *it.
static_assert(std::is_same<std::iterator_traits<XELZorIterator>::reference, void*>::value, "reference");
static_assert(std::is_same<std::iterator_traits<XELZorIterator>::pointer, void**>::value, "pointer");
static_assert(std::is_same<std::iterator_traits<XELZorIterator>::difference_type, std::ptrdiff_t>::value,
              "difference_type");

// The keys every container is filled with, in this order; V() values, so the default hashes
// spread them.
const std::vector<void*> kKeys = {V(7), V(3), V(11), V(5), V(2)};

// Each kind supplies Container, Fill and Key, and every TYPED_TEST body is compiled once per entry
// of Kinds. googletest builds a new fixture object for each test, so _filled starts out empty
// every time.
template <class Kind>
class StdInterop : public ::testing::Test {
protected:
    typedef typename Kind::Container Container;

    // The keys read back from a range-for over iContainer.
    template <class C>
    static std::vector<void*> RangeForKeys(C& iContainer) {
        std::vector<void*> out;
        // Reducing each element to its key lets the one kKeys vector serve as the expectation for
        // all five kinds, although the maps yield pair blocks instead of keys.
        for (void* p : iContainer) out.push_back(Kind::Key(p));
        return out;
    }

    Container _filled;
    Container _empty;
};

typedef ::testing::Types<ZorVectorKind, ZorListKind, ZorSetKind, ZorMapKind, ZorMultiMapKind> Kinds;
TYPED_TEST_SUITE(StdInterop, Kinds, ZorKindNames);

TYPED_TEST(StdInterop, RangeForVisitsEveryElementInOrder) {
    TypeParam::Fill(this->_filled, kKeys);
    // The const reference makes C deduce to a const container, so the range-for is also compiled
    // and run on the read-only side.
    const typename TypeParam::Container& constant = this->_filled;
    EXPECT_EQ(kKeys, this->RangeForKeys(this->_filled));
    EXPECT_EQ(kKeys, this->RangeForKeys(constant));
    EXPECT_TRUE(this->RangeForKeys(this->_empty).empty());
}

TYPED_TEST(StdInterop, ReadingAlgorithms) {
    TypeParam::Fill(this->_filled, kKeys);
    auto& c = this->_filled;
    const auto& constant = this->_filled;

    EXPECT_EQ(static_cast<std::ptrdiff_t>(kKeys.size()), std::distance(c.Begin(), c.End()));
    EXPECT_EQ(static_cast<std::ptrdiff_t>(kKeys.size()), std::distance(constant.Begin(), constant.End()));

    // Every element is found at its own position; a missing one gives End.
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        XELZorIterator at = std::next(c.Begin(), static_cast<std::ptrdiff_t>(i));
        // The search is for the element word, not the key. The words must be distinct: with a
        // duplicate, find would stop at the earlier position and found == at would fail.
        XELZorIterator found = std::find(c.Begin(), c.End(), *at);
        EXPECT_TRUE(found == at) << i;
        EXPECT_EQ(kKeys[i], TypeParam::Key(*found));
    }
    EXPECT_TRUE(std::find(c.Begin(), c.End(), V(1000)) == c.End());
    EXPECT_EQ(kKeys.back(), TypeParam::Key(*std::prev(c.End())));

    // Of the indexes 7, 3, 11, 5 and 2, three are above 4 (7, 11 and 5), hence the 3 expected
    // here.
    auto above = [](void* p) { return ZorIndexOf(TypeParam::Key(p)) > 4; };
    EXPECT_EQ(3, std::count_if(constant.Begin(), constant.End(), above));

    std::vector<void*> copy(constant.Begin(), constant.End());
    std::vector<void*> keys;
    for (void* p : copy) keys.push_back(TypeParam::Key(p));
    EXPECT_EQ(kKeys, keys);
}

TYPED_TEST(StdInterop, EmptyContainerIsAnEmptyRange) {
    auto& c = this->_empty;
    EXPECT_EQ(0, std::distance(c.Begin(), c.End()));
    EXPECT_TRUE(std::find(c.Begin(), c.End(), kKeys[0]) == c.End());
    // A predicate that accepts everything turns count_if into a count of the visited elements.
    EXPECT_EQ(0, std::count_if(c.Begin(), c.End(), [](void*) { return true; }));
    EXPECT_TRUE(std::vector<void*>(c.Begin(), c.End()).empty());
}

// Without storage both ends are the empty iterator; with storage but no element they are
// one slot address. Either way nothing is visited.
TEST(StdInteropVector, NoStorageAndNoElementAreEmptyRanges) {
    XELZorVector none;
    XELZorVector reserved(4);
    EXPECT_EQ(nullptr, none.Begin()._collec);
    EXPECT_NE(nullptr, reserved.Begin()._collec);
    for (XELZorVector* v : {&none, &reserved}) {
        int visits = 0;
        for (void* p : *v) {
            (void)p;
            ++visits;
        }
        EXPECT_EQ(0, visits);
        EXPECT_EQ(0, std::distance(v->Begin(), v->End()));
    }
}

// The maps yield pair blocks: both words, and the handles' own readers, agree.
TEST(StdInteropMaps, PairBlocksCarryKeyAndValue) {
    XELZorHashMap map;
    XELZorHashMultiMap multi;
    for (void* k : kKeys) map.Insert(k, ZorMapValueOf(k));
    // One key goes in twice with different values, so the multimap has to keep both pairs, and the
    // expectations below also fix their order.
    multi.Insert(kKeys[0], V(1));
    multi.Insert(kKeys[0], V(2));
    multi.Insert(kKeys[1], V(3));

    std::size_t i = 0;
    for (void* p : map) {
        const XELZorPair* pair = static_cast<XELZorPair*>(p);
        EXPECT_EQ(kKeys[i], pair->_key);
        EXPECT_EQ(ZorMapValueOf(kKeys[i]), pair->_val);
        EXPECT_EQ(ZorMapValueOf(kKeys[i]), map[kKeys[i]]);
        ++i;
    }
    // Without this count, a walk that stopped early would pass unnoticed.
    EXPECT_EQ(kKeys.size(), i);

    std::vector<XELZorPair> pairs;
    for (void* p : multi) pairs.push_back(*static_cast<XELZorPair*>(p));
    // This must be an ASSERT, because the loop below reads pairs[0] to pairs[2].
    ASSERT_EQ(3u, pairs.size());
    const void* expected[3][2] = {{kKeys[0], V(1)}, {kKeys[0], V(2)}, {kKeys[1], V(3)}};
    XELZorIterator it = multi.Begin();
    // The index and the iterator advance together, so pair j copied during the range-for is
    // compared with what Key and Val read at the same position of a second walk.
    for (std::size_t j = 0; j < 3; ++j, ++it) {
        EXPECT_EQ(expected[j][0], pairs[j]._key);
        EXPECT_EQ(expected[j][1], pairs[j]._val);
        EXPECT_EQ(pairs[j]._key, multi.Key(it));
        EXPECT_EQ(pairs[j]._val, multi.Val(it));
    }
    EXPECT_EQ(2, std::count_if(multi.Begin(), multi.End(),
                               [](void* p) { return static_cast<XELZorPair*>(p)->_key == kKeys[0]; }));
}

// A ReadOnly list handle reads like any other: range-for walks the shared body.
TEST(StdInteropList, ReadOnlyHandleIteratesSharedBody) {
    XELZorList owner;
    for (void* k : kKeys) owner.Insert(owner.End(), k);
    XELZorList reader;
    owner.Assign(reader, XELZorCollec::ReadOnly);
    // With no lowercase begin and end members to use, range-for falls back on free functions found
    // by argument-dependent lookup. The unqualified calls here name those functions directly.
    EXPECT_EQ(kKeys, std::vector<void*>(begin(reader), end(reader)));
}

}  // namespace
