// The peer module: its handles, made with its own functions and policies, and its view of
// what they must hold.
#define ZOR_PEER_BUILDING
#include "zor_peer_module.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "zor_module_elements.h"

// The vectors' starting sizes matter: Fill pushes exactly four ints into _ints and two texts into
// _textVector, so the next push into either, made by the program, has to grow the storage. _words
// takes its policy from the library and _stored from XELZorStorageAllocator() called in this
// module, so the program can compare the two.
ZorPeerHandles::ZorPeerHandles()
    : _words(4), _stored(4, XELZorStorageAllocator()), _pointers(XELZorPointerAllocator()),
      _pointerSet(XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual}), _ints(IntDescriptor(), 4),
      _intSet(IntDescriptor()), _texts(TextDescriptor()), _textVector(TextDescriptor(), 2), _textSet(TextDescriptor()),
      _entries(EntryDescriptor()), _chains(LinkDescriptor()) {}

namespace {

std::string ValueText(std::uint64_t iKey) { return "v" + std::to_string(iKey); }

// Check compares most of these handles by walking them, the sets included, so the order of
// insertion here is part of what it expects.
void Fill(ZorPeerHandles& h) {
    for (unsigned i = 0; i < kPeerWords; ++i) {
        void* w = Word(i);
        h._words.Append(1, &w);
        h._stored.Append(1, &w);
        h._pointers.Insert(h._pointers.End(), w);
        h._set.Insert(w);
        h._pointerSet.Insert(w);
        h._map.Insert(w, Word(100 + i));
        h._multi.Insert(w, Word(100 + i));
    }
    // Fills the reserved capacity to the brim; the program's fifth push then raises it from 4 to
    // 8, which Check looks for.
    for (std::int32_t i = 0; i < 4; ++i) h._ints.Push(&i);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kPeerInts); ++i)
        h._intSet.InsertHashed(IntHash(&i), &i, &i, nullptr);
    for (const char* t : {"alpha", "beta"}) {
        h._texts.Insert(h._texts.End(), const_cast<char*>(t));
        h._textVector.Push(const_cast<char*>(t));
    }
    for (const char* t : {"alpha", "beta", "gamma"}) {
        // The key borrows the literal's characters for hashing and comparing only. The stored text
        // is made by TextMake from the third argument, with characters of its own.
        const Text key = TextKey(t);
        h._textSet.InsertHashed(TextHash(&key), &key, const_cast<char*>(t), nullptr);
    }
    for (std::uint64_t k = 1; k <= kPeerEntries; ++k) {
        // This string dies at the end of each turn; the entry outlives it because EntryMake copies
        // the characters.
        const std::string val = ValueText(k);
        EntrySource source = {k, val.c_str()};
        h._entries.InsertHashed(KeyHash(&k), &k, &source, nullptr);
    }
    // Rounds are the outer loop, so links of different keys arrive interleaved: 100, 200, 300 and
    // so on, then 101, 201, 301. Each key's chain must still come back in its own order of
    // insertion.
    for (unsigned round = 0; round < kPeerChainLength; ++round)
        for (std::uint64_t k = 1; k <= kPeerChains; ++k) {
            Link link = {k, k * 100 + round};
            h._chains.InsertHashed(KeyHash(&k), &k, &link, nullptr);
        }
}

// The first difference found, kept for the caller.
std::string gWhy;
// The text is kept in gWhy because the argument is usually a temporary. The pointer returned holds
// until the next difference is recorded.
const char* Differs(const std::string& iWhat) {
    gWhy = iWhat;
    return gWhy.c_str();
}

// Collects what dereferencing the iterator gives: the word itself for a 1.x handle, the element's
// address for one with a descriptor. Hence results are compared with Words or passed through
// Texts.
std::vector<void*> Elements(XELZorIterator iBegin, const XELZorIterator& iEnd) {
    std::vector<void*> all;
    for (; iBegin != iEnd; ++iBegin) all.push_back(*iBegin);
    return all;
}
// The range is half open: Words(1, 4) gives words 1, 2 and 3.
std::vector<void*> Words(unsigned iFrom, unsigned iTo) {
    std::vector<void*> words;
    for (unsigned i = iFrom; i < iTo; ++i) words.push_back(Word(i));
    return words;
}
std::vector<std::string> Texts(const std::vector<void*>& iElems) {
    std::vector<std::string> texts;
    for (void* e : iElems) texts.push_back(static_cast<const Text*>(e)->_chars);
    return texts;
}

// With iChanged false the handles must be as Fill left them; with true, as the program's edits
// left them. The expected values are written out here, so a change to Fill or to those edits has
// to be made here as well. Returns null when everything matches, otherwise the first difference.
const char* Check(const ZorPeerHandles& h, bool iChanged) {
    const XELZorDescriptor ints = IntDescriptor(), texts = TextDescriptor(), entries = EntryDescriptor(),
                           links = LinkDescriptor();
    if (h._words.Descriptor() || h._set.Descriptor() || h._map.Descriptor() || h._multi.Descriptor() ||
        h._pointers.Descriptor())
        return Differs("a 1.x handle answers a descriptor");
    // Each descriptor is tested for null before it is dereferenced.
    if (!h._ints.Descriptor() || !XELZorSameDescriptor(*h._ints.Descriptor(), ints) || !h._intSet.Descriptor() ||
        !XELZorSameDescriptor(*h._intSet.Descriptor(), ints) || !h._texts.Descriptor() ||
        !XELZorSameDescriptor(*h._texts.Descriptor(), texts) || !h._textSet.Descriptor() ||
        !XELZorSameDescriptor(*h._textSet.Descriptor(), texts) || !h._entries.Descriptor() ||
        !XELZorSameDescriptor(*h._entries.Descriptor(), entries) || !h._chains.Descriptor() ||
        !XELZorSameDescriptor(*h._chains.Descriptor(), links))
        return Differs("a descriptor handle's descriptor is not the peer's");

    // 1.x handles.
    const unsigned words = iChanged ? 5 : kPeerWords;
    if (Elements(h._words.Begin(), h._words.End()) != Words(0, words) ||
        Elements(h._stored.Begin(), h._stored.End()) != Words(0, words))
        return Differs("vector words");
    if (Elements(h._pointers.Begin(), h._pointers.End()) != (iChanged ? Words(1, 4) : Words(0, kPeerWords)))
        return Differs("list words");
    // The program erases word 0 and adds word 3, leaving 1 to 3 in both sets.
    const unsigned firstWord = iChanged ? 1 : 0, endWord = iChanged ? 4 : kPeerWords;
    if (Elements(h._set.Begin(), h._set.End()) != Words(firstWord, endWord) ||
        Elements(h._pointerSet.Begin(), h._pointerSet.End()) != Words(firstWord, endWord))
        return Differs("set words");
    for (unsigned i = 0; i < 5; ++i) {
        const bool in = i >= firstWord && i < endWord;
        if ((h._set.Lookup(Word(i)) == Word(i)) != in || (h._pointerSet.Lookup(Word(i)) == Word(i)) != in)
            return Differs("set Lookup");
        // The map only gains a key, so word 0 stays in it, unlike in the sets.
        if (h._map.Lookup(Word(i)) != (i < (iChanged ? 4u : kPeerWords) ? Word(100 + i) : nullptr))
            return Differs("map Lookup");
    }
    if (h._multi.Size() != kPeerWords + (iChanged ? 1 : 0) || !h._multi.Lookup(Word(0), Word(100)) ||
        (h._multi.Lookup(Word(0), Word(200)) != nullptr) != iChanged)
        return Differs("multimap Lookup");

    // Descriptor handles, looked up with the peer's hashes.
    const std::int32_t lastInt = iChanged ? 5 : 4;
    if (h._ints.Size() != static_cast<std::uint64_t>(lastInt) || h._ints.Capacity() != (iChanged ? 8u : 4u))
        return Differs("int vector size or capacity");
    // Besides the value, each element's address must be its place in the block Data() returns.
    for (std::int32_t i = 0; i < lastInt; ++i)
        if (std::memcmp(h._ints.Get(static_cast<std::uint64_t>(i)), &i, sizeof i) != 0 ||
            static_cast<std::int32_t*>(h._ints.Data()) + i != h._ints.Get(static_cast<std::uint64_t>(i)))
            return Differs("int vector element");
    // After the change, 0 to 9 are gone and 100 to 149 added, so 10 up to 150 remain, 140 ints.
    const std::int32_t firstInt = iChanged ? 10 : 0, endInt = iChanged ? 150 : static_cast<std::int32_t>(kPeerInts);
    if (h._intSet.Size() != static_cast<unsigned>(endInt - firstInt)) return Differs("int set size");
    for (std::int32_t i = 0; i < 160; ++i) {
        const void* found = h._intSet.LookupHashed(IntHash(&i), &i);
        if ((found != nullptr) != (i >= firstInt && i < endInt) || (found && std::memcmp(found, &i, sizeof i) != 0))
            return Differs("int set LookupHashed");
    }
    const std::vector<std::string> listed =
        iChanged ? std::vector<std::string>{"beta", "gamma"} : std::vector<std::string>{"alpha", "beta"};
    if (Texts(Elements(h._texts.Begin(), h._texts.End())) != listed) return Differs("text list");
    std::vector<std::string> pushed = {"alpha", "beta"};
    if (iChanged) pushed.push_back("gamma");
    if (Texts(Elements(h._textVector.Begin(), h._textVector.End())) != pushed) return Differs("text vector");
    // Compared in order: erasing beta closes the gap and delta goes to the end.
    const std::vector<std::string> set = iChanged ? std::vector<std::string>{"alpha", "gamma", "delta"}
                                                  : std::vector<std::string>{"alpha", "beta", "gamma"};
    if (Texts(Elements(h._textSet.Begin(), h._textSet.End())) != set) return Differs("text set");
    // The program puts epsilon only into its own copy, so it must be absent here in both states.
    for (const char* t : {"alpha", "beta", "gamma", "delta", "epsilon"}) {
        const Text key = TextKey(t);
        const bool in = std::find(set.begin(), set.end(), std::string(t)) != set.end();
        const void* found = h._textSet.LookupHashed(TextHash(&key), &key);
        if ((found != nullptr) != in || (found && !TextEqual(found, &key))) return Differs("text set LookupHashed");
    }
    const std::uint64_t firstKey = iChanged ? 2 : 1, lastKey = iChanged ? 60 : kPeerEntries;
    if (h._entries.Size() != lastKey - firstKey + 1) return Differs("entry map size");
    // Probes one key past 60 and key 0 too, so that absent keys are seen to be refused.
    for (std::uint64_t k = 0; k <= 61; ++k) {
        const Entry* e = static_cast<const Entry*>(h._entries.LookupHashed(KeyHash(&k), &k));
        if ((e != nullptr) != (k >= firstKey && k <= lastKey) ||
            (e && (e->_key != k || ValueText(k) != e->_val._chars)))
            return Differs("entry map LookupHashed");
    }
    // Key 1 changed expects 100 to 104, then 105 and 106. The key after the last expects an empty
    // chain, or one link once changed.
    for (std::uint64_t k = 1; k <= kPeerChains + 1; ++k) {
        std::vector<std::uint64_t> want;
        for (unsigned i = 0; k <= kPeerChains && i < kPeerChainLength; ++i) want.push_back(k * 100 + i);
        if (iChanged && k == 1) want.insert(want.end(), {105, 106});
        if (iChanged && k == kPeerChains + 1) want.push_back(k * 100);
        std::vector<std::uint64_t> got;
        // Stops one link past the expected count, so a chain that is too long, or loops, ends as a
        // mismatch.
        for (const void* e = h._chains.LookupHashed(KeyHash(&k), &k); e && got.size() <= want.size();
             e = h._chains.LookupNextHashed(e, &k))
            got.push_back(static_cast<const Link*>(e)->_val);
        if (got != want) return Differs("multimap chain of key " + std::to_string(k));
    }
    return nullptr;
}

}  // namespace

// The caller owns the result and gives it back through ZorPeerFree, so that allocation and
// deletion both happen in this module.
ZorPeerHandles* ZorPeerMake() {
    ZorPeerHandles* h = new ZorPeerHandles;
    Fill(*h);
    return h;
}

const char* ZorPeerCheck(const ZorPeerHandles& iHandles, bool iChanged) { return Check(iHandles, iChanged); }

void ZorPeerFree(ZorPeerHandles* iHandles) { delete iHandles; }

// Reads this module's own count. Texts the program inserts into these handles are counted here
// too, since the handles make them with the peer's functions.
long ZorPeerLiveTexts() { return LiveTexts(); }
