// XELZorCollec: the content-handling flag of every handle.
#include "XELZorCollec.h"

#include <cstddef>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorMemory.h"
#include "XELZorVector.h"

// Layouts that callers compile in. Callers keep handles in their own storage: every handle is
// the content flag, then its body pointer. Every container constructor takes the element policy
// by value, and its inline operations run in callers.
//
// The handles' fields are protected: a derived class makes them public to offsetof.
#define XELZOR_HANDLE_LAYOUT(T, iBody)                                    \
    struct T##Layout : T {                                                \
        using T::_content;                                                \
        using T::iBody;                                                   \
    };                                                                    \
    static_assert(sizeof(T) == 16 && alignof(T) == 8, #T " is 16 bytes"); \
    static_assert(offsetof(T##Layout, _content) == 0 && offsetof(T##Layout, iBody) == 8, #T " fields moved")
// offsetof on a class that is not standard-layout: conditionally supported, and g++ and clang++ support it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {
struct CollecLayout : XELZorCollec {
    using XELZorCollec::_content;
};
XELZOR_HANDLE_LAYOUT(XELZorVector, _vector);
XELZOR_HANDLE_LAYOUT(XELZorList, _list);
XELZOR_HANDLE_LAYOUT(XELZorHash, _hash);
XELZOR_HANDLE_LAYOUT(XELZorHashMap, _hash);
XELZOR_HANDLE_LAYOUT(XELZorHashMultiMap, _hash);
}  // namespace
#undef XELZOR_HANDLE_LAYOUT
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
