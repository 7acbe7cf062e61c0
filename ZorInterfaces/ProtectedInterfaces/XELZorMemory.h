/** @file
 * XELZorMemory: the element policy that every container stores through, its built-in
 * functions and the built-in pointer and storage policies.
 *
 * A policy is a value object of six plain function entries and an element size. Its virtual
 * Store and Release either call the entries or forward to _inner, a heap-held, more derived
 * policy: a derived policy passed by value and sliced to XELZorAllocator keeps behaving as
 * itself because the copy constructor clones it into _inner. Allocate, Free and ElemSize are
 * not virtual: they are resolved on the innermost policy of the _inner chain.
 */
#ifndef XELZORMEMORY_H
#define XELZORMEMORY_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "XELZor.h"

/** The element policy: how a container stores, reads, releases and allocates its elements.
 *
 * Every container copies the policy it is given (copies of a derived policy keep behaving as
 * it, through _inner) and owns the copy for its lifetime. Any entry may be null: a null
 * _Store or _Release does nothing, a null _Alloc gives no storage.
 *
 * What the entries receive differs per container; an owning policy must be written for the
 * container it serves:
 * - **Vector.** Elements lie in its own slots of ElemSize() bytes, with or without a _Get.
 *   Store gets the slot's address and the value. Release gets the address of a variable that
 *   holds the slot's address (it may change the variable; the vector goes on from the changed
 *   address). _Get gets the slot's address and gives what `*it` reads; without a _Get, `*it`
 *   is the slot's address. _Alloc and _Free get and free the one block of the capacity.
 * - **List, and the element list of a set, map or multimap.** With a _Get the element is in
 *   place: Store and Release both get the node's slot (the address of its value word); _Get
 *   itself is never called, `*it` is the slot's content. Without a _Get each element gets a
 *   block: Allocate(1) (ElemSize() bytes), then Store gets the block and the value; on
 *   removal Release gets the block, then Free gets the address of the slot and a count of 0.
 *   `*it` is then the block's address.
 * - **Copies** (copy construction, assignment, a list built from a range) hand Store what the
 *   source's iterator reads, so out of line Store receives the source's block.
 * - **Maps and multimaps** use XELZorPairAllocator, whose key and value sides follow the
 *   list's rules on the pair block's two words.
 *
 * A list built from another container's range takes that container's policy: a policy
 * written for a vector's Release (an address of a variable holding the slot) is then handed
 * the slot itself.
 */
class XELZorAllocator {
public:
    /// Gives storage for @p iCount slots of @p iSize bytes (may throw std::bad_alloc).
    typedef void* (*AllocFunc)(std::size_t iCount, std::size_t iSize);
    /// Frees the storage whose address is held at @p iAdr and clears that holder.
    typedef void (*FreeFunc)(void** iAdr, std::size_t iCount);
    /// Puts the element @p iPtr into the slot or block at @p iAdr.
    typedef void (*StoreFunc)(void* iAdr, void* iPtr);
    /// Lets go of what an element holds, before its slot is overwritten or dropped.
    typedef void (*ReleaseFunc)(void* iAdr);
    /// Reads the element held in the slot at @p iAdr.
    typedef void* (*GetFunc)(void* iAdr);
    /// The address an element value stands for; carried, never called by a container.
    typedef void* (*AddressFunc)(void* iVal);

    /// A plain policy (no _inner) of the six entries, any of them null, and @p iElemSize bytes
    /// per slot. A zero element size is a caller error: the built-in allocation refuses it.
    XELZorAllocator(AllocFunc iAlloc, FreeFunc iFree, StoreFunc iStore, ReleaseFunc iRelease, GetFunc iGet,
                    AddressFunc iAddress, std::uint64_t iElemSize)
        : _inner(nullptr), _Alloc(iAlloc), _Free(iFree), _Store(iStore), _Release(iRelease), _Get(iGet),
          _Address(iAddress), _ElemSize(iElemSize) {}

    /// Copies the entries and the element size; a derived source (or one wrapping a derived
    /// policy) is cloned into _inner, so the copy behaves as the source. May throw std::bad_alloc.
    XELZorAllocator(const XELZorAllocator& iSource)
        : _inner(iSource.Clone()), _Alloc(iSource._Alloc), _Free(iSource._Free), _Store(iSource._Store),
          _Release(iSource._Release), _Get(iSource._Get), _Address(iSource._Address), _ElemSize(iSource._ElemSize) {}

    /// Takes the source's entries and a clone of its derived policy. The copy is made before
    /// anything changes, so an allocation failure leaves this policy as it was.
    XELZorAllocator& operator=(const XELZorAllocator& iSource) {
        if (this == &iSource) return *this;
        XELZorAllocator copy(iSource);
        Swap(copy);
        return *this;
    }

    /// Exchanges the entries, the element size and the ownership of _inner; cannot fail.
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

    /// A new heap copy of the most derived policy, owned by the caller, or null for a plain policy.
    virtual XELZorAllocator* Clone() const { return _inner ? _inner->Clone() : nullptr; }

    /// Stores @p iPtr at @p iAdr: through _inner when set, else through _Store when set, else
    /// nothing. What @p iAdr is depends on the container (see the class).
    virtual void Store(void* iAdr, void* iPtr) {
        if (_inner)
            _inner->Store(iAdr, iPtr);
        else if (_Store)
            _Store(iAdr, iPtr);
    }

    /// Releases the element at @p iAdr: through _inner when set, else through _Release when
    /// set, else nothing. What @p iAdr is depends on the container (see the class).
    virtual void Release(void* iAdr) {
        if (_inner)
            _inner->Release(iAdr);
        else if (_Release)
            _Release(iAdr);
    }

    /// Deletes _inner.
    virtual ~XELZorAllocator() {
        delete _inner;
        _inner = nullptr;
    }

    /// The last policy of the _inner chain (this one when _inner is null): the one that
    /// allocation, freeing and the element size come from.
    const XELZorAllocator& Innermost() const {
        const XELZorAllocator* p = this;
        while (p->_inner) p = p->_inner;
        return *p;
    }

    /// The innermost policy's _Alloc for @p iCount slots of its element size, or null without one.
    void* Allocate(std::size_t iCount) const {
        const XELZorAllocator& p = Innermost();
        return p._Alloc ? p._Alloc(iCount, static_cast<std::size_t>(p._ElemSize)) : nullptr;
    }

    /// The innermost policy's _Free; without one, only clears the holder at @p iAdr (when not null).
    void Free(void** iAdr, std::size_t iCount) const {
        const XELZorAllocator& p = Innermost();
        if (p._Free)
            p._Free(iAdr, iCount);
        else if (iAdr)
            *iAdr = nullptr;
    }

    /// The innermost policy's element size: what the vector and hash bodies step by.
    std::uint64_t ElemSize() const { return Innermost()._ElemSize; }

    /// Owned, more derived policy that Clone, Store and Release forward to; null for a plain policy.
    XELZorAllocator* _inner;
    /// Allocation entry.
    AllocFunc _Alloc;
    /// Freeing entry.
    FreeFunc _Free;
    /// Store entry.
    StoreFunc _Store;
    /// Release entry.
    ReleaseFunc _Release;
    /// Read entry; whether it is set decides in place or out of line in lists and hash containers.
    GetFunc _Get;
    /// Address entry; no container calls it.
    AddressFunc _Address;
    /// Bytes per element slot (per block out of line).
    std::uint64_t _ElemSize;
};

/** The library's built-in policy functions. Each is an export, so that its address is the
 * same in every module (every DLL) that takes it: a container recognises the built-in pointer
 * and storage policies, wherever they were made, by these addresses, and stores, reads and
 * releases in place instead of calling them. Their bodies are the inline functions of
 * XELZorBuiltin, which code that calls them directly may use instead. Exports since 1.3 (inline
 * before; a caller built with older headers keeps its own copies, which work as before and are
 * called).
 */
namespace XELZorBuiltin {

/// A block of @p iCount * @p iSize bytes from the global operator new. A product that does not
/// fit in size_t is an allocation failure (std::bad_alloc), never a short block. Fatal: a zero
/// count or size; a null block (@ref fatal_messages).
inline void* MemAlloc(std::size_t iCount, std::size_t iSize) {
    XELZOR_CHECK((0 < iCount) && (0 < iSize));
    if (iCount > std::numeric_limits<std::size_t>::max() / iSize) throw std::bad_alloc();
    const std::size_t bytes = iCount * iSize;
    void* ptr = ::operator new(bytes);
    XELZOR_CHECK(ptr);
    return ptr;
}

/// Frees the block held at @p iAdr and clears the holder; the count is not used. Fatal: a
/// null @p iAdr (@ref fatal_messages).
inline void MemFree(void** iAdr, std::size_t /*iCount*/) {
    XELZOR_CHECK(iAdr);
    ::operator delete(*iAdr);
    *iAdr = nullptr;
}

/// Writes the pointer @p iPtr into the pointer-sized slot at @p iAdr. Fatal: a null @p iAdr
/// (@ref fatal_messages).
inline void MemStore(void* iAdr, void* iPtr) {
    XELZOR_CHECK(iAdr);
    *static_cast<void**>(iAdr) = iPtr;
}

/// Releases nothing.
inline void MemNothing(void* /*iAdr*/) {}

/// The pointer held in the slot at @p iAdr; null for a null address.
inline void* MemGet(void* iAdr) { return iAdr ? *static_cast<void**>(iAdr) : nullptr; }

/// The value unchanged: pointer elements are their own address.
inline void* MemAddress(void* iVal) { return iVal; }

}  // namespace XELZorBuiltin

/// A block of @p iCount * @p iSize bytes from the global operator new (XELZorBuiltin::MemAlloc).
ZORINTERFACES_API void* XELZorMemAlloc(std::size_t iCount, std::size_t iSize);
/// Frees the block held at @p iAdr and clears the holder (XELZorBuiltin::MemFree).
ZORINTERFACES_API void XELZorMemFree(void** iAdr, std::size_t iCount);
/// Writes the pointer @p iPtr into the pointer-sized slot at @p iAdr (XELZorBuiltin::MemStore).
ZORINTERFACES_API void XELZorMemStore(void* iAdr, void* iPtr);
/// The release entry that releases nothing.
ZORINTERFACES_API void XELZorMemNothing(void* iAdr);
/// The pointer held in the slot at @p iAdr; null for a null address (XELZorBuiltin::MemGet).
ZORINTERFACES_API void* XELZorMemGet(void* iAdr);
/// The address an element value stands for: the value unchanged. No container calls this entry.
ZORINTERFACES_API void* XELZorMemAddress(void* iVal);

/// The pointer policy: elements are the caller's pointers, held in place; nothing is
/// allocated or released (no _Alloc, no _Free). The default of the list and hash containers.
inline XELZorAllocator XELZorPointerAllocator() {
    return XELZorAllocator(nullptr, nullptr, XELZorMemStore, XELZorMemNothing, XELZorMemGet, XELZorMemAddress,
                           sizeof(void*));
}

/// The storage policy: as the pointer policy, with the storage block from XELZorMemAlloc and
/// XELZorMemFree. The vector's default (a vector needs an _Alloc to have storage).
inline XELZorAllocator XELZorStorageAllocator() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, XELZorMemGet,
                           XELZorMemAddress, sizeof(void*));
}

/** Since 1.2. A plain policy (no _inner, _Get or _Address) whose elements a list, set, map or
 * multimap keeps in its nodes' own allocations: one allocation per element, each element's
 * block beside its node and aligned to @p iAlign. This is the one way a caller's policy asks
 * for that, and it works alike from the shared and the static library: the containers
 * recognise the allocation entries this function puts in the policy (the library's own, so a
 * policy made in any module carries the same addresses), and nothing else of the policy.
 *
 * - @p iStore and @p iRelease become _Store and _Release, as for any policy without a _Get:
 *   Store gets the element's block (@p iElemSize bytes, aligned to @p iAlign) and the element;
 *   Release gets the block. A block kept in its node is not handed to Free: it goes with the
 *   node, after its Release.
 * - A derived policy (Clone, Store and Release of its own) asks the same way: it builds its
 *   XELZorAllocator base as a copy of this policy (and its Clone makes a new policy of its
 *   kind from its own state, as XELZorPairAllocator's does, not by copy construction, which
 *   would clone again). What counts is the innermost policy of the _inner chain, as for
 *   Allocate. A map entry of a key and a value is one element: its struct's size and
 *   alignment.
 * - @p iAlign up to 16 (the global operator new's alignment) is carved from the node. A larger
 *   alignment, and a vector or any other caller of the entries, gets its block from the
 *   entries themselves: @p iCount * @p iSize bytes from the global operator new, aligned to
 *   max(@p iAlign, 16) (the aligned form above 16), freed with the matching delete. A size
 *   above PTRDIFF_MAX bytes (a product that does not fit in size_t included) is
 *   std::bad_alloc before any block is made, at every alignment.
 * - Untyped policies of XELZorMemAlloc and XELZorMemFree keep their behaviour.
 *
 * Fatal: a zero @p iElemSize, or an @p iAlign that is not a power of two up to 4096
 * (@ref fatal_messages).
 */
ZORINTERFACES_API XELZorAllocator XELZorCarvingAllocator(XELZorAllocator::StoreFunc iStore,
                                                         XELZorAllocator::ReleaseFunc iRelease, std::uint64_t iElemSize,
                                                         std::uint64_t iAlign);

#endif
