// The node containers made from a descriptor: the list, set, map and multimap against simple
// models, the calls they make into the descriptor's functions (none on growth and copies but
// the copies, none where a flag says so), a make or copy that throws, the multimap that never
// refuses, and the hashed members on handles of both kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "ZorDescribe.h"
#include "ZorFaults.h"
#include "ZorTestSupport.h"

namespace {

const char* const kMultiMapFile = "ZorInterfaces/ZorInterfaces.m/src/XELZorHashMultiMap.cpp";

// Calls into the descriptors' functions since the last Reset, and the elements alive.
struct Calls {
    long make = 0, copy = 0, relocate = 0, destroy = 0, hash = 0, equal = 0, live = 0;
};
Calls gCalls;
void Reset() { gCalls = Calls(); }

// A hash that keeps few bits, so that chains hold several keys.
std::uint32_t Mix(std::uint64_t iKey) { return static_cast<std::uint32_t>(iKey % 7) * 0x9E3779B1u; }

// A word, in the slot: every flag that spares a call.
std::uint32_t WordHash(const void* iKey) {
    ++gCalls.hash;
    std::uint64_t k;
    std::memcpy(&k, iKey, 8);
    return Mix(k);
}

// A string-like element that owns a heap copy of its text: every operation is a call, a make
// or a copy may fail (the Store hook of the fault injector), and each counts.
struct Text {
    char* _text;
};
void TextFrom(void* iWhere, const char* iSource) {
    ZorFaults::Call(ZorHook::Store);
    char* const text = new char[std::strlen(iSource) + 1];
    std::strcpy(text, iSource);
    static_cast<Text*>(iWhere)->_text = text;
    ++gCalls.live;
}
void TextMake(void* iWhere, void* iSource) {
    TextFrom(iWhere, static_cast<const char*>(iSource));
    ++gCalls.make;
}
void TextCopy(void* iWhere, const void* iElem) {
    TextFrom(iWhere, static_cast<const Text*>(iElem)->_text);
    ++gCalls.copy;
}
void TextRelocate(void* iWhere, void* iElem) {
    ++gCalls.relocate;
    std::memcpy(iWhere, iElem, sizeof(Text));
}
void TextDestroy(void* iElem) {
    ++gCalls.destroy;
    --gCalls.live;
    delete[] static_cast<Text*>(iElem)->_text;
}
// Probes are texts too: a Text whose _text is the key.
std::uint32_t TextHash(const void* iKey) {
    ++gCalls.hash;
    return Mix(std::strlen(static_cast<const Text*>(iKey)->_text));
}
bool TextEqual(const void* iStored, const void* iKey) {
    ++gCalls.equal;
    return std::strcmp(static_cast<const Text*>(iStored)->_text, static_cast<const Text*>(iKey)->_text) == 0;
}

// A map's entry {key, value}, by bytes; one aligned to 64 bytes, to be carved with its own
// alignment; and one whose key is compared by a call, for the multimap that never refuses.
struct Entry {
    std::uint64_t _key, _value;
};
struct alignas(64) WideEntry {
    std::uint64_t _key, _value;
    char _pad[48];
};
bool EntryEqual(const void* iStored, const void* iKey) {
    ++gCalls.equal;
    return std::memcmp(iStored, iKey, 8) == 0;
}

const std::uint32_t kTrivial = kZorTrivial;

XELZorDescriptor Describe(const char* iName, std::uint32_t iFlags, std::uint64_t iSize, std::uint64_t iAlign,
                          std::uint64_t iKeySize) {
    XELZorDescriptor d = ZorDescribe(iName, iFlags, iSize, iAlign, iKeySize);
    d._Hash = WordHash;  // the key is a word at the element's start
    return d;
}
XELZorDescriptor WordDescriptor() {
    return Describe("word", kTrivial | XELZorDescriptor::ByteKey | XELZorDescriptor::InSlot, 8, 8, 0);
}
XELZorDescriptor TextDescriptor() {
    XELZorDescriptor d = Describe("text", 0, sizeof(Text), alignof(Text), 0);
    d._Make = TextMake;
    d._Copy = TextCopy;
    d._Relocate = TextRelocate;
    d._Destroy = TextDestroy;
    d._Hash = TextHash;
    d._Equal = TextEqual;
    return d;
}
XELZorDescriptor EntryDescriptor(std::uint32_t iFlags = XELZorDescriptor::ByteKey) {
    XELZorDescriptor d = Describe("entry", kTrivial | iFlags, sizeof(Entry), alignof(Entry), 8);
    if (!(iFlags & XELZorDescriptor::ByteKey)) d._Equal = EntryEqual;
    return d;
}
XELZorDescriptor WideDescriptor() {
    return Describe("wide entry", kTrivial | XELZorDescriptor::ByteKey, sizeof(WideEntry), alignof(WideEntry), 8);
}

std::uint64_t Word(const void* iElem) {
    std::uint64_t w;
    std::memcpy(&w, iElem, 8);
    return w;
}

// A set of one of the descriptors, driven through its source words and key probes.
struct SetCase {
    const char* _name;
    XELZorDescriptor (*_describe)();
    bool _calls;  // whether its copy and destruction are calls
};

// The key k of each case as an element, a source word and a probe.
struct Keys {
    std::vector<std::uint64_t> words;
    std::vector<std::string> texts;
    std::vector<Text> probes;
    explicit Keys(int iCount) {
        for (int k = 0; k < iCount; ++k) {
            words.push_back(1000 + k);
            texts.push_back(std::string(static_cast<std::size_t>(k % 13 + 1), 'a') + std::to_string(k));
        }
        for (const std::string& t : texts) probes.push_back(Text{const_cast<char*>(t.c_str())});
    }
};

TEST(DescriptorHash, SetsOfEachDescriptorMatchAModel) {
    const SetCase cases[] = {{"word", WordDescriptor, false}, {"text", TextDescriptor, true}};
    const int kCount = 300;  // several growths from 11 buckets
    Keys keys(kCount);
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c._name);
        const bool text = c._calls;
        auto source = [&](int k) -> void* {
            return text ? static_cast<void*>(const_cast<char*>(keys.texts[k].c_str())) : &keys.words[k];
        };
        auto probe = [&](int k) -> const void* {
            return text ? static_cast<const void*>(&keys.probes[k]) : &keys.words[k];
        };
        auto hash = [&](int k) { return text ? Mix(keys.texts[k].size()) : Mix(keys.words[k]); };
        auto same = [&](const void* iElem, int k) {
            return text ? keys.texts[k] == static_cast<const Text*>(iElem)->_text : Word(iElem) == keys.words[k];
        };
        Reset();
        {
            XELZorHash set(c._describe());
            ASSERT_NE(set.Descriptor(), nullptr);
            EXPECT_TRUE(XELZorSameDescriptor(*set.Descriptor(), c._describe()));
            std::vector<const void*> stored;  // the model: the elements in insertion order
            for (int k = 0; k < kCount; ++k) {
                bool inserted = false;
                void* const elem = set.InsertHashed(hash(k), probe(k), source(k), &inserted);
                ASSERT_TRUE(inserted);
                ASSERT_TRUE(same(elem, k));
                stored.push_back(elem);
                // Again: refused, answered by the stored element.
                EXPECT_EQ(set.InsertHashed(hash(k), probe(k), source(k), &inserted), elem);
                EXPECT_FALSE(inserted);
            }
            EXPECT_EQ(gCalls.hash, 0);  // growth placed them by the recorded hashes
            EXPECT_EQ(set.Size(), unsigned(kCount));
            // Every element where it was put, in insertion order, read as its address.
            int k = 0;
            for (XELZorIterator it = set.Begin(); it != set.End(); ++it, ++k) EXPECT_EQ(*it, stored[k]);
            EXPECT_EQ(k, kCount);
            void* chunk[kCount];
            XELZorIterator reader = set.Begin();
            EXPECT_EQ(reader.Read(kCount, chunk), std::uint64_t(kCount));
            EXPECT_EQ(chunk[kCount - 1], stored[kCount - 1]);
            // The hashed and the unhashed lookups, one and many.
            std::vector<std::uint32_t> hashes;
            std::vector<const void*> probes;
            for (k = 0; k < kCount; ++k) {
                EXPECT_EQ(set.LookupHashed(hash(k), probe(k)), stored[k]);
                EXPECT_EQ(set.Lookup(const_cast<void*>(probe(k))), stored[k]);
                EXPECT_EQ(*set.Find(const_cast<void*>(probe(k))), stored[k]);
                hashes.push_back(hash(k));
                probes.push_back(probe(k));
            }
            std::vector<void*> found(kCount);
            EXPECT_EQ(set.LookupHashed(kCount, hashes.data(), probes.data(), found.data()), std::uint64_t(kCount));
            EXPECT_EQ(std::vector<const void*>(found.begin(), found.end()), stored);
            EXPECT_EQ(set.LookupHashed(hash(0) + 1, probe(0)), nullptr);  // another hash: another chain
            // A copy: the descriptor's copies, no hash call, the same order and answers.
            const long hashesBefore = gCalls.hash;
            XELZorHash copy(set);
            EXPECT_EQ(gCalls.hash, hashesBefore);
            EXPECT_EQ(gCalls.copy, text ? kCount : 0);
            EXPECT_EQ(copy.Size(), unsigned(kCount));
            k = 0;
            for (XELZorIterator it = copy.Begin(); it != copy.End(); ++it, ++k) {
                EXPECT_NE(*it, stored[k]);
                EXPECT_TRUE(same(*it, k));
            }
            EXPECT_TRUE(same(copy.LookupHashed(hash(7), probe(7)), 7));
            // Erase every other one; the rest stay findable.
            k = 0;
            for (XELZorIterator it = set.Begin(); it != set.End(); ++k) it = k % 2 ? ++it : set.Erase(it);
            for (k = 0; k < kCount; ++k) EXPECT_EQ(set.LookupHashed(hash(k), probe(k)), k % 2 ? stored[k] : nullptr);
            EXPECT_EQ(gCalls.destroy, text ? kCount / 2 : 0);
            // Through a ReadOnly handle nothing is inserted.
            XELZorHash reader2;
            set.Assign(reader2, XELZorCollec::ReadOnly);
            bool inserted = true;
            EXPECT_EQ(reader2.InsertHashed(hash(0), probe(0), source(0), &inserted), nullptr);
            EXPECT_FALSE(inserted);
            // The iterators write nothing.
            XELZorIterator first = set.Begin();
            first = source(0);
            EXPECT_EQ(*set.Begin(), stored[1]);
        }
        EXPECT_EQ(gCalls.live, 0);
        EXPECT_EQ(gCalls.destroy, text ? gCalls.make + gCalls.copy : 0);  // no destruction call when trivial
    }
}

TEST(DescriptorHash, UnhashedMembersHashWithTheDescriptorAndMakeBeforeTheyCompare) {
    Keys keys(40);
    Reset();
    {
        XELZorHash set(TextDescriptor());
        for (int k = 0; k < 40; ++k) EXPECT_NE(set.Insert(const_cast<char*>(keys.texts[k].c_str()))._node, nullptr);
        EXPECT_EQ(gCalls.hash, 40);  // one per insertion, none on growth
        EXPECT_EQ(gCalls.make, 40);
        // A key already stored: made, hashed, compared, ended again.
        EXPECT_EQ(set.Insert(const_cast<char*>(keys.texts[3].c_str()))._node, nullptr);
        EXPECT_EQ(gCalls.make, 41);
        EXPECT_EQ(gCalls.live, 40);
        EXPECT_EQ(set.Size(), 40u);
        for (int k = 0; k < 40; ++k)
            EXPECT_STREQ(static_cast<Text*>(set.Lookup(&keys.probes[k]))->_text, keys.texts[k].c_str());
    }
    EXPECT_EQ(gCalls.live, 0);
    // A word set without a make: the source is the element, copied by its bytes.
    XELZorHash words(WordDescriptor());
    std::uint64_t w = 77;
    XELZorIterator it = words.Insert(&w);
    EXPECT_EQ(Word(*it), 77u);
    EXPECT_NE(*it, static_cast<void*>(&w));
    EXPECT_EQ(words.Insert(nullptr)._node, nullptr);  // no element to copy
    EXPECT_EQ(words.Lookup(&w), *it);
}

TEST(DescriptorHash, AMakeOrCopyThatThrowsChangesNothing) {
    Keys keys(30);
    Reset();
    XELZorHash set(TextDescriptor());
    for (int k = 0; k < 20; ++k) set.Insert(const_cast<char*>(keys.texts[k].c_str()));
    const std::uint64_t buckets = set.BucketCount();
    // The insertion that would grow the table, and one that would not, fail at their make.
    for (int k : {20, 21}) {
        ZorFaults::Reset();
        ZorFaults::FailFrom(ZorHook::Store, 1);
        bool inserted = true;
        EXPECT_THROW(set.InsertHashed(Mix(keys.texts[k].size()), &keys.probes[k],
                                      const_cast<char*>(keys.texts[k].c_str()), &inserted),
                     std::bad_alloc);
        EXPECT_THROW(set.Insert(const_cast<char*>(keys.texts[k].c_str())), std::bad_alloc);
        ZorFaults::Reset();
        EXPECT_EQ(set.Size(), 20u);
        EXPECT_EQ(set.BucketCount(), buckets);
        EXPECT_EQ(set.Lookup(&keys.probes[k]), nullptr);
        EXPECT_EQ(gCalls.live, 20);
    }
    // A copy that fails half way ends what it had made.
    ZorFaults::FailAt(ZorHook::Store, 10);
    EXPECT_THROW(XELZorHash copy(set), std::bad_alloc);
    ZorFaults::Reset();
    EXPECT_EQ(gCalls.live, 20);
    // So does a list's.
    XELZorList list(TextDescriptor());
    for (int k = 0; k < 5; ++k) list.Insert(list.End(), const_cast<char*>(keys.texts[k].c_str()));
    ZorFaults::FailAt(ZorHook::Store, 3);
    EXPECT_THROW(XELZorList copy(list), std::bad_alloc);
    ZorFaults::Reset();
    EXPECT_EQ(gCalls.live, 25);
}

TEST(DescriptorHash, MapsOfEntriesAnswerEntryAddresses) {
    Reset();
    XELZorHashMap map(EntryDescriptor());
    XELZorHashMap wide(WideDescriptor());
    std::vector<void*> entries, wides;
    for (std::uint64_t k = 0; k < 100; ++k) {
        Entry e = {k, k * 10};
        WideEntry w = {};
        w._key = k;
        w._value = k * 10;
        entries.push_back(map.InsertHashed(Mix(k), &k, &e, nullptr));
        wides.push_back(wide.InsertHashed(Mix(k), &k, &w, nullptr));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wides.back()) % 64, 0u);
        EXPECT_EQ(static_cast<WideEntry*>(wides.back())->_value, k * 10);
    }
    Entry again = {5, 99};
    std::uint64_t five = 5;
    bool inserted = true;
    EXPECT_EQ(map.InsertHashed(Mix(5), &five, &again, &inserted), entries[5]);  // refused: the stored one stays
    EXPECT_FALSE(inserted);
    EXPECT_EQ(static_cast<Entry*>(entries[5])->_value, 50u);
    EXPECT_EQ(gCalls.hash, 0);
    for (std::uint64_t k = 0; k < 100; ++k) {
        EXPECT_EQ(map.LookupHashed(Mix(k), &k), entries[k]);
        EXPECT_EQ(wide.LookupHashed(Mix(k), &k), wides[k]);
        // The 1.x members probe with the pair {key, value}: the key word is the key.
        EXPECT_EQ(map.Lookup(reinterpret_cast<void*>(k)), entries[k]);
        EXPECT_EQ(map.FindPair(reinterpret_cast<void*>(k), nullptr)._val, reinterpret_cast<void*>(k * 10));
    }
    // Insert(key, value) makes the entry from the pair.
    XELZorIterator it = map.Insert(reinterpret_cast<void*>(200), reinterpret_cast<void*>(2000));
    EXPECT_EQ(static_cast<Entry*>(*it)->_value, 2000u);
    EXPECT_EQ(map[it], reinterpret_cast<void*>(2000));
    // The batched 1.x Lookup takes key words and answers entry addresses, as the hashed one.
    std::vector<void*> words, found(101), hashedFound(101);
    std::vector<std::uint64_t> keyObjects;
    std::vector<std::uint32_t> hashes;
    for (std::uint64_t k = 0; k <= 100; ++k) {
        words.push_back(reinterpret_cast<void*>(k));
        keyObjects.push_back(k);
        hashes.push_back(Mix(k));
    }
    std::vector<const void*> keyAddresses;
    for (const std::uint64_t& k : keyObjects) keyAddresses.push_back(&k);
    EXPECT_EQ(map.Lookup(words.size(), words.data(), found.data()), 100u);
    EXPECT_EQ(map.LookupHashed(keyAddresses.size(), hashes.data(), keyAddresses.data(), hashedFound.data()), 100u);
    EXPECT_EQ(found, hashedFound);
    EXPECT_EQ(found[42], entries[42]);
    EXPECT_EQ(found[100], nullptr);
    // A copy keeps the order and recorded hashes.
    const long hashCalls = gCalls.hash;
    XELZorHashMap copy(map);
    EXPECT_EQ(gCalls.hash, hashCalls);
    std::uint64_t seven = 7;
    EXPECT_EQ(static_cast<Entry*>(copy.LookupHashed(Mix(7), &seven))->_value, 70u);
}

TEST(DescriptorHash, ANeverRefusingMultimapAppendsInOrderWithoutCompares) {
    Reset();
    XELZorHashMultiMap multi(EntryDescriptor(XELZorDescriptor::NeverRefuses));  // equality by a call
    const int kKeys = 5, kValues = 100;
    std::map<std::uint64_t, std::vector<std::uint64_t>> model;
    for (int v = 0; v < kValues; ++v)
        for (std::uint64_t k = 0; k < kKeys; ++k) {
            Entry e = {k, std::uint64_t(v)};
            bool inserted = false;
            multi.InsertHashed(Mix(k), &k, &e, &inserted);
            EXPECT_TRUE(inserted);
            model[k].push_back(v);
        }
    EXPECT_EQ(gCalls.equal, 0);
    auto chain = [&](const XELZorHashMultiMap& iMulti, std::uint64_t iKey) {
        std::vector<std::uint64_t> values;
        for (const void* e = iMulti.LookupHashed(Mix(iKey), &iKey); e; e = iMulti.LookupNextHashed(e, &iKey))
            values.push_back(static_cast<const Entry*>(e)->_value);
        return values;
    };
    for (std::uint64_t k = 0; k < kKeys; ++k) EXPECT_EQ(chain(multi, k), model[k]);
    // Erase each key's last and first entries, and some between; appends go on after the rest.
    for (XELZorIterator it = multi.Begin(); it != multi.End();) {
        const Entry& e = *static_cast<const Entry*>(*it);
        if (e._value == kValues - 1 || e._value == 0 || e._value % 7 == 3) {
            auto& values = model[e._key];
            values.erase(std::find(values.begin(), values.end(), e._value));
            it = multi.Erase(it);
        } else {
            ++it;
        }
    }
    for (std::uint64_t k = 0; k < kKeys; ++k) {
        Entry e = {k, 1000 + k};
        multi.InsertHashed(Mix(k), &k, &e, nullptr);
        model[k].push_back(1000 + k);
    }
    for (std::uint64_t k = 0; k < kKeys; ++k) EXPECT_EQ(chain(multi, k), model[k]);
    // Growth and copies keep the chains and their ends.
    multi.Reserve(4096);
    XELZorHashMultiMap copy(multi);
    for (std::uint64_t k = 0; k < kKeys; ++k) {
        Entry e = {k, 2000 + k};
        multi.InsertHashed(Mix(k), &k, &e, nullptr);
        copy.InsertHashed(Mix(k), &k, &e, nullptr);
        model[k].push_back(2000 + k);
    }
    for (std::uint64_t k = 0; k < kKeys; ++k) {
        EXPECT_EQ(chain(multi, k), model[k]);
        EXPECT_EQ(chain(copy, k), model[k]);
    }
    // Cleared, the chains start again.
    multi.Clear(XELCollec::MemoryHandling());
    std::uint64_t one = 1;
    Entry e = {1, 5};
    multi.InsertHashed(Mix(1), &one, &e, nullptr);
    EXPECT_EQ(chain(multi, 1), std::vector<std::uint64_t>{5});
}

// The hashed members of handles made by the 1.x constructors answer what the unhashed ones
// answer, with the built-in compares (done in place) and with a caller's (called).
unsigned int CountedPointerHash(void* iPtr) {
    ++gCalls.hash;
    return XELZorPointerHash(iPtr);
}
bool CountedPointerEqual(void* iA, void* iB) {
    ++gCalls.equal;
    return iA == iB;
}

TEST(DescriptorHash, HashedMembersOfOneXHandlesAnswerAsTheUnhashedOnes) {
    for (bool builtIn : {true, false}) {
        SCOPED_TRACE(builtIn ? "built-in compare" : "caller's compare");
        Reset();
        XELZorHash set =
            builtIn ? XELZorHash() : XELZorHash(XELZorHashCompare{CountedPointerHash, CountedPointerEqual});
        EXPECT_EQ(set.Descriptor(), nullptr);
        std::vector<void*> keys;
        for (std::uintptr_t k = 1; k <= 100; ++k) {
            keys.push_back(V(k));
            bool inserted = false;
            EXPECT_EQ(set.InsertHashed(XELZorPointerHash(V(k)), V(k), V(k), &inserted), V(k));
            EXPECT_TRUE(inserted);
        }
        EXPECT_EQ(set.InsertHashed(XELZorPointerHash(V(3)), V(3), V(3), nullptr), V(3));
        EXPECT_EQ(set.Size(), 100u);
        std::vector<std::uint32_t> hashes;
        for (void* k : keys) hashes.push_back(XELZorPointerHash(k));
        keys.push_back(V(500));
        hashes.push_back(XELZorPointerHash(V(500)));
        std::vector<void*> hashed(keys.size()), unhashed(keys.size());
        EXPECT_EQ(set.LookupHashed(keys.size(), hashes.data(), keys.data(), hashed.data()), 100u);
        EXPECT_EQ(set.Lookup(keys.size(), keys.data(), unhashed.data()), 100u);
        EXPECT_EQ(hashed, unhashed);
        for (void* k : keys) EXPECT_EQ(set.LookupHashed(XELZorPointerHash(k), k), set.Lookup(k));
        if (builtIn) {
            EXPECT_EQ(gCalls.hash + gCalls.equal, 0);
        }
    }
    XELZorHashMap map;
    XELZorHashMultiMap multi;
    for (std::uintptr_t k = 1; k <= 50; ++k) {
        void* pair[2] = {V(k), nullptr};
        map.InsertHashed(XELZorPairHash(pair), V(k), V(k + 1000), nullptr);
        multi.InsertHashed(XELZorPairHash(pair), V(k), nullptr, nullptr);
        multi.InsertHashed(XELZorPairHash(pair), V(k), V(k + 1000), nullptr);
    }
    EXPECT_EQ(multi.Size(), 100u);
    for (std::uintptr_t k = 1; k <= 51; ++k) {
        void* pair[2] = {V(k), nullptr};
        EXPECT_EQ(map.LookupHashed(XELZorPairHash(pair), V(k)), map.Lookup(V(k)));
        void* const first = multi.LookupHashed(XELZorPairHash(pair), V(k));
        EXPECT_EQ(first, multi.Lookup(V(k), nullptr));
        if (first) {
            EXPECT_EQ(multi.LookupNextHashed(first, V(k)), nullptr);  // {k, null} is there once
        }
    }
    // The batched forms: the hashed ones answer as the unhashed ones.
    std::vector<void*> keys;
    std::vector<std::uint32_t> hashes;
    for (std::uintptr_t k = 1; k <= 60; ++k) {
        void* pair[2] = {V(k), nullptr};
        keys.push_back(V(k));
        hashes.push_back(XELZorPairHash(pair));
    }
    std::vector<void*> hashed(keys.size()), unhashed(keys.size());
    EXPECT_EQ(map.LookupHashed(keys.size(), hashes.data(), const_cast<const void* const*>(keys.data()), hashed.data()),
              50u);
    EXPECT_EQ(map.Lookup(keys.size(), keys.data(), unhashed.data()), 50u);
    EXPECT_EQ(hashed, unhashed);
    EXPECT_EQ(
        multi.LookupHashed(keys.size(), hashes.data(), const_cast<const void* const*>(keys.data()), hashed.data()),
        50u);
    for (std::size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(hashed[k], multi.Lookup(keys[k], nullptr));
    // The stored pair answers the insertion again.
    void* pair[2] = {V(4), nullptr};
    bool inserted = true;
    void* const stored = map.InsertHashed(XELZorPairHash(pair), V(4), V(9), &inserted);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(static_cast<XELZorPair*>(stored)->_val, V(1004));
}

TEST(DescriptorList, ElementsAreMadeCopiedAndDestroyedThroughTheDescriptor) {
    Keys keys(10);
    Reset();
    {
        XELZorList list(TextDescriptor());
        ASSERT_NE(list.Descriptor(), nullptr);
        for (int k = 0; k < 10; ++k) list.Insert(list.End(), const_cast<char*>(keys.texts[k].c_str()));
        XELZorList copy(list);
        EXPECT_EQ(gCalls.copy, 10);
        int k = 0;
        for (XELZorIterator it = copy.Begin(); it != copy.End(); ++it, ++k)
            EXPECT_STREQ(static_cast<Text*>(*it)->_text, keys.texts[k].c_str());
        list.Erase(list.Begin());
        EXPECT_EQ(gCalls.destroy, 1);
    }
    EXPECT_EQ(gCalls.live, 0);
    // Words in the slots: `*it` is the slot's address; a list of the range holds those addresses.
    XELZorList words(WordDescriptor());
    for (std::uint64_t w : {5u, 6u, 7u}) words.Insert(words.End(), &w);
    XELZorIterator it = words.Begin();
    EXPECT_EQ(Word(*it), 5u);
    EXPECT_EQ(*words.End(), nullptr);
    XELZorList addresses(words.Begin(), words.End());
    EXPECT_EQ(addresses.Descriptor(), nullptr);
    EXPECT_EQ(*addresses.Begin(), *it);
    void* read[3];
    XELZorIterator reader = words.Begin();
    EXPECT_EQ(reader.Read(3, read), 3u);
    EXPECT_EQ(Word(read[2]), 7u);
    // Entries aligned beyond a node's 16 bytes are carved with their alignment.
    XELZorList wide(WideDescriptor());
    for (std::uint64_t k = 0; k < 20; ++k) {
        WideEntry e = {};
        e._key = k;
        wide.Insert(wide.Begin(), &e);
    }
    std::uint64_t expected = 19;
    for (XELZorIterator at = wide.Begin(); at != wide.End(); ++at, --expected) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(*at) % 64, 0u);
        EXPECT_EQ(static_cast<WideEntry*>(*at)->_key, expected);
    }
}

// An equality that inserts into the set it is called from: fatal as the equality returns.
XELZorHash* gHostileSet = nullptr;
bool HostileEqual(const void* iStored, const void* iKey) {
    static std::uint64_t extra = 1 << 20;
    if (XELZorHash* const set = gHostileSet) {
        gHostileSet = nullptr;  // once: the insertion's own compares stay quiet
        ++extra;
        set->InsertHashed(Mix(extra), &extra, &extra, nullptr);
        gHostileSet = set;
    }
    return Word(iStored) == Word(iKey);
}

TEST(DescriptorHashDeath, AnEqualityThatChangesTheSetIsFatal) {
    XELZorDescriptor d = WordDescriptor();
    d._flags &= ~std::uint32_t(XELZorDescriptor::ByteKey);
    d._Equal = HostileEqual;
    XELZorHash set(d);
    gHostileSet = &set;
    std::uint64_t k = 5;
    set.InsertHashed(Mix(k), &k, &k, nullptr);
    ZOR_EXPECT_FATAL(set.LookupHashed(Mix(k), &k), "AssertionFailed:_busy._changes == iSeen",
                     "ZorInterfaces/ZorInterfaces.m/LocalInterfaces/_XELZorHash.h");
    ZOR_EXPECT_FATAL(set.InsertHashed(Mix(k), &k, &k, nullptr), "AssertionFailed:!_busy",
                     "ZorInterfaces/ZorInterfaces.m/src/_XELZorHash.cpp");
}

TEST(DescriptorHashDeath, HashedMembersCheckTheirArrays) {
    XELZorHashMultiMap multi;
    void* keys[3] = {V(1), V(2), V(3)};
    std::uint32_t hashes[3] = {};
    ZOR_EXPECT_FATAL(multi.LookupHashed(1, hashes, nullptr, keys), "AssertionFailed:iKeys && oValues", kMultiMapFile);
    ZOR_EXPECT_FATAL(multi.LookupHashed(3, hashes, keys, keys + 1),
                     "AssertionFailed:_XELZorInPlaceOrApart(iKeys, iCount, oValues)", kMultiMapFile);
}

}  // namespace
