// The typed containers as ranges: with C++20, each is a bidirectional range the views and the
// range algorithms take (a vector of owned elements a contiguous one); with C++17 the classic algorithms over
// begin()/end().
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "XELZorTyped.h"

#if __cplusplus >= 202002L
#    include <ranges>
#    include <span>

// clang before 16 cannot compile the views of GNU's library (for a std::vector as well).
#    if defined(__clang__) && __clang_major__ < 16 && defined(__GLIBCXX__)
#        define ZOR_TYPED_VIEWS 0
#    else
// Guards only the Views test. The concept checks and range algorithms below are compiled in either
// case.
#        define ZOR_TYPED_VIEWS 1
#    endif

static_assert(std::ranges::bidirectional_range<XELZorTyped::Vector<int>>);
static_assert(std::ranges::bidirectional_range<XELZorTyped::List<int*>>);
static_assert(std::ranges::bidirectional_range<const XELZorTyped::Hash<std::string>>);
static_assert(std::ranges::bidirectional_range<XELZorTyped::HashMap<std::string, int>>);
static_assert(std::ranges::bidirectional_range<XELZorTyped::HashMultiMap<std::string, int>>);
static_assert(std::bidirectional_iterator<XELZorTyped::HashMap<std::string, int>::iterator>);
static_assert(std::ranges::contiguous_range<const XELZorTyped::Vector<std::string>>);
static_assert(std::ranges::random_access_range<XELZorTyped::Vector<int*>>);

// Owned elements lie in one block: a span views them, and the end's address is past the last.
TEST(TypedRanges, AVectorOfOwnedElementsIsContiguous) {
    XELZorTyped::Vector<int> v{3, 1, 2};
    std::span<const int> s(v);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s.data(), &v[0]);
    EXPECT_EQ(std::to_address(v.end()), v.data() + 3);
    std::ranges::sort(v);
    EXPECT_EQ(s[0], 1);
}

TEST(TypedRanges, RangeAlgorithms) {
    XELZorTyped::List<std::string> list;
    list.push_back("b");
    list.push_back("a");
    // The result is dereferenced without a check against the end, which holds because "a" was just
    // added.
    EXPECT_EQ(*std::ranges::find(list, "a"), "a");
    EXPECT_EQ(std::ranges::distance(list), 2);
    XELZorTyped::HashMap<std::string, int> ages;
    ages["ada"] = 36;
    EXPECT_EQ(std::ranges::count_if(ages, [](auto e) { return e.second == 36; }), 1);
}

#    if ZOR_TYPED_VIEWS
TEST(TypedRanges, Views) {
    XELZorTyped::HashMap<std::string, int> ages;
    ages["ada"] = 36;
    ages["grace"] = 85;
    ages["alan"] = 41;
    std::vector<std::string> names;
    // The filter drops ada (36) and keeps grace (85) and alan (41), in insertion order. The
    // transform returns a temporary string, which the const reference keeps alive for the loop
    // body.
    for (const std::string& name : ages | std::views::filter([](auto e) { return e.second > 40; }) |
                                       std::views::transform([](auto e) { return e.first; }))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"grace", "alan"}));
    XELZorTyped::List<std::string> list;
    list.push_back("b");
    list.push_back("a");
    std::vector<std::string> backwards;
    // Reversing walks from the end by decrementing, so it relies on the iterators being
    // bidirectional.
    for (const std::string& s : list | std::views::reverse) backwards.push_back(s);
    EXPECT_EQ(backwards, (std::vector<std::string>{"a", "b"}));
}
#    endif
#else
TEST(TypedRanges, ClassicAlgorithms) {
    XELZorTyped::List<std::string> list;
    list.push_back("b");
    list.push_back("a");
    // Before C++20 the same lookup goes through an explicit pair of iterators.
    EXPECT_EQ(*std::find(list.begin(), list.end(), "a"), "a");
}
#endif
