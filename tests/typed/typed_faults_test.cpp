// The typed containers where a caller's argument refers into the container, where the
// container is moved from or a view, and at the empty ends: each case once ended in a freed
// read, a silent loss or a crash without a message.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "XELZorTyped.h"
#include "ZorTestSupport.h"

namespace {

TEST(TypedAliasing, InsertOrAssignWithTheStoredKeyKeepsTheEntryInPlace) {
    int a = 1, b = 2, c = 3;
    XELZorTyped::HashMap<std::string, int*> m;
    m.insert(std::string("first"), &a);
    m.insert(std::string("second"), &b);
    // The key argument is the stored key itself.
    auto [it, inserted] = m.insert_or_assign(m.begin()->first, &c);
    EXPECT_FALSE(inserted);  // assigned, as std's
    EXPECT_EQ(it->first, "first");
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.begin()->first, "first");  // the entry kept its place in the order
    EXPECT_EQ(m.at("first"), &c);
    auto [it2, inserted2] = m.insert_or_assign(std::string("third"), &a);
    EXPECT_TRUE(inserted2);
    EXPECT_EQ(it2->second, &a);
}

TEST(TypedAliasing, MultimapEraseByTheStoredKeyErasesEveryEntryOfIt) {
    XELZorTyped::HashMultiMap<std::string, int> mm;
    mm.insert(std::string("k"), 1);
    mm.insert(std::string("other"), 2);
    mm.insert(std::string("k"), 3);
    EXPECT_EQ(mm.erase(mm.begin()->first), 2u);  // the key argument lives in the first entry erased
    ASSERT_EQ(mm.size(), 1u);
    EXPECT_EQ(mm.begin()->first, "other");
}

TEST(TypedMovedFrom, InsertsAtItsConstPositions) {
    XELZorTyped::List<std::string> source;
    source.push_back("x");
    XELZorTyped::List<std::string> taken(std::move(source));
    source.insert(source.cend(), "a");     // NOLINT: a moved-from container is empty and usable
    source.emplace(source.cbegin(), "b");  // NOLINT
    ASSERT_EQ(source.size(), 2u);
    EXPECT_EQ(source.front(), "b");
    EXPECT_EQ(source.back(), "a");
}

TEST(TypedVector, GrowthReleasesTheValueInTheSpareSlot) {
    // Run under LeakSanitizer and valgrind: the string stored in the spare slot must be freed.
    XELZorTyped::Vector<std::string> v;
    for (int i = 0; i < 4; ++i) v.push_back(std::string(40, 'a'));
    ASSERT_EQ(v.size(), v.capacity());
    std::string spare(40, 's');
    v.handle()[static_cast<unsigned>(v.size())] = &spare;  // copied into the spare slot
    v.push_back(std::string(40, 'b'));                     // grows: the spare's copy goes
    EXPECT_EQ(v.size(), 5u);
    EXPECT_EQ(v.back(), std::string(40, 'b'));
}

// A ReadOnly sharer seen through a typed view.
TEST(TypedViewDeathTest, ReadOnlyRefusalsThatMustReturnAReferenceAreFatal) {
    XELZorTyped::HashMap<std::string, int> owner;
    owner["ada"] = 36;
    XELZorHashMap readOnly(XELZorTyped::HashMap<std::string, int>::Descriptor());
    owner.handle().Assign(readOnly, XELZorCollec::ReadOnly);
    XELZorTyped::HashMap<std::string, int> view(readOnly);
    EXPECT_EQ(view["ada"], 36);                          // present: read
    EXPECT_FALSE(view.try_emplace("grace", 85).second);  // refused quietly
    ZOR_EXPECT_FATAL(view["missing"] = 1, "AssertionFailed:entryStored", "XELZorTypedHashMap.h");
    XELZorTyped::List<std::string> listOwner;
    XELZorList readOnlyList(XELZorTyped::List<std::string>::Descriptor());
    listOwner.handle().Assign(readOnlyList, XELZorCollec::ReadOnly);
    XELZorTyped::List<std::string> listView(readOnlyList);
    listView.push_back("quiet");  // refused quietly
    EXPECT_TRUE(listView.empty());
    ZOR_EXPECT_FATAL(listView.emplace_back("x"), "AssertionFailed:elementStored", "XELZorTypedList.h");
}

// The range changes of a view of a ReadOnly sharer return having changed nothing (each
// untyped refusal is quiet, so a loop until the size is reached would never end).
TEST(TypedView, RangeChangesThroughAReadOnlyHandleReturn) {
    XELZorTyped::List<std::string> owner{"a", "b", "c"};
    XELZorList readOnly(XELZorTyped::List<std::string>::Descriptor());
    owner.handle().Assign(readOnly, XELZorCollec::ReadOnly);
    XELZorTyped::List<std::string> view(readOnly);
    const XELZorTyped::List<std::string> was(view);
    view.resize(1);
    view.resize(5);
    view.resize(0, "x");
    view.resize(4, "x");
    EXPECT_TRUE(view.erase(std::next(view.begin()), view.end()) == view.end());
    view.erase(view.begin(), view.end());
    view.insert(view.end(), 3, "y");
    view.insert(view.begin(), {"p", "q"});
    view.pop_front();
    view.pop_back();
    EXPECT_TRUE(view == was);
    EXPECT_TRUE(owner == was);
}

TEST(TypedView, AssignmentAndSwapChangeTheViewedHandle) {
    XELZorList untyped(XELZorTyped::List<std::string>::Descriptor());
    XELZorTyped::List<std::string> view(untyped);
    XELZorTyped::List<std::string> owner;
    owner.push_back("a");
    owner.push_back("b");
    view = owner;  // copy: the viewed handle gets the elements
    EXPECT_EQ(untyped.Size(), 2u);
    EXPECT_EQ(owner.size(), 2u);
    XELZorTyped::List<std::string> other;
    other.push_back("c");
    view = std::move(other);  // move: the viewed handle takes them
    ASSERT_EQ(untyped.Size(), 1u);
    EXPECT_EQ(view.front(), "c");
    swap(view, owner);  // contents exchanged; owner stays an owner, view a view
    EXPECT_EQ(untyped.Size(), 2u);
    EXPECT_EQ(view.size(), 2u);
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner.front(), "c");
    owner.push_back("d");
    EXPECT_EQ(untyped.Size(), 2u);  // owner is not a view of untyped
    // The same for a vector, which has no sharing of its own.
    XELZorVector untypedVector(XELZorTyped::Vector<std::string>::Descriptor());
    XELZorTyped::Vector<std::string> vectorView(untypedVector);
    XELZorTyped::Vector<std::string> vectorOwner;
    vectorOwner.push_back("v");
    vectorView = vectorOwner;
    EXPECT_EQ(untypedVector.Size(), 1u);
    vectorOwner.push_back("w");
    swap(vectorOwner, vectorView);
    EXPECT_EQ(untypedVector.Size(), 2u);
    EXPECT_EQ(vectorOwner.size(), 1u);
}

// An element whose copy throws on its second copy (a copy counter shared by the test).
struct CopyThrowsOnSecond {
    static int copies;
    int value;
    explicit CopyThrowsOnSecond(int iValue) : value(iValue) {}
    CopyThrowsOnSecond(const CopyThrowsOnSecond& iOther) : value(iOther.value) {
        if (++copies == 2) throw std::runtime_error("second copy");
    }
    CopyThrowsOnSecond& operator=(const CopyThrowsOnSecond&) = default;
};
int CopyThrowsOnSecond::copies = 0;

TEST(TypedView, ACopyAssignmentThatThrowsLeavesTheViewedHandleAsItWas) {
    CopyThrowsOnSecond::copies = -1000;  // growth while filling copies too: no throw there
    XELZorTyped::Vector<CopyThrowsOnSecond> source;
    for (int v : {7, 8, 9}) source.emplace_back(v);
    XELZorVector untypedVector(XELZorTyped::Vector<CopyThrowsOnSecond>::Descriptor());
    XELZorTyped::Vector<CopyThrowsOnSecond> vectorView(untypedVector);
    vectorView.emplace_back(1);
    vectorView.emplace_back(2);
    CopyThrowsOnSecond::copies = 0;
    EXPECT_THROW(vectorView = source, std::runtime_error);  // was: the view held 7 alone
    ASSERT_EQ(untypedVector.Size(), 2u);
    EXPECT_EQ(vectorView[0].value, 1);
    EXPECT_EQ(vectorView[1].value, 2);

    CopyThrowsOnSecond::copies = -1000;
    XELZorTyped::List<CopyThrowsOnSecond> listSource;
    for (int v : {7, 8, 9}) listSource.emplace_back(v);
    XELZorList untypedList(XELZorTyped::List<CopyThrowsOnSecond>::Descriptor());
    XELZorTyped::List<CopyThrowsOnSecond> listView(untypedList);
    listView.emplace_back(1);
    CopyThrowsOnSecond::copies = 0;
    EXPECT_THROW(listView = listSource, std::runtime_error);
    ASSERT_EQ(untypedList.Size(), 1u);
    EXPECT_EQ(listView.front().value, 1);
}

TEST(TypedEmptyDeathTest, FrontAndBackOfAnEmptyContainerAreFatal) {
    XELZorTyped::List<std::string> l;
    ZOR_EXPECT_FATAL(l.front().size(), "AssertionFailed:notEmpty", "XELZorTypedList.h");
    ZOR_EXPECT_FATAL(l.back().size(), "AssertionFailed:notEmpty", "XELZorTypedList.h");
    XELZorTyped::Vector<std::string> v;
    ZOR_EXPECT_FATAL(v.front().size(), "AssertionFailed:notEmpty", "XELZorTypedVector.h");
    ZOR_EXPECT_FATAL(v.back().size(), "AssertionFailed:notEmpty", "XELZorTypedVector.h");
}

// A view over a handle whose elements are laid out otherwise would read them wrongly.
TEST(TypedViewDeathTest, AViewOverAHandleOfAnotherKindIsFatal) {
    XELZorVector pointers;  // the storage policy: pointers read through its Get
    XELZorVector ints(XELZorTyped::Vector<int>::Descriptor());
    ZOR_EXPECT_FATAL(XELZorTyped::Vector<std::string> strings(pointers), "AssertionFailed:handleOfTheViewsElementType",
                     "XELZorTypedHandle.h");
    ZOR_EXPECT_FATAL(XELZorTyped::Vector<unsigned> wrong(ints), "AssertionFailed:handleOfTheViewsElementType",
                     "XELZorTypedHandle.h");
    XELZorList list;
    ZOR_EXPECT_FATAL(XELZorTyped::List<long> longs(list), "AssertionFailed:handleOfTheViewsElementType",
                     "XELZorTypedHandle.h");
    XELZorList blocks(XELZorCarvingAllocator(XELZorMemStore, XELZorMemNothing, 32, 8));  // not pointers
    ZOR_EXPECT_FATAL(XELZorTyped::List<long*> pointers(blocks), "AssertionFailed:handleOfTheViewsKind",
                     "XELZorTypedHandle.h");
    XELZorHashMap map;  // pairs of two words, no descriptor
    ZOR_EXPECT_FATAL((XELZorTyped::HashMap<long, long>(map)), "AssertionFailed:handleOfTheViewsElementType",
                     "XELZorTypedHandle.h");
    XELZorHashMap longs(XELZorTyped::HashMap<long, long>::Descriptor());
    ZOR_EXPECT_FATAL((XELZorTyped::HashMap<long, int>(longs)), "AssertionFailed:handleOfTheViewsElementType",
                     "XELZorTypedHandle.h");
    XELZorTyped::HashMap<long, long> words(longs);
    words[1] = 2;
    EXPECT_EQ(words.handle().Size(), 1u);
    XELZorTyped::Vector<int*> borrowed(pointers);
    EXPECT_TRUE(borrowed.empty());
}

}  // namespace
