// The checked library stops a stale typed iterator: each step of a list's, a set's or a map's
// iterator and each erasure is the handle's exported call on a position (Next, Prev, EraseAt),
// which the checks see; a read of an element is the caller's own (no call) and goes unchecked,
// as a pointer's would. Built against the checked library only, as a caller's module would be.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "XELZorTyped.h"
#include "ZorTestSupport.h"

namespace {

const char* const kList = "ZorInterfaces/ZorInterfaces.m/src/XELZorList.cpp";
// A typed list's, set's or map's iterator is a position, checked by the step or erasure it is
// given to.
const char* const kHash = "ZorInterfaces/ZorInterfaces.m/src/XELZorHash.cpp";
const char* const kNotThere = "AssertionFailed:position not in the collection";

struct Misuse {
    const char* _name;
    std::function<void()> _run;  // ends the process in the checked library
    const char* _msg;
    const char* _file;
};

TEST(CheckedTypedDeathTest, StaleTypedIteratorsAreFatal) {
    const Misuse cases[] = {
        {"owned list iterator stepped after its element was erased through another",
         [] {
             XELZorTyped::List<std::string> list;
             list.push_back("a");
             list.push_back("b");
             auto it = list.begin();
             list.erase(list.begin());
             ++it;
         },
         kNotThere, kList},
        {"erase through an iterator of a cleared list",
         [] {
             XELZorTyped::List<int*> list;
             list.push_back(nullptr);
             auto it = list.begin();
             list.clear();
             list.erase(it);
         },
         kNotThere, kList},
        {"set iterator stepped after its element was erased",
         [] {
             XELZorTyped::Hash<std::string> set;
             set.insert("a");
             set.insert("b");
             auto it = set.find("a");
             set.erase("a");
             ++it;
         },
         kNotThere, kHash},
        {"map erase through an iterator of a destroyed map",
         [] {
             XELZorTyped::HashMap<std::string, int> other;
             other["o"] = 0;  // its handle is made before the map's, not in the map's memory
             XELZorTyped::HashMap<std::string, int>::iterator it;
             {
                 XELZorTyped::HashMap<std::string, int> map;
                 map["k"] = 1;
                 it = map.begin();
             }
             other.erase(it);  // another handle's iterator, stopped before the library sees it
         },
         "AssertionFailed:sameContainer", "ZorInterfaces/ExportedHeaders/XELZorTypedIterator.h"},
    };
    for (const Misuse& c : cases) {
        SCOPED_TRACE(c._name);
        ZOR_EXPECT_FATAL(c._run(), c._msg, c._file);
    }
}

TEST(CheckedTypedTest, IteratorsThatStayValidKeepWorking) {
    XELZorTyped::List<std::string> list;
    list.push_back("a");
    list.push_back("b");
    auto b = std::next(list.begin());
    list.erase(list.begin());
    list.push_front("c");
    EXPECT_EQ(*b, "b");
    XELZorTyped::Hash<std::string> set;
    auto end = set.end();
    for (int i = 0; i < 100; ++i) set.insert(std::to_string(i));  // growth keeps every iterator
    EXPECT_TRUE(set.find("none") == end);
    // A vector's iterator is a position: it reads its index through the vector after growth.
    XELZorTyped::Vector<std::string> v;
    v.push_back("a");
    auto first = v.begin();
    for (int i = 0; i < 8; ++i) v.push_back("more");
    EXPECT_EQ(*first, "a");
}

}  // namespace
