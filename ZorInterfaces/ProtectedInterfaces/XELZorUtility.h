// XELZorUtility: the pair policy of the hash maps, the pair value they hand back, and the
// pair functions they hash and compare with.
//
// A map entry is a 16-byte block of two words, key then value. Each word is filled by its
// side's policy: the key (value) itself when that policy has a _Get, else the address of a
// block of its own. The pair policy has no _Get, so a container keeps each pair out of line,
// in the block that the policy's inherited entries allocate and free.
#ifndef XELZORUTILITY_H
#define XELZORUTILITY_H

#include <cstdint>

#include "XELZorMemory.h"

// One entry's key word and value word, as stored.
struct XELZorPair {
    void* _key;
    void* _val;
};

class XELZorPairAllocator : public XELZorAllocator {
public:
    XELZorPairAllocator(XELZorAllocator iKey, XELZorAllocator iValue)
        : XELZorAllocator(XELZorMemAlloc, XELZorMemFree, nullptr, nullptr, nullptr, nullptr, 2 * sizeof(void*)),
          _keyAllocator(iKey), _valueAllocator(iValue) {}

    XELZorAllocator* Clone() const override { return new XELZorPairAllocator(_keyAllocator, _valueAllocator); }

    // iAdr is the pair block, iPtr a source pair {key, value}. Key word first, then value word.
    // Should the value side run out of memory, the key side is undone first, so a failed store
    // leaves nothing behind.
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

    // iAdr is the pair block: key word, then value word.
    void Release(void* iAdr) override {
        void** words = static_cast<void**>(iAdr);
        ReleaseWord(_keyAllocator, &words[0]);
        ReleaseWord(_valueAllocator, &words[1]);
    }

    ~XELZorPairAllocator() override {}

    XELZorAllocator _keyAllocator;
    XELZorAllocator _valueAllocator;

private:
    // In place when the side's policy has a _Get; otherwise in a block of its own whose address
    // the word holds.
    static void StoreWord(XELZorAllocator& ioSide, void** ioWord, void* iValue) {
        if (ioSide._Get) {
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

    static void ReleaseWord(XELZorAllocator& ioSide, void** ioWord) {
        if (ioSide._Get) {
            ioSide.Release(ioWord);
            return;
        }
        ioSide.Release(*ioWord);
        ioSide.Free(ioWord, 0);
    }
};

// The key word shifted right by three bits; the low 32 bits are the hash value.
inline unsigned int XELZorPairHash(void* pair) {
    XELZOR_CHECK(pair);
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(*static_cast<void**>(pair)) >> 3);
}

// Equal keys (as pointers).
inline bool XELZorPairKeyEqual(void* pair1, void* pair2) {
    XELZOR_CHECK(pair1 && pair2);
    return static_cast<void**>(pair1)[0] == static_cast<void**>(pair2)[0];
}

// Equal keys and equal values (as pointers).
inline bool XELZorPairEqual(void* pair1, void* pair2) {
    XELZOR_CHECK(pair1 && pair2);
    return static_cast<void**>(pair1)[0] == static_cast<void**>(pair2)[0] &&
           static_cast<void**>(pair1)[1] == static_cast<void**>(pair2)[1];
}

#endif
