// XELZorVector: the vector handle. Each member checks its body pointer and forwards to the
// body. A body that fails half-way through its construction is deleted before the
// out-of-memory exception passes on.
#include "XELZorVector.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "_XELZorVector.h"

XELZOR_HANDLE_LAYOUT(XELZorVector, _vector)

namespace {

// A body of iFrom's kind (a copy of its policy, or of its descriptor's element), capacity
// max(iCount, iFrom's size) and iFrom's elements.
_XELZorVector* NewCopy(const _XELZorVector& iFrom, std::uint64_t iCount) {
    std::unique_ptr<_XELZorVector> body;
    if (const _XELZorElementRef& described = iFrom._Shared()) {
        body.reset(new _XELZorVector(described));
    } else {
        body.reset(new _XELZorVector(iFrom._Policy()));
    }
    const std::uint64_t size = iFrom._Size();
    body->_Reserve(iCount > size ? iCount : size);
    body->_AppendFrom(iFrom);
    return body.release();
}

// A full body's growth, for Append: a body of the grown capacity takes the elements (as
// Capacity(n) builds it) and then the values that fit, and only then is the old body released:
// a value may be read from one of its elements, and a store that throws leaves the new body in
// place with the values before it. Returns how many values were appended in all.
// Out of line and cold: the appends with room stay a few instructions.
__attribute__((noinline, cold)) std::uint64_t AppendGrowing(XELZorBodyPtr<_XELZorVector>& ioVector, std::uint64_t iDone,
                                                            std::uint64_t iCount, void* const* iValues) {
    _XELZorVector* body = ioVector._non_const;
    while (iDone < iCount) {
        body->_CheckIdle();
        const std::uint64_t size = body->_Size();
        const std::uint64_t capacity = body->_Capacity();
        const std::uint64_t left = iCount - iDone;
        constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
        if (left > kMax - size) throw std::bad_alloc();
        const std::uint64_t doubled = capacity > kMax / 2 ? kMax : 2 * capacity;
        std::unique_ptr<_XELZorVector> grown(NewCopy(*body, std::max({size + left, doubled, std::uint64_t(4)})));
        if (grown->_Capacity() <= capacity) break;  // the policy allocates no storage
        struct Old {
            XELZorBodyPtr<_XELZorVector> _ptr;
            ~Old() { _XELZorReleaseBody(_ptr); }
        } old;
        old._ptr._non_const = body;
        ioVector._non_const = body = grown.release();
        iDone += body->_Append(left, iValues + iDone);
    }
    return iDone;
}

// A push that calls something or finds the vector full: a descriptor body makes the element
// (growing itself); a policy body appends as Append(1, &iSource) does. Answers the new slot,
// or null when nothing was appended (a policy that allocates no storage).
__attribute__((noinline, cold)) void* PushSlowly(XELZorBodyPtr<_XELZorVector>& ioVector, void* iSource) {
    _XELZorVector* const body = ioVector._non_const;
    if (body->_Described()) return body->_PushDescribed(iSource);
    const std::uint64_t size = body->_Size();
    void* const values[1] = {iSource};
    std::uint64_t done = body->_Append(1, values);
    if (done == 0) done = AppendGrowing(ioVector, 0, 1, values);
    const _XELZorVector* const now = ioVector._const;
    return done ? now->_ElementAt(now->_Data(), size) : nullptr;
}

}  // namespace

XELZorVector::XELZorVector() : XELZorCollec(ReadWrite) { _vector._non_const = new _XELZorVector(); }

XELZorVector::XELZorVector(unsigned int iCount) : XELZorCollec(ReadWrite) {
    _vector._non_const = new _XELZorVector(static_cast<std::uint64_t>(iCount));
}

XELZorVector::XELZorVector(unsigned int iCount, void* iValue) : XELZorCollec(ReadWrite) {
    std::unique_ptr<_XELZorVector> body(new _XELZorVector());
    body->_Fill(iCount, iValue);
    _vector._non_const = body.release();
}

XELZorVector::XELZorVector(unsigned int iCount, XELZorAllocator iAllocator) : XELZorCollec(ReadWrite) {
    std::unique_ptr<_XELZorVector> body(new _XELZorVector(iAllocator));
    body->_Reserve(iCount);
    _vector._non_const = body.release();
}

XELZorVector::XELZorVector(unsigned int iCount, XELZorAllocator iAllocator, void* iValue) : XELZorCollec(ReadWrite) {
    std::unique_ptr<_XELZorVector> body(new _XELZorVector(iAllocator));
    body->_Fill(iCount, iValue);
    _vector._non_const = body.release();
}

XELZorVector::XELZorVector(XELZorAllocator iAllocator) : XELZorCollec(ReadWrite) {
    _vector._non_const = new _XELZorVector(iAllocator);
}

XELZorVector::XELZorVector(const XELZorDescriptor& iDescriptor, std::uint64_t iCapacity) : XELZorCollec(ReadWrite) {
    const _XELZorElementRef element(iDescriptor, false);
    std::unique_ptr<_XELZorVector> body(new _XELZorVector(element));
    body->_Reserve(iCapacity);
    _vector._non_const = body.release();
}

XELZorVector::XELZorVector(const XELZorVector& iVector) : XELZorCollec(ReadWrite) {
    const _XELZorVector* const from = iVector._vector._const;
    _vector._non_const = from ? NewCopy(*from, 0) : new _XELZorVector();
}

XELZorVector::~XELZorVector() { _XELZorReleaseBody(_vector); }

XELZorVector& XELZorVector::operator=(const XELZorVector& iVector) {
    if (this == &iVector) return *this;
    XELZOR_CHECK(_vector._non_const && iVector._vector._non_const);
    *_vector._non_const = *iVector._vector._const;
    return *this;
}

XELZorIterator XELZorVector::operator[](unsigned int iIndex) {
    XELZOR_CHECK(_vector._non_const);
    return _vector._non_const->_At(iIndex);
}

XELZorIterator XELZorVector::operator[](unsigned int iIndex) const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_ConstAt(iIndex);
}

XELZorIterator XELZorVector::Begin() {
    XELZOR_CHECK(_vector._non_const);
    return _vector._non_const->_Begin();
}

XELZorIterator XELZorVector::Begin() const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_Begin();
}

XELZorIterator XELZorVector::End() {
    XELZOR_CHECK(_vector._non_const);
    return _vector._non_const->_EndIterator();
}

XELZorIterator XELZorVector::End() const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_End();
}

std::uint64_t XELZorVector::Read(std::uint64_t iFirst, std::uint64_t iCount, void** ioValues) const {
    XELZOR_CHECK(_vector._const);
    if (iCount == 0) return 0;
    XELZOR_CHECK(ioValues);
    return _vector._const->_Read(iFirst, iCount, ioValues);
}

void* XELZorVector::Get(std::uint64_t iIndex) const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_GetAt(iIndex);
}

std::uint64_t XELZorVector::Write(std::uint64_t iFirst, std::uint64_t iCount, void* const* iValues) {
    XELZOR_CHECK(_vector._non_const);
    if (iCount == 0) return 0;
    XELZOR_CHECK(iValues);
    return _vector._non_const->_Write(iFirst, iCount, iValues);
}

// The room there is first, in the body; a full body grows out of line.
std::uint64_t XELZorVector::Append(std::uint64_t iCount, void* const* iValues) {
    XELZOR_CHECK(_vector._non_const);
    if (iCount == 0) return 0;
    XELZOR_CHECK(iValues);
    _XELZorVector* const body = _vector._non_const;
    if (body->_Described()) return body->_AppendDescribed(iCount, iValues);
    const std::uint64_t done = body->_Append(iCount, iValues);
    return done == iCount ? done : AppendGrowing(_vector, done, iCount, iValues);
}

// The room there is first, in the body (a word stored or an element's bytes copied, inline);
// anything else out of line.
void* XELZorVector::Push(void* iSource) {
    XELZOR_CHECK(_vector._non_const);
    void* const at = _vector._non_const->_PushInPlace(iSource);
    return at ? at : PushSlowly(_vector, iSource);
}

void* XELZorVector::Data() const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_Data();
}

// A descriptor body relocates its elements into a larger block; a policy body is rebuilt as
// Capacity(n) rebuilds it.
void XELZorVector::Reserve(std::uint64_t iCount) {
    XELZOR_CHECK(_vector._non_const);
    _XELZorVector* const body = _vector._non_const;
    if (iCount <= body->_Capacity()) return;
    if (body->_Described())
        body->_Relocate(iCount);
    else
        Capacity(iCount);
}

const XELZorDescriptor* XELZorVector::Descriptor() const {
    XELZOR_CHECK(_vector._const);
    const _XELZorElement* const described = _vector._const->_Described();
    return described ? &described->_Descriptor() : nullptr;
}

void XELZorVector::Truncate(std::uint64_t iSize) {
    XELZOR_CHECK(_vector._non_const);
    _vector._non_const->_Truncate(iSize);
}

std::uint64_t XELZorVector::Size() const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_Size();
}

std::uint64_t XELZorVector::Capacity() const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_Capacity();
}

// The new body is complete before the old one is released, so running out of memory leaves
// the vector as it was. It keeps the vector's own policy, also when there is no element.
void XELZorVector::Capacity(std::uint64_t iCount) {
    _XELZorVector* const old = _vector._non_const;
    if (old && old->_Described()) {  // the elements are relocated within the body
        old->_Relocate(iCount);
        return;
    }
    _XELZorVector* const ptr = old ? NewCopy(*old, iCount) : nullptr;
    XELZOR_CHECK(_vector._non_const && ptr);
    XELZorBodyPtr<_XELZorVector> released;
    released._non_const = old;
    _vector._non_const = ptr;
    _XELZorReleaseBody(released);
}

XELZorAllocator XELZorVector::Policy() const {
    XELZOR_CHECK(_vector._const);
    return _vector._const->_Policy();
}
