// The checked library: every stale iterator it is handed ends the process with a message that
// says what went stale, and the iterators that stay valid keep working. Built against the
// checked library only, through the exported headers, as a caller's module would be.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorTestSupport.h"

namespace {

// The source file each fatal message must name. A read, write, step or distance on an iterator is
// reported from the iterator's file; a container member that takes an iterator reports from that
// container's own file.
const char* const kIterator = "ZorInterfaces/ZorInterfaces.m/src/XELZorIterator.cpp";
const char* const kList = "ZorInterfaces/ZorInterfaces.m/src/XELZorList.cpp";
const char* const kSet = "ZorInterfaces/ZorInterfaces.m/src/XELZorHash.cpp";
const char* const kMap = "ZorInterfaces/ZorInterfaces.m/src/XELZorHashMap.cpp";
const char* const kMultiMap = "ZorInterfaces/ZorInterfaces.m/src/XELZorHashMultiMap.cpp";
// In the list, set and map cases, the stale message means the body still exists but the element is
// gone (Erase, Clear), and the destroyed message means the body itself went with its last handle.
const char* const kStale = "AssertionFailed:iterator at a stale position";
const char* const kDestroyed = "AssertionFailed:iterator of a destroyed collection";

// Makes a distinct pointer value to store, a multiple of 8 that is never dereferenced: P(9) is
// address 72. P(0) would be null, which the lookups here also return for a miss, so stored
// elements start at P(1).
void* P(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }

// Returns a list holding P(1) to P(iCount) in that order, as each Insert goes before the current
// end; a count of 0 gives an empty list.
XELZorList ListOf(int iCount) {
    XELZorList list;
    for (int i = 1; i <= iCount; ++i) list.Insert(list.End(), P(i));
    return list;
}

// One row of a misuse table. Each _run builds its own containers, so no row depends on what
// another left behind; _msg and _file are the message and source file the fatal error must show.
struct Misuse {
    const char* _name;
    std::function<void()> _run;  // ends the process in the checked library
    const char* _msg;
    const char* _file;
};

TEST(CheckedDeathTest, StaleIteratorsAreFatal) {
    const Misuse cases[] = {
        {"list element erased through another iterator",
         [] {
             XELZorList list = ListOf(3);
             XELZorIterator it = list.Begin();
             // Begin() makes a second iterator at the same element, so the erasure goes through
             // that one and leaves `it` standing at the removed node.
             list.Erase(list.Begin());
             (void)*it;
         },
         kStale, kIterator},
        {"list erase of an erased element",
         [] {
             XELZorList list = ListOf(3);
             XELZorIterator it = list.Begin();
             // The copy must be taken before the first Erase, so that it still names the erased
             // node. The second Erase has to catch it itself, hence the list's file in the
             // expectation.
             XELZorIterator copy = it;
             list.Erase(it);
             list.Erase(copy);
         },
         kStale, kList},
        {"list Clear, then a step",
         [] {
             XELZorList list = ListOf(2);
             XELZorIterator it = list.Begin();
             // Clear removes the elements but the handle keeps its body, so the step below is a
             // stale position and not a destroyed collection.
             list.Clear(XELCollec::FreeMemory);
             ++it;
         },
         kStale, kIterator},
        {"list Clear, then a write",
         [] {
             XELZorList list = ListOf(2);
             XELZorIterator it = list.Begin();
             list.Clear(XELCollec::FreeMemory);
             // Assigning a pointer to an iterator writes into the element it stands at; it does
             // not move the iterator. The write therefore needs the same check as a read.
             it = P(9);
         },
         kStale, kIterator},
        {"bulk read from an erased list element",
         [] {
             XELZorList list = ListOf(3);
             XELZorIterator it = list.Begin();
             ++it;
             XELZorIterator second = it;
             list.Erase(second);
             void* out[4];
             (void)it.Read(4, out);
         },
         kStale, kIterator},
        {"bulk read of a destroyed set",
         [] {
             // Declared outside the block so that the iterator outlives the set it came from.
             XELZorIterator it;
             {
                 XELZorHash set;
                 set.Insert(P(1));
                 it = set.Begin();
             }
             void* out[4];
             (void)it.Read(4, out);
         },
         kDestroyed, kIterator},
        {"list destroyed",
         [] {
             XELZorIterator it;
             {
                 XELZorList list = ListOf(2);
                 it = list.Begin();
             }
             --it;
         },
         kDestroyed, kIterator},
        {"list handle re-assigned by operator=",
         [] {
             XELZorList list = ListOf(2);
             XELZorIterator it = list.Begin();
             // The assignment gives the handle another body and drops the old one, which had no
             // other handle. `it` belongs to the old body, so Insert reports a destroyed
             // collection although `list` itself is alive.
             list = ListOf(1);
             list.Insert(it, P(7));
         },
         kDestroyed, kList},
        {"list range built from a stale first iterator",
         [] {
             XELZorList list = ListOf(3);
             XELZorIterator first = list.Begin();
             list.Erase(list.Begin());
             XELZorList copy(first, list.End());
         },
         kStale, kList},
        {"distance to a stale iterator",
         [] {
             XELZorList list = ListOf(3);
             XELZorIterator last = --list.End();
             // A fresh iterator to the last element does the erasing, which leaves `last` at the
             // removed node; the distance must check its right-hand operand too.
             list.Erase(--list.End());
             (void)(list.Begin() - last);
         },
         kStale, kIterator},
        {"set element erased through a found iterator",
         [] {
             XELZorHash set;
             XELZorIterator it = set.Insert(P(1));
             set.Erase(set.Find(P(1)));
             set.Erase(it);
         },
         kStale, kSet},
        {"set Clear",
         [] {
             XELZorHash set;
             XELZorIterator it = set.Insert(P(1));
             set.Clear(XELCollec::FreeMemory);
             (void)*it;
         },
         kStale, kIterator},
        {"set shared, then released by its last sharing handle",
         [] {
             XELZorIterator it;
             {
                 // The owner is on the heap so that it can be deleted while the sharer still holds
                 // the body.
                 XELZorHash* owner = new XELZorHash();
                 it = owner->Insert(P(1));
                 XELZorHash sharer;
                 owner->Assign(sharer, XELZorCollec::ReadWrite);
                 delete owner;
                 // Checks that the body outlives its first handle. A wrong value returns without a
                 // fatal error, which makes the case fail. The sharer goes at the closing brace,
                 // and only then is the body destroyed.
                 if (*it != P(1)) return;  // the body lives while the sharer holds it
             }
             (void)*it;
         },
         kDestroyed, kIterator},
        {"multimap Clear, then a key read",
         [] {
             XELZorHashMultiMap map;
             XELZorIterator it = map.Insert(P(1), P(2));
             map.Clear(XELCollec::FreeMemory);
             (void)map.Key(it);
         },
         kStale, kMultiMap},
        {"map handle re-assigned by Assign",
         [] {
             XELZorHashMap map;
             XELZorIterator it = map.Insert(P(1), P(2));
             XELZorHashMap other;
             // Assign works from source to target: `map` now shares the body of `other` and
             // releases its own, to which `it` still belongs.
             other.Assign(map, XELZorCollec::ReadWrite);
             (void)map[it];
         },
         kDestroyed, kMap},
        {"vector Capacity that moved the storage",
         [] {
             XELZorVector vector(2, P(1));
             XELZorIterator it = vector.Begin();
             // For a vector, moving the storage through Capacity is reported as a destroyed
             // collection, while the assignment in the next case is reported as a stale position;
             // the two expectations are not interchangeable.
             vector.Capacity(64);
             (void)*it;
         },
         kDestroyed, kIterator},
        {"vector assigned a larger vector, which took new storage",
         [] {
             XELZorVector vector(1, P(1));
             XELZorIterator it = vector.Begin();
             XELZorVector larger(16, P(2));
             vector = larger;
             it = P(3);
         },
         kStale, kIterator},
    };
    for (const Misuse& c : cases) {
        SCOPED_TRACE(c._name);
        // Matching the file as well as the text shows which entry point caught the misuse, since
        // several cases share one message.
        ZOR_EXPECT_FATAL(c._run(), c._msg, c._file);
    }
}

// The lookups, Get and Write (1.2) take no iterator: the checked library checks them as the
// bulk reads of a vector, with the checks of the normal library, and they answer alike.
TEST(CheckedDeathTest, LookupGetAndWriteMisuseIsFatal) {
    const char* const kVector = "ZorInterfaces/ZorInterfaces.m/src/XELZorVector.cpp";
    const Misuse cases[] = {
        {"set batched Lookup into a null array",
         [] {
             // The set is empty, so nothing could be found; the null answer array must still be
             // refused.
             XELZorHash set;
             void* keys[2] = {P(1), P(2)};
             (void)set.Lookup(2, keys, nullptr);
         },
         "AssertionFailed:iElems && oFound", kSet},
        {"set batched Lookup answering over keys not yet read",
         [] {
             XELZorHash set;
             // Two keys are read from slots 0 and 1 while the answers go to slots 1 and 2, so the
             // first answer would overwrite the second key before it is read. Answering exactly in
             // place is allowed, as the map lookup in LookupsGetAndWriteAnswerAsTheIteratorForms
             // does.
             void* keys[3] = {P(1), P(2), P(3)};
             (void)set.Lookup(2, keys, keys + 1);
         },
         "AssertionFailed:_XELZorInPlaceOrApart(iElems, iCount, oFound)", kSet},
        {"map batched Lookup of a null array",
         [] {
             XELZorHashMap map;
             void* values[1];
             (void)map.Lookup(1, nullptr, values);
         },
         "AssertionFailed:iKeys && oValues", kMap},
        {"set batched LookupHashed into a null array",
         [] {
             XELZorHash set;
             const void* keys[1] = {P(1)};
             // The hash value does not matter here, because the arguments must be refused before
             // any search.
             const std::uint32_t hashes[1] = {0};
             (void)set.LookupHashed(1, hashes, keys, nullptr);
         },
         "AssertionFailed:iElems && oFound", kSet},
        {"map batched LookupHashed answering over keys not yet read",
         [] {
             XELZorHashMap map;
             // The same one-slot overlap as in the set's case, here for the hashed form: answers
             // in slots 1 and 2 over keys in slots 0 and 1.
             const void* keys[3] = {P(1), P(2), P(3)};
             const std::uint32_t hashes[3] = {0, 0, 0};
             (void)map.LookupHashed(2, hashes, keys, const_cast<void**>(keys + 1));
         },
         "AssertionFailed:_XELZorInPlaceOrApart(iKeys, iCount, oValues)", kMap},
        {"an iterator of a descriptor's set after its element's erasure",
         [] {
             XELZorDescriptor word = {};
             word._size = sizeof word;
             word._flags = XELZorDescriptor::TriviallyCopyable | XELZorDescriptor::TriviallyRelocatable |
                           XELZorDescriptor::TriviallyDestructible | XELZorDescriptor::ByteKey |
                           XELZorDescriptor::InSlot;
             word._elemSize = word._elemAlign = 8;
             word._name = "word";
             XELZorHash words(word);
             std::uint64_t w = 9;
             words.InsertHashed(1, &w, &w, nullptr);
             XELZorIterator it = words.Begin();
             // Erase does not move the iterator it is given on to the next element, so `it` is
             // left at the erased one.
             words.Erase(it);
             (void)*it;
         },
         kStale, "ZorInterfaces/ZorInterfaces.m/src/XELZorIterator.cpp"},
        {"multimap batched LookupHashed of a null array",
         [] {
             XELZorHashMultiMap multi;
             void* values[1];
             const std::uint32_t hashes[1] = {0};
             (void)multi.LookupHashed(1, hashes, nullptr, values);
         },
         "AssertionFailed:iKeys && oValues", kMultiMap},
        {"vector Write of a null array",
         [] {
             XELZorVector vector(2u);
             (void)vector.Write(0, 1, nullptr);
         },
         "AssertionFailed:iValues", kVector},
        {"vector Append of a null array",
         [] {
             XELZorVector vector(2u);
             (void)vector.Append(1, nullptr);
         },
         "AssertionFailed:iValues", kVector},
    };
    for (const Misuse& c : cases) {
        SCOPED_TRACE(c._name);
        ZOR_EXPECT_FATAL(c._run(), c._msg, c._file);
    }
}

// A position is checked against the container's own nodes: an erased element's, a cleared
// one's and another container's all end the process; the live ones keep working.
TEST(CheckedDeathTest, StalePositionsAreFatal) {
    const char* const kPosition = "AssertionFailed:position not in the collection";
    const Misuse cases[] = {
        {"list Next from an erased position",
         [] {
             XELZorList list = ListOf(3);
             // Next(nullptr) gives the first position. A position is a bare pointer with no link
             // to its container, so the list has to look for it among its own nodes.
             void* const first = list.Next(nullptr);
             list.EraseAt(first);
             (void)list.Next(first);
         },
         kPosition, kList},
        {"list InsertBefore another list's position",
         [] {
             XELZorList list = ListOf(1);
             // The position passed below is live, but in `other`: being live is not enough, it
             // must belong to the container that is called.
             XELZorList other = ListOf(1);
             list.InsertBefore(other.Next(nullptr), P(2));
         },
         kPosition, kList},
        {"set EraseAt after Clear",
         [] {
             XELZorHash set;
             set.Insert(P(1));
             void* const at = set.Next(nullptr);
             set.Clear(XELCollec::FreeMemory);
             set.EraseAt(at);
         },
         kPosition, kSet},
        {"map At of an erased position",
         [] {
             XELZorHashMap map;
             map.Insert(P(1), P(2));
             void* const at = map.Next(nullptr);
             // The entry is erased through an iterator, not through its position, and the position
             // must be refused all the same.
             map.Erase(map.Begin());
             (void)map.At(at);
         },
         kPosition, kMap},
        {"multimap Prev from another multimap's position",
         [] {
             XELZorHashMultiMap map;
             XELZorHashMultiMap other;
             other.Insert(P(1), P(2));
             (void)map.Prev(other.Next(nullptr));
         },
         kPosition, kMultiMap},
    };
    for (const Misuse& c : cases) {
        SCOPED_TRACE(c._name);
        ZOR_EXPECT_FATAL(c._run(), c._msg, c._file);
    }
    XELZorList list = ListOf(3);
    // Positions of other elements survive an erasure: once the first node is gone, `second` is
    // what Next(nullptr) returns and has nothing before it.
    void* const second = list.Next(list.Next(nullptr));
    list.EraseAt(list.Next(nullptr));
    EXPECT_EQ(second, list.Next(nullptr));
    EXPECT_EQ(nullptr, list.Prev(second));
}

TEST(Checked, LookupsGetAndWriteAnswerAsTheIteratorForms) {
    XELZorHash set;
    XELZorHashMap map;
    for (int i = 1; i <= 40; ++i) {
        set.Insert(P(i));
        map.Insert(P(i), P(100 + i));
    }
    set.Erase(set.Find(P(7)));
    void* keys[41];
    for (int i = 0; i <= 40; ++i) keys[i] = P(i + 1);
    void* found[41];
    // The 41 keys are P(1) to P(41). P(7) was erased and P(41) never inserted, so 39 are found.
    // For those two, Find gives an iterator that reads null, so the loop below compares misses as
    // well as hits.
    EXPECT_EQ(set.Lookup(41, keys, found), 39u);
    for (int i = 0; i <= 40; ++i) EXPECT_EQ(found[i], *set.Find(keys[i]));
    // The map still has P(7), so only P(41) misses. The answers replace the keys: keys[0] turns
    // from P(1) into P(101), which is why the hashes below are computed from P(i + 1) and not from
    // `keys`.
    EXPECT_EQ(map.Lookup(41, keys, keys), 40u);  // in place
    EXPECT_EQ(keys[0], P(101));
    EXPECT_EQ(map.Lookup(P(41)), nullptr);

    // The hashed forms answer alike.
    std::uint32_t hashes[41];
    for (int i = 0; i <= 40; ++i) hashes[i] = XELZorPointerHash(P(i + 1));
    // hashes[i] belongs to P(i + 1), so index 3 goes with P(4) and index 6 with the erased P(7).
    EXPECT_EQ(set.LookupHashed(hashes[3], P(4)), P(4));
    EXPECT_EQ(set.LookupHashed(hashes[6], P(7)), nullptr);

    XELZorVector vector(3u);
    void* const values[] = {P(1), P(2), P(3), P(4)};
    // Write stops at the vector's capacity: of four values three are stored, and Get(3) then
    // answers null. Append does grow the vector, putting P(1) and P(2) at indexes 3 and 4.
    EXPECT_EQ(vector.Write(0, 4, values), 3u);
    EXPECT_EQ(vector.Get(2), *vector[2]);
    EXPECT_EQ(vector.Get(3), nullptr);
    EXPECT_EQ(vector.Append(2, values), 2u);  // grows the full vector
    EXPECT_EQ(vector.Get(4), *vector[4]);
}

// What the checks must leave alone: positions that are still in their body, and what the
// empty iterator does.
TEST(Checked, LiveIteratorsKeepWorking) {
    // Across hash growth: the element nodes stay where they are.
    XELZorHash set(1, XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    XELZorIterator first = set.Insert(P(1));
    for (int i = 2; i <= 100; ++i) set.Insert(P(i));
    EXPECT_EQ(*first, P(1));
    EXPECT_EQ(*++first, P(2));
    // Iteration follows insertion order, so `first` is at P(2) here, and Erase returns the
    // iterator to the next element, P(3).
    EXPECT_EQ(set.Erase(first), set.Find(P(3)));

    // At the other elements after an Erase.
    XELZorList list = ListOf(3);
    // `a` and `c` stand on either side of the element about to be erased. Afterwards one step
    // leads from P(1) to P(3), and the distance, counted from the left operand to the right, is 1.
    XELZorIterator a = list.Begin();
    XELZorIterator c = --list.End();
    list.Erase(++list.Begin());
    EXPECT_EQ(*a, P(1));
    EXPECT_EQ(*c, P(3));
    EXPECT_EQ(*++a, P(3));
    EXPECT_EQ(list.Begin() - c, 1u);

    // End after Inserts, for the list and for a vector appending into its capacity.
    XELZorList grown;
    // Taken while the list is empty, this iterator remains the end through every Insert before it,
    // so stepping back from it reaches the last element added.
    XELZorIterator end = grown.End();
    for (int i = 1; i <= 3; ++i) grown.Insert(end, P(i));
    EXPECT_EQ(*--end, P(3));
    XELZorVector vector(4u);
    XELZorIterator append = vector.End();
    // Writing through the end iterator appends, and the iterator then stands at the new element.
    // The second append fits in the capacity of 4, so the storage does not move and `append` still
    // reads P(1).
    append = P(1);
    vector.End() = P(2);
    EXPECT_EQ(*append, P(1));
    EXPECT_EQ(vector.Size(), 2u);

    // The empty iterator keeps its behaviour: reads null, and stepping is the usual fatal.
    XELZorIterator empty;
    EXPECT_EQ(*empty, nullptr);
    // This is a different assertion from the stale and destroyed ones: it fails because an empty
    // iterator has no collection to step through.
    ZOR_EXPECT_FATAL(++empty, "Assertion failed: (0 != this->_collec) && (0 != this->_Next)", kIterator);
}

}  // namespace
