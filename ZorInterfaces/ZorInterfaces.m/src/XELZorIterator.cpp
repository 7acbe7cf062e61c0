// XELZorIterator: stepping, reading, writing and measuring through the copied operations.
#include "XELZorIterator.h"

#include <cstddef>

#include "_XELZorCollec.h"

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
    XELZOR_ASSERT((0 != this->_collec) && (0 != this->_Next));
    _node = (_collec->*_Next)(_node);
    return *this;
}

XELZorIterator& XELZorIterator::operator--() {
    XELZOR_CHECK_ITERATOR(*this);
    XELZOR_ASSERT((0 != this->_collec) && (0 != this->_Prev));
    _node = (_collec->*_Prev)(_node);
    return *this;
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
    if (!_collec || !_Val) return nullptr;
    return (_collec->*_Val)(_node);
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
