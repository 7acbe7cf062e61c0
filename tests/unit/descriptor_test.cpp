// Element descriptors: the rules checked when a body takes one, what makes two modules'
// descriptors the same, and the element operations its flags select.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorDescribe.h"
#include "ZorTestSupport.h"
#include "_XELZorElement.h"

namespace {

const char* const kElementSource = "ZorInterfaces/ZorInterfaces.m/src/_XELZorElement.cpp";

// The calls the element functions below received, in order.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A two-word element: a key word and a value word. Its functions log their calls; a copy or a
// make adds 100 to the value, so that a byte copy and a call tell apart.
struct Entry {
    std::uint64_t _key;
    std::uint64_t _val;
};
void EntryMake(void* iWhere, void* iSource) {
    Calls().push_back("make");
    *static_cast<Entry*>(iWhere) = Entry{reinterpret_cast<std::uintptr_t>(iSource), 0};
}
void EntryCopy(void* iWhere, const void* iElem) {
    Calls().push_back("copy");
    const Entry& from = *static_cast<const Entry*>(iElem);
    *static_cast<Entry*>(iWhere) = Entry{from._key, from._val + 100};
}
void EntryRelocate(void* iWhere, void* iElem) {
    Calls().push_back("relocate");
    std::memcpy(iWhere, iElem, sizeof(Entry));
}
void EntryDestroy(void*) { Calls().push_back("destroy"); }
std::uint32_t EntryHash(const void* iKey) {
    Calls().push_back("hash");
    return static_cast<std::uint32_t>(*static_cast<const std::uint64_t*>(iKey));
}
bool EntryEqual(const void* iStored, const void* iKey) {
    Calls().push_back("equal");
    return static_cast<const Entry*>(iStored)->_key == *static_cast<const std::uint64_t*>(iKey);
}

// The entry with every function and no flag: each operation calls.
XELZorDescriptor EntryDescriptor() {
    XELZorDescriptor d = ZorDescribe("entry", 0, sizeof(Entry), alignof(Entry), sizeof(std::uint64_t));
    d._Make = EntryMake;
    d._Copy = EntryCopy;
    d._Relocate = EntryRelocate;
    d._Destroy = EntryDestroy;
    d._Hash = EntryHash;
    d._Equal = EntryEqual;
    return d;
}

// A word in its node's slot, compared by its bytes, needing no call at all.
XELZorDescriptor WordDescriptor() {
    return ZorDescribe("word", kZorTrivial | XELZorDescriptor::ByteKey | XELZorDescriptor::InSlot, 8, 8);
}

// The handle kinds, made from a descriptor.
enum HandleKind { kVector, kList, kSet, kMap, kMultimap };
void MakeHandle(HandleKind iKind, const XELZorDescriptor& iDescriptor) {
    switch (iKind) {
        case kVector: XELZorVector(iDescriptor, 4); break;
        case kList: XELZorList{iDescriptor}; break;
        case kSet: XELZorHash{iDescriptor}; break;
        case kMap: XELZorHashMap{iDescriptor}; break;
        case kMultimap: XELZorHashMultiMap{iDescriptor}; break;
    }
}

TEST(DescriptorDeath, RulesAreChecked) {
    const std::string sizeRule = "AssertionFailed:iDescriptor._size >= sizeof(XELZorDescriptor)";
    const std::string shapeRule =
        "AssertionFailed:size && IsPowerOfTwo(align) && align <= 4096 && _d._keySize <= size && _d._name";
    const std::string slotRule = "AssertionFailed:!inSlot || (size <= sizeof(void*) && align <= alignof(void*))";
    const std::string refuseRule = "AssertionFailed:iMultimap || !_Has(XELZorDescriptor::NeverRefuses)";
    const std::string equalRule = "AssertionFailed:_d._Equal || _Has(XELZorDescriptor::ByteKey)";
    const struct {
        const char* what;
        std::function<void(XELZorDescriptor&)> spoil;
        HandleKind kind;
        const std::string& message;
    } cases[] = {
        {"a size of a smaller struct", [](XELZorDescriptor& d) { d._size = sizeof d - 8; }, kVector, sizeRule},
        {"no size", [](XELZorDescriptor& d) { d._size = 0; }, kMultimap, sizeRule},
        {"an element of no bytes", [](XELZorDescriptor& d) { d._elemSize = 0; }, kList, shapeRule},
        {"an alignment of 0", [](XELZorDescriptor& d) { d._elemAlign = 0; }, kSet, shapeRule},
        {"an alignment of 24", [](XELZorDescriptor& d) { d._elemAlign = 24; }, kVector, shapeRule},
        {"an alignment of 8192", [](XELZorDescriptor& d) { d._elemAlign = 8192; }, kMap, shapeRule},
        {"a key longer than the element", [](XELZorDescriptor& d) { d._keySize = d._elemSize + 1; }, kSet, shapeRule},
        {"no name", [](XELZorDescriptor& d) { d._name = nullptr; }, kMultimap, shapeRule},
        {"InSlot for 9 bytes",
         [](XELZorDescriptor& d) {
             d._flags |= XELZorDescriptor::InSlot;
             d._elemSize = 9;
             d._keySize = 0;
         },
         kList, slotRule},
        {"InSlot aligned to 16",
         [](XELZorDescriptor& d) {
             d._flags |= XELZorDescriptor::InSlot;
             d._elemSize = 8;
             d._elemAlign = 16;
             d._keySize = 0;
         },
         kSet, slotRule},
        {"NeverRefuses for a vector", [](XELZorDescriptor& d) { d._flags |= XELZorDescriptor::NeverRefuses; }, kVector,
         refuseRule},
        {"NeverRefuses for a list", [](XELZorDescriptor& d) { d._flags |= XELZorDescriptor::NeverRefuses; }, kList,
         refuseRule},
        {"NeverRefuses for a set", [](XELZorDescriptor& d) { d._flags |= XELZorDescriptor::NeverRefuses; }, kSet,
         refuseRule},
        {"NeverRefuses for a map", [](XELZorDescriptor& d) { d._flags |= XELZorDescriptor::NeverRefuses; }, kMap,
         refuseRule},
        {"no equality without ByteKey", [](XELZorDescriptor& d) { d._Equal = nullptr; }, kMap, equalRule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XELZorDescriptor d = EntryDescriptor();
        c.spoil(d);
        ZOR_EXPECT_FATAL(MakeHandle(c.kind, d), c.message, kElementSource);
    }

    // The members given no hash, on handles whose descriptor has none.
    XELZorDescriptor unhashed = EntryDescriptor();
    unhashed._Hash = nullptr;
    XELZorHash set(unhashed);
    std::uint64_t key = 1;
    const char* const hashRule = "AssertionFailed:_d._Hash";
    ZOR_EXPECT_FATAL(set.Insert(&key), hashRule, kElementSource);
    ZOR_EXPECT_FATAL((void)set.Find(&key), hashRule, kElementSource);
    ZOR_EXPECT_FATAL((void)set.Lookup(&key), hashRule, kElementSource);
    void* keys[] = {&key};
    void* found[1];
    ZOR_EXPECT_FATAL((void)set.Lookup(1, keys, found), hashRule, kElementSource);
    XELZorHashMap unhashedMap(unhashed);
    ZOR_EXPECT_FATAL(unhashedMap.Insert(&key, &key), hashRule, kElementSource);
    ZOR_EXPECT_FATAL((void)unhashedMap.Lookup(&key), hashRule, kElementSource);
    XELZorHashMultiMap unhashedMultimap(unhashed);
    ZOR_EXPECT_FATAL((void)unhashedMultimap.Find(&key, &key), hashRule, kElementSource);

    // Copies of elements that cannot be copied; a relocation without a _Relocate is a copy.
    XELZorDescriptor uncopyable = EntryDescriptor();
    uncopyable._Copy = nullptr;
    uncopyable._Relocate = nullptr;
    const char* const copyRule = "AssertionFailed:elementTypeCanBeCopied";
    XELZorList list(uncopyable);
    list.Insert(list.End(), &key);
    ZOR_EXPECT_FATAL(XELZorList{list}, copyRule, kElementSource);
    XELZorHashMap map(uncopyable);
    map.InsertHashed(EntryHash(&key), &key, &key, nullptr);
    XELZorHashMap other(uncopyable);
    ZOR_EXPECT_FATAL(other = map, copyRule, kElementSource);
    XELZorVector full(uncopyable, 1);
    full.Push(&key);
    ZOR_EXPECT_FATAL(full.Push(&key), copyRule, kElementSource);
    ZOR_EXPECT_FATAL(full.Reserve(2), copyRule, kElementSource);
    ZOR_EXPECT_FATAL(XELZorVector{full}, copyRule, kElementSource);
}

// Bodies of one element type share one checked copy of its descriptor (the handles' Descriptor()
// is that copy), whatever kind they are and wherever the caller's descriptor lies; the copy
// goes with the last body that holds it.
TEST(SharedElement, BodiesOfOneTypeShareOneCopyTillTheLastGoes) {
    const std::size_t before = _XELZorElement::_Copies();
    const XELZorDescriptor d = EntryDescriptor();
    std::unique_ptr<XELZorVector> vector(new XELZorVector(d));
    const XELZorDescriptor* const shared = vector->Descriptor();
    EXPECT_EQ(before + 1, _XELZorElement::_Copies());
    std::unique_ptr<XELZorVector> vectorCopy(new XELZorVector(*vector));
    std::unique_ptr<XELZorList> list(new XELZorList(d));
    const XELZorDescriptor elsewhere = d;  // another address, the same contents
    std::unique_ptr<XELZorHash> set(new XELZorHash(elsewhere));
    std::unique_ptr<XELZorHashMap> map(new XELZorHashMap(d));
    std::unique_ptr<XELZorHashMultiMap> multimap(new XELZorHashMultiMap(elsewhere));
    EXPECT_EQ(shared, vectorCopy->Descriptor());
    EXPECT_EQ(shared, list->Descriptor());
    EXPECT_EQ(shared, set->Descriptor());
    EXPECT_EQ(shared, map->Descriptor());
    EXPECT_EQ(shared, multimap->Descriptor());
    EXPECT_EQ(before + 1, _XELZorElement::_Copies());
    // Dropped in an order unlike the one they came in: the copy stays until the last.
    vector.reset();
    multimap.reset();
    list.reset();
    map.reset();
    set.reset();
    EXPECT_EQ(before + 1, _XELZorElement::_Copies());
    EXPECT_STREQ("entry", vectorCopy->Descriptor()->_name);
    vectorCopy.reset();
    EXPECT_EQ(before, _XELZorElement::_Copies());
}

// What gives a body a copy of its own: another type, or another module's functions for the
// same type; a descriptor at the same address with other contents (one reused on the stack)
// is another descriptor.
TEST(SharedElement, ADescriptorOfOtherContentsOrFunctionsGetsItsOwnCopy) {
    char name[] = "entry";
    char sameText[] = "entry";
    const struct {
        const char* what;
        bool inPlace;  // changed where the first one lies, else at another address
        std::function<void(XELZorDescriptor&)> change;
        bool shares;
    } cases[] = {
        {"the same contents at another address", false, [](XELZorDescriptor&) {}, true},
        {"a name of the same text at another address", false, [&](XELZorDescriptor& d) { d._name = sameText; }, true},
        {"another module's copy function", false, [](XELZorDescriptor& d) { d._Copy = nullptr; }, false},
        {"another module's hash function", true, [](XELZorDescriptor& d) { d._Hash = nullptr; }, false},
        {"another name at the same address", true, [](XELZorDescriptor& d) { d._name = "other entry"; }, false},
        {"another size at the same address", true, [](XELZorDescriptor& d) { d._elemSize = 32; }, false},
        {"the name's text changed in place", true, [&](XELZorDescriptor&) { name[0] = 'E'; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(name, "entry");
        XELZorDescriptor d = EntryDescriptor();
        d._name = name;
        const XELZorList first(d);
        XELZorDescriptor other = d;
        XELZorDescriptor& second = c.inPlace ? d : other;
        c.change(second);
        const XELZorList next(second);
        EXPECT_EQ(c.shares, first.Descriptor() == next.Descriptor());
        EXPECT_TRUE(XELZorSameDescriptor(second, *next.Descriptor()));
        EXPECT_STREQ("entry", first.Descriptor()->_name);
    }
}

// The copy a multimap shares still lets no set or map take a descriptor whose insertions are
// never refused.
TEST(SharedElementDeath, ASharedCopyIsCheckedForEachKind) {
    XELZorDescriptor never = WordDescriptor();
    never._flags |= XELZorDescriptor::NeverRefuses;
    const XELZorHashMultiMap multimap(never);
    const std::string refuseRule = "AssertionFailed:iMultimap || !_Has(XELZorDescriptor::NeverRefuses)";
    ZOR_EXPECT_FATAL(XELZorHash{never}, refuseRule, kElementSource);
    ZOR_EXPECT_FATAL(XELZorHashMap{never}, refuseRule, kElementSource);
    ZOR_EXPECT_FATAL(XELZorVector{never}, refuseRule, kElementSource);
    const XELZorHashMultiMap another(never);
    EXPECT_EQ(multimap.Descriptor(), another.Descriptor());
}

// The limits themselves are allowed.
TEST(Descriptor, LimitsOfTheRulesAreAllowed) {
    const std::function<void(XELZorDescriptor&)> fine[] = {
        [](XELZorDescriptor& d) { d._elemAlign = 4096; },
        [](XELZorDescriptor& d) { d._keySize = d._elemSize; },
        [](XELZorDescriptor& d) { d._size = sizeof d + 64; },  // a later version's struct
        [](XELZorDescriptor& d) {
            d._flags |= XELZorDescriptor::ByteKey;
            d._Equal = nullptr;
        },
    };
    for (const auto& f : fine) {
        XELZorDescriptor d = EntryDescriptor();
        f(d);
        const _XELZorElement e(d, false);
        EXPECT_EQ(sizeof(XELZorDescriptor), e._Descriptor()._size);
    }
    XELZorDescriptor never = WordDescriptor();
    never._flags |= XELZorDescriptor::NeverRefuses;
    const _XELZorElement multimap(never, true);
    EXPECT_TRUE(multimap._Has(XELZorDescriptor::NeverRefuses));
    EXPECT_EQ(8u, multimap._KeySize());  // 0: the whole element
}

// The body's copy keeps a name of its own: the caller's string may change or go.
TEST(Descriptor, TheCopyOwnsItsName) {
    char name[] = "entry";
    XELZorDescriptor d = EntryDescriptor();
    d._name = name;
    const _XELZorElement element(d, false);
    name[0] = 'E';
    const _XELZorElement copy(element);
    EXPECT_STREQ("entry", element._Descriptor()._name);
    EXPECT_STREQ("entry", copy._Descriptor()._name);
    EXPECT_NE(element._Descriptor()._name, copy._Descriptor()._name);
    d._name = "entry";
    EXPECT_TRUE(XELZorSameDescriptor(d, copy._Descriptor()));
}

TEST(Descriptor, SameDescriptorComparesWhatTheTypeIsNotWhereItsFunctionsLie) {
    const XELZorDescriptor mine = EntryDescriptor();
    char otherName[] = "entry";  // another module's string
    const struct {
        const char* what;
        std::function<void(XELZorDescriptor&)> change;
        bool same;
    } cases[] = {
        {"itself", [](XELZorDescriptor&) {}, true},
        {"other functions and a name at another address",
         [&](XELZorDescriptor& d) {
             d._name = otherName;
             d._Make = nullptr;
             d._Copy = nullptr;
             d._Relocate = nullptr;
             d._Destroy = nullptr;
             d._Hash = nullptr;
             d._Equal = nullptr;
         },
         true},
        {"a later version's size", [](XELZorDescriptor& d) { d._size += 8; }, true},
        {"another name", [](XELZorDescriptor& d) { d._name = "entry2"; }, false},
        {"a name's prefix", [](XELZorDescriptor& d) { d._name = "entr"; }, false},
        {"a flag more", [](XELZorDescriptor& d) { d._flags |= XELZorDescriptor::TriviallyDestructible; }, false},
        {"another size", [](XELZorDescriptor& d) { d._elemSize = 24; }, false},
        {"another alignment", [](XELZorDescriptor& d) { d._elemAlign = 16; }, false},
        {"another key size", [](XELZorDescriptor& d) { d._keySize = 16; }, false},
        {"no name", [](XELZorDescriptor& d) { d._name = nullptr; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XELZorDescriptor other = EntryDescriptor();
        c.change(other);
        EXPECT_EQ(c.same, XELZorSameDescriptor(mine, other));
        EXPECT_EQ(c.same, XELZorSameDescriptor(other, mine));
    }
    XELZorDescriptor unnamed = EntryDescriptor();
    unnamed._name = nullptr;
    EXPECT_FALSE(XELZorSameDescriptor(unnamed, unnamed));
}

// A byte key compares exactly its key's bytes: a word in one compare, a shorter or longer key
// by its bytes, the whole element for a key size of 0; the rest of the element is not read.
TEST(Descriptor, ByteKeysCompareTheirBytesOnly) {
    const unsigned char stored[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const std::uint64_t keySize : {std::uint64_t(0), std::uint64_t(3), std::uint64_t(8), std::uint64_t(12)}) {
        SCOPED_TRACE(keySize);
        XELZorDescriptor d = EntryDescriptor();
        d._flags = XELZorDescriptor::ByteKey;
        d._elemSize = 16;
        d._keySize = keySize;
        d._Equal = nullptr;
        const _XELZorElement e(d, false);
        const std::uint64_t bytes = keySize ? keySize : 16;
        EXPECT_EQ(bytes, e._KeySize());
        unsigned char probe[16];
        std::memcpy(probe, stored, sizeof probe);
        if (bytes < 16) probe[bytes] = 0;  // past the key: not compared
        EXPECT_TRUE(e._Equal(stored, probe));
        for (const std::uint64_t at : {std::uint64_t(0), bytes - 1}) {
            std::memcpy(probe, stored, sizeof probe);
            probe[at] ^= 0x80;
            EXPECT_FALSE(e._Equal(stored, probe)) << "byte " << at;
        }
    }
}

// The number of calls of each function, and whether the first was a make.
std::string Tally() {
    std::string text;
    for (const char* f : {"make", "copy", "relocate", "destroy", "hash", "equal"}) {
        const long n = std::count(Calls().begin(), Calls().end(), std::string(f));
        if (n) text += (text.empty() ? "" : " ") + std::to_string(n) + " " + f;
    }
    return text;
}
void* Source(std::uintptr_t i) { return reinterpret_cast<void*>(i); }

// A vector's growth makes the new element in the new storage first, then moves the others
// (by _Relocate, by their bytes, or by a copy and a destruction); copies and destruction call
// only where the flags leave them to.
TEST(DescribedVector, PushMakesFirstThenRelocates) {
    const std::uint32_t trivial = XELZorDescriptor::TriviallyCopyable | XELZorDescriptor::TriviallyRelocatable |
                                  XELZorDescriptor::TriviallyDestructible;
    const struct {
        std::uint32_t flags;
        bool withRelocate;
        const char *growth, *copy, *destruction;  // Tally() of a third Push into a capacity of 2, ...
    } cases[] = {
        {0, true, "1 make 2 relocate", "3 copy", "6 destroy"},
        {0, false, "1 make 2 copy 2 destroy", "3 copy", "6 destroy"},
        {XELZorDescriptor::TriviallyRelocatable, false, "1 make", "3 copy", "6 destroy"},
        {trivial, true, "1 make", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " relocate " << c.withRelocate);
        XELZorDescriptor d = EntryDescriptor();
        d._flags = c.flags;
        if (!c.withRelocate) d._Relocate = nullptr;
        {
            XELZorVector v(d, 2);
            v.Push(Source(1));
            v.Push(Source(2));
            Calls().clear();
            void* third = v.Push(Source(3));
            EXPECT_EQ(c.growth, Tally());
            EXPECT_EQ("make", Calls().front());
            EXPECT_EQ(4u, v.Capacity());
            EXPECT_EQ(static_cast<Entry*>(v.Data()) + 2, third);
            for (std::uint64_t i = 0; i < 3; ++i) EXPECT_EQ(i + 1, static_cast<const Entry*>(v.Get(i))->_key);
            Calls().clear();
            XELZorVector copy(v);
            EXPECT_EQ(c.copy, Tally());
            EXPECT_EQ(3u, copy.Size());
            Calls().clear();
        }
        EXPECT_EQ(c.destruction, Tally());
    }
}

// Slots are the element's size rounded up to its alignment, in storage aligned to it; Data()
// is null without storage, Reserve only grows.
TEST(DescribedVector, SlotsDataAndReserve) {
    for (const std::uint64_t align : {std::uint64_t(4), std::uint64_t(8), std::uint64_t(64)}) {
        SCOPED_TRACE(align);
        XELZorDescriptor d = EntryDescriptor();
        d._flags = XELZorDescriptor::TriviallyCopyable | XELZorDescriptor::TriviallyRelocatable |
                   XELZorDescriptor::TriviallyDestructible;
        d._Make = nullptr;
        d._elemSize = 12;
        d._elemAlign = align;
        XELZorVector v(d);
        EXPECT_EQ(nullptr, v.Data());
        EXPECT_EQ(0u, v.Capacity());
        Entry e = {7, 8};
        v.Push(&e);
        v.Push(&e);
        const std::uint64_t slot = (12 + align - 1) / align * align;
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(v.Data()) % align);
        EXPECT_EQ(static_cast<unsigned char*>(v.Data()) + slot, v.Get(1));
        EXPECT_EQ(0, std::memcmp(&e, v.Get(1), 12));
        v.Reserve(9);
        EXPECT_EQ(9u, v.Capacity());
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(v.Data()) % align);
        const void* data = v.Data();
        v.Reserve(3);
        EXPECT_EQ(9u, v.Capacity());
        EXPECT_EQ(data, v.Data());
        EXPECT_EQ(0, std::memcmp(&e, v.Get(0), 12));
    }
}

// On a set of the 1.x constructors LookupHashed answers what Lookup answers, a null element
// included (Lookup answers null for it, whatever the equality would say), single and batched.
TEST(HashedMembers, AOneXSetsLookupHashedOfNullAnswersAsLookup) {
    XELZorHash set(XELZorHashCompare{[](void*) { return 0u; }, [](void*, void*) { return true; }});
    int stored = 0;
    set.Insert(&stored);
    EXPECT_EQ(nullptr, set.Lookup(nullptr));
    EXPECT_EQ(nullptr, set.LookupHashed(0, nullptr));
    const std::uint32_t hashes[] = {0};
    const void* keys[] = {nullptr};
    void* found[] = {&stored};
    EXPECT_EQ(0u, set.LookupHashed(1, hashes, keys, found));
    EXPECT_EQ(nullptr, found[0]);
    EXPECT_EQ(&stored, set.LookupHashed(0, &stored));
}

}  // namespace
