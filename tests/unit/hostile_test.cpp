// Hostile callers: policies and hash functions that throw, callbacks that come back into the
// container, iterators of other containers, policies with missing entries. Each group pins
// what the container guarantees when the caller's code misbehaves that way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorFaults.h"
#include "ZorTestSupport.h"

namespace {

const char* const kBodyFile = "ZorInterfaces/ZorInterfaces.m/src/_XELZorHash.cpp";
const char* const kIteratorHeader = "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h";
const char* const kBodyHeader = "ZorInterfaces/ZorInterfaces.m/LocalInterfaces/_XELZorHash.h";

// The README's copying policies, with a count of live copies; each store and release is a
// call of its ZorFaults hook first (a failing store throws std::bad_alloc, as CopyOf itself
// may).
int& LiveCopies() {
    static int n = 0;
    return n;
}
char* CopyOf(const void* iText) {
    ZorFaults::Call(ZorHook::Store);
    const char* text = static_cast<const char*>(iText);
    char* copy = std::strcpy(new char[std::strlen(text) + 1], text);
    ++LiveCopies();
    return copy;
}
void DeleteCopy(char* iCopy) {
    if (!iCopy) return;
    --LiveCopies();
    delete[] iCopy;
}
void StoreCopy(void* iSlot, void* iText) { *static_cast<char**>(iSlot) = CopyOf(iText); }
void ReleaseCopy(void* iSlot) {  // the slot itself (list, set, map sides)
    ZorFaults::Call(ZorHook::Release);
    DeleteCopy(*static_cast<char**>(iSlot));
}
void ReleaseVectorCopy(void* iHolder) {  // the vector hands a variable holding the slot's address
    ZorFaults::Call(ZorHook::Release);
    DeleteCopy(**static_cast<char***>(iHolder));
}
void* ReadCopy(void* iSlot) { return *static_cast<void**>(iSlot); }

XELZorAllocator CopiesInPlace() {
    return XELZorAllocator(nullptr, nullptr, StoreCopy, ReleaseCopy, XELZorMemGet, nullptr, sizeof(char*));
}
XELZorAllocator VectorOfCopies() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, StoreCopy, ReleaseVectorCopy, ReadCopy, nullptr,
                           sizeof(char*));
}
// Out of line: each element's block holds the address of its copy.
XELZorAllocator CopiesInBlocks() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, StoreCopy, ReleaseCopy, nullptr, nullptr, sizeof(char*));
}

unsigned int TextHash(void* iText) {
    ZorFaults::Call(ZorHook::Compare);
    unsigned int h = 2166136261u;
    for (const char* c = static_cast<const char*>(iText); *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    return h;
}
bool TextEqual(void* iStored, void* iProbe) {
    return std::strcmp(static_cast<const char*>(iStored), static_cast<const char*>(iProbe)) == 0;
}
const XELZorHashCompare kTexts{TextHash, TextEqual};

// A pointer hash that runs the hash hook.
unsigned int HookedHash(void* iPtr) {
    ZorFaults::Call(ZorHook::Compare);
    return XELZorPointerHash(iPtr);
}
const XELZorHashCompare kHookedPointers{HookedHash, XELZorPointerEqual};

// Equalities that run the hash hook, beside hashes that do not: an action then runs only from
// the equalities. For sets of pointers, and for pairs compared by key or by both words.
bool HookedEqual(void* iStored, void* iProbe) {
    ZorFaults::Call(ZorHook::Compare);
    return iStored == iProbe;
}
const XELZorHashCompare kHookedEquality{XELZorPointerHash, HookedEqual};
// The pairs are compared before the hook runs: an action may erase the stored one.
bool HookedPairKeyEqual(void* iStored, void* iProbe) {
    const bool equal = XELZorPairKeyEqual(iStored, iProbe);
    ZorFaults::Call(ZorHook::Compare);
    return equal;
}
bool HookedPairEqual(void* iStored, void* iProbe) {
    const bool equal = XELZorPairEqual(iStored, iProbe);
    ZorFaults::Call(ZorHook::Compare);
    return equal;
}
unsigned int HookedPairHash(void* iPair) {
    ZorFaults::Call(ZorHook::Compare);
    return XELZorPairHash(iPair);
}

// Runs iChange at the next call of the hash hook only (the change's own calls of the caller's
// functions then run no action).
void OnceFromTheNextCompare(std::function<void()> iChange) {
    ZorFaults::Action(ZorHook::Compare) = [iChange] {
        ZorFaults::Action(ZorHook::Compare) = nullptr;
        iChange();
    };
}

// Pointer elements whose release runs the hook: for tests where a release must throw.
void ReleasePointer(void*) { ZorFaults::Call(ZorHook::Release); }
XELZorAllocator HookedPointers() {
    return XELZorAllocator(nullptr, nullptr, XELZorMemStore, ReleasePointer, XELZorMemGet, nullptr, sizeof(void*));
}

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        ZorFaults::Reset();
        LiveCopies() = 0;
    }
    void TearDown() override {
        ZorFaults::Reset();
        EXPECT_EQ(0, LiveCopies()) << "a copy leaked or was released twice";
    }
};
using HostileDeath = Hostile;

// --- A Find from a Release while the set is destroyed or assigned over -----------------------

TEST_F(Hostile, FindFromAReleaseWhileTheSetGoesFindsNothingFreed) {
    struct Case {
        const char* name;
        std::function<void(XELZorHash*&)> drop;  // ends the body the handle holds
    };
    const Case cases[] = {
        {"destruction",
         [](XELZorHash*& ioSet) {
             delete ioSet;
             ioSet = nullptr;
         }},
        {"assignment", [](XELZorHash*& ioSet) { *ioSet = XELZorHash(CopiesInPlace(), kTexts); }},
        {"sharing",
         [](XELZorHash*& ioSet) { XELZorHash(CopiesInPlace(), kTexts).Assign(*ioSet, XELZorCollec::ReadWrite); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XELZorHash* set = new XELZorHash(CopiesInPlace(), kTexts);
        char names[3][8] = {"ada", "brian", "ken"};
        for (char* name : names) set->Insert(name);
        XELZorHash* const handle = set;
        int hits = 0;
        ZorFaults::Action(ZorHook::Release) = [&] {
            for (char* name : names) hits += *handle->Find(name) != nullptr;
        };
        c.drop(set);
        ZorFaults::Reset();
        EXPECT_EQ(0, hits);  // every element is out of the buckets before the first release
        delete set;
    }
}

// --- What a release meets: the container without the element going -------------------------

// The names of a set's or list's elements, in order.
template <class Container>
std::vector<std::string> Names(const Container& iContainer) {
    std::vector<std::string> names;
    for (XELZorIterator it = iContainer.Begin(); it != iContainer.End(); ++it)
        names.push_back(static_cast<const char*>(*it));
    return names;
}

// From every release of an Erase or a Clear, of a set and of a list: a copy of the container
// holds the elements still there, not the one going (nor any gone), and a set's Find misses
// the one going while it finds the others.
TEST_F(Hostile, AReleaseMeetsTheContainerWithoutTheElementGoing) {
    typedef std::vector<std::vector<std::string>> Snapshots;
    const Snapshots afterErase = {{"ada", "ken"}};
    const Snapshots duringClear = {{"ken"}, {}};  // of what the Erase left
    {
        XELZorHash set(CopiesInPlace(), kTexts);
        char names[3][8] = {"ada", "brian", "ken"};
        for (char* name : names) set.Insert(name);
        Snapshots copies;
        std::vector<bool> found;
        bool inside = false;  // the copy's own releases are not looked at
        ZorFaults::Action(ZorHook::Release) = [&] {
            if (inside) return;
            inside = true;
            copies.push_back(Names(XELZorHash(set)));
            for (char* name : names) found.push_back(*set.Find(name) != nullptr);
            inside = false;
        };
        set.Erase(set.Find(names[1]));
        EXPECT_EQ(afterErase, copies);
        EXPECT_EQ((std::vector<bool>{true, false, true}), found);
        copies.clear();
        found.clear();
        set.Clear(XELCollec::KeepMemory);
        EXPECT_EQ(duringClear, copies);
        EXPECT_EQ(std::vector<bool>(6, false), found);  // Clear empties the buckets first
    }
    {
        XELZorList list(CopiesInPlace());
        char names[3][8] = {"ada", "brian", "ken"};
        for (char* name : names) list.Insert(list.End(), name);
        Snapshots copies;
        bool inside = false;
        ZorFaults::Action(ZorHook::Release) = [&] {
            if (inside) return;
            inside = true;
            copies.push_back(Names(XELZorList(list)));
            inside = false;
        };
        XELZorIterator brian = list.Begin();
        list.Erase(++brian);
        EXPECT_EQ(afterErase, copies);
        copies.clear();
        list.Clear(XELCollec::KeepMemory);
        EXPECT_EQ(duringClear, copies);
    }
}

// An Erase whose release throws leaves the element where it was: in its place in the list and
// findable in its chain.
TEST_F(Hostile, EraseWhoseReleaseThrowsLeavesTheElementInPlace) {
    char names[4][8] = {"ada", "brian", "ken", "linus"};
    const std::vector<std::string> all = {"ada", "brian", "ken", "linus"};
    XELZorHash set(1, CopiesInPlace(), kTexts);  // one bucket, then two: chains of several nodes
    XELZorList list(CopiesInPlace());
    for (char* name : names) {
        set.Insert(name);
        list.Insert(list.End(), name);
    }
    for (char* name : names) {
        SCOPED_TRACE(name);
        ZorFaults::FailAt(ZorHook::Release, 1);
        EXPECT_THROW(set.Erase(set.Find(name)), std::runtime_error);
        XELZorIterator at = list.Begin();
        while (std::strcmp(static_cast<const char*>(*at), name) != 0) ++at;
        ZorFaults::FailAt(ZorHook::Release, 1);
        EXPECT_THROW(list.Erase(at), std::runtime_error);
        ZorFaults::Reset();
        EXPECT_EQ(all, Names(set));
        EXPECT_EQ(all, Names(list));
        for (char* other : names) EXPECT_NE(nullptr, *set.Find(other)) << other;
    }
}

// --- A vector changed from inside its own policy ---------------------------------------------

const char* const kVectorBodyFile = "ZorInterfaces/ZorInterfaces.m/src/_XELZorVector.cpp";

// A vector policy of copies whose read runs an action after reading the slot (each element a
// copy, read as its text).
std::function<void()>& OnGet() {
    static std::function<void()> action;
    return action;
}
void* ReadCopyWithAction(void* iSlot) {
    void* const value = *static_cast<void**>(iSlot);
    if (OnGet()) {
        const std::function<void()> action = OnGet();  // it may replace itself
        action();
    }
    return value;
}
XELZorAllocator ReadActionCopies() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, StoreCopy, ReleaseVectorCopy, ReadCopyWithAction, nullptr,
                           sizeof(char*));
}

class HostileVector : public Hostile {
protected:
    void TearDown() override {
        OnGet() = nullptr;
        Hostile::TearDown();
    }
};
using HostileVectorDeath = HostileVector;

// Every loop of the vector that calls its policy, and every change of the same vector from
// there: each is fatal at the change, before the loop goes on over slots or a body the change
// freed.
TEST_F(HostileVectorDeath, ChangingTheVectorFromInsideItsOwnPolicyIsFatal) {
    struct Change {
        const char* name;
        std::function<void(XELZorVector&)> change;
    };
    const Change changes[] = {
        {"Capacity", [](XELZorVector& ioV) { ioV.Capacity(100); }},
        {"assignment", [](XELZorVector& ioV) { ioV = XELZorVector(2, CopiesInPlace()); }},
        {"write",
         [](XELZorVector& ioV) {
             static char other[] = "other";
             ioV[0] = other;
         }},
        {"Append, which grows the full vector",
         [](XELZorVector& ioV) {
             static char other[] = "other";
             void* word = other;
             ioV.Append(1, &word);
         }},
    };
    struct Loop {
        const char* name;
        ZorHook hook;  // the callback the change comes from (Compare: the policy's read)
        std::function<void(XELZorVector&)> run;
    };
    const Loop loops[] = {
        {"Read", ZorHook::Compare,
         [](XELZorVector& ioV) {
             void* out[6];
             ioV.Read(0, 6, out);
         }},
        {"iterator Read", ZorHook::Compare,
         [](XELZorVector& ioV) {
             void* out[6];
             XELZorIterator it = ioV.Begin();
             it.Read(6, out);
         }},
        {"copy", ZorHook::Compare, [](XELZorVector& ioV) { XELZorVector copy(ioV); }},
        {"Capacity", ZorHook::Compare, [](XELZorVector& ioV) { ioV.Capacity(10); }},
        {"assignment from", ZorHook::Compare,
         [](XELZorVector& ioV) {
             XELZorVector other(1, CopiesInPlace());
             other = ioV;
         }},
        {"assignment into", ZorHook::Release,
         [](XELZorVector& ioV) {
             XELZorVector other(1, CopiesInPlace());
             ioV = other;
         }},
        {"write", ZorHook::Release,
         [](XELZorVector& ioV) {
             static char last[] = "last";
             ioV[5] = last;
         }},
        {"growing Append", ZorHook::Compare,
         [](XELZorVector& ioV) {
             static char more[] = "more";
             void* word = more;
             ioV.Append(1, &word);
         }},
    };
    for (const Loop& loop : loops) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(loop.name) + ", " + change.name);
            const auto run = [&] {
                XELZorVector v(6, ReadActionCopies());
                char names[6][8] = {"a", "b", "c", "d", "e", "f"};
                for (char* name : names) v[static_cast<unsigned>(v.Size())] = name;
                bool once = false;
                const std::function<void()> action = [&] {
                    if (once) return;
                    once = true;
                    change.change(v);
                };
                if (loop.hook == ZorHook::Compare)
                    OnGet() = action;
                else
                    ZorFaults::Action(loop.hook) = action;
                loop.run(v);
            };
            ZOR_EXPECT_FATAL(run(), "AssertionFailed:!_busy", kVectorBodyFile);
        }
    }
}

// What stays allowed from inside the policy: reading the vector, copying it, and a single
// `*it` whose read changes it (no loop goes on over it).
TEST_F(HostileVector, ReadingOrCopyingFromInsideThePolicyAndASingleReadThatChanges) {
    XELZorVector v(4, ReadActionCopies());
    char a[] = "a", b[] = "b";
    v[0] = a;
    v[1] = b;
    std::vector<std::uint64_t> sizes;
    bool inside = false;
    OnGet() = [&] {
        if (inside) return;
        inside = true;
        void* out[4];
        sizes.push_back(v.Read(0, 4, out));
        sizes.push_back(XELZorVector(v).Size());
        inside = false;
    };
    void* out[4];
    EXPECT_EQ(2u, v.Read(0, 4, out));
    EXPECT_EQ((std::vector<std::uint64_t>{2, 2, 2, 2}), sizes);
    OnGet() = [&] {
        OnGet() = nullptr;
        v.Capacity(8);
    };
    EXPECT_NE(nullptr, *v[0]);  // read before the change: the old body's copy, gone with it
    EXPECT_EQ(8u, v.Capacity());
    EXPECT_STREQ("b", static_cast<const char*>(*v[1]));
}

// --- The pair policy when one side's Release throws ------------------------------------------

TEST_F(Hostile, PairReleaseThatThrowsReleasesTheOtherSideAndNothingTwice) {
    struct Case {
        const char* name;
        XELZorAllocator key;
        XELZorAllocator value;
    };
    // The first release of the pair (the key side) throws, or the second (the value side).
    const Case cases[] = {
        {"key in place throws first", CopiesInPlace(), CopiesInPlace()},
        {"key in a block, value in place", CopiesInBlocks(), CopiesInPlace()},
        {"key in place, value in a block", CopiesInPlace(), CopiesInBlocks()},
    };
    for (int throwing = 0; throwing < 2; ++throwing) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throwing ? ", value throws" : ", key throws"));
            {
                XELZorHashMap map(c.key, c.value, kTexts);
                char key[] = "grace", value[] = "1906";
                ASSERT_NE(nullptr, *map.Insert(key, value));
                EXPECT_EQ(2, LiveCopies());
                ZorFaults::FailAt(ZorHook::Release, throwing + 1);
                EXPECT_THROW(map.Erase(map.Begin()), std::runtime_error);
                EXPECT_EQ(2, ZorFaults::Calls(ZorHook::Release));  // both sides were released despite the throw
                EXPECT_EQ(1u, map.Size());
                EXPECT_EQ(1, LiveCopies());  // the side that threw still holds its copy
                ZorFaults::Reset();
            }  // the destruction releases what is left, once
        }
    }
}

// --- An iterator write whose Store throws -----------------------------------------------------

TEST_F(Hostile, WriteWhoseStoreRunsOutOfMemoryReleasesNothingTwice) {
    struct Case {
        const char* name;
        std::function<void(char*, char*)> run;  // fills a container with the first, writes the second
    };
    const auto failingStore = [] { ZorFaults::FailFrom(ZorHook::Store, 1); };
    // Released before the store, the element is gone: the slot (in place) or the block's word
    // (out of line) is left holding nothing.
    const auto writeToList = [&](const XELZorAllocator& iPolicy, char* a, char* b) {
        XELZorList list(iPolicy);
        list.Insert(list.End(), a);
        XELZorIterator it = list.Begin();
        failingStore();
        EXPECT_THROW(it = b, std::bad_alloc);
        ZorFaults::Reset();
        EXPECT_EQ(1u, list.Size());
        void* const held = *list.Begin();
        EXPECT_EQ(nullptr, iPolicy._Get ? held : *static_cast<void**>(held));
    };
    const Case cases[] = {
        {"list", [&](char* a, char* b) { writeToList(CopiesInPlace(), a, b); }},
        {"list out of line", [&](char* a, char* b) { writeToList(CopiesInBlocks(), a, b); }},
        {"set",
         [&](char* a, char* b) {
             XELZorHash set(CopiesInPlace(), kTexts);
             XELZorIterator it = set.Insert(a);
             failingStore();
             EXPECT_THROW(it = b, std::bad_alloc);
             ZorFaults::Reset();
             EXPECT_EQ(1u, set.Size());
         }},
        {"vector",
         [&](char* a, char* b) {
             XELZorVector v(2, VectorOfCopies());
             v[0] = a;
             v[1] = a;
             failingStore();
             EXPECT_THROW(v[0] = b, std::bad_alloc);
             ZorFaults::Reset();
             EXPECT_EQ(2u, v.Size());
             EXPECT_EQ(nullptr, *v.Begin());
             EXPECT_STREQ("ada", static_cast<char*>(*++v.Begin()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char a[] = "ada", b[] = "ken";
        c.run(a, b);
        EXPECT_EQ(0, LiveCopies());
    }
}

// A full vector's spare slot rewritten, the release of its value throwing: the value stays held
// (as an element stays whose release throws) and goes with the storage, so nothing leaks.
TEST_F(Hostile, SpareSlotWhoseReleaseThrowsKeepsItsValue) {
    char a[] = "ada", b[] = "brian", c[] = "ken";
    {
        XELZorVector v(1, VectorOfCopies());
        v[0] = a;
        v[1] = b;  // full: the spare slot
        ZorFaults::FailAt(ZorHook::Release, 1);
        EXPECT_THROW(v[1] = c, std::runtime_error);
        ZorFaults::Reset();
        EXPECT_EQ(2, LiveCopies());
        v[1] = c;  // the held value is released now, and only now
        EXPECT_EQ(2, LiveCopies());
    }
}

// --- An element Release that changes the same set during an iterator write -------------------

TEST_F(HostileDeath, WriteThroughAnIteratorIsAChangeOfTheSet) {
    char a[] = "ada", b[] = "brian", c[] = "ken";
    // The write's release erases another element of the set.
    EXPECT_DEATH(
        {
            XELZorHash set(CopiesInPlace(), kTexts);
            XELZorIterator it = set.Insert(a);
            set.Insert(b);
            ZorFaults::Action(ZorHook::Release) = [&] { set.Erase(set.Find(b)); };
            it = c;
        },
        ZorFatalPattern("AssertionFailed:!_busy", kBodyFile));
    // A hash function that writes through an iterator of the set it hashes for.
    EXPECT_DEATH(
        {
            XELZorHash set(XELZorPointerAllocator(), kHookedPointers);
            XELZorIterator it = set.Insert(V(1));
            ZorFaults::Action(ZorHook::Compare) = [&] { it = V(3); };
            set.Insert(V(2));
        },
        ZorFatalPattern("AssertionFailed:!_busy", kBodyFile));
}

TEST_F(Hostile, WriteAfterAThrowingReleaseLeavesTheSetWritable) {
    XELZorHash set(HookedPointers(), kHookedPointers);
    XELZorIterator it = set.Insert(V(1));
    ZorFaults::FailAt(ZorHook::Release, 1);
    EXPECT_THROW(it = V(1), std::runtime_error);
    it = V(1);  // the guard was let go on the throw
    EXPECT_TRUE(*set.Insert(V(2)));
}

// --- A callback that changes the source while a set is copied from it ------------------------

TEST_F(HostileDeath, ChangingTheSourceDuringACopyIsFatal) {
    const std::function<void(XELZorHash&)> changes[] = {
        [](XELZorHash& ioSource) { ioSource.Erase(ioSource.Begin()); },
        [](XELZorHash& ioSource) { ioSource.Clear(XELCollec::KeepMemory); },
        [](XELZorHash& ioSource) {
            static char more[] = "more";
            ioSource.Insert(more);
        },
    };
    for (const auto& change : changes) {
        const auto copyWhileChanging = [&change] {
            XELZorHash source(CopiesInPlace(), kTexts);
            char a[] = "ada", b[] = "brian";
            source.Insert(a);
            source.Insert(b);
            ZorFaults::Action(ZorHook::Store) = [&] { change(source); };
            XELZorHash copy(source);
        };
        ZOR_EXPECT_FATAL(copyWhileChanging(), "AssertionFailed:!_busy", kBodyFile);
    }
}

TEST_F(Hostile, ReadingTheSourceDuringACopyAndCopyingInsideItsInsertStayAllowed) {
    XELZorHash source(CopiesInPlace(), kTexts);
    char a[] = "ada", b[] = "brian";
    source.Insert(a);
    int found = 0;
    ZorFaults::Action(ZorHook::Store) = [&] { found += *source.Find(a) != nullptr; };
    {
        XELZorHash copy(source);
        EXPECT_EQ(1u, copy.Size());
    }
    EXPECT_EQ(1, found);
    // A copy taken from the hash function of the source's own Insert.
    ZorFaults::Reset();
    unsigned int copied = 0;
    ZorFaults::Action(ZorHook::Compare) = [&] {
        ZorFaults::Action(ZorHook::Compare) = nullptr;
        XELZorHash inner(source);
        copied = inner.Size();
    };
    source.Insert(b);
    EXPECT_EQ(1u, copied);
    EXPECT_EQ(2u, source.Size());  // the source's guard is back to the Insert's own
}

// --- A lookup whose hash or equality changes the set it looks in -----------------------------

// A lookup takes no mark (many threads run lookups at once), so such a change happens; the
// lookup stops it before it reads the freed bucket array or node: a hash that grows the set
// frees the chain heads a batch has taken the addresses of, an equality that erases the
// element it is compared with frees the node the walk is on.
TEST_F(HostileDeath, ChangingTheSetFromALookupsCallbackIsFatal) {
    const auto grow = [](const std::function<void(void*, void*)>& iInsert) {
        OnceFromTheNextCompare([iInsert] {
            for (std::uintptr_t i = 100; i < 140; ++i) iInsert(V(i), V(i));
        });
    };
    void* keys[3] = {V(1), V(2), V(3)};
    void* out[3];
    const struct {
        const char* _name;
        std::function<void()> _run;
    } cases[] = {
        {"a hash that grows the set during a batched Lookup",
         [&] {
             XELZorHash set(XELZorPointerAllocator(), kHookedPointers);
             for (void* k : keys) set.Insert(k);
             grow([&set](void* iKey, void*) { set.Insert(iKey); });
             set.Lookup(3, keys, out);
         }},
        {"a hash that grows the map during a batched Lookup",
         [&] {
             XELZorHashMap map(XELZorHashCompare{HookedPairHash, XELZorPairKeyEqual});
             for (void* k : keys) map.Insert(k, k);
             grow([&map](void* iKey, void* iValue) { map.Insert(iKey, iValue); });
             map.Lookup(3, keys, out);
         }},
        {"an equality that erases its element during Find",
         [&] {
             XELZorHash set(XELZorPointerAllocator(), kHookedEquality);
             set.Insert(V(1));
             OnceFromTheNextCompare([&set] { set.Erase(set.Begin()); });
             set.Find(V(1));
         }},
        {"an equality that erases its element during Lookup",
         [&] {
             XELZorHash set(XELZorPointerAllocator(), kHookedEquality);
             set.Insert(V(1));
             OnceFromTheNextCompare([&set] { set.Erase(set.Begin()); });
             set.Lookup(V(1));
         }},
        {"an equality that erases its element during a batched Lookup",
         [&] {
             XELZorHash set(XELZorPointerAllocator(), kHookedEquality);
             for (void* k : keys) set.Insert(k);
             OnceFromTheNextCompare([&set] { set.Erase(set.Begin()); });
             set.Lookup(3, keys, out);
         }},
        {"an equality that erases its element during map[key] and LookupPair",
         [&] {
             XELZorHashMap map(XELZorHashCompare{XELZorPairHash, HookedPairKeyEqual});
             map.Insert(V(1), V(10));
             map.Insert(V(2), V(20));
             const XELZorHashMap& c = map;
             OnceFromTheNextCompare([&map] { map.Erase(map.Begin()); });
             EXPECT_EQ(V(20), c[V(2)]);  // another element went: the walk read nothing freed
             OnceFromTheNextCompare([&map] { map.Erase(map.Begin()); });
             c.LookupPair(V(2));
         }},
        {"an equality that erases its element during the multimap's FindNext",
         [&] {
             XELZorHashMultiMap multi(XELZorHashCompare{XELZorPairHash, HookedPairEqual});
             const XELZorIterator first = multi.Insert(V(1), V(10));
             const XELZorIterator second = multi.Insert(V(1), V(11));
             OnceFromTheNextCompare([&multi, second] { multi.Erase(second); });
             multi.FindNext(first, V(1), V(11));
         }},
        {"an equality that erases its element during the multimap's Find",
         [&] {
             XELZorHashMultiMap multi(XELZorHashCompare{XELZorPairHash, HookedPairEqual});
             multi.Insert(V(1), V(10));
             OnceFromTheNextCompare([&multi] { multi.Erase(multi.Begin()); });
             multi.Find(V(1), V(10));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c._name);
        ZOR_EXPECT_FATAL(c._run(), "AssertionFailed:_busy._changes == iSeen", kBodyHeader);
    }
}

// The single lookups call the hash before they read the table: a hash that grows the set
// changes nothing they read, and they answer from the grown table.
TEST_F(Hostile, SingleLookupsAnswerRightAfterAHashThatGrowsTheSet) {
    XELZorHash set(XELZorPointerAllocator(), kHookedPointers);
    XELZorHashMap map(XELZorHashCompare{HookedPairHash, XELZorPairKeyEqual});
    set.Insert(V(1));
    map.Insert(V(1), V(10));
    const std::uint64_t buckets = set.BucketCount();
    OnceFromTheNextCompare([&set] {
        for (std::uintptr_t i = 100; i < 140; ++i) set.Insert(V(i));
    });
    EXPECT_EQ(V(1), set.Lookup(V(1)));
    EXPECT_LT(buckets, set.BucketCount());
    OnceFromTheNextCompare([&set] { set.Insert(V(2)); });
    EXPECT_EQ(V(2), set.Lookup(V(2)));  // the element the hash inserted
    OnceFromTheNextCompare([&map] {
        for (std::uintptr_t i = 100; i < 140; ++i) map.Insert(V(i), V(i));
    });
    EXPECT_EQ(V(10), map.Lookup(V(1)));
    EXPECT_EQ(41u, map.Size());
}

// --- Key, Val and map[it] with an iterator of another container ------------------------------

TEST_F(HostileDeath, PairReadsCheckTheIteratorsCollection) {
    XELZorHashMap map, otherMap;
    XELZorHashMultiMap multi, otherMulti;
    XELZorList list;
    map.Insert(V(1), V(2));
    otherMap.Insert(V(3), V(4));
    multi.Insert(V(1), V(2));
    otherMulti.Insert(V(3), V(4));
    list.Insert(list.End(), V(5));
    const char* const msg = "Assertion failed: this->_collec == iIt._collec";
    XELZorIterator foreignMap = otherMap.Begin(), foreignMulti = otherMulti.Begin(), foreignList = list.Begin();
    ZOR_EXPECT_FATAL((void)map[foreignMap], msg, kIteratorHeader);
    ZOR_EXPECT_FATAL((void)map[foreignList], msg, kIteratorHeader);
    ZOR_EXPECT_FATAL((void)multi.Key(foreignMulti), msg, kIteratorHeader);
    ZOR_EXPECT_FATAL((void)multi.Val(foreignMulti), msg, kIteratorHeader);
    ZOR_EXPECT_FATAL((void)multi.Key(foreignList), msg, kIteratorHeader);
    // Their own iterators, End and the empty iterator still read.
    XELZorIterator own = map.Begin(), end = map.End(), empty;
    EXPECT_EQ(V(2), map[own]);
    EXPECT_EQ(nullptr, map[end]);
    EXPECT_EQ(nullptr, map[empty]);
}

// --- A pair side policy with a _Get and no _Store --------------------------------------------

TEST_F(Hostile, SideWithAGetAndNoStoreHoldsNull) {
    const XELZorAllocator noStore(nullptr, nullptr, nullptr, nullptr, XELZorMemGet, nullptr, sizeof(void*));
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side ? "value side" : "key side");
        // Leave a freed 16-byte block full of ones where the next pair block may come from.
        delete[] static_cast<char*>(std::memset(new char[16], 0xFF, 16));
        XELZorHashMultiMap multi(side ? XELZorPointerAllocator() : noStore, side ? noStore : XELZorPointerAllocator(),
                                 XELZorHashCompare{XELZorPairHash, XELZorPairEqual});
        const XELZorPair pair = multi.InsertPair(V(1), V(2));
        EXPECT_EQ(side ? V(1) : nullptr, pair._key);
        EXPECT_EQ(side ? nullptr : V(2), pair._val);
        EXPECT_EQ(1u, multi.Size());
    }
    XELZorList list(noStore);
    list.Insert(list.End(), V(1));
    EXPECT_EQ(nullptr, *list.Begin());  // the list's rule: the word the policy did not fill is null
}

// --- Clear whose Release throws ---------------------------------------------------------------

TEST_F(Hostile, ClearWhoseReleaseThrowsKeepsEveryRemainingElementFindable) {
    for (unsigned int throwAt = 0; throwAt < 4; ++throwAt) {
        SCOPED_TRACE(throwAt);
        XELZorHash set(HookedPointers(), kHookedPointers);
        for (std::uintptr_t i = 1; i <= 4; ++i) set.Insert(V(i));
        ZorFaults::FailAt(ZorHook::Release, throwAt + 1);
        EXPECT_THROW(set.Clear(XELCollec::KeepMemory), std::runtime_error);
        ZorFaults::Reset();
        EXPECT_EQ(4u - throwAt, set.Size());
        for (std::uintptr_t i = 1 + throwAt; i <= 4; ++i) {
            EXPECT_EQ(V(i), *set.Find(V(i)));
            EXPECT_EQ(nullptr, *set.Insert(V(i))) << "accepted as a duplicate: " << i;
        }
        EXPECT_EQ(4u - throwAt, set.Size());
        for (std::uintptr_t i = 1; i <= throwAt; ++i) EXPECT_EQ(V(i), *set.Insert(V(i)));
        EXPECT_EQ(4u, set.Size());
    }
}

// --- Growth whose hash throws, then a roll-back whose Release throws -------------------------

TEST_F(Hostile, GrowthAndRollBackThatBothThrowKeepTheNewElementFindable) {
    XELZorHash set(11, HookedPointers(), kHookedPointers);
    for (std::uintptr_t i = 1; i <= 10; ++i) set.Insert(V(i));
    ZorFaults::FailAt(ZorHook::Compare, 2);  // the first hash of the growth
    ZorFaults::FailFrom(ZorHook::Release, 1);
    EXPECT_THROW(set.Insert(V(11)), std::runtime_error);  // the roll-back's exception comes out
    ZorFaults::Reset();
    // The element that could not be taken back stays, findable, once.
    EXPECT_EQ(11u, set.Size());
    for (std::uintptr_t i = 1; i <= 11; ++i) {
        EXPECT_EQ(V(i), *set.Find(V(i))) << i;
        EXPECT_EQ(nullptr, *set.Insert(V(i))) << i;
    }
    EXPECT_EQ(11u, set.Size());
    EXPECT_EQ(V(12), *set.Insert(V(12)));  // the next Insert grows the table
    for (std::uintptr_t i = 1; i <= 12; ++i) EXPECT_EQ(V(i), *set.Find(V(i))) << i;
}

// --- A null hash or equality function --------------------------------------------------------

TEST_F(HostileDeath, NullHashOrEqualityIsFatalWhereTheCompareIsTaken) {
    const char* const msg = "AssertionFailed:iCompare._HashFunc && iCompare._EqualFunc";
    const XELZorHashCompare noHash{nullptr, XELZorPointerEqual}, noEqual{XELZorPointerHash, nullptr};
    ZOR_EXPECT_FATAL(XELZorHash set(noHash), msg, kBodyFile);
    ZOR_EXPECT_FATAL(XELZorHash set(noEqual), msg, kBodyFile);
    ZOR_EXPECT_FATAL(XELZorHash set(XELZorPointerAllocator(), noHash), msg, kBodyFile);
    ZOR_EXPECT_FATAL(XELZorHashMap map(XELZorHashCompare{nullptr, XELZorPairKeyEqual}), msg, kBodyFile);
    ZOR_EXPECT_FATAL(XELZorHashMultiMap multi(XELZorHashCompare{XELZorPairHash, nullptr}), msg, kBodyFile);
}

}  // namespace
