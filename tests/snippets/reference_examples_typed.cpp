// The examples of the API reference's typed container pages (each between its //! [name]
// markers, shown by @snippet in the class's documentation), run by the reference_examples test
// with the untyped ones. Each returns whether it did what its comments say.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "XELZorTyped.h"

namespace {

struct Task {
    const char* name;
};

bool TypedVectorExample() {
    //! [typed vector]
    XELZorTyped::Vector<std::string> names;  // owns its strings; grows as it goes
    names.push_back("ada");
    names.emplace_back(3, 'z');  // "zzz", built in place
    names[0] += " lovelace";
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    const XELZorVector& untyped = names.handle();  // for a module that takes the untyped vector
    //! [typed vector]
    return names.size() == 2 && names.front() == "ada lovelace" && names.back() == "zzz" && untyped.Size() == 2;
}

bool TypedListExample() {
    //! [typed list]
    Task wake{"wake"}, code{"code"}, ship{"ship"};
    XELZorTyped::List<Task*> day;  // borrows your pointers, never frees them
    day.push_back(&code);
    day.push_front(&wake);
    day.insert(day.end(), &ship);
    day.erase(day.begin());  // wake
    for (Task* t : day) std::printf("%s\n", t->name);
    //! [typed list]
    return day.size() == 2 && day.front() == &code && day.back() == &ship;
}

bool TypedHashExample() {
    //! [typed hash]
    XELZorTyped::Hash<std::string> seen;          // owned strings, hashed by content
    bool first = seen.insert("ada").second;       // true: inserted
    bool again = seen.insert("ada").second;       // false: an equal element is there
    std::string_view probe = "ada";               // looked up without building a std::string
    bool found = seen.find(probe) != seen.end();  // a miss equals end()
    bool missing = !seen.contains("ken");
    //! [typed hash]
    return first && !again && found && missing && seen.size() == 1;
}

bool TypedHashMapExample() {
    //! [typed map]
    XELZorTyped::HashMap<std::string, int> born;  // owns its keys and values
    born["ada"] = 1815;
    born.try_emplace("grace", 1906);
    born.insert_or_assign("ada", 1816);
    for (auto [name, year] : born) std::printf("%s %d\n", name.c_str(), year);  // insertion order
    int grace = born.at("grace");  // at of a missing key is fatal: test with contains first
    //! [typed map]
    return grace == 1906 && born.size() == 2 && born.at("ada") == 1816;
}

bool TypedHashMultiMapExample() {
    //! [typed multimap]
    XELZorTyped::HashMultiMap<std::string, std::string> langs;  // several values per key
    langs.insert("ken", "b");
    langs.insert("ken", "go");
    langs.insert("brian", "awk");
    std::size_t n = 0;
    for (auto e : langs.equal_range("ken")) {  // a range of its own: a key's entries are not adjacent
        std::printf("%s=%s\n", e.first.c_str(), e.second.c_str());
        ++n;
    }
    //! [typed multimap]
    return n == 2 && langs.count("ken") == 2 && langs.size() == 3;
}

bool TypedEntryExample() {
    //! [typed entry]
    XELZorTyped::HashMap<std::string, int> born;
    born["ada"] = 1815;
    born["grace"] = 1906;
    for (auto [name, year] : born) std::printf("%s %d\n", name.c_str(), year);  // structured bindings
    auto entry = *born.find("grace");
    bool same = entry.first == "grace" && entry.second == 1906;  // {first: the key, second: the value}
    //! [typed entry]
    return same && born.size() == 2;
}

}  // namespace

bool TypedExamples() {
    return TypedVectorExample() && TypedListExample() && TypedHashExample() && TypedHashMapExample() &&
           TypedHashMultiMapExample() && TypedEntryExample();
}
