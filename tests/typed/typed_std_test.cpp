// The typed containers as a std user writes them: the vector's random access and its changes
// in the middle, the constructors and assignments from lists and ranges, equality, the maps'
// std insertions, the entry as a value or a binding, small and move-only element types.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "XELZorTyped.h"
#include "ZorTestSupport.h"

namespace {

template <class C>
std::vector<typename C::value_type> Items(const C& iC) {
    return std::vector<typename C::value_type>(iC.begin(), iC.end());
}

TEST(TypedStdVector, SortsAndChangesInTheMiddle) {
    XELZorTyped::Vector<int> v{5, 3, 9, 1, 7};
    std::sort(v.begin(), v.end());
    EXPECT_EQ(Items(v), (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(v.end() - v.begin(), 5);
    EXPECT_EQ(v.begin()[2], 5);
    EXPECT_TRUE(v.begin() < v.end());
    EXPECT_EQ(*v.insert(v.begin() + 1, 2), 2);
    v.erase(v.begin() + 3);         // the 5
    v.erase(v.end() - 2, v.end());  // 7, 9
    v.emplace(v.begin(), 0);
    v.insert(v.end(), {10, 11});
    EXPECT_EQ(Items(v), (std::vector<int>{0, 1, 2, 3, 10, 11}));
    v.pop_back();
    v.resize(7, 4);
    EXPECT_EQ(Items(v), (std::vector<int>{0, 1, 2, 3, 10, 4, 4}));
    v.resize(2);
    EXPECT_EQ(v.at(1), 1);
    v.assign(3, 8);
    EXPECT_EQ(v, (XELZorTyped::Vector<int>{8, 8, 8}));
    EXPECT_NE(v, (XELZorTyped::Vector<int>{8, 8}));
    v.clear();
    EXPECT_TRUE(v.empty());
    std::vector<std::string> words{"b", "a", "c"};
    XELZorTyped::Vector<std::string> owned(words.begin(), words.end());
    std::sort(owned.rbegin(), owned.rend());  // descending, through the reverse iterators
    EXPECT_EQ(Items(owned), (std::vector<std::string>{"c", "b", "a"}));
    // Aliasing arguments: an element of the vector itself, also when the push grows it.
    XELZorTyped::Vector<std::string> same{"x", "y", "z", "w"};
    same.push_back(same[0]);
    same.insert(same.begin(), same.back());
    EXPECT_EQ(Items(same), (std::vector<std::string>{"x", "x", "y", "z", "w", "x"}));
}

// A growing resize(n) appends value-built elements (empty strings, null pointers, zeros) after
// the kept ones, also past the capacity; a shrinking one keeps the first n. The reverse walks,
// writable and constant, read the elements back to front, and write owned ones in place.
template <class C>
void ExpectResizeAndReverseWalks(typename C::value_type iA, typename C::value_type iB) {
    typedef typename C::value_type E;
    C c;
    EXPECT_TRUE(c.rbegin() == c.rend());
    c = {iA, iB};
    c.resize(40);
    std::vector<E> want(40, E());
    want[0] = iA;
    want[1] = iB;
    EXPECT_EQ(Items(c), want);
    c.resize(1);
    c.resize(3);
    EXPECT_EQ(Items(c), (std::vector<E>{iA, E(), E()}));
    const C& constant = c;
    EXPECT_EQ(std::vector<E>(c.rbegin(), c.rend()), (std::vector<E>{E(), E(), iA}));
    EXPECT_EQ(std::vector<E>(constant.rbegin(), constant.rend()), (std::vector<E>{E(), E(), iA}));
    if constexpr (std::is_same<typename C::reference, E&>::value) {
        *c.rbegin() = iB;
        *std::next(c.rbegin()) = iA;
        EXPECT_EQ(Items(c), (std::vector<E>{iA, iA, iB}));
    }
}

TEST(TypedStdSequence, GrowingResizeAndReverseWalks) {
    int x = 1, y = 2;
    ExpectResizeAndReverseWalks<XELZorTyped::Vector<std::string>>("a long enough string to allocate", "b");
    ExpectResizeAndReverseWalks<XELZorTyped::List<std::string>>("a long enough string to allocate", "b");
    ExpectResizeAndReverseWalks<XELZorTyped::Vector<int>>(7, 8);
    ExpectResizeAndReverseWalks<XELZorTyped::List<int>>(7, 8);
    ExpectResizeAndReverseWalks<XELZorTyped::Vector<int*>>(&x, &y);
    ExpectResizeAndReverseWalks<XELZorTyped::List<int*>>(&x, &y);  // null pointers appended
    const XELZorTyped::Vector<std::string> built(3);
    EXPECT_EQ(Items(built), std::vector<std::string>(3));
}

TEST(TypedStdVector, BorrowedPointersMoveInTheMiddleToo) {
    int a = 1, b = 2, c = 3;
    XELZorTyped::Vector<int*> v{&a, &c};
    v.insert(v.begin() + 1, &b);
    EXPECT_EQ(Items(v), (std::vector<int*>{&a, &b, &c}));
    v.erase(v.begin());
    EXPECT_EQ(Items(v), (std::vector<int*>{&b, &c}));
    EXPECT_EQ(std::count(v.begin(), v.end(), &c), 1);
}

TEST(TypedStdVector, SmallElementsLieInSlotsOfTheirSize) {
    XELZorTyped::Vector<char> text{'z', 'e', 'r', 'o'};
    std::sort(text.begin(), text.end());
    EXPECT_EQ(std::string(text.begin(), text.end()), "eorz");
    EXPECT_EQ(&text[1] - &text[0], 1);  // one byte per element
    XELZorTyped::Vector<bool> flags(3, true);
    flags[1] = false;
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 2);
    struct alignas(32) Wide {
        double v[4];
    };
    XELZorTyped::Vector<Wide> wide(3);
    for (const Wide& w : wide) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&w) % 32, 0u);
}

TEST(TypedStdVector, MoveOnlyElementsCompileWhileNothingCopiesThem) {
    XELZorTyped::Vector<std::unique_ptr<int>> v;
    for (int i = 0; i < 9; ++i) v.push_back(std::make_unique<int>(i));  // grows by moving
    v.insert(v.begin(), std::make_unique<int>(-1));
    v.erase(v.begin() + 1);
    EXPECT_EQ(*v.front(), -1);
    EXPECT_EQ(*v.back(), 8);
    XELZorTyped::List<std::vector<std::unique_ptr<int>>> lists;
    lists.emplace_back().push_back(std::make_unique<int>(4));
    EXPECT_EQ(*lists.front().front(), 4);
    XELZorTyped::HashMap<std::string, std::unique_ptr<int>> owners;
    owners.try_emplace("a", std::make_unique<int>(1));
    owners["b"] = std::make_unique<int>(2);
    EXPECT_EQ(*owners.at("b"), 2);
}

TEST(TypedStdVectorDeathTest, OutOfRangeAndForeignIterators) {
    XELZorTyped::Vector<int> v{1};
    ZOR_EXPECT_FATAL(v.at(1), "AssertionFailed:indexInRange", "XELZorTypedVector.h");
    XELZorTyped::Vector<int> w{1};
    ZOR_EXPECT_FATAL(static_cast<void>(v.begin() == w.begin()), "AssertionFailed:sameVector", "XELZorTypedVector.h");
}

TEST(TypedStdConstructors, ListsRangesAndAssignmentForAllFive) {
    const std::vector<std::string> words{"a", "b", "a"};
    XELZorTyped::List<std::string> list(words.begin(), words.end());
    EXPECT_EQ(Items(list), words);
    list = {"c"};
    list.assign(words.begin(), words.begin() + 2);
    list.insert(std::next(list.begin()), 2, "x");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "x", "x", "b"}));
    EXPECT_EQ(list, (XELZorTyped::List<std::string>{"a", "x", "x", "b"}));
    XELZorTyped::Hash<std::string> set(words.begin(), words.end());
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set, (XELZorTyped::Hash<std::string>{"b", "a"}));  // in any order
    EXPECT_NE(set, (XELZorTyped::Hash<std::string>{"a", "c"}));
    XELZorTyped::HashMap<std::string, int> map{{"a", 1}, {"b", 2}, {"a", 3}};
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("a"), 1);
    EXPECT_EQ(map, (XELZorTyped::HashMap<std::string, int>{{"b", 2}, {"a", 1}}));
    EXPECT_NE(map, (XELZorTyped::HashMap<std::string, int>{{"b", 2}, {"a", 9}}));
    XELZorTyped::HashMultiMap<std::string, int> multi{{"a", 1}, {"b", 2}, {"a", 3}};
    EXPECT_EQ(multi.count("a"), 2u);
    EXPECT_EQ(multi, (XELZorTyped::HashMultiMap<std::string, int>{{"b", 2}, {"a", 1}, {"a", 3}}));
    EXPECT_NE(multi, (XELZorTyped::HashMultiMap<std::string, int>{{"b", 2}, {"a", 3}, {"a", 1}}));
}

TEST(TypedStdMap, InsertionsAndTheEntry) {
    XELZorTyped::HashMap<std::string, int> m;
    EXPECT_TRUE(m.emplace("a", 1).second);
    EXPECT_FALSE(m.insert({"a", 2}).second);
    EXPECT_TRUE(m.insert(std::make_pair(std::string("b"), 2)).second);
    const std::vector<std::pair<std::string, int>> more{{"c", 3}, {"d", 4}};
    m.insert(more.begin(), more.end());
    EXPECT_EQ(m.size(), 4u);
    auto e = *m.find("a");  // a copy: it outlives the entry
    m.erase("a");
    EXPECT_EQ(e.first, "a");
    EXPECT_EQ(e.second, 1);
    auto& [key, value] = *m.find("b");  // bound to the stored entry
    value = 20;
    EXPECT_EQ(m.at("b"), 20);
    EXPECT_EQ(key, "b");
    std::pair<std::string, int> asPair = *m.find("c");
    EXPECT_EQ(asPair.second, 3);
    auto [first, last] = m.equal_range("d");
    EXPECT_EQ(std::distance(first, last), 1);
    EXPECT_EQ(first->second, 4);
    // Small keys and values in the pair's own words; borrowed values by reference.
    XELZorTyped::HashMap<char, int> letters;
    for (char c : std::string("hello")) ++letters[c];
    EXPECT_EQ(letters.at('l'), 2);
    int x = 1, y = 2;
    XELZorTyped::HashMap<long, int*> borrowed;
    borrowed[7] = &x;
    borrowed.insert_or_assign(7L, &y);
    EXPECT_EQ(borrowed.at(7), &y);
}

TEST(TypedStdMultiMap, HeterogeneousLookupAndRangesThatBind) {
    XELZorTyped::HashMultiMap<std::string, int> mm;
    for (int i = 0; i < 5; ++i) mm.insert(i % 2 ? "odd" : "even", i);
    const std::string_view even = "even";
    EXPECT_TRUE(mm.contains(even));
    EXPECT_EQ(mm.count(even), 3u);
    EXPECT_EQ(mm.find(even)->second, 0);
    auto [first, last] = mm.equal_range("odd");
    std::vector<int> odds;
    for (auto it = first; it != last; ++it) odds.push_back(it->second);
    EXPECT_EQ(odds, (std::vector<int>{1, 3}));
    EXPECT_EQ(mm.erase(even), 3u);
    EXPECT_EQ(mm.size(), 2u);
    XELZorTyped::HashMultiMap<long, long> words;  // keys and values in the pair's words
    words.insert(1L, 10L);
    words.insert(1L, 10L);  // equal entries are kept, as std's
    words.insert(2L, 20L);
    EXPECT_EQ(words.count(1), 2u);
    EXPECT_EQ(words.erase(1), 2u);
    EXPECT_EQ(words.size(), 1u);
}

// The function objects are the container's: equal keys hash alike (a view of a string as the
// string itself), key_eq compares by content. A key's range gives the positions of its entries,
// oldest first, for erase.
TEST(TypedStdHash, FunctionObjectsAndPositionsOfAKeysEntries) {
    XELZorTyped::Hash<std::string> set;
    const std::string word = "a long enough string to allocate";
    EXPECT_EQ(set.hash_function()(word), set.hash_function()(std::string(word)));
    EXPECT_EQ(set.hash_function()(word), set.hash_function()(std::string_view(word)));
    EXPECT_TRUE(set.key_eq()(word, std::string(word)));
    EXPECT_FALSE(set.key_eq()(word, "another"));
    XELZorTyped::HashMultiMap<std::string, int> mm{{"k", 1}, {"j", 2}, {"k", 3}};
    const auto range = mm.equal_range("k");
    EXPECT_EQ(range.begin().position()->second, 1);
    EXPECT_EQ(std::next(range.begin()).position()->second, 3);
    mm.erase(range.begin().position());
    EXPECT_EQ(mm.find("k")->second, 3);
    EXPECT_EQ(mm.size(), 2u);
    EXPECT_TRUE(mm.equal_range("absent").empty());
}

TEST(TypedStdHash, ReserveGrowsTheTableOnceAhead) {
    XELZorTyped::Hash<long> set;
    EXPECT_EQ(set.bucket_count(), 11u);
    set.reserve(1000);
    const std::size_t buckets = set.bucket_count();
    EXPECT_GT(buckets, 1000u);
    for (long i = 0; i < 1000; ++i) set.insert(i);
    EXPECT_EQ(set.bucket_count(), buckets);  // no growth while filling
    EXPECT_LT(set.load_factor(), 1.0f);
    for (long i = 0; i < 1000; ++i) ASSERT_TRUE(set.contains(i));
    XELZorTyped::HashMap<std::string, int> map{{"a", 1}};
    map.reserve(100);
    EXPECT_GT(map.bucket_count(), 100u);
    EXPECT_EQ(map.at("a"), 1);  // placed again
    XELZorTyped::HashMultiMap<int, int> multi{{1, 1}, {1, 2}};
    multi.reserve(50);
    EXPECT_EQ(multi.count(1), 2u);
    EXPECT_GT(multi.bucket_count(), 50u);
}

}  // namespace
