// The typed containers' own behaviour: ownership of owned elements, interop with the untyped handles, heterogeneous
// lookup, the iterator with the standard algorithms, and the fatal checks the layer adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "XELZorTyped.h"
#include "ZorTestSupport.h"

namespace {

// An element that counts its live objects and its copies.
struct Counted {
    static int& Live() {
        static int live = 0;
        return live;
    }
    static int& Copies() {
        static int copies = 0;
        return copies;
    }
    explicit Counted(int iValue = 0) : value(iValue) { ++Live(); }
    Counted(const Counted& iOther) : value(iOther.value) {
        ++Live();
        ++Copies();
    }
    Counted(Counted&& iOther) noexcept : value(iOther.value) { ++Live(); }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --Live(); }
    bool operator==(const Counted& iOther) const { return value == iOther.value; }
    int value;
};

}  // namespace

template <>
struct std::hash<Counted> {
    std::size_t operator()(const Counted& iC) const { return std::hash<int>()(iC.value); }
};

namespace {

// Fills each container kind with owned Counted elements, copies it, and lets it go: every
// object made is deleted, and a copy copies each element once.
template <class Fill>
void ExpectOwnedLifetime(Fill iFill, int iElements) {
    Counted::Live() = 0;
    Counted::Copies() = 0;
    {
        auto c = iFill();
        EXPECT_EQ(Counted::Live(), iElements);
        Counted::Copies() = 0;
        auto copy = c;
        EXPECT_EQ(Counted::Copies(), iElements);
        EXPECT_EQ(Counted::Live(), 2 * iElements);
        c.clear();
        EXPECT_EQ(Counted::Live(), iElements);
    }
    EXPECT_EQ(Counted::Live(), 0);
}

TEST(TypedOwned, EveryContainerDeletesWhatItOwnsAndCopiesDeep) {
    ExpectOwnedLifetime(
        [] {
            XELZorTyped::Vector<Counted> v;
            for (int i = 0; i < 9; ++i) v.emplace_back(i);  // grows twice: elements moved, not copied
            EXPECT_EQ(Counted::Copies(), 0);
            return v;
        },
        9);
    ExpectOwnedLifetime(
        [] {
            XELZorTyped::List<Counted> l;
            for (int i = 0; i < 5; ++i) l.emplace_back(i);
            l.erase(l.begin());
            l.push_front(std::make_unique<Counted>(7));
            return l;
        },
        5);
    ExpectOwnedLifetime(
        [] {
            XELZorTyped::Hash<Counted> s;
            for (int i = 0; i < 6; ++i) s.emplace(i % 4);  // two refused: their objects are deleted
            s.erase(Counted(3));
            return s;
        },
        3);
    ExpectOwnedLifetime(
        [] {
            XELZorTyped::HashMap<int, Counted> m;
            for (int i = 0; i < 6; ++i) m.try_emplace(i % 3, i);  // refused entries build nothing
            EXPECT_EQ(Counted::Live(), 3);
            m[7].value = 70;
            return m;
        },
        4);
    ExpectOwnedLifetime(
        [] {
            XELZorTyped::HashMultiMap<Counted, Counted> mm;
            for (int i = 0; i < 4; ++i) mm.insert(Counted(i % 2), Counted(i));
            mm.erase(Counted(1));
            return mm;
        },
        4);
}

TEST(TypedOwned, UniquePtrIsMovedInOnlyWhenInserted) {
    XELZorTyped::Hash<std::string> set;
    auto first = std::make_unique<std::string>("ada");
    EXPECT_TRUE(set.insert(std::move(first)).second);
    EXPECT_EQ(first, nullptr);  // inserted: its object moved into the set, the pointer emptied
    EXPECT_EQ(*set.find("ada"), "ada");
    auto second = std::make_unique<std::string>("ada");
    auto [it, inserted] = set.insert(std::move(second));
    EXPECT_FALSE(inserted);
    ASSERT_NE(second, nullptr);  // refused: the caller keeps it
    EXPECT_EQ(*second, "ada");
    EXPECT_EQ(*it, "ada");
}

TEST(TypedInterop, HandleOutAndViewOver) {
    int a = 1, b = 2;
    // An untyped set of pointers made from the typed set's descriptor seen through a typed
    // view, and the other way round: its elements are the pointers, given by their addresses.
    XELZorHash untyped(XELZorTyped::Hash<int*>::Descriptor());
    int* pa = &a;
    int* pb = &b;
    untyped.Insert(&pa);
    XELZorTyped::Hash<int*> view(untyped);
    EXPECT_TRUE(view.contains(&a));
    view.insert(&b);
    EXPECT_EQ(*static_cast<int**>(untyped.Lookup(&pb)), &b);
    // A map's untyped Insert(key, value) of two words: the entry of the two pointers.
    XELZorHashMap untypedMap(XELZorTyped::HashMap<int*, int*>::Descriptor());
    untypedMap.Insert(&a, &b);
    XELZorTyped::HashMap<int*, int*> mapView(untypedMap);
    EXPECT_EQ(mapView.at(&a), &b);
    // An owned typed list handed to untyped code, which copies it: the copy is deep.
    XELZorTyped::List<std::string> owned;
    owned.push_back("grace");
    XELZorList& handle = owned.handle();
    XELZorList untypedCopy(handle);
    XELZorTyped::List<std::string> copyView(untypedCopy);
    copyView.front() = "linus";
    EXPECT_EQ(owned.front(), "grace");
    EXPECT_EQ(copyView.size(), 1u);
    // A handle made elsewhere with the layer's policies, viewed as typed.
    XELZorHashMap made(XELZorTyped::HashMap<std::string, int>::Descriptor());
    {
        XELZorTyped::HashMap<std::string, int> typedView(made);
        typedView["ada"] = 36;
    }  // a view does not destroy the handle
    EXPECT_EQ(made.Size(), 1u);
    XELZorTyped::HashMap<std::string, int> again(made);
    EXPECT_EQ(again.at(std::string_view("ada")), 36);
}

TEST(TypedLookup, MissesAreEndAndHeterogeneousKeysFind) {
    XELZorTyped::HashMap<std::string, int> map;
    map.insert(std::string("grace"), 1906);
    const auto& constMap = map;
    const char* cText = "grace";
    EXPECT_TRUE(map.find("nobody") == map.end());  // a miss is end(), never fatal
    EXPECT_TRUE(constMap.find(std::string_view("nobody")) == constMap.end());
    EXPECT_FALSE(map.find(std::string_view("grace")) == map.end());
    EXPECT_EQ(map.find(cText)->second, 1906);
    EXPECT_EQ(map.count(std::string_view("grace")), 1u);
    EXPECT_EQ(map.erase(std::string_view("grace")), 1u);
    EXPECT_TRUE(map.empty());
    // Caller's function objects over a borrowed pointer's pointee.
    struct ByValue {
        std::size_t operator()(const int& iV) const { return std::hash<int>()(iV); }
    };
    int a = 5, sameAsA = 5;
    XELZorTyped::Hash<int*, ByValue, std::equal_to<int>> byContent;
    byContent.insert(&a);
    EXPECT_FALSE(byContent.insert(&sameAsA).second);
    EXPECT_EQ(*byContent.find(&sameAsA), &a);
    XELZorTyped::Hash<int*> byIdentity;
    byIdentity.insert(&a);
    EXPECT_TRUE(byIdentity.insert(&sameAsA).second);
}

TEST(TypedIterator, StandardAlgorithmsAndBothDirections) {
    XELZorTyped::Vector<int> v;
    for (int i = 1; i <= 10; ++i) v.push_back(i);
    EXPECT_EQ(std::accumulate(v.begin(), v.end(), 0), 55);
    EXPECT_EQ(std::distance(v.begin(), v.end()), 10);
    EXPECT_EQ(*std::find_if(v.begin(), v.end(), [](int x) { return x > 6; }), 7);
    std::reverse(v.begin(), v.end());  // owned elements are references: swapped in place
    EXPECT_EQ(v.front(), 10);
    XELZorTyped::HashMap<std::string, int> m;
    m["a"] = 1;
    m["b"] = 2;
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](auto e) { return e.second > 1; }), 1);
    auto last = m.end();
    --last;
    EXPECT_EQ(last->first, "b");
    XELZorTyped::HashMap<std::string, int>::const_iterator c = m.begin();  // writable converts to constant
    EXPECT_EQ(c->first, "a");
    for (auto [key, value] : m) value += 10;  // a copy of each entry, as std's
    EXPECT_EQ(m.at("a"), 1);
    for (auto& [key, value] : m) value += static_cast<int>(key.size());  // bound to the stored entry
    EXPECT_EQ(m.at("a"), 2);
}

TEST(TypedVector, GrowsGeometrically) {
    XELZorTyped::Vector<int*> v;
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 40; ++i) {
        v.push_back(nullptr);
        if (capacities.empty() || capacities.back() != v.capacity()) capacities.push_back(v.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t>{4, 8, 16, 32, 64}));
    EXPECT_EQ(v.size(), 40u);
}

const char* const kVectorHeader = "XELZorTypedVector.h";
const char* const kMapHeader = "XELZorTypedHashMap.h";
const char* const kElementHeader = "XELZorTypedElement.h";

struct NoCopy {
    explicit NoCopy(int iV) : v(iV) {}
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;
    int v;
};

TEST(TypedDeathTest, FatalChecksOfTheLayer) {
    XELZorTyped::Vector<std::string> v;
    v.push_back("one");
    ZOR_EXPECT_FATAL(v[1].size(), "AssertionFailed:element", kVectorHeader);
    ZOR_EXPECT_FATAL(v[std::size_t{1} << 32].size(), "AssertionFailed:element", kVectorHeader);
    XELZorTyped::HashMap<std::string, int> m;
    ZOR_EXPECT_FATAL(m.at("missing"), "AssertionFailed:keyFound", kMapHeader);
    XELZorTyped::HashMap<int*, int*> borrowed;
    ZOR_EXPECT_FATAL(borrowed.at(nullptr), "AssertionFailed:keyFound", kMapHeader);
    // Untyped code copying elements that cannot be copied: the handle (its descriptor has no
    // _Copy, though the type is trivially copyable), or one element handed over by its address.
    XELZorTyped::List<NoCopy> l;
    l.emplace_back(1);
    ZOR_EXPECT_FATAL(XELZorList copy(l.handle()), "AssertionFailed:elementTypeCanBeCopied", "_XELZorElement.cpp");
    NoCopy loose(2);
    ZOR_EXPECT_FATAL(l.handle().Insert(l.handle().End(), &loose), "AssertionFailed:elementTypeCanBeCopied",
                     kElementHeader);
    XELZorTyped::Vector<NoCopy> v2;
    v2.emplace_back(3);
    v2.emplace_back(4);  // grows by moving the bytes: the type cannot be copied, yet moves so
    EXPECT_EQ(v2[0].v + v2[1].v, 7);
    ZOR_EXPECT_FATAL(XELZorVector copy(v2.handle()), "AssertionFailed:elementTypeCanBeCopied", "_XELZorElement.cpp");
}

// Iterators of two lists compared, or one handed to the other list, are fatal; an iterator of a
// list without a handle (an end) goes with any.
TEST(TypedDeathTest, IteratorsOfTwoListsAreFatal) {
    XELZorTyped::List<std::string> one{"a"}, two{"b"}, none;
    const char* const kSame = "AssertionFailed:sameContainer";
    ZOR_EXPECT_FATAL(static_cast<void>(one.begin() == two.begin() ? 1 : 0), kSame, "XELZorTypedIterator.h");
    ZOR_EXPECT_FATAL(one.erase(two.begin()), kSame, "XELZorTypedIterator.h");
    ZOR_EXPECT_FATAL(one.insert(two.begin(), "c"), kSame, "XELZorTypedIterator.h");
    ZOR_EXPECT_FATAL(one.erase(one.begin(), two.end()), kSame, "XELZorTypedIterator.h");
    EXPECT_TRUE(none.end() == one.end());
    none.insert(one.end(), "x");  // the end of any list is the end
    EXPECT_EQ(none.front(), "x");
}

}  // namespace
