// XELZorMemory: the element policy that every container stores through, its built-in
// functions and the built-in pointer and storage policies.
//
// A policy is a value object of six plain function entries and an element size. Its virtual
// Store and Release either call the entries or forward to _inner, a heap-held, more derived
// policy: a derived policy passed by value and sliced to XELZorAllocator keeps behaving as
// itself because the copy constructor clones it into _inner. Allocate, Free and ElemSize are
// not virtual: they are resolved on the innermost policy of the _inner chain.
#ifndef XELZORMEMORY_H
#define XELZORMEMORY_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "XELZor.h"

class XELZorAllocator {
public:
    typedef void* (*AllocFunc)(std::size_t iCount, std::size_t iSize);
    typedef void (*FreeFunc)(void** iAdr, std::size_t iCount);
    typedef void (*StoreFunc)(void* iAdr, void* iPtr);
    typedef void (*ReleaseFunc)(void* iAdr);
    typedef void* (*GetFunc)(void* iAdr);
    typedef void* (*AddressFunc)(void* iVal);

    XELZorAllocator(AllocFunc iAlloc, FreeFunc iFree, StoreFunc iStore, ReleaseFunc iRelease, GetFunc iGet,
                    AddressFunc iAddress, std::uint64_t iElemSize)
        : _inner(nullptr), _Alloc(iAlloc), _Free(iFree), _Store(iStore), _Release(iRelease), _Get(iGet),
          _Address(iAddress), _ElemSize(iElemSize) {}

    // Always a plain XELZorAllocator; a derived source is cloned into _inner.
    XELZorAllocator(const XELZorAllocator& iSource)
        : _inner(iSource.Clone()), _Alloc(iSource._Alloc), _Free(iSource._Free), _Store(iSource._Store),
          _Release(iSource._Release), _Get(iSource._Get), _Address(iSource._Address), _ElemSize(iSource._ElemSize) {}

    // Takes the source's entries and a clone of its derived policy. The copy is made before
    // anything changes, so an allocation failure leaves this policy as it was.
    XELZorAllocator& operator=(const XELZorAllocator& iSource) {
        if (this == &iSource) return *this;
        XELZorAllocator copy(iSource);
        Swap(copy);
        return *this;
    }

    // Exchanges the entries, the element size and the ownership of _inner; cannot fail.
    void Swap(XELZorAllocator& ioOther) {
        std::swap(_inner, ioOther._inner);
        std::swap(_Alloc, ioOther._Alloc);
        std::swap(_Free, ioOther._Free);
        std::swap(_Store, ioOther._Store);
        std::swap(_Release, ioOther._Release);
        std::swap(_Get, ioOther._Get);
        std::swap(_Address, ioOther._Address);
        std::swap(_ElemSize, ioOther._ElemSize);
    }

    // A new heap copy of the most derived policy, or null for a plain policy.
    virtual XELZorAllocator* Clone() const { return _inner ? _inner->Clone() : nullptr; }

    virtual void Store(void* iAdr, void* iPtr) {
        if (_inner)
            _inner->Store(iAdr, iPtr);
        else if (_Store)
            _Store(iAdr, iPtr);
    }

    virtual void Release(void* iAdr) {
        if (_inner)
            _inner->Release(iAdr);
        else if (_Release)
            _Release(iAdr);
    }

    virtual ~XELZorAllocator() {
        delete _inner;
        _inner = nullptr;
    }

    // The policy that allocation, freeing and the element size come from.
    const XELZorAllocator& Innermost() const {
        const XELZorAllocator* p = this;
        while (p->_inner) p = p->_inner;
        return *p;
    }

    void* Allocate(std::size_t iCount) const {
        const XELZorAllocator& p = Innermost();
        return p._Alloc ? p._Alloc(iCount, static_cast<std::size_t>(p._ElemSize)) : nullptr;
    }

    void Free(void** iAdr, std::size_t iCount) const {
        const XELZorAllocator& p = Innermost();
        if (p._Free)
            p._Free(iAdr, iCount);
        else if (iAdr)
            *iAdr = nullptr;
    }

    std::uint64_t ElemSize() const { return Innermost()._ElemSize; }

    XELZorAllocator* _inner;
    AllocFunc _Alloc;
    FreeFunc _Free;
    StoreFunc _Store;
    ReleaseFunc _Release;
    GetFunc _Get;
    AddressFunc _Address;
    std::uint64_t _ElemSize;
};

// A block of iCount * iSize bytes. A product that does not fit in size_t is an allocation
// failure (std::bad_alloc), never a short block.
inline void* XELZorMemAlloc(std::size_t iCount, std::size_t iSize) {
    XELZOR_CHECK((0 < iCount) && (0 < iSize));
    if (iCount > std::numeric_limits<std::size_t>::max() / iSize) throw std::bad_alloc();
    const std::size_t bytes = iCount * iSize;
    void* ptr = ::operator new(bytes);
    XELZOR_CHECK(ptr);
    return ptr;
}

// Frees the block held at iAdr and clears the holder; iCount is not used.
inline void XELZorMemFree(void** iAdr, std::size_t /*iCount*/) {
    XELZOR_CHECK(iAdr);
    ::operator delete(*iAdr);
    *iAdr = nullptr;
}

// Writes the pointer iPtr into the pointer-sized slot at iAdr.
inline void XELZorMemStore(void* iAdr, void* iPtr) {
    XELZOR_CHECK(iAdr);
    *static_cast<void**>(iAdr) = iPtr;
}

inline void XELZorMemNothing(void* /*iAdr*/) {}

// The pointer held in the slot at iAdr; null for a null address.
inline void* XELZorMemGet(void* iAdr) { return iAdr ? *static_cast<void**>(iAdr) : nullptr; }

// The address an element value stands for. Pointer elements are their own address, so the
// value is returned unchanged (null stays null). No container calls this entry.
inline void* XELZorMemAddress(void* iVal) { return iVal; }

// Elements are the caller's pointers, held in place; nothing is allocated or released.
inline XELZorAllocator XELZorPointerAllocator() {
    return XELZorAllocator(nullptr, nullptr, XELZorMemStore, XELZorMemNothing, XELZorMemGet, XELZorMemAddress,
                           sizeof(void*));
}

// As the pointer policy, with storage blocks from the standard allocation function.
inline XELZorAllocator XELZorStorageAllocator() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, XELZorMemGet,
                           XELZorMemAddress, sizeof(void*));
}

#endif
