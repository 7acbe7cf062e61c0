// The peer module of the two-module test: a shared library (a DLL on Windows) built with hidden
// visibility, which makes handles of every kind with its own functions, fills them, and checks
// them again after the program has changed them.
#ifndef ZOR_PEER_MODULE_H
#define ZOR_PEER_MODULE_H

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"

#if defined(_WIN32)
#    if defined(ZOR_PEER_BUILDING)
#        define ZOR_PEER_API __declspec(dllexport)
#    else
#        define ZOR_PEER_API __declspec(dllimport)
#    endif
#else
#    define ZOR_PEER_API __attribute__((visibility("default")))
#endif

// What the peer fills (ZorPeerMake) and checks (ZorPeerCheck).
const unsigned kPeerWords = 3;     // words in each 1.x handle: Word(0) .. Word(2)
const unsigned kPeerInts = 100;    // ints 0 .. 99 in the int set; 0 .. 3 in the full int vector
const unsigned kPeerEntries = 50;  // keys 1 .. 50, each with the text "v<key>"
const unsigned kPeerChains = 10;   // keys 1 .. 10, each with the values key * 100 + 0 .. 4, in order
const unsigned kPeerChainLength = 5;

struct ZorPeerHandles {
    // 1.x handles: the library's policies and compares, and the same made in the peer.
    XELZorVector _words;     // XELZorVector(4)
    XELZorVector _stored;    // XELZorVector(4, XELZorStorageAllocator())
    XELZorList _pointers;    // XELZorList(XELZorPointerAllocator())
    XELZorHash _set;         // XELZorHash(), default compare
    XELZorHash _pointerSet;  // the default compare spelt out in the peer
    XELZorHashMap _map;
    XELZorHashMultiMap _multi;
    // Descriptor handles, with the peer's functions.
    XELZorVector _ints;  // full: four ints in a capacity of four
    XELZorHash _intSet;
    XELZorList _texts;         // "alpha", "beta"
    XELZorVector _textVector;  // "alpha", "beta" in a capacity of two
    XELZorHash _textSet;       // "alpha", "beta", "gamma"
    XELZorHashMap _entries;
    XELZorHashMultiMap _chains;

    ZorPeerHandles();
};

// The handles, made and filled by the peer.
ZOR_PEER_API ZorPeerHandles* ZorPeerMake();
// Null when the handles hold what the peer filled them with (iChanged false) or that after the
// program's changes (iChanged true, see tests/modules/zor_modules_test.cpp); otherwise what
// differs.
ZOR_PEER_API const char* ZorPeerCheck(const ZorPeerHandles& iHandles, bool iChanged);
ZOR_PEER_API void ZorPeerFree(ZorPeerHandles* iHandles);
// The texts the peer's functions made and did not destroy yet.
ZOR_PEER_API long ZorPeerLiveTexts();

#endif
