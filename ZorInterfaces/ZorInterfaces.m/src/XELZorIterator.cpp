// XELZorIterator: stepping, reading, writing and measuring through the copied operations.
//
// The destructor is inline for callers; this file defines the exported one that modules built
// against 1.1 and before call, so it sees its declaration (and includes the header first).
#define XELZOR_ITERATOR_DEFINITIONS 1
#include "XELZorIterator.h"

#include <cstddef>

#include "_XELZorRing.h"
#include "_XELZorVector.h"

// Callers compile the iterator in: they copy it by value and run its inline comparisons. Two
// pointers and five member-function pointers of 16 bytes each (function address and
// adjustment, as the Itanium C++ ABI has them on Linux and with MinGW-w64).
static_assert(sizeof(XELZorIterator) == 96 && alignof(XELZorIterator) == 8, "XELZorIterator is 96 bytes");
static_assert(offsetof(XELZorIterator, _collec) == 0, "XELZorIterator::_collec moved");
static_assert(offsetof(XELZorIterator, _node) == 8, "XELZorIterator::_node moved");
static_assert(offsetof(XELZorIterator, _Prev) == 16, "XELZorIterator::_Prev moved");
static_assert(offsetof(XELZorIterator, _Next) == 32, "XELZorIterator::_Next moved");
static_assert(offsetof(XELZorIterator, _Val) == 48, "XELZorIterator::_Val moved");
static_assert(offsetof(XELZorIterator, _Assign) == 64, "XELZorIterator::_Assign moved");
static_assert(offsetof(XELZorIterator, _Diff) == 80, "XELZorIterator::_Diff moved");

namespace {

// The steps and read of the ring (the list body's and the hash body's elements), and the
// vector body's forward step and read: the iterator recognises them and runs them inline,
// with the checks they make, instead of calling through its member-function pointer; any
// other operation is called as it is.
const XELZorStepOp kListNext = static_cast<XELZorStepOp>(&_XELZorRing::_Next);
const XELZorStepOp kListPrev = static_cast<XELZorStepOp>(&_XELZorRing::_Prev);
const XELZorStepOp kListVal = static_cast<XELZorStepOp>(&_XELZorRing::_Val);
const XELZorStepOp kVectorNext = static_cast<XELZorStepOp>(&_XELZorVector::_Next);
const XELZorStepOp kVectorVal = static_cast<XELZorStepOp>(&_XELZorVector::_Val);

inline const _XELZorRing* List(const _XELZorCollec* iBody) { return static_cast<const _XELZorRing*>(iBody); }
inline const _XELZorVector* Vector(const _XELZorCollec* iBody) { return static_cast<const _XELZorVector*>(iBody); }

// A step other than the list's, through the call, out of the list's way (no frame there).
__attribute__((noinline)) XELZorIterator& StepOther(XELZorIterator& ioIt, XELZorStepOp iOp) {
    ioIt._node = (ioIt._collec->*iOp)(ioIt._node);
    return ioIt;
}

// A read other than the list's: the vector's inline, else the call.
__attribute__((noinline)) void* ReadOther(const XELZorIterator& iIt) {
    if (iIt._Val == kVectorVal) return Vector(iIt._collec)->_XELZorVector::_Val(iIt._node);
    if (!iIt._Val) return nullptr;
    return (iIt._collec->*iIt._Val)(iIt._node);
}

}  // namespace

XELZorIterator::XELZorIterator()
    : _collec(nullptr), _node(nullptr), _Prev(nullptr), _Next(nullptr), _Val(nullptr), _Assign(nullptr),
      _Diff(nullptr) {}

XELZorIterator::XELZorIterator(const XELZorIterator& iIt) = default;

// All seven fields; copying an iterator onto itself changes nothing.
XELZorIterator& XELZorIterator::operator=(const XELZorIterator& iIt) = default;

XELZorIterator::~XELZorIterator() {
    _collec = nullptr;
    _node = nullptr;
    _Prev = nullptr;
    _Next = nullptr;
    _Val = nullptr;
    _Assign = nullptr;
    _Diff = nullptr;
}

XELZorIterator& XELZorIterator::operator++() {
    XELZOR_CHECK_ITERATOR(*this);
    if (_collec && _Next == kListNext) {  // the check below holds
        _node = List(_collec)->_XELZorRing::_Next(_node);
        return *this;
    }
    if (_collec && _Next == kVectorNext) {
        _node = Vector(_collec)->_XELZorVector::_Next(_node);
        return *this;
    }
    XELZOR_ASSERT((0 != this->_collec) && (0 != this->_Next));
    return StepOther(*this, _Next);
}

XELZorIterator& XELZorIterator::operator--() {
    XELZOR_CHECK_ITERATOR(*this);
    if (_collec && _Prev == kListPrev) {  // the check below holds
        _node = List(_collec)->_XELZorRing::_Prev(_node);
        return *this;
    }
    XELZOR_ASSERT((0 != this->_collec) && (0 != this->_Prev));
    return StepOther(*this, _Prev);
}

XELZorIterator XELZorIterator::operator++(int) {
    XELZorIterator old(*this);
    ++*this;
    return old;
}

XELZorIterator XELZorIterator::operator--(int) {
    XELZorIterator old(*this);
    --*this;
    return old;
}

void* XELZorIterator::operator*() const {
    XELZOR_CHECK_ITERATOR(*this);
    if (!_collec) return nullptr;
    if (_Val == kListVal) return List(_collec)->_XELZorRing::_Val(_node);
    return ReadOther(*this);
}

XELZorIterator& XELZorIterator::operator=(void* iValue) {
    XELZOR_CHECK_ITERATOR(*this);
    XELZOR_ASSERT(0 != this->_collec);
    // The condition is the message: its spelling, the C-style cast included, stays as the
    // message reads.
    // clang-format off
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
    if (_Assign) XELZOR_ASSERT(_node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue));
#pragma GCC diagnostic pop
    // clang-format on
    return *this;
}

std::uint64_t XELZorIterator::operator-(const XELZorIterator& iIt) const {
    XELZOR_CHECK_ITERATOR(*this);
    XELZOR_CHECK_ITERATOR(iIt);
    XELZOR_ASSERT(this->_collec == iIt._collec);
    if (!_Diff) return 0;  // two empty iterators
    return (_collec->*_Diff)(_node, iIt._node);
}

std::uint64_t XELZorIterator::Read(std::uint64_t iCount, void** ioValues) {
    XELZOR_CHECK_ITERATOR(*this);
    if (iCount == 0) return 0;
    XELZOR_CHECK(ioValues);
    if (!_collec || !_Val) return 0;
    return _XELZorBody::_Of(_collec)->_ReadOn(_node, iCount, ioValues);
}
