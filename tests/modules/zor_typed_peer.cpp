// The peer's typed containers: see zor_typed_peer.h.
#define ZOR_PEER_BUILDING
#include "zor_typed_peer.h"

#include <string>

#include "XELZorTyped.h"

// Builds five typed containers in the peer module, lends out their untyped handles by reference,
// and later compares the contents with values worked out again from the same text helpers. Make,
// the accessors, Check and Free all work on one heap object, so what the program changes through a
// handle is what Check reads. Check must be told whether those changes were made, since it expects
// exact sizes and values for either state. ZorTypedPeerAddTo uses none of this state and writes
// only to the handles it is given.
struct ZorTypedPeer {
    XELZorTyped::Vector<std::string> _vector;
    XELZorTyped::List<std::string> _list;
    XELZorTyped::Hash<std::string> _set;
    XELZorTyped::HashMap<std::string, int> _map;
    XELZorTyped::HashMultiMap<int, std::string> _multi;
};

namespace {

std::string Text(unsigned iN) { return "t" + std::to_string(iN); }
std::string Key(unsigned iN) { return "k" + std::to_string(iN); }
std::string Chained(unsigned iKey, unsigned iN) { return std::to_string(iKey) + ":" + std::to_string(iN); }

}  // namespace

ZorTypedPeer* ZorTypedPeerMake() {
    ZorTypedPeer* const peer = new ZorTypedPeer;
    for (unsigned i = 0; i < kTypedTexts; ++i) {
        peer->_vector.push_back(Text(i));
        peer->_list.push_back(Text(i));
        peer->_set.insert(Text(i));
    }
    for (unsigned k = 1; k <= kTypedKeys; ++k) peer->_map[Key(k)] = static_cast<int>(k);
    for (unsigned k = 1; k <= kTypedChains; ++k)
        for (unsigned i = 0; i < kTypedChainLength; ++i) peer->_multi.emplace(static_cast<int>(k), Chained(k, i));
    return peer;
}

// Pairs with the new in ZorTypedPeerMake, so the object is made and destroyed in the same module.
// References from the accessors below dangle after this.
void ZorTypedPeerFree(ZorTypedPeer* iPeer) { delete iPeer; }

XELZorVector& ZorTypedPeerVector(ZorTypedPeer& ioPeer) { return ioPeer._vector.handle(); }
XELZorList& ZorTypedPeerList(ZorTypedPeer& ioPeer) { return ioPeer._list.handle(); }
XELZorHash& ZorTypedPeerSet(ZorTypedPeer& ioPeer) { return ioPeer._set.handle(); }
XELZorHashMap& ZorTypedPeerMap(ZorTypedPeer& ioPeer) { return ioPeer._map.handle(); }
XELZorHashMultiMap& ZorTypedPeerMulti(ZorTypedPeer& ioPeer) { return ioPeer._multi.handle(); }

// The program's changes: "program" appended to the vector, pushed to the front of the list and
// inserted into the set; "t0" erased from the set; "k1" .. "k50" each incremented, "program"
// mapped to -1; key 3 erased from the multimap and (11, "program") added.
const char* ZorTypedPeerCheck(ZorTypedPeer& ioPeer, bool iChanged) {
    // Serves both as the one added element in the vector and list sizes and as the increment of
    // the map values: with iChanged, "k42" must hold 43.
    const unsigned extra = iChanged ? 1 : 0;
    if (ioPeer._vector.size() != kTypedTexts + extra) return "vector size";
    for (unsigned i = 0; i < kTypedTexts; ++i)
        if (ioPeer._vector[i] != Text(i)) return "vector element";
    if (iChanged && ioPeer._vector.back() != "program") return "vector append";
    if (ioPeer._list.size() != kTypedTexts + extra) return "list size";
    if (iChanged && ioPeer._list.front() != "program") return "list front";
    if (ioPeer._set.size() != kTypedTexts) return "set size";  // one inserted, one erased
    // "t0" must be present before the changes and absent after them, so equality with iChanged is
    // the failure.
    if (ioPeer._set.contains("t0") == iChanged) return "set t0";
    if (iChanged && !ioPeer._set.contains("program")) return "set insert";
    for (unsigned k = 1; k <= kTypedKeys; ++k) {
        const auto it = ioPeer._map.find(Key(k));
        if (it == ioPeer._map.end() || it->second != static_cast<int>(k + extra)) return "map value";
    }
    if (iChanged && ioPeer._map.at("program") != -1) return "map insert";
    for (unsigned k = 1; k <= kTypedChains; ++k) {
        const bool gone = iChanged && k == 3;
        if (ioPeer._multi.count(static_cast<int>(k)) != (gone ? 0 : kTypedChainLength)) return "multimap count";
        // The count has already matched, so this loop only proves order: key 4 must give "4:0" to
        // "4:4". For the erased key 3 the range is empty and nothing is compared.
        unsigned i = 0;
        for (const auto& e : ioPeer._multi.equal_range(static_cast<int>(k)))
            if (e.second != Chained(k, i++)) return "multimap order";
    }
    if (iChanged && ioPeer._multi.count(11) != 1) return "multimap insert";
    return nullptr;
}

void ZorTypedPeerAddTo(XELZorVector& ioVector, XELZorHashMap& ioMap) {
    XELZorTyped::Vector<std::string> vector(ioVector);
    vector.push_back("peer");
    XELZorTyped::HashMap<std::string, int> map(ioMap);
    map["peer"] = 7;
}
