// The std habits of the typed containers checked against std's containers doing the same: the
// entry as a tuple, a map's operator[] of a braced key, insertions with a hint (and
// std::inserter), piecewise emplacement, and erase / erase_if found by argument-dependent lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "XELZorTyped.h"

namespace {

using XELZorTyped::Entry;

// Once std::tuple_size is complete for a type, a structured binding reads that type through
// tuple_element and get instead of its public members. The bindings in the tests below therefore
// depend on the element types pinned here, above all on the constant key.
static_assert(std::tuple_size<Entry<std::string, int>>::value == 2, "an entry has two elements");
static_assert(std::is_same<std::tuple_element_t<0, Entry<std::string, int>>, const std::string>::value,
              "the key is constant");
static_assert(std::is_same<std::tuple_element_t<1, Entry<std::string, int>>, int>::value, "the value");
static_assert(std::is_same<std::tuple_element_t<1, const Entry<std::string, int>>, const int>::value,
              "a constant entry's value is constant");

// The contents of any container, ordered, to compare with std's regardless of iteration order.
template <class C>
std::vector<std::pair<std::string, int>> Sorted(const C& iC) {
    // The pairs have a key that is not constant because std::sort assigns elements, which an
    // entry's constant key would not allow. Pairs compare by key, then by value, so entries of one
    // key in a multimap also come out in a fixed order.
    std::vector<std::pair<std::string, int>> out;
    for (const auto& e : iC) out.emplace_back(e.first, e.second);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TypedHabits, EntryIsTupleLike) {
    XELZorTyped::HashMap<std::string, int> m{{"ada", 1}};
    Entry<std::string, int>& e = *m.begin();
    using std::get;                   // C++17 needs a get template in sight; C++20 does not
    // Addresses are compared, not values, so a get that answered a copy would fail here.
    EXPECT_EQ(&get<0>(e), &e.first);  // by argument-dependent lookup, the stored members
    get<1>(e) = 7;
    EXPECT_EQ(m["ada"], 7);
    const Entry<std::string, int>& c = e;
    static_assert(std::is_same<decltype(get<1>(c)), const int&>::value, "constant entry");
    // std::move stands inside decltype and is not evaluated, so e still holds its key for the
    // lines below. The key stays constant even in an entry that is moved from.
    static_assert(std::is_same<decltype(get<0>(std::move(e))), const std::string&&>::value, "moved entry");
    auto& [key, value] = *m.begin();  // still binds to the stored entry
    value = 9;
    EXPECT_EQ(&key, &e.first);
    EXPECT_EQ(m.at("ada"), 9);
    // The binding names the members of a hidden copy of the entry, so setting v2 to 0 leaves the
    // stored 9.
    auto [k2, v2] = *m.begin();  // a copy
    v2 = 0;
    EXPECT_EQ(k2, "ada");
    EXPECT_EQ(m.at("ada"), 9);
}

struct PairHash {
    // std::hash has no specialisation for std::pair, so both maps are given this one. The
    // arithmetic is unsigned and may wrap; equal pairs still give equal hashes, which is all that
    // lookup needs.
    std::size_t operator()(const std::pair<int, int>& iKey) const {
        return std::hash<int>()(iKey.first) * 31u + std::hash<int>()(iKey.second);
    }
};

TEST(TypedHabits, OperatorBracketTakesABracedKey) {
    XELZorTyped::HashMap<std::pair<int, int>, int, PairHash> m;
    std::unordered_map<std::pair<int, int>, int, PairHash> s;
    // A braced list has no type from which a template parameter could be deduced, so this compiles
    // only with an operator[] that names the key type itself. The key is absent here and gets 5;
    // the += below must find the same entry and make it 6.
    m[{1, 2}] = 5;
    s[{1, 2}] = 5;
    m[{1, 2}] += 1;
    s[{1, 2}] += 1;
    const std::pair<int, int> key{3, 4};
    // The key {3, 4} is in neither map, so each side inserts it with the value 0. That is why both
    // sizes are 2 afterwards.
    EXPECT_EQ(m[key], s[key]);  // value-built
    EXPECT_EQ((m[std::pair<int, int>(1, 2)]), (s[std::pair<int, int>(1, 2)]));
    EXPECT_EQ(m.size(), s.size());
    // Heterogeneous keys go on working through the template.
    XELZorTyped::HashMap<std::string, int> names;
    names["ada"] = 1;
    names[std::string("grace")] = 2;
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names["ada"], 1);
}

TEST(TypedHabits, InsertWithAHintGivesTheInsertedOrTheBlockingElement) {
    XELZorTyped::Hash<std::string> h{"ada"};
    std::unordered_set<std::string> s{"ada"};
    // This iterator is compared again after "grace" and "kkk" have gone in, so the test also needs
    // it to stay valid while the set grows.
    const auto stored = h.find("ada");
    EXPECT_TRUE(h.insert(h.end(), std::string("ada")) == stored);
    EXPECT_EQ(*s.insert(s.end(), "ada"), "ada");
    const std::string grace = "grace";
    EXPECT_EQ(*h.insert(h.cbegin(), grace), "grace");
    // The arguments after the hint are the element's constructor arguments: std::string(3, 'k') is
    // "kkk".
    const auto made = h.emplace_hint(h.end(), 3, 'k');
    EXPECT_TRUE(made == h.find("kkk"));
    EXPECT_TRUE(h.emplace_hint(h.end(), "ada") == stored);
    EXPECT_EQ(h.size(), 3u);

    XELZorTyped::HashMap<std::string, int> m{{"ada", 1}};
    const Entry<std::string, int> again{"ada", 2};
    EXPECT_TRUE(m.insert(m.begin(), again) == m.find("ada"));
    EXPECT_EQ(m.at("ada"), 1);  // the stored one stays, as in std
    EXPECT_EQ(m.insert(m.end(), Entry<std::string, int>{"ken", 3})->second, 3);
    EXPECT_EQ(m.emplace_hint(m.cend(), "brian", 4)->first, "brian");
    // The answer is the entry already stored, so its value is still 4 and not the 5 that was
    // offered.
    const auto blocked = m.emplace_hint(m.cend(), "brian", 5);
    EXPECT_TRUE(blocked == m.find("brian"));
    EXPECT_EQ(m.at("brian"), 4);

    XELZorTyped::HashMultiMap<std::string, int> mm{{"ada", 1}};
    // A multimap blocks nothing, so the iterator must lead to the new entry: the value read is 2,
    // not the 1 stored first under the same key.
    EXPECT_EQ(mm.insert(mm.begin(), Entry<std::string, int>{"ada", 2})->second, 2);
    EXPECT_EQ(mm.emplace_hint(mm.end(), "ada", 3)->second, 3);
    EXPECT_EQ(mm.count("ada"), 3u);
}

TEST(TypedHabits, StdInserterFillsEachHashContainer) {
    const std::vector<std::string> words{"b", "a", "b", "c", "a"};
    XELZorTyped::Hash<std::string> h;
    std::set<std::string> s;
    // std::inserter calls insert(position, value) and keeps the iterator it returns as the next
    // position. A refused duplicate must therefore still answer a usable iterator: five words go
    // in here and three stay.
    std::copy(words.begin(), words.end(), std::inserter(h, h.end()));
    std::copy(words.begin(), words.end(), std::inserter(s, s.end()));
    EXPECT_EQ(std::set<std::string>(h.begin(), h.end()), s);

    const std::vector<std::pair<std::string, int>> pairs{{"b", 1}, {"a", 2}, {"b", 3}};
    XELZorTyped::HashMap<std::string, int> m;
    std::map<std::string, int> sm;
    XELZorTyped::HashMultiMap<std::string, int> mm;
    std::multimap<std::string, int> smm;
    // The insert iterator takes the container's value_type, so each std::pair has to convert to an
    // entry. The maps keep the first value of "b", which is 1; the multimaps keep both 1 and 3.
    std::copy(pairs.begin(), pairs.end(), std::inserter(m, m.end()));
    std::copy(pairs.begin(), pairs.end(), std::inserter(sm, sm.end()));
    std::copy(pairs.begin(), pairs.end(), std::inserter(mm, mm.end()));
    std::copy(pairs.begin(), pairs.end(), std::inserter(smm, smm.end()));
    EXPECT_EQ(Sorted(m), Sorted(sm));
    EXPECT_EQ(Sorted(mm), Sorted(smm));
}

TEST(TypedHabits, PiecewiseEmplace) {
    XELZorTyped::HashMap<std::string, std::string> m;
    std::unordered_map<std::string, std::string> s;
    // The tuples hold references to temporaries that die at the end of the full expression, so key
    // and value must be built before emplace returns. The key is std::string(3, 'k'), "kkk".
    const auto a = m.emplace(std::piecewise_construct, std::forward_as_tuple(3, 'k'), std::forward_as_tuple("unix"));
    const auto b = s.emplace(std::piecewise_construct, std::forward_as_tuple(3, 'k'), std::forward_as_tuple("unix"));
    EXPECT_EQ(a.second, b.second);
    EXPECT_EQ(a.first->first, "kkk");
    EXPECT_EQ(a.first->second, "unix");
    // A stored key: refused, the stored entry answered, its value untouched.
    std::string moved = "go";
    // Nothing is asked of the moved string afterwards: emplace, unlike try_emplace, does not
    // promise to leave its arguments alone when the key is present.
    const auto c =
        m.emplace(std::piecewise_construct, std::forward_as_tuple("kkk"), std::forward_as_tuple(std::move(moved)));
    EXPECT_FALSE(c.second);
    EXPECT_TRUE(c.first == a.first);
    EXPECT_EQ(m.at("kkk"), "unix");
    EXPECT_EQ(m.emplace(std::piecewise_construct, std::forward_as_tuple("e"), std::forward_as_tuple()).first->second,
              "");  // the value built of nothing

    XELZorTyped::HashMultiMap<std::string, std::string> mm;
    mm.emplace(std::piecewise_construct, std::forward_as_tuple("ken"), std::forward_as_tuple(2, 'x'));
    const auto it = mm.emplace(std::piecewise_construct, std::forward_as_tuple("ken"), std::forward_as_tuple("go"));
    EXPECT_EQ(it->second, "go");
    EXPECT_EQ(mm.count("ken"), 2u);
}

// Comparing with 0 and not with 1 keeps negative numbers right: -3 % 2 is -1.
bool Odd(int iN) { return iN % 2 != 0; }

// What std's erase_if does (C++20), for the std containers of these C++17 tests.
template <class T, class Pred>
std::size_t StdEraseIf(std::vector<T>& ioV, Pred iPred) {
    // remove_if moves the kept elements to the front and answers their new end. The count is taken
    // before the erase, which invalidates last. For {1, 2, 3, 4, 5, 6} and Odd, the front becomes
    // 2, 4, 6 and the count is 3.
    const auto last = std::remove_if(ioV.begin(), ioV.end(), iPred);
    const auto erased = static_cast<std::size_t>(ioV.end() - last);
    ioV.erase(last, ioV.end());
    return erased;
}
// For a vector the overload above is the more specialised and is chosen. Here erase answers the
// iterator after the erased element, and std::next runs only for a kept one, so an erased iterator
// is never advanced.
template <class C, class Pred>
std::size_t StdEraseIf(C& ioC, Pred iPred) {
    const std::size_t before = ioC.size();
    for (auto it = ioC.begin(); it != ioC.end();) it = iPred(*it) ? ioC.erase(it) : std::next(it);
    return before - ioC.size();
}

TEST(TypedHabits, EraseAndEraseIfOfTheSequences) {
    // The cases cover no elements, a single one kept or erased, alternating ones, runs at both
    // ends, nothing to erase and everything to erase.
    const std::vector<int> cases[] = {{}, {1}, {2}, {1, 2, 3, 4, 5, 6}, {3, 3, 2, 3, 3}, {2, 4, 6}, {1, 1, 1}};
    for (const std::vector<int>& values : cases) {
        std::vector<int> sv = values;
        std::list<int> sl(values.begin(), values.end());
        XELZorTyped::Vector<int> v(values.begin(), values.end());
        XELZorTyped::List<int> l(values.begin(), values.end());
        EXPECT_EQ(erase_if(v, Odd), StdEraseIf(sv, Odd));
        EXPECT_EQ(erase_if(l, Odd), StdEraseIf(sl, Odd));
        EXPECT_EQ(std::vector<int>(v.begin(), v.end()), sv);
        EXPECT_EQ(std::vector<int>(l.begin(), l.end()), std::vector<int>(sl.begin(), sl.end()));
    }
    XELZorTyped::Vector<std::string> v{"a", "b", "a", "c"};
    XELZorTyped::List<std::string> l{"a", "b", "a", "c"};
    EXPECT_EQ(erase(v, "a"), 2u);
    EXPECT_EQ(erase(l, std::string("a")), 2u);
    EXPECT_EQ(erase(l, "z"), 0u);
    EXPECT_EQ(std::vector<std::string>(v.begin(), v.end()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.end()), (std::vector<std::string>{"b", "c"}));
}

TEST(TypedHabits, EraseIfOfTheHashContainers) {
    XELZorTyped::Hash<int> h{1, 2, 3, 4, 5};
    std::unordered_set<int> s{1, 2, 3, 4, 5};
    EXPECT_EQ(erase_if(h, Odd), StdEraseIf(s, Odd));
    EXPECT_EQ(std::set<int>(h.begin(), h.end()), std::set<int>(s.begin(), s.end()));

    // The lambda is generic because it gets the typed containers' entries as well as std's pairs.
    // In the map it matches "bb" and "dd" by their length and "c" by its value 0, leaving "a" and
    // "e".
    const auto longKey = [](const auto& iEntry) { return iEntry.first.size() > 1 || iEntry.second == 0; };
    XELZorTyped::HashMap<std::string, int> m{{"a", 1}, {"bb", 2}, {"c", 0}, {"dd", 4}, {"e", 5}};
    std::unordered_map<std::string, int> sm{{"a", 1}, {"bb", 2}, {"c", 0}, {"dd", 4}, {"e", 5}};
    const auto kept = m.find("e");
    EXPECT_EQ(erase_if(m, longKey), StdEraseIf(sm, longKey));
    EXPECT_EQ(Sorted(m), Sorted(sm));
    EXPECT_EQ(kept->second, 5);  // a kept entry's iterator stays valid

    // Entries of one key are judged one by one: of the three under "a" only the one with value 0
    // goes, so two remain, while both "bb" entries go.
    XELZorTyped::HashMultiMap<std::string, int> mm{{"a", 1}, {"bb", 2}, {"a", 0}, {"bb", 3}, {"a", 5}};
    std::unordered_multimap<std::string, int> smm{{"a", 1}, {"bb", 2}, {"a", 0}, {"bb", 3}, {"a", 5}};
    EXPECT_EQ(erase_if(mm, longKey), StdEraseIf(smm, longKey));
    EXPECT_EQ(Sorted(mm), Sorted(smm));
    EXPECT_EQ(mm.count("a"), 2u);
}

// Through a ReadOnly view every erasure is refused: erase_if steps over what it cannot erase
// and ends, having erased nothing.
TEST(TypedHabits, EraseIfThroughAReadOnlyViewEnds) {
    // The handle is made with the list's own descriptor because a view refuses a handle of another
    // element type. Assign then makes it a ReadOnly sharer of the owner's elements, and the view
    // works through that handle.
    XELZorTyped::List<int> owner{1, 2, 3};
    XELZorList readOnly(XELZorTyped::List<int>::Descriptor());
    owner.handle().Assign(readOnly, XELZorCollec::ReadOnly);
    XELZorTyped::List<int> view(readOnly);
    // Odd matches 1 and 3, yet the answer is 0: it counts the elements that were erased, not those
    // that matched.
    EXPECT_EQ(erase_if(view, Odd), 0u);
    EXPECT_EQ(erase(view, 2), 0u);
    EXPECT_EQ(view.size(), 3u);
}

}  // namespace
