// The typed hash set, map and multimap on their element descriptors: element types that
// overload unary operator&, range erasures through ReadOnly views, the untyped members of a
// typed map's handle, key ranges that outlive a move or a swap of their multimap, iterators of
// a container without a handle, and what the descriptors say.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "XELZorTyped.h"
#include "ZorTestSupport.h"

namespace {

// A key whose unary operator& answers another object's address: the layer must take
// addresses with std::addressof.
struct Id {
    long _value;
    const Id* operator&() const { return nullptr; }
    friend bool operator==(const Id& iA, const Id& iB) { return iA._value == iB._value; }
};
struct IdHash {
    std::size_t operator()(const Id& iId) const { return std::hash<long>()(iId._value); }
};

TEST(TypedHashAddresses, KeysWithTheirOwnAddressOfAreFound) {
    XELZorTyped::Hash<Id, IdHash> set;
    set.insert(Id{7});
    set.emplace(Id{8});
    EXPECT_TRUE(set.contains(Id{7}));
    EXPECT_EQ(set.count(Id{8}), 1u);
    EXPECT_EQ(set.erase(Id{7}), 1u);
    EXPECT_FALSE(set.contains(Id{7}));

    XELZorTyped::HashMap<Id, int, IdHash> map;
    map[Id{3}] = 5;
    EXPECT_EQ(map.at(Id{3}), 5);
    EXPECT_EQ(map.find(Id{3})->second, 5);
    XELZorTyped::HashMultiMap<Id, int, IdHash> multi;
    multi.insert(Id{1}, 1);
    multi.insert(Id{1}, 2);
    EXPECT_EQ(multi.count(Id{1}), 2u);
}

// A ReadOnly sharer of a filled container, seen through a typed view.
template <class C, class Handle>
struct ReadOnlyView {
    C owner;
    Handle readOnly{C::Descriptor()};
    C view{readOnly};
    explicit ReadOnlyView(const C& iFilled) : owner(iFilled) {
        owner.handle().Assign(readOnly, XELZorCollec::ReadOnly);
    }
};

TEST(TypedHashReadOnly, RangeErasuresThroughAReadOnlyViewEraseNothingAndReturn) {
    {
        ReadOnlyView<XELZorTyped::Hash<std::string>, XELZorHash> s(XELZorTyped::Hash<std::string>{"a", "b", "c"});
        const auto last = std::next(s.view.begin(), 2);
        EXPECT_EQ(s.view.erase(s.view.begin(), last), s.view.begin());
        EXPECT_EQ(s.view.erase("a"), 0u);
        EXPECT_EQ(s.view.size(), 3u);
    }
    {
        typedef XELZorTyped::HashMap<long, long> Map;
        ReadOnlyView<Map, XELZorHashMap> m(Map{{1, 1}, {2, 2}, {3, 3}});
        m.view.erase(m.view.begin(), std::next(m.view.begin()));
        EXPECT_EQ(m.view.size(), 3u);
    }
    {
        typedef XELZorTyped::HashMultiMap<long, std::string> Multi;
        ReadOnlyView<Multi, XELZorHashMultiMap> mm(Multi{{1, "x"}, {1, "y"}, {2, "z"}});
        mm.view.erase(mm.view.cbegin(), std::next(mm.view.cbegin(), 2));
        EXPECT_EQ(mm.view.erase(1), 0u);
        EXPECT_EQ(mm.view.size(), 3u);
    }
}

// The untyped Insert(key, value) of a typed map's handle reads only the two words it is given
// and the value the value word points to; the untyped lookups read the key from the key word.
TEST(TypedHashUntyped, InsertOfWordsIntoATypedMapsHandleReadsNoMoreThanItIsGiven) {
    XELZorTyped::HashMap<std::string, int> strings;
    std::string key = "ada";
    int value = 36;
    // A key larger than the pair of words cannot come from it: nothing is inserted.
    EXPECT_EQ(strings.handle().Insert(&key, &value)._collec, nullptr);
    EXPECT_TRUE(strings.empty());

    XELZorTyped::HashMap<long, std::string> named;
    std::string text(40, 't');
    void* const word = reinterpret_cast<void*>(std::intptr_t{5});
    ASSERT_NE(named.handle().Insert(word, &text)._collec, nullptr);
    EXPECT_EQ(named.at(5), text);
    EXPECT_EQ(named.handle().Find(word, nullptr)._collec != nullptr, true);

    XELZorTyped::HashMap<long, long> words;
    words.handle().Insert(reinterpret_cast<void*>(std::intptr_t{1}), reinterpret_cast<void*>(std::intptr_t{2}));
    EXPECT_EQ(words.at(1), 2);
    // Entries smaller than the pair of words are made from the words, not from the pair's bytes.
    XELZorTyped::HashMap<int, int> ints;
    ints.handle().Insert(reinterpret_cast<void*>(std::intptr_t{1}), reinterpret_cast<void*>(std::intptr_t{2}));
    ints[3] = 4;
    EXPECT_EQ(ints.at(1), 2);
    EXPECT_EQ(ints.at(3), 4);
    XELZorTyped::HashMap<std::int64_t, char> small;
    small.handle().Insert(reinterpret_cast<void*>(std::intptr_t{7}), reinterpret_cast<void*>(std::intptr_t{'x'}));
    EXPECT_EQ(small.at(7), 'x');
}

// A key of more than a word with an entry that is made by a call cannot be given as bytes.
struct Wide {
    int _a, _b, _c;
    friend bool operator==(const Wide& iX, const Wide& iY) {
        return iX._a == iY._a && iX._b == iY._b && iX._c == iY._c;
    }
};
struct WideHash {
    std::size_t operator()(const Wide& iW) const { return static_cast<std::size_t>(iW._a * 31 + iW._b * 7 + iW._c); }
};

TEST(TypedHashUntypedDeathTest, AKeyThatIsNotAWordCannotComeFromWords) {
    XELZorTyped::HashMap<Wide, std::string, WideHash> map;
    std::string value = "v";
    ZOR_EXPECT_FATAL(map.handle().Insert(nullptr, &value), "AssertionFailed:keyGivenAsItsBytes", "XELZorTypedPair.h");
}

TEST(TypedHashUntyped, UntypedLookupsOfATypedMultimapsHandleFindAStoredPair) {
    XELZorTyped::HashMultiMap<long, long> multi;
    multi.insert(4, 40);
    multi.insert(4, 41);
    void* const key = reinterpret_cast<void*>(std::intptr_t{4});
    void* const value = reinterpret_cast<void*>(std::intptr_t{40});
    const XELZorHashMultiMap& h = multi.handle();
    // Keys only: the oldest entry of the key.
    ASSERT_NE(h.Lookup(key, value), nullptr);
    typedef XELZorTyped::Entry<long, long> Entry;
    EXPECT_EQ(static_cast<Entry*>(h.Lookup(key, value))->second, 40);
    EXPECT_NE(h.Find(key, value)._collec, nullptr);
    EXPECT_EQ(h.Lookup(reinterpret_cast<void*>(std::intptr_t{5}), value), nullptr);
}

TEST(TypedHashRanges, AKeysRangeOutlivesAMoveAndASwapOfItsMultimap) {
    XELZorTyped::HashMultiMap<std::string, int> multi{{"k", 1}, {"j", 0}, {"k", 2}, {"k", 3}};
    const auto range = multi.equal_range("k");
    XELZorTyped::HashMultiMap<std::string, int> moved(std::move(multi));
    XELZorTyped::HashMultiMap<std::string, int> other{{"z", 9}};
    moved.swap(other);  // the entries are other's now
    int sum = 0, n = 0;
    for (const auto& entry : range) sum += entry.second, ++n;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(sum, 6);
    other.erase(range.begin().position());
    EXPECT_EQ(other.count("k"), 2u);
    // Iterators of the map go with their elements too.
    XELZorTyped::HashMap<long, long> map{{1, 10}};
    const auto it = map.find(1);
    XELZorTyped::HashMap<long, long> taken(std::move(map));
    EXPECT_EQ(it->second, 10);
    XELZorTyped::HashMap<long, long>::const_iterator next(it);
    EXPECT_EQ(++next, taken.cend());
}

TEST(TypedHashEmpty, IteratorsAreAHandleAndAPositionAndTheEmptyCannotThrow) {
    static_assert(std::is_nothrow_default_constructible<XELZorTyped::Hash<std::string>>::value &&
                      std::is_nothrow_move_constructible<XELZorTyped::HashMap<std::string, int>>::value &&
                      std::is_nothrow_default_constructible<XELZorTyped::HashMultiMap<long, long>>::value,
                  "default construction and moves cannot throw");
    static_assert(sizeof(XELZorTyped::Hash<long>::iterator) <= 16 &&
                      sizeof(XELZorTyped::HashMap<std::string, int>::iterator) <= 16,
                  "an iterator is the handle and a position");
    // An iterator of a container without a handle is the end, and equals any end.
    const XELZorTyped::HashMap<std::string, int> none;
    XELZorTyped::HashMap<std::string, int> some{{"a", 1}};
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_EQ(some.find("b"), some.end());
    EXPECT_EQ(std::next(some.begin()), some.end());
}

// The descriptors say what the entries are: the key the first bytes, bytes compared for word
// keys under the default equality, one slot for an entry of a word, never refusing for a
// multimap. A handle made from the deprecated former names is one a view takes.
TEST(TypedHashDescriptor, EntriesAreDescribedByTheirKeyAndLayout) {
    typedef XELZorDescriptor D;
    typedef XELZorTyped::HashMap<int, int> Small;
    const D& small = Small::Descriptor();
    EXPECT_EQ(small._keySize, sizeof(int));
    EXPECT_EQ(small._elemSize, 8u);
    EXPECT_EQ(small._flags & (D::ByteKey | D::InSlot | D::TriviallyCopyable),
              D::ByteKey | D::InSlot | D::TriviallyCopyable);
    typedef XELZorTyped::HashMultiMap<long, std::string> Multi;
    const D& multi = Multi::Descriptor();
    EXPECT_NE(multi._flags & D::NeverRefuses, 0u);
    EXPECT_NE(multi._Make, nullptr);
    typedef XELZorTyped::HashMap<long, std::string> Single;
    EXPECT_FALSE(XELZorSameDescriptor(multi, Single::Descriptor()));
    typedef XELZorTyped::HashMap<std::string, int> Named;
    EXPECT_EQ(Named::Descriptor()._flags & D::ByteKey, 0u);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    XELZorHash h(XELZorTyped::Hash<std::string>::Policy(), XELZorTyped::Hash<std::string>::Compare());
    XELZorHashMap m(XELZorTyped::HashMap<std::string, int>::Traits());
#pragma GCC diagnostic pop
    XELZorTyped::Hash<std::string> setView(h);
    setView.insert("x");
    XELZorTyped::HashMap<std::string, int> mapView(m);
    mapView["y"] = 1;
    EXPECT_EQ(h.Size() + m.Size(), 2u);
}

}  // namespace
