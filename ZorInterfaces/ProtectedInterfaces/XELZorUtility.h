/** @file
 * XELZorUtility: the pair policy of the hash maps, the pair value they hand back, and the
 * pair functions they hash and compare with.
 *
 * A map entry is a 16-byte block of two words, key then value. Each word is filled by its
 * side's policy: the key (value) itself when that policy has a _Get, else the address of a
 * block of its own. The pair policy has no _Get, so a container keeps each pair out of line,
 * in the block that the policy's inherited entries allocate and free.
 */
#ifndef XELZORUTILITY_H
#define XELZORUTILITY_H

#include <cstdint>

#include "XELZorMemory.h"

/// One entry's key word and value word, as stored (for a side kept in blocks, the block's
/// address). What InsertPair and FindPair return; `{null, null}` means no entry.
struct XELZorPair {
    /// The key word.
    void* _key;
    /// The value word.
    void* _val;
};

/** The element policy of the maps: 16-byte pair blocks {key word, value word}, each word kept
 * by its side's policy. A side with a _Get holds the key (value) in the word itself: its Store
 * and Release get the word's address. A side without one gets a block of its element size:
 * its Store gets the block and the key (value), its Release the block, then its Free the
 * word's address. The pair block itself comes from XELZorMemAlloc and goes through
 * XELZorMemFree, called by the container. Passed by value, it keeps its behaviour (Clone).
 */
class XELZorPairAllocator : public XELZorAllocator {
public:
    /// A pair policy with copies of the key side's and the value side's policies.
    XELZorPairAllocator(XELZorAllocator iKey, XELZorAllocator iValue)
        : XELZorAllocator(XELZorMemAlloc, XELZorMemFree, nullptr, nullptr, nullptr, nullptr, 2 * sizeof(void*)),
          _keyAllocator(iKey), _valueAllocator(iValue) {}

    /// A new heap pair policy with copies of both sides, owned by the caller.
    XELZorAllocator* Clone() const override { return new XELZorPairAllocator(_keyAllocator, _valueAllocator); }

    /// Fills the pair block @p iAdr from the source pair @p iPtr {key, value}: key word first,
    /// then value word. Should the value side run out of memory, the key side is undone first,
    /// so a failed store leaves nothing behind.
    void Store(void* iAdr, void* iPtr) override {
        void** words = static_cast<void**>(iAdr);
        void* const* source = static_cast<void* const*>(iPtr);
        StoreWord(_keyAllocator, &words[0], source[0]);
        try {
            StoreWord(_valueAllocator, &words[1], source[1]);
        } catch (...) {
            ReleaseWord(_keyAllocator, &words[0]);
            throw;
        }
    }

    /// Releases the pair block @p iAdr: key word, then value word. When the key side throws,
    /// the value side is still released and the key side's exception goes on; a side released
    /// before the other threw is cleared (a block word is freed and null, a word in place is
    /// null), so that the release a container repeats later releases nothing of it twice.
    void Release(void* iAdr) override {
        void** words = static_cast<void**>(iAdr);
        try {
            ReleaseWord(_keyAllocator, &words[0]);
        } catch (...) {
            ReleaseWord(_valueAllocator, &words[1]);  // should it throw too, its exception goes on
            words[1] = nullptr;
            throw;
        }
        try {
            ReleaseWord(_valueAllocator, &words[1]);
        } catch (...) {
            words[0] = nullptr;
            throw;
        }
    }

    /// Destroys both sides' policies.
    ~XELZorPairAllocator() override {}

    /// The key side's policy.
    XELZorAllocator _keyAllocator;
    /// The value side's policy.
    XELZorAllocator _valueAllocator;

private:
    // In place when the side's policy has a _Get; otherwise in a block of its own whose address
    // the word holds.
    // A word in place starts null, as a list's slot does: a policy without a _Store leaves it so.
    static void StoreWord(XELZorAllocator& ioSide, void** ioWord, void* iValue) {
        if (ioSide._Get) {
            *ioWord = nullptr;
            ioSide.Store(ioWord, iValue);
            return;
        }
        *ioWord = ioSide.Allocate(1);
        try {
            ioSide.Store(*ioWord, iValue);
        } catch (...) {
            ioSide.Free(ioWord, 0);
            throw;
        }
    }

    // A null block word holds nothing: its block was released and freed already.
    static void ReleaseWord(XELZorAllocator& ioSide, void** ioWord) {
        if (ioSide._Get) {
            ioSide.Release(ioWord);
            return;
        }
        if (!*ioWord) return;
        ioSide.Release(*ioWord);
        ioSide.Free(ioWord, 0);
    }
};

namespace XELZorBuiltin {

/// The map's default hash: the key word of @p pair shifted right by three bits, low 32 bits
/// kept. Fatal: a null @p pair (@ref fatal_messages).
inline unsigned int PairHash(void* pair) {
    XELZOR_CHECK(pair);
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(*static_cast<void**>(pair)) >> 3);
}

/// The map's default equality: equal key words (as pointers). Fatal: a null pair
/// (@ref fatal_messages).
inline bool PairKeyEqual(void* pair1, void* pair2) {
    XELZOR_CHECK(pair1 && pair2);
    return static_cast<void**>(pair1)[0] == static_cast<void**>(pair2)[0];
}

/// The multimap's default equality: equal key words and equal value words (as pointers).
/// Fatal: a null pair (@ref fatal_messages). The value words are compared first:
/// the multimap compares a probe only with stored pairs of the same key hash, which nearly
/// always share the key, so the value words are the ones that tell them apart.
inline bool PairEqual(void* pair1, void* pair2) {
    XELZOR_CHECK(pair1 && pair2);
    return static_cast<void**>(pair1)[1] == static_cast<void**>(pair2)[1] &&
           static_cast<void**>(pair1)[0] == static_cast<void**>(pair2)[0];
}

}  // namespace XELZorBuiltin

/// The map's default hash (XELZorBuiltin::PairHash); an export since 1.3, recognised by its
/// address in every module.
ZORINTERFACES_API unsigned int XELZorPairHash(void* pair);
/// The map's default equality (XELZorBuiltin::PairKeyEqual); an export since 1.3.
ZORINTERFACES_API bool XELZorPairKeyEqual(void* pair1, void* pair2);
/// The multimap's default equality (XELZorBuiltin::PairEqual); an export since 1.3.
ZORINTERFACES_API bool XELZorPairEqual(void* pair1, void* pair2);

#endif
