// The typed side of the two-module test: the peer module makes typed containers of every kind
// with its own instantiations of the typed layer, hands their untyped handles to the program,
// which views them as typed containers of its own, and the peer checks what they then hold.
// The reverse too: the peer views handles the program made and adds to them.
#ifndef ZOR_TYPED_PEER_H
#define ZOR_TYPED_PEER_H

#include "zor_peer_module.h"

// What the peer fills: the texts "t0" .. "t9" in the vector, the list and the set; the keys
// "k1" .. "k50" mapped to their numbers; the keys 1 .. 10 each with the values "<key>:0" ..
// "<key>:4" in the multimap, in order.
const unsigned kTypedTexts = 10;
const unsigned kTypedKeys = 50;
const unsigned kTypedChains = 10;
const unsigned kTypedChainLength = 5;

struct ZorTypedPeer;

// The containers, made and filled by the peer (typed containers of the peer's own).
ZOR_PEER_API ZorTypedPeer* ZorTypedPeerMake();
ZOR_PEER_API void ZorTypedPeerFree(ZorTypedPeer* iPeer);
// Their handles: Vector<std::string>, List<std::string>, Hash<std::string>,
// HashMap<std::string, int>, HashMultiMap<int, std::string>.
ZOR_PEER_API XELZorVector& ZorTypedPeerVector(ZorTypedPeer& ioPeer);
ZOR_PEER_API XELZorList& ZorTypedPeerList(ZorTypedPeer& ioPeer);
ZOR_PEER_API XELZorHash& ZorTypedPeerSet(ZorTypedPeer& ioPeer);
ZOR_PEER_API XELZorHashMap& ZorTypedPeerMap(ZorTypedPeer& ioPeer);
ZOR_PEER_API XELZorHashMultiMap& ZorTypedPeerMulti(ZorTypedPeer& ioPeer);
// Null when the containers hold what the peer filled them with and, with iChanged, what the
// program then did (see zor_typed_modules_test.cpp); otherwise what differs.
ZOR_PEER_API const char* ZorTypedPeerCheck(ZorTypedPeer& ioPeer, bool iChanged);
// The peer, through typed views of its own, appends "peer" to a Vector<std::string> handle and
// maps "peer" to 7 in a HashMap<std::string, int> handle that the program made.
ZOR_PEER_API void ZorTypedPeerAddTo(XELZorVector& ioVector, XELZorHashMap& ioMap);

#endif
