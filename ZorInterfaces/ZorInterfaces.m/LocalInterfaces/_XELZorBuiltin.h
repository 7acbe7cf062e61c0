// _XELZorBuiltin: how the library recognises its built-in policy and compare functions in a
// policy or compare made in any module.
//
// The functions are exports, so a module takes the address the dynamic linker gives their
// symbol (through its import table on Windows). Inside the library a reference may bind to the
// definition directly instead (the library is built without semantic interposition), and in a
// program linked without position independence the dynamic linker's address is the program's
// own stub: so each function is recognised by either address, the one the library's code takes
// and the one every other module sees, kept in a table that is filled by relocations in a
// source of its own (see _XELZorBuiltin.cpp). Recognition is a compare or two: the bodies do it
// when they are made, or where it was done before by one compare.
#ifndef _XELZORBUILTIN_H
#define _XELZORBUILTIN_H

#include "XELZorHash.h"
#include "XELZorMemory.h"
#include "XELZorUtility.h"

// The built-in functions' addresses as other modules see them.
struct _XELZorBuiltins {
    XELZorAllocator::AllocFunc _alloc;
    XELZorAllocator::FreeFunc _free;
    XELZorAllocator::StoreFunc _store;
    XELZorAllocator::ReleaseFunc _nothing;
    XELZorAllocator::GetFunc _get;
    unsigned int (*_pointerHash)(void*);
    bool (*_pointerEqual)(void*, void*);
    unsigned int (*_pairHash)(void*);
    bool (*_pairKeyEqual)(void*, void*);
    bool (*_pairEqual)(void*, void*);
};
extern const _XELZorBuiltins _XELZorSeenBuiltins;

inline bool _XELZorIsMemAlloc(XELZorAllocator::AllocFunc iFn) {
    return iFn && (iFn == XELZorMemAlloc || iFn == _XELZorSeenBuiltins._alloc);
}
inline bool _XELZorIsMemFree(XELZorAllocator::FreeFunc iFn) {
    return iFn && (iFn == XELZorMemFree || iFn == _XELZorSeenBuiltins._free);
}
inline bool _XELZorIsMemStore(XELZorAllocator::StoreFunc iFn) {
    return iFn && (iFn == XELZorMemStore || iFn == _XELZorSeenBuiltins._store);
}
inline bool _XELZorIsMemNothing(XELZorAllocator::ReleaseFunc iFn) {
    return iFn && (iFn == XELZorMemNothing || iFn == _XELZorSeenBuiltins._nothing);
}
inline bool _XELZorIsMemGet(XELZorAllocator::GetFunc iFn) {
    return iFn && (iFn == XELZorMemGet || iFn == _XELZorSeenBuiltins._get);
}
// The set's default compare: pointers hashed and compared by address.
inline bool _XELZorIsPointerCompare(const XELZorHashCompare& iCompare) {
    return (iCompare._HashFunc == XELZorPointerHash || iCompare._HashFunc == _XELZorSeenBuiltins._pointerHash) &&
           (iCompare._EqualFunc == XELZorPointerEqual || iCompare._EqualFunc == _XELZorSeenBuiltins._pointerEqual);
}
// The map's default compare: pairs hashed and compared by their key words.
inline bool _XELZorIsPairKeyCompare(const XELZorHashCompare& iCompare) {
    return (iCompare._HashFunc == XELZorPairHash || iCompare._HashFunc == _XELZorSeenBuiltins._pairHash) &&
           (iCompare._EqualFunc == XELZorPairKeyEqual || iCompare._EqualFunc == _XELZorSeenBuiltins._pairKeyEqual);
}
// The multimap's default compare: pairs hashed by key words, compared by both words.
inline bool _XELZorIsPairCompare(const XELZorHashCompare& iCompare) {
    return (iCompare._HashFunc == XELZorPairHash || iCompare._HashFunc == _XELZorSeenBuiltins._pairHash) &&
           (iCompare._EqualFunc == XELZorPairEqual || iCompare._EqualFunc == _XELZorSeenBuiltins._pairEqual);
}

#endif
