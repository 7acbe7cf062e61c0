// The members that the set, map and multimap handles share, written once.
//
// The three handles have one layout (_content, then _hash) and one body; they differ in
// their constructors and in how they pack their arguments. Each handle's source expands these
// definitions for its own class, so every check names that handle's own file, as callers see
// it in a fatal message.
#ifndef _XELZORHASHHANDLE_H
#define _XELZORHASHHANDLE_H

#include "XELZorUtility.h"
#include "_XELZorHash.h"

// Copy construction, destruction, assignment, sharing, iteration, erasure, clearing, counts.
#define XELZOR_HASH_HANDLE_MEMBERS(T)                                                              \
    T::T(const T& iHash) : XELZorCollec(ReadWrite) {                                               \
        XELZOR_CHECK(iHash._hash._non_const);                                                      \
        _hash._non_const = new _XELZorHash(*iHash._hash._const);                                   \
    }                                                                                              \
    T::~T() { _XELZorReleaseBody(_hash); }                                                         \
    T& T::operator=(const T& iHash) {                                                              \
        if (this == &iHash) return *this;                                                          \
        /* The copy is made first: a copy that runs out of memory leaves this handle as it was. */ \
        _XELZorHash* copy = iHash._hash._const ? new _XELZorHash(*iHash._hash._const) : nullptr;   \
        _XELZorReleaseBody(_hash);                                                                 \
        _hash._non_const = copy;                                                                   \
        return *this;                                                                              \
    }                                                                                              \
    void T::Assign(T& ioOther, XELZorCollec::ContentHandling iHandling) const {                    \
        ioOther._Assign(iHandling);                                                                \
        _XELZorShareBody(_hash, ioOther._hash);                                                    \
    }                                                                                              \
    XELZorIterator T::Begin() {                                                                    \
        XELZOR_CHECK(_hash._non_const);                                                            \
        return _hash._non_const->_elements.Begin();                                                \
    }                                                                                              \
    XELZorIterator T::Begin() const {                                                              \
        XELZOR_CHECK(_hash._const);                                                                \
        return _hash._const->_elements.Begin();                                                    \
    }                                                                                              \
    XELZorIterator T::End() {                                                                      \
        XELZOR_CHECK(_hash._non_const);                                                            \
        return _hash._non_const->_elements.End();                                                  \
    }                                                                                              \
    XELZorIterator T::End() const {                                                                \
        XELZOR_CHECK(_hash._const);                                                                \
        return _hash._const->_elements.End();                                                      \
    }                                                                                              \
    XELZorIterator T::Erase(XELZorIterator iIt) {                                                  \
        XELZOR_CHECK(_hash._non_const);                                                            \
        XELZOR_CHECK_ITERATOR(iIt);                                                                \
        if (_content == ReadOnly) return XELZorIterator();                                         \
        return _hash._non_const->Erase(iIt);                                                       \
    }                                                                                              \
    void T::Clear(XELCollec::MemoryHandling) {                                                     \
        XELZOR_CHECK(_hash._non_const);                                                            \
        if (_content == ReadOnly) return;                                                          \
        _hash._non_const->Clear();                                                                 \
    }                                                                                              \
    unsigned int T::Shared() const {                                                               \
        XELZOR_CHECK(_hash._const);                                                                \
        return _XELZorSharedCount(_hash._const);                                                   \
    }                                                                                              \
    unsigned int T::Size() const {                                                                 \
        XELZOR_CHECK(_hash._const);                                                                \
        return _hash._const->_elements._Size;                                                      \
    }

// The constructors and key/value members of the map and multimap. Elements are pair blocks
// made by a pair policy; key and value arguments become a two-word probe on the caller's
// stack, held for the call only.
#define XELZOR_HASH_PAIR_MEMBERS(T)                                                                                  \
    T::T(unsigned int iBuckets, XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator,                      \
         XELZorHashCompare iCompare)                                                                                 \
        : XELZorCollec(ReadWrite) {                                                                                  \
        _hash._non_const = new _XELZorHash(iBuckets, XELZorPairAllocator(iKeyAllocator, iValueAllocator), iCompare); \
    }                                                                                                                \
    T::T(unsigned int iBuckets, XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {                              \
        _hash._non_const = new _XELZorHash(iBuckets, _XELZorPointerPairs(), iCompare);                               \
    }                                                                                                                \
    T::T(XELZorAllocator iKeyAllocator, XELZorAllocator iValueAllocator, XELZorHashCompare iCompare)                 \
        : XELZorCollec(ReadWrite) {                                                                                  \
        _hash._non_const = new _XELZorHash(XELZorPairAllocator(iKeyAllocator, iValueAllocator), iCompare);           \
    }                                                                                                                \
    T::T(XELZorHashCompare iCompare) : XELZorCollec(ReadWrite) {                                                     \
        _hash._non_const = new _XELZorHash(_XELZorPointerPairs(), iCompare);                                         \
    }                                                                                                                \
    XELZorIterator T::Insert(void* iKey, void* iValue) {                                                             \
        if (_content == ReadOnly) return XELZorIterator();                                                           \
        XELZOR_CHECK(_hash._non_const);                                                                              \
        XELZorPair probe = {iKey, iValue};                                                                           \
        return _hash._non_const->Insert(&probe);                                                                     \
    }                                                                                                                \
    XELZorPair T::InsertPair(void* iKey, void* iValue) {                                                             \
        if (_content == ReadOnly) return XELZorPair{nullptr, nullptr};                                               \
        XELZOR_CHECK(_hash._non_const);                                                                              \
        XELZorPair probe = {iKey, iValue};                                                                           \
        return _XELZorPairAt(_hash._non_const->_InsertElement(&probe));                                              \
    }                                                                                                                \
    XELZorIterator T::Find(void* iKey, void* iValue) const {                                                         \
        XELZOR_CHECK(_hash._const);                                                                                  \
        XELZorPair probe = {iKey, iValue};                                                                           \
        return _hash._const->Find(&probe);                                                                           \
    }                                                                                                                \
    XELZorPair T::FindPair(void* iKey, void* iValue) const {                                                         \
        XELZOR_CHECK(_hash._const);                                                                                  \
        XELZorPair probe = {iKey, iValue};                                                                           \
        return _XELZorPairAt(_hash._const->_FindNode(&probe));                                                       \
    }

// The pair policy of maps built without policies: keys and values are pointers.
inline XELZorPairAllocator _XELZorPointerPairs() {
    return XELZorPairAllocator(XELZorPointerAllocator(), XELZorPointerAllocator());
}

// The words of the pair block that an element node holds; {null, null} without a node.
inline XELZorPair _XELZorPairAt(const _XELZorListNode* iNode) {
    if (!iNode) return XELZorPair{nullptr, nullptr};
    return *static_cast<const XELZorPair*>(iNode->_value);
}

// The value word, or the key word, of the pair block an iterator of iBody stands at; null at
// End and for the empty iterator. An iterator of another collection fails the iterator's
// collection check, as in Erase.
inline void* _XELZorPairWord(const _XELZorHash* iBody, const XELZorIterator& iIt, int iWord) {
    if (XELZOR_UNLIKELY(iIt._collec != &iBody->_elements) && iIt._collec) (void)(iIt == iBody->_elements.End());
    void* block = *iIt;
    return block ? static_cast<void**>(block)[iWord] : nullptr;
}

#endif
