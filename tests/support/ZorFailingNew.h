// Counting, failing global allocation for the allocation-failure sweeps: every global
// allocation of a program that includes this header goes through these replacements of
// operator new and delete, which count the blocks not yet freed and fail the allocation that
// ZorFaults' Alloc hook says. A program includes it in one source only (the replacements are
// definitions).
#ifndef ZOR_FAILING_NEW_H
#define ZOR_FAILING_NEW_H

#include <stdlib.h>
#if defined(_WIN32)
#    include <malloc.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "ZorFaults.h"

namespace ZorFailingNew {

// Which allocation fails is ZorFaults' Alloc hook (armed per thread).
inline std::atomic<long> gLive{0};                            // blocks not yet freed, all threads together
inline const bool gHooked = (ZorFaults::NewHooked() = true);  // told before main
inline bool gNullFailure = false;                             // the failing allocation returns null instead of throwing

inline void* Allocate(std::size_t iSize, bool iNoThrow) {
    if (ZorFaults::Fails(ZorHook::Alloc)) {
        if (iNoThrow || gNullFailure) return nullptr;
        throw std::bad_alloc();
    }
    void* p = std::malloc(iSize ? iSize : 1);
    if (!p) {
        if (iNoThrow) return nullptr;
        throw std::bad_alloc();
    }
    ++gLive;
    return p;
}

inline void* AllocateAligned(std::size_t iSize, std::size_t iAlign, bool iNoThrow) {
    if (ZorFaults::Fails(ZorHook::Alloc)) {
        if (iNoThrow) return nullptr;
        throw std::bad_alloc();
    }
    void* p = nullptr;
    const std::size_t align = iAlign < sizeof(void*) ? sizeof(void*) : iAlign;
#if defined(_WIN32)
    p = _aligned_malloc(iSize ? iSize : 1, align);  // Windows has no posix_memalign
    if (!p) {
#else
    if (posix_memalign(&p, align, iSize ? iSize : 1) != 0) {
#endif
        if (iNoThrow) return nullptr;
        throw std::bad_alloc();
    }
    ++gLive;
    return p;
}

inline void Release(void* iPtr) {
    if (!iPtr) return;
    --gLive;
    std::free(iPtr);
}

// The release of a block of AllocateAligned (the aligned forms of operator delete).
inline void ReleaseAligned(void* iPtr) {
#if defined(_WIN32)
    if (!iPtr) return;
    --gLive;
    _aligned_free(iPtr);
#else
    Release(iPtr);
#endif
}

}  // namespace ZorFailingNew

using ZorFailingNew::Allocate;
using ZorFailingNew::AllocateAligned;
using ZorFailingNew::Release;
using ZorFailingNew::ReleaseAligned;

void* operator new(std::size_t n) { return Allocate(n, false); }
void* operator new[](std::size_t n) { return Allocate(n, false); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, true); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, true); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, std::size_t(a), false); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, std::size_t(a), false); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, std::size_t(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, std::size_t(a), true);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { ReleaseAligned(p); }

#endif
