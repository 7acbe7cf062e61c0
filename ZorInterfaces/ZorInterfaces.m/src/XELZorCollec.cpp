// XELZorCollec: the content-handling flag of every handle, and the carving policy's entries.
#include "XELZorCollec.h"

#include <cstddef>
#include <limits>
#include <new>

#include "XELZorHash.h"
#include "XELZorMemory.h"
#include "XELZorUtility.h"
#include "_XELZorCollec.h"

// Layouts that callers compile in: the handle base every handle starts with (each handle's
// own layout is pinned in its source), and the element policy that every container
// constructor takes by value and whose inline operations run in callers. The policy has no
// source of its own; the handle base's is where every container's policy passes.
// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {
// The field is protected: a derived class makes it public to offsetof.
struct CollecLayout : XELZorCollec {
    using XELZorCollec::_content;
};
}  // namespace
static_assert(sizeof(XELZorCollec) == 4 && offsetof(CollecLayout, _content) == 0, "XELZorCollec is its content flag");
static_assert(sizeof(XELZorCollec::ContentHandling) == 4, "ContentHandling is 4 bytes");
// The virtual table pointer, _inner, the six entries and the element size.
static_assert(sizeof(XELZorAllocator) == 72 && alignof(XELZorAllocator) == 8, "XELZorAllocator is 72 bytes");
static_assert(offsetof(XELZorAllocator, _inner) == 8, "XELZorAllocator::_inner moved");
static_assert(offsetof(XELZorAllocator, _Alloc) == 16, "XELZorAllocator::_Alloc moved");
static_assert(offsetof(XELZorAllocator, _Free) == 24, "XELZorAllocator::_Free moved");
static_assert(offsetof(XELZorAllocator, _Store) == 32, "XELZorAllocator::_Store moved");
static_assert(offsetof(XELZorAllocator, _Release) == 40, "XELZorAllocator::_Release moved");
static_assert(offsetof(XELZorAllocator, _Get) == 48, "XELZorAllocator::_Get moved");
static_assert(offsetof(XELZorAllocator, _Address) == 56, "XELZorAllocator::_Address moved");
static_assert(offsetof(XELZorAllocator, _ElemSize) == 64, "XELZorAllocator::_ElemSize moved");
#pragma GCC diagnostic pop

XELZorCollec::XELZorCollec(ContentHandling iHandling) : _content(iHandling) {}

XELZorCollec::XELZorCollec(const XELZorCollec& iOther) : _content(iOther._content) {}

XELZorCollec::ContentHandling XELZorCollec::Mutable() const { return _content; }

void XELZorCollec::_Assign(ContentHandling iHandling) { _content = iHandling; }

// The carving policy's allocation entries, one pair per alignment from 16 (which serves every
// smaller one) to 4096. They are what a container recognises (_XELZorCarvingAlign), so each
// pair is a function of its own, made and compared only here.
namespace {

const std::size_t kNewAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(kNewAlign >= 16, "the global operator new gives 16-byte aligned blocks");

// No block is larger than PTRDIFF_MAX bytes, so a larger size is refused before it reaches
// operator new: the aligned form rounds the size up to a multiple of the alignment, which
// wraps near SIZE_MAX to a short block.
const std::size_t kMaxBlock = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());

template <std::size_t kAlign>
void* CarvingAlloc(std::size_t iCount, std::size_t iSize) {
    XELZOR_CHECK((0 < iCount) && (0 < iSize));
    if (iCount > kMaxBlock / iSize) throw std::bad_alloc();
    if (kAlign <= kNewAlign) return ::operator new(iCount* iSize);
    return ::operator new(iCount* iSize, std::align_val_t(kAlign));
}

template <std::size_t kAlign>
void CarvingFree(void** iAdr, std::size_t /*iCount*/) {
    XELZOR_CHECK(iAdr);
    if (kAlign <= kNewAlign)
        ::operator delete(*iAdr);
    else
        ::operator delete(*iAdr, std::align_val_t(kAlign));
    *iAdr = nullptr;
}

struct CarvingEntries {
    XELZorAllocator::AllocFunc _alloc;
    XELZorAllocator::FreeFunc _free;
};

// Entry k serves the alignment 16 << k.
const CarvingEntries kCarving[] = {
    {CarvingAlloc<16>, CarvingFree<16>},     {CarvingAlloc<32>, CarvingFree<32>},
    {CarvingAlloc<64>, CarvingFree<64>},     {CarvingAlloc<128>, CarvingFree<128>},
    {CarvingAlloc<256>, CarvingFree<256>},   {CarvingAlloc<512>, CarvingFree<512>},
    {CarvingAlloc<1024>, CarvingFree<1024>}, {CarvingAlloc<2048>, CarvingFree<2048>},
    {CarvingAlloc<4096>, CarvingFree<4096>},
};
const std::uint64_t kMaxCarvingAlign = 4096;

bool IsPowerOfTwo(std::uint64_t iValue) { return iValue && !(iValue & (iValue - 1)); }

}  // namespace

XELZorAllocator XELZorCarvingAllocator(XELZorAllocator::StoreFunc iStore, XELZorAllocator::ReleaseFunc iRelease,
                                       std::uint64_t iElemSize, std::uint64_t iAlign) {
    XELZOR_CHECK((0 < iElemSize) && IsPowerOfTwo(iAlign) && (iAlign <= kMaxCarvingAlign));
    std::size_t k = 0;
    while ((std::uint64_t(16) << k) < iAlign) ++k;
    return XELZorAllocator(kCarving[k]._alloc, kCarving[k]._free, iStore, iRelease, nullptr, nullptr, iElemSize);
}

std::uint64_t _XELZorCarvingAlign(const XELZorAllocator& iStorage) {
    for (std::size_t k = 0; k < sizeof(kCarving) / sizeof(kCarving[0]); ++k)
        if (iStorage._Alloc == kCarving[k]._alloc && iStorage._Free == kCarving[k]._free) return std::uint64_t(16) << k;
    return 0;
}

// The built-in policy and compare functions: one address each in every module (see
// XELZorMemory.h), with the bodies of their inline forms.
void* XELZorMemAlloc(std::size_t iCount, std::size_t iSize) { return XELZorBuiltin::MemAlloc(iCount, iSize); }
void XELZorMemFree(void** iAdr, std::size_t iCount) { XELZorBuiltin::MemFree(iAdr, iCount); }
void XELZorMemStore(void* iAdr, void* iPtr) { XELZorBuiltin::MemStore(iAdr, iPtr); }
void XELZorMemNothing(void* iAdr) { XELZorBuiltin::MemNothing(iAdr); }
void* XELZorMemGet(void* iAdr) { return XELZorBuiltin::MemGet(iAdr); }
void* XELZorMemAddress(void* iVal) { return XELZorBuiltin::MemAddress(iVal); }
unsigned int XELZorPointerHash(void* iPtr) { return XELZorBuiltin::PointerHash(iPtr); }
bool XELZorPointerEqual(void* iPtr1, void* iPtr2) { return XELZorBuiltin::PointerEqual(iPtr1, iPtr2); }
unsigned int XELZorPairHash(void* pair) { return XELZorBuiltin::PairHash(pair); }
bool XELZorPairKeyEqual(void* pair1, void* pair2) { return XELZorBuiltin::PairKeyEqual(pair1, pair2); }
bool XELZorPairEqual(void* pair1, void* pair2) { return XELZorBuiltin::PairEqual(pair1, pair2); }
