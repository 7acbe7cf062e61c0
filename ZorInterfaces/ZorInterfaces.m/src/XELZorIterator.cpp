// XELZorIterator: stepping, reading, writing and measuring through the copied operations.
#include "XELZorIterator.h"

#include "_XELZorCollec.h"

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
    // The condition is the message: its spelling stays as the message reads.
    // clang-format off
    if (_Assign) XELZOR_ASSERT(_node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue));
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
