// Moves and swaps of the typed containers: constant time and no allocation, which this
// program tells by counting every allocation through the tests' operator new (so it runs apart
// from the other typed tests, which valgrind checks with its own allocator).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "XELZorTyped.h"
#include "ZorFailingNew.h"

namespace {

// Every allocation of this thread since the program started: the calls of the Alloc hook,
// which the tests' operator new asks and nothing here arms or resets.
long Allocations() { return ZorFaults::Calls(ZorHook::Alloc); }

TEST(TypedMove, MoveAndSwapAllocateNothingAndKeepIterators) {
    XELZorTyped::List<std::string> a;
    a.push_back("x");
    a.push_back("y");
    XELZorTyped::List<std::string> b;
    b.push_back("z");
    auto itY = std::next(a.begin());
    const long before = Allocations();
    a.swap(b);
    swap(a, b);
    XELZorTyped::List<std::string> c(std::move(a));
    b = std::move(c);
    EXPECT_EQ(Allocations(), before);
    EXPECT_EQ(*itY, "y");  // the iterator went with its elements
    EXPECT_EQ(std::vector<std::string>(b.begin(), b.end()), (std::vector<std::string>{"x", "y"}));
    // A container moved from is empty and usable.
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(std::as_const(a).begin() == std::as_const(a).end());
    EXPECT_EQ(std::as_const(a).size(), 0u);
    a.push_back("again");
    EXPECT_EQ(a.front(), "again");
    XELZorTyped::HashMap<std::string, int> m;
    m["k"] = 1;
    XELZorTyped::HashMap<std::string, int> n(std::move(m));
    EXPECT_FALSE(m.contains("k"));
    EXPECT_TRUE(m.find("k") == m.end());
    EXPECT_EQ(n.at("k"), 1);
}

TEST(TypedMove, EveryContainerMovesWithoutAllocating) {
    XELZorTyped::Vector<std::string> v;
    v.push_back("v");
    XELZorTyped::Hash<std::string> s;
    s.insert("s");
    XELZorTyped::HashMultiMap<std::string, int> mm;
    mm.insert("k", 1);
    const long before = Allocations();
    XELZorTyped::Vector<std::string> v2(std::move(v));
    XELZorTyped::Hash<std::string> s2(std::move(s));
    XELZorTyped::HashMultiMap<std::string, int> mm2(std::move(mm));
    swap(v, v2);
    s = std::move(s2);
    mm2.swap(mm);
    EXPECT_EQ(Allocations(), before);
    EXPECT_EQ(v.front(), "v");
    EXPECT_TRUE(s.contains("s"));
    EXPECT_EQ(mm.count("k"), 1u);
}

}  // namespace

// An empty container holds no handle: making, reading, copying, moving and swapping it
// allocate nothing, and the default constructor and the moves cannot throw.
template <class C>
void ExpectEmptyCostsNothing() {
    static_assert(std::is_nothrow_default_constructible<C>::value, "noexcept default constructor");
    static_assert(std::is_nothrow_move_constructible<C>::value, "noexcept move");
    std::vector<C> many;
    many.reserve(1000);
    const long before = Allocations();
    {
        many.resize(1000);  // as a graph's empty adjacency lists
        C a;
        const C& ca = a;
        EXPECT_TRUE(ca.empty());
        EXPECT_EQ(ca.size(), 0u);
        EXPECT_TRUE(ca.begin() == ca.end());
        C copy(ca);
        C moved(std::move(a));
        swap(copy, moved);
    }
    EXPECT_EQ(Allocations(), before);
}

TEST(TypedEmpty, EmptyContainersAllocateNothing) {
    ExpectEmptyCostsNothing<XELZorTyped::Vector<int>>();
    ExpectEmptyCostsNothing<XELZorTyped::Vector<std::string>>();
    ExpectEmptyCostsNothing<XELZorTyped::List<int>>();
    ExpectEmptyCostsNothing<XELZorTyped::Hash<int>>();
    ExpectEmptyCostsNothing<XELZorTyped::HashMap<int, int>>();
    ExpectEmptyCostsNothing<XELZorTyped::HashMultiMap<std::string, int>>();
}

// A list without a handle answers every read, and every change that has nothing to change,
// without making one: a writable begin() and end() are its ends too.
template <class E>
void ExpectNothingMadeForAnEmptyList() {
    XELZorTyped::List<E> l;
    const long before = Allocations();
    EXPECT_TRUE(l.begin() == l.end() && l.rbegin() == l.rend() && l.cbegin() == l.end());
    l.clear();
    l.pop_front();
    l.pop_back();
    EXPECT_TRUE(l.erase(l.begin(), l.end()) == l.end());
    EXPECT_TRUE(l.erase(l.end()) == l.end());
    l.resize(0);
    EXPECT_TRUE(l == XELZorTyped::List<E>());
    EXPECT_EQ(Allocations(), before);
    l.resize(2);  // the first change makes the handle
    EXPECT_GT(Allocations(), before);
    EXPECT_EQ(l.size(), 2u);
}

TEST(TypedEmpty, AnEmptyListMakesNoHandleToAnswer) {
    ExpectNothingMadeForAnEmptyList<std::string>();
    ExpectNothingMadeForAnEmptyList<int*>();
}

// The lookups and erasures of an empty hash container answer without making a handle.
TEST(TypedEmpty, LookupsOfAnEmptyHashContainerAllocateNothing) {
    XELZorTyped::Hash<std::string> set;
    XELZorTyped::HashMap<std::string, int> map;
    XELZorTyped::HashMultiMap<long, long> multi;
    const long before = Allocations();
    EXPECT_TRUE(set.find("a") == set.end() && !set.contains("a") && set.count("a") == 0);
    EXPECT_EQ(set.erase("a"), 0u);
    EXPECT_TRUE(map.find("a") == map.end() && !map.contains(std::string_view("a")));
    EXPECT_EQ(map.bucket_count(), 11u);
    EXPECT_TRUE(multi.equal_range(1).empty() && multi.count(1) == 0);
    EXPECT_EQ(multi.erase(1), 0u);
    set.clear();
    multi.clear();
    EXPECT_EQ(Allocations(), before);
}
