// What the set, map and multimap handles share beyond their checks.
//
// The three handles have one layout (_content, then _hash) and one body; they differ in
// their constructors and in how they pack their arguments. Each handle's source defines its
// own members, so every check names that handle's own file, as callers see it in a fatal
// message; the logic that is the same without a check is here.
#ifndef _XELZORHASHHANDLE_H
#define _XELZORHASHHANDLE_H

#include <cstdint>

#include "XELZorUtility.h"
#include "_XELZorHash.h"

// Copy assignment of a handle: the copy is made first, so a copy that runs out of memory
// leaves the handle as it was; a handle without a body takes none.
inline void _XELZorReplaceByCopy(const XELZorBodyPtr<_XELZorHash>& iFrom, XELZorBodyPtr<_XELZorHash>& ioTo) {
    _XELZorHash* const copy = iFrom._const ? new _XELZorHash(*iFrom._const) : nullptr;
    _XELZorReleaseBody(ioTo);
    ioTo._non_const = copy;
}

// The pair policy of maps built without policies: keys and values are pointers.
inline XELZorPairAllocator _XELZorPointerPairs() {
    return XELZorPairAllocator(XELZorPointerAllocator(), XELZorPointerAllocator());
}

// Whether the key-word members of a map (which probe with the pair {key, value}) may probe
// iBody: a 1.x body, or a descriptor's whose key lies within the pair's 16 bytes and whose
// hash reads no more. Else they find nothing.
inline bool _XELZorPairProbes(const _XELZorHash* iBody) {
    return !iBody->_Element() || iBody->_Element()->_KeySize() <= sizeof(XELZorPair);
}

// Whether a map's Insert(key, value), whose source is the pair {key, value}, may insert into
// iBody: a 1.x body; a descriptor's whose _Make takes the pair, or whose element, copied
// from the pair, fits in it. Else it inserts nothing.
inline bool _XELZorPairSources(const _XELZorHash* iBody) {
    const _XELZorElement* const element = iBody->_Element();
    return !element ||
           (_XELZorPairProbes(iBody) && (element->_Descriptor()._Make || element->_Size() <= sizeof(XELZorPair)));
}

// The words of the pair block that an element node holds; {null, null} without a node. A
// descriptor's element is read as a pair when it has 16 bytes, else as {its address, null}.
inline XELZorPair _XELZorPairAt(const _XELZorHash* iBody, const _XELZorHashNode* iNode) {
    if (!iNode) return XELZorPair{nullptr, nullptr};
    const _XELZorElement* const element = iBody->_Element();
    if (element && element->_Size() < sizeof(XELZorPair)) return XELZorPair{iBody->_ElementAt(iNode), nullptr};
    return *static_cast<const XELZorPair*>(iBody->_Answer(iNode));
}

// The value word, or the key word, of the pair block an iterator of iBody stands at; null at
// End and for the empty iterator. An iterator of another collection fails the iterator's
// collection check, as in Erase.
inline void* _XELZorPairWord(const _XELZorHash* iBody, const XELZorIterator& iIt, int iWord) {
    if (iIt._collec) _XELZorCheckSameBody(iIt, iBody);
    void* block = *iIt;
    if (!block) return nullptr;
    const _XELZorElement* const element = iBody->_Element();
    if (element && element->_Size() < sizeof(XELZorPair)) return iWord ? nullptr : block;
    return static_cast<void**>(block)[iWord];
}

// The value word of the pair stored for iKey (the first pair equal to the probe {iKey, null}),
// or null: what a map's operator[](key) and Lookup(key) read. A descriptor's map answers the
// element's address.
__attribute__((always_inline)) inline void* _XELZorValueOf(const _XELZorHash* iBody, void* iKey) {
    return iBody->_FindThen(XELZorPair{iKey, nullptr},
                            [](const _XELZorHash* iOf, const _XELZorHashNode* iNode, auto iDescribed) -> void* {
                                if (!iNode) return nullptr;
                                if (decltype(iDescribed)::value) return iOf->_ElementAt(iNode);
                                return static_cast<void**>(iNode->_Value())[1];
                            });
}

// A map's and multimap's Find: a constant iterator at the node found for the pair probe.
__attribute__((always_inline)) inline XELZorIterator _XELZorFindPairProbe(const _XELZorHash* iBody, void* iKey,
                                                                          void* iValue) {
    return iBody->_FindThen(XELZorPair{iKey, iValue},
                            [](const _XELZorHash* iOf, _XELZorHashNode* iNode, auto iDescribed) {
                                return iOf->_FoundIterator(iNode, iDescribed);
                            });
}

// FindPair: the words of the pair found for the probe (see _XELZorPairAt), or {null, null}.
__attribute__((always_inline)) inline XELZorPair _XELZorFindPair(const _XELZorHash* iBody, void* iKey, void* iValue) {
    return iBody->_FindThen(XELZorPair{iKey, iValue},
                            [](const _XELZorHash* iOf, const _XELZorHashNode* iNode, auto iDescribed) {
                                if (!iNode) return XELZorPair{nullptr, nullptr};
                                if (decltype(iDescribed)::value) return _XELZorPairAt(iOf, iNode);
                                return *static_cast<const XELZorPair*>(iNode->_Value());
                            });
}

// LookupPair and the multimap's Lookup: the address of the pair (a descriptor's element) found
// for the probe, or null.
__attribute__((always_inline)) inline void* _XELZorLookupPairProbe(const _XELZorHash* iBody, void* iKey, void* iValue) {
    return iBody->_FindThen(XELZorPair{iKey, iValue},
                            [](const _XELZorHash* iOf, const _XELZorHashNode* iNode, auto iDescribed) -> void* {
                                if (!iNode) return nullptr;
                                return decltype(iDescribed)::value ? iOf->_ElementAt(iNode) : iNode->_Value();
                            });
}

// The handle side of InsertHashed: nothing through a ReadOnly handle (iReadOnly), else the
// body's, answered by the element's address (a 1.x body: what its iterator reads).
inline void* _XELZorInsertHashed(_XELZorHash* iBody, bool iReadOnly, std::uint32_t iHash, const void* iKey,
                                 void* iSource, void* iElem, bool* oInserted) {
    if (oInserted) *oInserted = false;
    const _XELZorElement* const element = iBody->_Element();
    if (iReadOnly || (!iElem && !(element && element->_Descriptor()._Make))) return nullptr;
    return iBody->_Answer(iBody->_InsertHashed(iHash, iKey, iSource, oInserted));
}

// The map's and multimap's LookupHashed: a descriptor's body probes with the key at iKey and
// answers the element's address; a 1.x body probes with the pair {iKey, null} and answers its
// value word (iValueWord, the map, as Lookup(key)) or its address (the multimap, as Lookup).
// The 1.x body's side is out of line, so that a descriptor's path keeps no frame.
__attribute__((noinline)) inline void* _XELZorMapLookupHashedPairs(const _XELZorHash* iBody, std::uint32_t iHash,
                                                                   const void* iKey, bool iValueWord) {
    void* probe[2] = {const_cast<void*>(iKey), nullptr};
    const _XELZorHashNode* const node = iBody->_FindHashed(iHash, probe);
    if (!node) return nullptr;
    return iValueWord ? static_cast<void**>(node->_Value())[1] : node->_Value();
}
// The kinds other than a word key's, out of line: inlined, their frame would be the word
// path's too (as an optimiser that inlines more makes it).
__attribute__((noinline)) inline void* _XELZorMapLookupHashedOther(const _XELZorHash* iBody, std::uint32_t iHash,
                                                                   const void* iKey, bool iValueWord) {
    if (iBody->_Element()) return iBody->_LookupHashedDescribed(iHash, iKey);
    return _XELZorMapLookupHashedPairs(iBody, iHash, iKey, iValueWord);
}
inline void* _XELZorMapLookupHashed(const _XELZorHash* iBody, std::uint32_t iHash, const void* iKey, bool iValueWord) {
    return iBody->_LookupHashedEntry(iHash, iKey,
                                     [&] { return _XELZorMapLookupHashedOther(iBody, iHash, iKey, iValueWord); });
}

// The map's and multimap's InsertHashed: a descriptor's body makes the element from iSource
// and compares with the key at iKey; a 1.x body stores the pair {iKey, iSource} and compares
// with it.
inline void* _XELZorMapInsertHashed(_XELZorHash* iBody, bool iReadOnly, std::uint32_t iHash, const void* iKey,
                                    void* iSource, bool* oInserted) {
    if (iBody->_Element()) return _XELZorInsertHashed(iBody, iReadOnly, iHash, iKey, iSource, iSource, oInserted);
    void* pair[2] = {const_cast<void*>(iKey), iSource};
    return _XELZorInsertHashed(iBody, iReadOnly, iHash, pair, pair, pair, oInserted);
}

// What Descriptor() answers: the body's copy, or null for a 1.x body.
inline const XELZorDescriptor* _XELZorDescriptorOf(const _XELZorHash* iBody) {
    const _XELZorElement* const element = iBody->_Element();
    return element ? &element->_Descriptor() : nullptr;
}

// Whether a batched lookup may write its iCount answers to iOut while it reads iCount inputs
// from iIn: the same array (in place), an output that starts before the input (each answer
// is written after its input and those before it were read), or arrays apart. An output
// that starts inside the input would overwrite inputs not read yet.
inline bool _XELZorInPlaceOrApart(const void* iIn, std::uint64_t iCount, const void* iOut) {
    const std::uintptr_t in = reinterpret_cast<std::uintptr_t>(iIn);
    const std::uintptr_t out = reinterpret_cast<std::uintptr_t>(iOut);
    return out <= in || out - in >= iCount * sizeof(void*);
}

#endif
