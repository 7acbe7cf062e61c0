// The typed list on its element type's descriptor: elements made where they are stored, the
// node iterator (a handle and a position), the untyped iterator it gives modules, and views
// over handles made elsewhere, the deprecated Policy() among them.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "XELZorTyped.h"

namespace {

// Counts its constructions from arguments, copies and moves.
struct Counted {
    static int made, copies, moves;
    std::string s;
    Counted(std::string iS, int iTimes) : s(static_cast<std::size_t>(iTimes), iS[0]) { ++made; }
    Counted(const Counted& iOther) : s(iOther.s) { ++copies; }
    Counted(Counted&& iOther) noexcept : s(std::move(iOther.s)) { ++moves; }
    static void Reset() { made = copies = moves = 0; }
};
int Counted::made = 0;
int Counted::copies = 0;
int Counted::moves = 0;

TEST(TypedList, ElementsAreMadeWhereTheyAreStored) {
    XELZorTyped::List<Counted> l;
    struct Case {
        const char* what;
        std::function<void()> run;
        int made, copies, moves;
    };
    Counted c("c", 2);
    const Case cases[] = {
        {"emplace_back", [&] { l.emplace_back("a", 3); }, 1, 0, 0},
        {"emplace_front", [&] { l.emplace_front("b", 1); }, 1, 0, 0},
        {"emplace before the last", [&] { l.emplace(std::prev(l.cend()), "d", 2); }, 1, 0, 0},
        {"push_back of a copy", [&] { l.push_back(c); }, 0, 1, 0},
        {"push_front of an rvalue", [&] { l.push_front(Counted("e", 1)); }, 1, 0, 1},
        {"insert of an element of the list", [&] { l.insert(l.cbegin(), l.back()); }, 0, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Counted::Reset();
        k.run();
        EXPECT_EQ(Counted::made, k.made);
        EXPECT_EQ(Counted::copies, k.copies);
        EXPECT_EQ(Counted::moves, k.moves);
    }
    std::vector<std::string> texts;
    for (const Counted& e : l) texts.push_back(e.s);
    EXPECT_EQ(texts, (std::vector<std::string>{"cc", "e", "b", "dd", "aaa", "cc"}));
}

// Trivially copyable elements (in the node's slot, or in a block beside it) are made from their
// bytes; any list's iterator steps both ways from either end.
TEST(TypedList, SmallAndLargeTriviallyCopyableElements) {
    struct Big {
        long a, b, c;
    };
    XELZorTyped::List<char> chars;
    XELZorTyped::List<Big> bigs;
    for (int i = 0; i < 4; ++i) {
        chars.push_back(static_cast<char>('a' + i));
        bigs.emplace_back(Big{i, 2 * i, 3 * i});
    }
    chars.emplace_front('z');
    chars.resize(6, 'y');
    EXPECT_EQ(std::string(chars.begin(), chars.end()), "zabcdy");
    EXPECT_EQ(std::string(chars.rbegin(), chars.rend()), "ydcbaz");
    EXPECT_EQ(*--chars.end(), 'y');
    auto it = bigs.end();
    --it;
    it--;
    EXPECT_EQ(it->c, 6);
    EXPECT_EQ((++it)->b, 6);
    EXPECT_TRUE(++it == bigs.end());
    bigs.erase(bigs.begin(), std::next(bigs.begin(), 3));
    ASSERT_EQ(bigs.size(), 1u);
    EXPECT_EQ(bigs.front().a, 3);
}

// A module that takes the untyped iterator gets the one at the same element: for owned
// elements it reads the element's address, for borrowed pointers the pointer.
TEST(TypedList, TheUntypedIteratorIsAtTheSamePosition) {
    XELZorTyped::List<std::string> texts{"a", "b"};
    const auto second = std::next(texts.cbegin());
    EXPECT_EQ(*second.base(), static_cast<const void*>(std::addressof(*second)));
    XELZorIterator end = texts.end().base();
    EXPECT_TRUE(end == texts.handle().End());
    int pool[2] = {0, 0};
    XELZorTyped::List<int*> pointers{&pool[0], &pool[1]};
    EXPECT_EQ(*std::next(pointers.begin()).base(), static_cast<void*>(&pool[1]));
    XELZorTyped::List<int> none;
    EXPECT_EQ(none.begin().base()._collec, nullptr);  // no handle: the empty iterator
    EXPECT_EQ(sizeof(XELZorTyped::List<std::string>::iterator), 2 * sizeof(void*));
}

TEST(TypedList, TheDeprecatedPolicyStillMakesAViewableHandle) {
#if defined(__GNUC__)
#    pragma GCC diagnostic push
#    pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    XELZorList untyped(XELZorTyped::List<std::string>::Policy());
#if defined(__GNUC__)
#    pragma GCC diagnostic pop
#endif
    XELZorTyped::List<std::string> view(untyped);
    view.push_back("kept");
    EXPECT_EQ(untyped.Size(), 1u);
    EXPECT_EQ(*static_cast<const std::string*>(*untyped.Begin()), "kept");
    XELZorTyped::List<std::string> copy(view);
    EXPECT_EQ(copy.front(), "kept");
    XELZorList borrowed(XELZorTyped::List<int*>::Policy());  // borrowed pointers: not deprecated
    XELZorTyped::List<int*> pointers(borrowed);
    int x = 0;
    pointers.push_back(&x);
    EXPECT_EQ(*borrowed.Begin(), static_cast<void*>(&x));
}

}  // namespace
