// Two modules sharing handles: the peer module (a shared library with hidden visibility) makes
// handles of every kind with its own policies, compares and element functions; this program,
// with functions of its own for the same element types, recognises them, looks up with its own
// inline hashes, inserts, grows, copies and erases, and the peer checks what it then holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zor_module_elements.h"
#include "zor_peer_module.h"

namespace {

struct PeerFree {
    void operator()(ZorPeerHandles* iHandles) const { ZorPeerFree(iHandles); }
};
typedef std::unique_ptr<ZorPeerHandles, PeerFree> Peer;

std::string Why(const char* iWhy) { return iWhy ? iWhy : ""; }

// The iterator at the stored element iElem of a handle.
template <class H>
XELZorIterator At(H& h, const void* iElem) {
    XELZorIterator it = h.Begin();
    for (const XELZorIterator end = h.End(); it != end && *it != iElem;) ++it;
    return it;
}

TEST(TwoModules, DescriptorsOfThePeerAreTheProgramsOwn) {
    const Peer peer(ZorPeerMake());
    const ZorPeerHandles& h = *peer;
    const struct {
        const char* what;
        const XELZorDescriptor* theirs;
        XELZorDescriptor mine;
    } described[] = {
        {"int vector", h._ints.Descriptor(), IntDescriptor()},
        {"int set", h._intSet.Descriptor(), IntDescriptor()},
        {"text list", h._texts.Descriptor(), TextDescriptor()},
        {"text vector", h._textVector.Descriptor(), TextDescriptor()},
        {"text set", h._textSet.Descriptor(), TextDescriptor()},
        {"entry map", h._entries.Descriptor(), EntryDescriptor()},
        {"link multimap", h._chains.Descriptor(), LinkDescriptor()},
    };
    for (const auto& d : described) {
        SCOPED_TRACE(d.what);
        ASSERT_NE(nullptr, d.theirs);
        EXPECT_TRUE(XELZorSameDescriptor(*d.theirs, d.mine));
        // The peer's functions, not this program's: the two modules do hold copies of their own.
        EXPECT_NE(d.mine._Hash, d.theirs->_Hash);
        EXPECT_NE(d.mine._name, d.theirs->_name);
    }
    EXPECT_FALSE(XELZorSameDescriptor(*h._ints.Descriptor(), TextDescriptor()));
    EXPECT_EQ(nullptr, h._words.Descriptor());
    EXPECT_EQ(nullptr, h._pointers.Descriptor());
    EXPECT_EQ(nullptr, h._set.Descriptor());
    EXPECT_EQ(nullptr, h._map.Descriptor());
    EXPECT_EQ(nullptr, h._multi.Descriptor());
    EXPECT_EQ("", Why(ZorPeerCheck(h, false)));
}

// The peer's handles answer this program's lookups: by its inline hashes, the batched ones as
// the single ones, and the 1.x lookups as the hashed.
TEST(TwoModules, LookupsWithTheProgramsHashes) {
    const Peer peer(ZorPeerMake());
    const ZorPeerHandles& h = *peer;
    std::vector<std::int32_t> ints;
    for (std::int32_t i = -5; i < static_cast<std::int32_t>(kPeerInts) + 5; ++i) ints.push_back(i);
    std::vector<std::uint32_t> hashes;
    std::vector<const void*> keys;
    std::vector<void*> single;
    for (const std::int32_t& i : ints) {
        hashes.push_back(IntHash(&i));
        keys.push_back(&i);
        single.push_back(h._intSet.LookupHashed(hashes.back(), &i));
        EXPECT_EQ(i >= 0 && i < static_cast<std::int32_t>(kPeerInts), single.back() != nullptr) << i;
        if (single.back()) {
            EXPECT_EQ(0, std::memcmp(single.back(), &i, sizeof i));
            EXPECT_EQ(single.back(), h._intSet.Lookup(const_cast<std::int32_t*>(&i)));  // by the peer's _Hash
            EXPECT_EQ(single.back(), *h._intSet.Find(const_cast<std::int32_t*>(&i)));
        }
    }
    std::vector<void*> found(ints.size());
    EXPECT_EQ(kPeerInts, h._intSet.LookupHashed(ints.size(), hashes.data(), keys.data(), found.data()));
    EXPECT_EQ(single, found);

    for (const char* t : {"alpha", "beta", "gamma", "delta"}) {
        const Text key = TextKey(t);
        const void* e = h._textSet.LookupHashed(TextHash(&key), &key);
        EXPECT_EQ(std::string(t) != "delta", e != nullptr) << t;
        if (e) {
            EXPECT_STREQ(t, static_cast<const Text*>(e)->_chars);
        }
        EXPECT_EQ(e, h._textSet.Lookup(const_cast<Text*>(&key)));
    }
    for (std::uint64_t k = 0; k <= kPeerEntries + 1; ++k) {
        const Entry* e = static_cast<const Entry*>(h._entries.LookupHashed(KeyHash(&k), &k));
        ASSERT_EQ(k >= 1 && k <= kPeerEntries, e != nullptr) << k;
        if (e) {
            EXPECT_EQ("v" + std::to_string(k), e->_val._chars);
        }
    }
    std::uint64_t key = 3;
    std::vector<std::uint64_t> chain;
    for (const void* e = h._chains.LookupHashed(KeyHash(&key), &key); e && chain.size() < 10;
         e = h._chains.LookupNextHashed(e, &key))
        chain.push_back(static_cast<const Link*>(e)->_val);
    EXPECT_EQ((std::vector<std::uint64_t>{300, 301, 302, 303, 304}), chain);

    // The 1.x handles made there, by the hash this program has inline.
    for (unsigned i = 0; i <= kPeerWords; ++i) {
        void* w = Word(i);
        const std::uint32_t hash = XELZorBuiltin::PointerHash(w);
        EXPECT_EQ(h._set.Lookup(w), h._set.LookupHashed(hash, w));
        EXPECT_EQ(h._pointerSet.Lookup(w), h._pointerSet.LookupHashed(hash, w));
        EXPECT_EQ(i < kPeerWords ? w : nullptr, h._pointerSet.LookupHashed(hash, w));
        XELZorPair probe = {w, nullptr};
        const std::uint32_t pairHash = XELZorBuiltin::PairHash(&probe);
        EXPECT_EQ(h._map.Lookup(w), h._map.LookupHashed(pairHash, w));
        EXPECT_EQ(i < kPeerWords, h._map.LookupHashed(pairHash, w) != nullptr);
    }
}

// This program changes the peer's handles (through the peer's functions, which the handles
// hold), and the peer sees the changes; its own copies and views change nothing there.
TEST(TwoModules, ChangesMadeHereAreThePeersToo) {
    const long myTexts = LiveTexts();
    Peer peer(ZorPeerMake());
    ZorPeerHandles& h = *peer;
    const long peerTexts = ZorPeerLiveTexts();

    // 1.x handles: growth through the peer's policies.
    for (unsigned i = kPeerWords; i < 5; ++i) {
        h._words.Push(Word(i));
        void* w = Word(i);
        h._stored.Append(1, &w);
    }
    h._pointers.Insert(h._pointers.End(), Word(3));
    h._pointers.Erase(h._pointers.Begin());
    h._set.Insert(Word(3));
    h._set.Erase(h._set.Find(Word(0)));
    bool inserted = false;
    void* w3 = Word(3);
    EXPECT_EQ(w3, h._pointerSet.InsertHashed(XELZorBuiltin::PointerHash(w3), w3, w3, &inserted));
    EXPECT_TRUE(inserted);
    h._pointerSet.Erase(h._pointerSet.Find(Word(0)));
    h._map.Insert(Word(3), Word(103));
    h._multi.Insert(Word(0), Word(200));

    // An int vector made full there grows here (its storage may grow in place).
    const std::int32_t five = 4;
    void* pushed = h._ints.Push(const_cast<std::int32_t*>(&five));
    EXPECT_EQ(static_cast<std::int32_t*>(h._ints.Data()) + 4, pushed);
    EXPECT_EQ(8u, h._ints.Capacity());

    for (std::int32_t i = 100; i < 150; ++i) {
        void* e = h._intSet.InsertHashed(IntHash(&i), &i, &i, &inserted);
        EXPECT_TRUE(inserted && e && std::memcmp(e, &i, sizeof i) == 0) << i;
    }
    const std::int32_t stored = 7;
    EXPECT_EQ(h._intSet.LookupHashed(IntHash(&stored), &stored),
              h._intSet.InsertHashed(IntHash(&stored), &stored, const_cast<std::int32_t*>(&stored), &inserted));
    EXPECT_FALSE(inserted);
    for (std::int32_t i = 0; i < 10; ++i) h._intSet.Erase(h._intSet.Find(&i));

    // Texts are made, moved and destroyed by the peer's functions.
    h._texts.Insert(h._texts.End(), const_cast<char*>("gamma"));
    h._texts.Erase(h._texts.Begin());
    h._textVector.Push(const_cast<char*>("gamma"));  // grows: the two there relocate
    const Text delta = TextKey("delta"), alpha = TextKey("alpha"), beta = TextKey("beta");
    const void* made = h._textSet.InsertHashed(TextHash(&delta), &delta, const_cast<char*>("delta"), &inserted);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(made, h._textSet.LookupHashed(TextHash(&delta), &delta));
    EXPECT_EQ(h._textSet.LookupHashed(TextHash(&alpha), &alpha),
              h._textSet.InsertHashed(TextHash(&alpha), &alpha, const_cast<char*>("alpha"), &inserted));
    EXPECT_FALSE(inserted);
    h._textSet.Erase(h._textSet.Find(const_cast<Text*>(&beta)));
    for (std::uint64_t k = kPeerEntries + 1; k <= 60; ++k) {
        const std::string val = "v" + std::to_string(k);
        EntrySource source = {k, val.c_str()};
        h._entries.InsertHashed(KeyHash(&k), &k, &source, nullptr);
    }
    std::uint64_t one = 1;
    h._entries.Erase(At(h._entries, h._entries.LookupHashed(KeyHash(&one), &one)));
    for (std::uint64_t v : {105, 106}) {
        Link link = {1, v};
        h._chains.InsertHashed(KeyHash(&one), &one, &link, nullptr);
    }
    std::uint64_t eleven = kPeerChains + 1;
    Link link = {eleven, eleven * 100};
    h._chains.InsertHashed(KeyHash(&eleven), &eleven, &link, nullptr);
    EXPECT_EQ(peerTexts + 10, ZorPeerLiveTexts());  // in: gamma twice, delta, v51 .. v60; out: alpha, beta, v1
    EXPECT_EQ(myTexts, LiveTexts());

    {  // Copies made here are copies by the peer's functions and leave the peer's handles as they are.
        XELZorHash copy(h._textSet);
        ASSERT_NE(nullptr, copy.Descriptor());
        EXPECT_TRUE(XELZorSameDescriptor(*copy.Descriptor(), TextDescriptor()));
        const Text epsilon = TextKey("epsilon");
        copy.InsertHashed(TextHash(&epsilon), &epsilon, const_cast<char*>("epsilon"), &inserted);
        EXPECT_TRUE(inserted);
        XELZorHashMap entries(EntryDescriptor());
        entries = h._entries;
        entries.Erase(entries.Begin());
        XELZorVector texts(h._textVector);
        texts.Push(const_cast<char*>("zeta"));
        XELZorVector ints(IntDescriptor());
        ints = h._ints;
        std::int32_t more = 11;
        ints.Push(&more);
        // A read-only view of the peer's set refuses insertions.
        XELZorHash view(TextDescriptor());
        h._textSet.Assign(view, XELZorCollec::ReadOnly);
        EXPECT_EQ(nullptr, view.InsertHashed(TextHash(&epsilon), &epsilon, const_cast<char*>("epsilon"), nullptr));
    }
    EXPECT_EQ(peerTexts + 10, ZorPeerLiveTexts());
    EXPECT_EQ(myTexts, LiveTexts());
    EXPECT_EQ("", Why(ZorPeerCheck(h, true)));
    peer.reset();
    EXPECT_EQ(0, ZorPeerLiveTexts());
}

// The library's storage policy, taken by the library itself (XELZorVector(n)), by the peer and
// by this program (XELZorStorageAllocator()), allocates the same way: an assignment between
// such vectors keeps the target's block.
TEST(TwoModules, TheLibrarysPoliciesAreTheSameWhereverTheyWereTaken) {
    const Peer peer(ZorPeerMake());
    XELZorVector mine(8, XELZorStorageAllocator());
    const void* block = mine.Data();
    ASSERT_NE(nullptr, block);
    mine = peer->_words;
    EXPECT_EQ(block, mine.Data());
    mine = peer->_stored;
    EXPECT_EQ(block, mine.Data());
    EXPECT_EQ(kPeerWords, mine.Size());
    EXPECT_EQ(Word(1), mine.Get(1));
}

}  // namespace
