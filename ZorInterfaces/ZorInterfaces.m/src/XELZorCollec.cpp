// XELZorCollec: the content-handling flag of every handle.
#include "XELZorCollec.h"

#include <cstddef>

#include "XELZorMemory.h"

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
