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

// The words of the pair block that an element node holds; {null, null} without a node.
inline XELZorPair _XELZorPairAt(const _XELZorListNode* iNode) {
    if (!iNode) return XELZorPair{nullptr, nullptr};
    return *static_cast<const XELZorPair*>(iNode->_Value());
}

// The value word, or the key word, of the pair block an iterator of iBody stands at; null at
// End and for the empty iterator. An iterator of another collection fails the iterator's
// collection check, as in Erase.
inline void* _XELZorPairWord(const _XELZorHash* iBody, const XELZorIterator& iIt, int iWord) {
    if (iIt._collec) _XELZorCheckSameBody(iIt, iBody);
    void* block = *iIt;
    return block ? static_cast<void**>(block)[iWord] : nullptr;
}

// The value word of the pair stored for iKey (the first pair equal to the probe {iKey, null}),
// or null: what a map's operator[](key) and Lookup(key) read.
inline void* _XELZorValueOf(const _XELZorHash* iBody, void* iKey) {
    void* probe[2] = {iKey, nullptr};
    const _XELZorListNode* const node = iBody->_FindNode(probe);
    return node ? static_cast<void**>(node->_Value())[1] : nullptr;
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
