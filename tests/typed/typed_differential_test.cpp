// Typed containers against the standard ones: seeded random operations on each of the five,
// owned and borrowed, with the same results and the same order after every step. The hash
// containers keep insertion order, so their models are the standard containers plus the
// order of insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <list>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "../../bench/zor_bench_words.h"  // the word-frequency counter, std and typed
#include "XELZorTyped.h"

namespace {

// Each random test seeds its generator with a fixed number, draws an operation per step, and
// applies it to a typed container and to a standard model, comparing what both return. Most
// mismatches stop the test at once through ASSERT macros, so later steps never run on containers
// that have drifted apart. The whole contents are compared after the loop, in order where the
// model knows it. The remaining tests compare word-count reports, bound the equality calls of a
// multimap, and hand seeded sequences to the shared driver.
const int kSteps = 3000;

// Draws from "w0" to "w" followed by iRange - 1, since the distribution includes both ends; iRange
// must be at least 1. A small range makes keys repeat, which is what brings duplicate inserts and
// successful lookups: 3000 steps over 300 words meet most words several times.
std::string Word(std::mt19937& ioRandom, int iRange) {
    return "w" + std::to_string(std::uniform_int_distribution<int>(0, iRange - 1)(ioRandom));
}

// Copies the elements in iteration order through a const reference, so the const iterators are
// exercised too and one EXPECT_EQ checks values, order and length together.
template <class Typed>
std::vector<std::string> Contents(const Typed& iTyped) {
    std::vector<std::string> out;
    for (const std::string& s : iTyped) out.push_back(s);
    return out;
}

// Copies each entry into a std::pair of its own, so the result compares with a model's vector
// whatever entry type the map's iterator yields.
template <class Map>
std::vector<std::pair<std::string, int>> Entries(const Map& iMap) {
    std::vector<std::pair<std::string, int>> out;
    for (auto [key, value] : iMap) out.emplace_back(key, value);
    return out;
}

TEST(TypedDifferential, VectorOfOwnedStrings) {
    std::mt19937 random(22);
    XELZorTyped::Vector<std::string> typed;
    std::vector<std::string> model;
    for (int step = 0; step < kSteps; ++step) {
        // Half the draws push, so the vector grows over the run. A draw whose extra condition
        // fails, such as op 6 on an empty model, matches no later branch and the step only repeats
        // the checks.
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        if (op < 5) {
            const std::string w = Word(random, 1000);
            typed.push_back(w);
            model.push_back(w);
        } else if (op == 5) {
            // The arguments are those of std::string's constructor, so both sides gain "xxx".
            typed.emplace_back(3, 'x');
            model.emplace_back(3, 'x');
        } else if (op == 6 && !model.empty()) {
            const std::size_t i = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random);
            // The subscript has to give a reference to the stored string: appending to a temporary
            // copy would be lost and the contents would differ from the model's.
            typed[i] += "!";
            model[i] += "!";
        } else if (op == 7) {
            XELZorTyped::Vector<std::string> copy(typed);  // deep: changing the copy leaves typed alone
            if (!copy.empty()) copy.front() = "changed";
            // The changed copy becomes typed's contents, so the model's first element is given the
            // same change.
            typed = std::move(copy);
            if (!model.empty()) model.front() = "changed";
        } else if (op == 8 && step % 200 == 0) {
            // Clearing is possible only on steps 0, 200, 400 and so on, which lets the containers
            // grow long between clears.
            typed.clear();
            model.clear();
        } else if (op == 9) {
            typed.reserve(model.size() + 3);
            ASSERT_GE(typed.capacity(), model.size() + 3);
        }
        // Sizes must agree before the next step, because indexes are drawn from the model's size
        // and then used on the typed vector.
        ASSERT_EQ(typed.size(), model.size());
        if (!model.empty()) {
            ASSERT_EQ(typed.back(), model.back());
        }
    }
    EXPECT_EQ(Contents(typed), model);
}

TEST(TypedDifferential, ListOfOwnedStrings) {
    std::mt19937 random(23);
    XELZorTyped::List<std::string> typed;
    std::list<std::string> model;
    for (int step = 0; step < kSteps; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 7)(random);
        // The upper end is size() itself, not size() - 1: that position is end(), a valid place to
        // insert. Erasing there is not allowed, so the erase branch tests modelAt first.
        const std::size_t at = model.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, model.size())(random);
        auto typedAt = std::next(typed.begin(), static_cast<std::ptrdiff_t>(at));
        auto modelAt = std::next(model.begin(), static_cast<std::ptrdiff_t>(at));
        const std::string w = Word(random, 1000);
        if (op == 0) {
            typed.push_front(w);
            model.push_front(w);
        } else if (op == 1) {
            typed.push_back(w);
            model.push_back(w);
        } else if (op <= 3) {
            // Both inserts put w before the position and return an iterator to the new element, so
            // this also checks that the typed iterator refers to what was just inserted.
            ASSERT_EQ(*typed.insert(typedAt, w), *model.insert(modelAt, w));
        } else if (op <= 5 && modelAt != model.end()) {
            auto typedNext = typed.erase(typedAt);
            auto modelNext = model.erase(modelAt);
            // The two results must agree on being the end before either is read, as end() cannot
            // be dereferenced. Erasing the last of three elements gives end() on both sides.
            ASSERT_EQ(typedNext == typed.end(), modelNext == model.end());
            if (modelNext != model.end()) {
                ASSERT_EQ(*typedNext, *modelNext);
            }
        } else if (op == 6 && !model.empty()) {
            typed.pop_back();
            model.pop_back();
        } else if (op == 7 && step % 300 == 0) {
            typed.clear();
            model.clear();
        }
        ASSERT_EQ(typed.size(), model.size());
    }
    EXPECT_EQ(Contents(typed), std::vector<std::string>(model.begin(), model.end()));
    std::vector<std::string> backwards;
    // Decrements before reading, so the first step goes from end() to the last element and the
    // loop stops after reading the first; an empty list never enters it. This checks the backward
    // links, which the forward walk does not touch.
    for (auto it = typed.end(); it != typed.begin();) backwards.push_back(*--it);
    EXPECT_EQ(backwards, std::vector<std::string>(model.rbegin(), model.rend()));
}

// The model of an insertion-ordered set.
struct OrderedSet {
    // Both fields hold the same keys at all times: this one answers membership, the vector below
    // keeps each key once in order of insertion. Code that changes one must change the other.
    std::unordered_set<std::string> members;
    std::vector<std::string> order;
    // A key already present keeps its place: inserting a, b, a leaves the order a, b.
    bool Insert(const std::string& iKey) {
        if (!members.insert(iKey).second) return false;
        order.push_back(iKey);
        return true;
    }
    // The search in order cannot miss, because members has just confirmed the key; erasing at
    // end() would be undefined. A key erased and inserted again goes to the back.
    std::size_t Erase(const std::string& iKey) {
        if (!members.erase(iKey)) return 0;
        order.erase(std::find(order.begin(), order.end(), iKey));
        return 1;
    }
};

TEST(TypedDifferential, SetOfOwnedStrings) {
    std::mt19937 random(24);
    XELZorTyped::Hash<std::string> typed;
    OrderedSet model;
    for (int step = 0; step < kSteps; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 7)(random);
        const std::string w = Word(random, 300);
        if (op <= 2) {
            // For a duplicate the iterator refers to the element already there, so *it equals w
            // whether or not the insert took place.
            auto [it, inserted] = typed.insert(w);
            ASSERT_EQ(inserted, model.Insert(w));
            ASSERT_EQ(*it, w);
        } else if (op == 3) {
            ASSERT_EQ(typed.emplace(w).second, model.Insert(w));
        } else if (op == 4) {
            ASSERT_EQ(typed.erase(w), model.Erase(w));
        } else if (op == 5) {
            auto it = typed.find(std::string_view(w));
            ASSERT_EQ(it != typed.end(), model.members.count(w) == 1);
            if (it != typed.end()) {
                // Erasing by iterator must return the next element in insertion order: with w1,
                // w2, w3 stored, erasing w2 gives w3.
                auto next = typed.erase(it);
                auto pos = std::find(model.order.begin(), model.order.end(), w);
                pos = model.order.erase(pos);
                // The model is updated by hand here because OrderedSet::Erase does not return the
                // position after the erased key, which the next check needs.
                model.members.erase(w);
                ASSERT_EQ(next == typed.end(), pos == model.order.end());
                if (pos != model.order.end()) {
                    ASSERT_EQ(*next, *pos);
                }
            }
        } else if (op == 6) {
            ASSERT_EQ(typed.contains(w.c_str()), model.members.count(w) == 1);
            ASSERT_EQ(typed.count(w), model.members.count(w));
        } else if (step % 500 == 0) {
            typed.clear();
            model = OrderedSet();
        }
        ASSERT_EQ(typed.size(), model.order.size());
    }
    EXPECT_EQ(Contents(typed), model.order);
}

TEST(TypedDifferential, MapOfOwnedStringsToInts) {
    std::mt19937 random(25);
    XELZorTyped::HashMap<std::string, int> typed;
    std::unordered_map<std::string, int> model;
    std::vector<std::string> order;
    // The key must still be in order when this is called, or erase would be given end(). The
    // callers first make sure that the model held it.
    auto forget = [&](const std::string& iKey) { order.erase(std::find(order.begin(), order.end(), iKey)); };
    for (int step = 0; step < kSteps; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 7)(random);
        const std::string k = Word(random, 300);
        // The step number makes inserted values differ from step to step, so a value wrongly
        // overwritten or wrongly kept shows up.
        const int v = step;
        if (op == 0) {
            auto [it, inserted] = typed.insert(k, v);
            auto expected = model.insert({k, v});
            if (expected.second) order.push_back(k);
            ASSERT_EQ(inserted, expected.second);
            // On a duplicate key insert leaves the old value, so the comparison is with the
            // model's stored value and not with v.
            ASSERT_EQ(it->second, expected.first->second);
        } else if (op == 1) {
            auto [it, inserted] = typed.try_emplace(k, v);
            auto expected = model.try_emplace(k, v);
            if (expected.second) order.push_back(k);
            ASSERT_EQ(inserted, expected.second);
            ASSERT_EQ((*it).first, k);
        } else if (op == 2) {
            auto [it, inserted] = typed.insert_or_assign(k, v);
            auto expected = model.insert_or_assign(k, v);
            if (expected.second) order.push_back(k);
            ASSERT_EQ(inserted, expected.second);
            // Here the value is v in both cases, since an existing key is assigned; its place in
            // the order does not change.
            ASSERT_EQ(it->second, v);
        } else if (op == 3) {
            // This has to come before the next line, where model[k] creates a missing key and
            // count could no longer tell that it was new.
            if (model.count(k) == 0) order.push_back(k);
            // A missing key starts at 0 and becomes 1 on both sides; a present one goes from, say,
            // 41 to 42.
            ASSERT_EQ(typed[k] += 1, model[k] += 1);
        } else if (op == 4) {
            const std::size_t erased = model.erase(k);
            if (erased) forget(k);
            ASSERT_EQ(typed.erase(std::string_view(k)), erased);
        } else if (op == 5) {
            auto it = typed.find(k);
            ASSERT_EQ(it != typed.end(), model.count(k) == 1);
            if (it != typed.end()) {
                ASSERT_EQ(typed.at(k), model.at(k));
                typed.erase(it);
                model.erase(k);
                forget(k);
            }
        } else if (op == 6) {
            ASSERT_EQ(typed.contains(k), model.count(k) == 1);
        } else if (step % 600 == 0) {
            typed.clear();
            model.clear();
            order.clear();
        }
        ASSERT_EQ(typed.size(), model.size());
    }
    // std::unordered_map iterates in no specified order, so the expected entries are rebuilt from
    // the recorded key order and the model's values.
    std::vector<std::pair<std::string, int>> expected;
    for (const std::string& k : order) expected.emplace_back(k, model.at(k));
    EXPECT_EQ(Entries(typed), expected);
}

TEST(TypedDifferential, MultiMapOfOwnedKeysAndValues) {
    std::mt19937 random(26);
    XELZorTyped::HashMultiMap<std::string, int> typed;
    std::vector<std::pair<std::string, int>> model;  // in insertion order, duplicates allowed
    // Scans the whole model, so the values of a key come out oldest first, and a key that is
    // absent gives an empty vector.
    auto valuesOf = [&](const std::string& iKey) {
        std::vector<int> out;
        for (const auto& e : model)
            if (e.first == iKey) out.push_back(e.second);
        return out;
    };
    for (int step = 0; step < kSteps; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 6)(random);
        // With 60 keys and four values, repeated keys and fully equal pairs are common.
        const std::string k = Word(random, 60);
        const int v = std::uniform_int_distribution<int>(0, 3)(random);
        if (op <= 2) {
            auto it = typed.insert(k, v);  // equal pairs too, as in std::unordered_multimap
            model.emplace_back(k, v);
            ASSERT_EQ(it->first, k);
        } else if (op == 3) {
            std::vector<int> values;
            for (auto entry : typed.equal_range(k)) values.push_back(entry.second);
            ASSERT_EQ(values, valuesOf(k));
            ASSERT_EQ(typed.count(k), values.size());
        } else if (op == 4) {
            const std::size_t before = model.size();
            // remove_if keeps the remaining entries in their order, and the drop in size is the
            // number of entries the typed erase must report.
            model.erase(std::remove_if(model.begin(), model.end(), [&](const auto& e) { return e.first == k; }),
                        model.end());
            ASSERT_EQ(typed.erase(k), before - model.size());
        } else if (op == 5) {
            auto it = typed.find(k);
            auto pos = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == k; });
            ASSERT_EQ(it != typed.end(), pos != model.end());
            if (pos != model.end()) {
                ASSERT_EQ(it->second, pos->second);  // the oldest entry of the key
                // Only the entry found goes; younger entries of the same key stay. With values 2
                // then 0 under k, this removes 2 and the next find gives 0.
                typed.erase(it);
                model.erase(pos);
            }
        } else if (step % 700 == 0) {
            typed.clear();
            model.clear();
        }
        ASSERT_EQ(typed.size(), model.size());
    }
    EXPECT_EQ(Entries(typed), model);
}

// Borrowed pointers: identity, duplicates of content are different elements.
TEST(TypedDifferential, BorrowedPointersInEveryContainer) {
    std::mt19937 random(27);
    // The pool is never resized, so the addresses stay valid. Its integers are all 0, so a
    // container that compared contents instead of addresses would take all 64 for one element.
    std::vector<int> pool(64);
    XELZorTyped::Vector<int*> vector;
    XELZorTyped::List<int*> list;
    XELZorTyped::Hash<int*> set;
    XELZorTyped::HashMap<int*, int*> map;
    std::vector<int*> vectorModel;
    std::list<int*> listModel;
    OrderedSet setModel;  // pointers spelt as text
    std::unordered_map<int*, int*> mapModel;
    auto name = [](int* p) { return std::to_string(reinterpret_cast<std::uintptr_t>(p)); };
    for (int step = 0; step < kSteps; ++step) {
        int* p = &pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        int* q = &pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        vector.push_back(p);
        vectorModel.push_back(p);
        // Two steps in three add at the front and the third removes from the back, so the list
        // keeps growing slowly while both ends are used.
        if (step % 3) {
            list.push_front(p);
            listModel.push_front(p);
        } else if (!listModel.empty()) {
            list.pop_back();
            listModel.pop_back();
        }
        if (step % 4) {
            ASSERT_EQ(set.insert(p).second, setModel.Insert(name(p)));
            ASSERT_EQ(map.insert(p, q).second, mapModel.insert({p, q}).second);
        } else {
            ASSERT_EQ(set.erase(p), setModel.Erase(name(p)));
            ASSERT_EQ(map.erase(p), mapModel.erase(p));
        }
        // The lookup uses q, drawn apart from p, so it usually asks about a key this step did not
        // touch.
        ASSERT_EQ(map.contains(q), mapModel.count(q) == 1);
        if (mapModel.count(q)) {
            ASSERT_EQ(map.at(q), mapModel.at(q));
        }
    }
    // The form of std::equal with four iterators also fails when the lengths differ.
    EXPECT_TRUE(std::equal(vector.begin(), vector.end(), vectorModel.begin(), vectorModel.end()));
    EXPECT_TRUE(std::equal(list.begin(), list.end(), listModel.begin(), listModel.end()));
    std::vector<std::string> setOrder;
    for (int* e : set) setOrder.push_back(name(e));
    EXPECT_EQ(setOrder, setModel.order);
    // Only sizes are compared here because the model has no insertion order; the values were
    // checked through at() during the loop.
    EXPECT_EQ(map.size(), mapModel.size());
}

// The word-frequency counter ported from std: the same report from both, on a text made to
// show each rule (case folding, separators, a last word without one, ties sorted) and on a
// long generated one.
TEST(TypedDifferential, WordFrequencyPortGivesStdsReport) {
    const std::string small = "The cat saw the dog. the DOG saw a cat, a cat";
    // Folded to lower case, the text has the and cat three times, a, dog and saw twice: 3 + 3 + 2
    // + 2 + 2 = 12 words, 5 of them distinct.
    const std::string expected = "3: cat the\n2: a dog saw\n5 distinct of 12\n";
    // The standard version is held to the literal report first, since it serves as the reference
    // for the texts below.
    EXPECT_EQ(zorbench::CountWords<zorbench::StdWords>(small), expected);
    EXPECT_EQ(zorbench::CountWords<zorbench::TypedWords>(small), expected);
    for (const std::string& text : {std::string(), std::string(" ,. "), zorbench::WordText(20000)}) {
        EXPECT_EQ(zorbench::CountWords<zorbench::TypedWords>(text, 1000),
                  zorbench::CountWords<zorbench::StdWords>(text, 1000));
    }
}

// Equality calls of a multimap's per-key operations: count(k) and a walk of equal_range(k)
// over the k values of one key, among other keys. A lookup continues from the entry it stands
// at, so the calls are a few per value (before, each step was a new lookup that passed over
// the entries before it: k * (k + 3) calls for the two, 1,003,000 for k = 1,000).
struct CountedEqual {
    // The counter is static because the map calls its own CountedEqual object, which the test
    // cannot reach; returning a reference lets the test reset it.
    static long& Calls() {
        static long calls = 0;
        return calls;
    }
    bool operator()(int iA, int iB) const {
        ++Calls();
        return iA == iB;
    }
};

// The most equality calls allowed for count(k) and the walk of k values.
long MultiMapEqualityBound(long iValues) { return 5 * iValues; }

TEST(TypedMultiMapCost, CountAndEqualRangeWalkPerValue) {
    // Only the larger counts tell linear from quadratic cost: k * (k + 3) is 4 and 10 for one and
    // two values, within the bound of 5 and 10, but 130 for ten values, over the bound of 50.
    for (long values : {1L, 2L, 10L, 1000L}) {
        XELZorTyped::HashMultiMap<int, int, std::hash<int>, CountedEqual> map;
        for (int other = 0; other < 50; ++other) map.insert(1000 + other, other);
        for (long v = 0; v < values; ++v) map.insert(7, static_cast<int>(v));
        // Reset after the inserts, so that only count and the walk below are measured.
        CountedEqual::Calls() = 0;
        const std::size_t counted = map.count(7);
        long walked = 0;
        // walked is both the tally and the next value expected, so it rises only when values come
        // in insertion order: 0, 1, 2 ends at 3, while 1, 0, 2 ends at 1.
        for (auto entry : map.equal_range(7)) walked += entry.second == walked;
        const long calls = CountedEqual::Calls();
        EXPECT_EQ(counted, static_cast<std::size_t>(values));
        EXPECT_EQ(walked, values) << "the walk gives the values oldest first";
        EXPECT_LE(calls, MultiMapEqualityBound(values)) << values << " values";
        std::printf("[ cost     ] %4ld values: %ld equality calls, %.1f per value\n", values, calls,
                    static_cast<double>(calls) / static_cast<double>(values));
    }
}

}  // namespace

#include "ZorTypedDriver.h"

namespace {

// ADD_FAILURE records the failure without leaving the function, so control returns to the driver
// and the test loop decides whether to stop.
void DriverFail(const std::string& iWhat) { ADD_FAILURE() << iWhat; }

// The typed driver: every container and element kind, failures, aliasing arguments, moved-from
// containers and views, against the standard containers.
TEST(TypedDifferential, DriverSeededSequences) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        // Adds the seed to any failure reported in this pass, which tells which sequence to run
        // again.
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Declared before the driver that is built from it, so it is destroyed after it. Each seed
        // starts with a new pair of both.
        ZorChoices choices(seed);
        zor_typed_driver::Driver driver(choices, DriverFail);
        if (!driver.Run(1500)) break;  // the first mismatch is enough to go on
    }
}

}  // namespace
