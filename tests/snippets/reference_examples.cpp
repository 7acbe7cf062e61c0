// The examples of the API reference's untyped container pages (each between its //! [name] markers,
// shown by @snippet in the class's documentation). Built and run as a test, so every example
// of the reference compiles and does what its comments say (each returns whether it did).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"

namespace {

int ada = 1815, grace = 1906, ken = 1943;
char unix_[] = "unix", go[] = "go";

bool VectorExample() {
    //! [vector]
    XELZorVector years(3);  // capacity 3, no element yet
    years[0] = &ada;        // storing at index Size() appends
    years[1] = &grace;
    void* first = *years[0];             // &ada
    bool beyond = *years[2] == nullptr;  // the append position holds no element yet
    for (XELZorIterator it = years.Begin(); it != years.End(); ++it) std::printf("%d\n", *static_cast<int*>(*it));
    //! [vector]
    return first == &ada && beyond && years.Size() == 2 && years.Capacity() == 3;
}

bool ListExample() {
    //! [list]
    XELZorList people;                    // pointer policy: holds your pointers
    people.Insert(people.End(), &grace);  // append
    people.Insert(people.Begin(), &ada);  // prepend
    XELZorIterator it = people.Begin();
    ++it;                          // at &grace
    it = people.Erase(it);         // erases &grace; it is now End()
    void* only = *people.Begin();  // &ada
    //! [list]
    return only == &ada && people.Size() == 1 && *it == nullptr;
}

bool HashExample() {
    //! [hash]
    XELZorHash seen;  // pointers hashed and compared by address
    seen.Insert(&ada);
    bool refused = seen.Insert(&ada)._collec == nullptr;  // an equal element is stored already
    bool found = *seen.Find(&ada) != nullptr;             // a miss would read null (the empty iterator)
    bool missing = *seen.Find(&ken) == nullptr;           // never compare with End(): a miss is not End()
    //! [hash]
    return refused && found && missing && seen.Size() == 1;
}

bool MapExample() {
    //! [map]
    XELZorHashMap born;  // keys and values are pointers
    born.Insert(&ada, &grace);
    void* value = born[&ada];                        // &grace; null for a missing key
    XELZorPair pair = born.FindPair(&ada, nullptr);  // {&ada, &grace}
    for (XELZorIterator it = born.Begin(); it != born.End(); ++it) {
        XELZorPair* p = static_cast<XELZorPair*>(*it);  // an iterator reads the pair block
        std::printf("%p -> %p\n", p->_key, p->_val);
    }
    //! [map]
    return value == &grace && pair._key == &ada && pair._val == &grace;
}

bool MultiMapExample() {
    //! [multimap]
    XELZorHashMultiMap langs;  // several values per key
    langs.Insert(&ken, unix_);
    langs.Insert(&ken, go);
    bool again = langs.Insert(&ken, go)._collec == nullptr;  // the same pair is refused
    for (XELZorIterator it = langs.Begin(); it != langs.End(); ++it)
        std::printf("%d: %s\n", *static_cast<int*>(langs.Key(it)), static_cast<char*>(langs.Val(it)));
    //! [multimap]
    return again && langs.Size() == 2;
}

bool SetLookupExample() {
    XELZorHash seen;
    seen.Insert(&ada);
    seen.Insert(&ken);
    void* const queries[] = {&ada, &grace, &ken, &ada, &grace, &ken, &ada};
    const std::uint64_t total = sizeof queries / sizeof queries[0];
    std::uint64_t hits = 0;
    //! [set_lookup]
    // A hot loop over many keys: ask in chunks, so that the set fetches the memory of a whole
    // group of keys at once instead of waiting for each key's in turn.
    void* found[256];
    for (std::uint64_t first = 0; first < total; first += 256) {
        const std::uint64_t n = total - first < 256 ? total - first : 256;
        hits += seen.Lookup(n, queries + first, found);  // found[k]: the element, or null
        for (std::uint64_t k = 0; k < n; ++k)
            if (found[k]) std::printf("%d\n", *static_cast<int*>(found[k]));
    }
    bool one = seen.Lookup(&grace) == nullptr;  // one key: no iterator either
    //! [set_lookup]
    return hits == 5 && one && seen.Lookup(&ken) == &ken;
}

bool MapLookupExample() {
    XELZorHashMap born;
    born.Insert(&ada, &grace);
    born.Insert(&ken, &ada);
    //! [map_lookup]
    void* keys[] = {&ken, &grace, &ada};
    void* values[3];
    std::uint64_t hits = born.Lookup(3, keys, values);  // 2: values = {&ada, null, &grace}
    born.Lookup(3, keys, keys);                         // in place: the keys become their values
    void* one = born.Lookup(&ada);                      // &grace, as born[&ada] reads
    //! [map_lookup]
    return hits == 2 && values[0] == &ada && values[1] == nullptr && values[2] == &grace && keys[0] == &ada &&
           keys[1] == nullptr && one == &grace;
}

bool VectorWriteExample() {
    void* const source[] = {&ada, &grace, &ken, &ada, &grace};
    //! [vector_write]
    XELZorVector v(4);                               // capacity 4
    std::uint64_t appended = v.Write(0, 5, source);  // 4: the capacity is full after four
    v.Write(1, 2, source + 3);                       // replaces the elements at 1 and 2
    void* second = v.Get(1);                         // &ada, as *v[1] reads; null from Size() on
    //! [vector_write]
    return appended == 4 && v.Size() == 4 && second == &ada && v.Get(2) == &grace && v.Get(4) == nullptr;
}

std::uint32_t HashOfLong(long iKey) {
    const std::uint64_t x = static_cast<std::uint64_t>(iKey) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(x >> 32) ^ static_cast<std::uint32_t>(x);
}

bool DescriptorExample() {
    //! [descriptor]
    // Elements that are longs: copied and moved by their bytes, nothing to destroy, compared by
    // their bytes, small enough for a node's slot. No function is needed, but for a hash.
    XELZorDescriptor longs{};
    longs._size = sizeof longs;
    longs._flags = XELZorDescriptor::TriviallyCopyable | XELZorDescriptor::TriviallyRelocatable |
                   XELZorDescriptor::TriviallyDestructible | XELZorDescriptor::ByteKey | XELZorDescriptor::InSlot;
    longs._elemSize = sizeof(long);
    longs._elemAlign = alignof(long);
    longs._name = "long";

    XELZorHash years(longs);  // holds the longs themselves; *it reads an element's address
    bool inserted = false;
    for (long y : {1815L, 1906L, 1815L}) years.InsertHashed(HashOfLong(y), &y, &y, &inserted);  // the source: a long
    long probe = 1906;
    const void* hit = years.LookupHashed(HashOfLong(probe), &probe);  // the stored element, or null

    const long probes[] = {1815, 1943, 1906};
    std::uint32_t hashes[3];
    const void* keys[3];
    void* found[3];
    for (int k = 0; k < 3; ++k) {
        hashes[k] = HashOfLong(probes[k]);
        keys[k] = &probes[k];
    }
    std::uint64_t hits = years.LookupHashed(3, hashes, keys, found);  // 2: found[1] is null

    XELZorVector inOrder(longs);                                   // the same elements in a vector
    for (long y : {1815L, 1906L}) inOrder.Push(&y);                // grows as it needs
    const long* first = static_cast<const long*>(inOrder.Data());  // the slots: {1815, 1906}
    bool same = XELZorSameDescriptor(*years.Descriptor(), longs);  // what a view checks
    //! [descriptor]
    return !inserted && years.Size() == 2 && hit && *static_cast<const long*>(hit) == 1906 && hits == 2 &&
           found[1] == nullptr && *static_cast<const long*>(found[2]) == 1906 && first[1] == 1906 &&
           inOrder.Size() == 2 && same && XELZorVector().Descriptor() == nullptr;
}

}  // namespace

bool TypedExamples();  // reference_examples_typed.cpp

int main() {
    const bool ok[] = {VectorExample(),     ListExample(),      HashExample(),      MapExample(),
                       MultiMapExample(),   SetLookupExample(), MapLookupExample(), VectorWriteExample(),
                       DescriptorExample(), TypedExamples()};
    for (bool each : ok)
        if (!each) return 1;
    return 0;
}
