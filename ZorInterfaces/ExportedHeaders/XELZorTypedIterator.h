/** @file
 * XELZorTypedIterator: the iterator of the typed lists, sets and maps, an XELZorIterator that
 * yields the typed element.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDITERATOR_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDITERATOR_H

#    include <cstddef>
#    include <cstdint>
#    include <iterator>
#    include <memory>
#    include <type_traits>

#    include "XELZor.h"
#    include "XELZorIterator.h"

namespace XELZorTyped {
namespace detail {

/// What `it->` goes through for an element read by value: a holder of the value read.
template <class Value>
struct ArrowHolder {
    /// The value read.
    Value _value;
    /// Its address.
    Value* operator->() { return &_value; }
};
/// The `pointer` of an iterator whose `*it` yields @p Reference: the element's address, or a
/// holder of a value read.
template <class Reference>
using ArrowOf = std::conditional_t<std::is_reference<Reference>::value,
                                   std::add_pointer_t<std::remove_reference_t<Reference>>, ArrowHolder<Reference>>;
/// The address of a referenced element, or a holder of a value read.
template <class Reference>
ArrowOf<Reference> ArrowTo(Reference&& iRef) {
    if constexpr (std::is_reference<Reference>::value)
        return std::addressof(iRef);
    else
        return ArrowHolder<Reference>{iRef};
}

/** A bidirectional iterator over a list, a set or a map: each step, read and comparison is
 * the XELZorIterator's own (so the checked library checks it), and @p Reader turns the word it
 * reads into the typed element.
 *
 * Validity is the untyped iterator's: see each container. The empty iterator, which the
 * untyped containers answer a miss with, stands for the end here: it equals an iterator at
 * End() (or another empty one), so `find(k) == end()` tells a miss. Comparing iterators of
 * two different containers is fatal, as it is untyped.
 */
template <class Reader>
class Iterator {
public:
    /// What the iterator models for the ranges of C++20.
    typedef std::bidirectional_iterator_tag iterator_concept;
    /// Bidirectional where an element is read by reference; elements read by value (borrowed
    /// pointers) make it an input iterator for the older algorithms.
    typedef std::conditional_t<std::is_reference<typename Reader::reference>::value, std::bidirectional_iterator_tag,
                               std::input_iterator_tag>
        iterator_category;
    /// The element type.
    typedef typename Reader::value_type value_type;
    /// What `*it` yields.
    typedef typename Reader::reference reference;
    /// Step counts.
    typedef std::ptrdiff_t difference_type;
    /// What `it->` gives.
    typedef ArrowOf<reference> pointer;

    /// The empty iterator.
    Iterator() = default;
    /// The typed iterator of @p iIt.
    explicit Iterator(const XELZorIterator& iIt) : _it(iIt) {}
    /// What selects the constructor that calls a function for the untyped iterator.
    struct FromCall {};
    /// The typed iterator of the untyped one @p iCall returns, made in place: no copy of the
    /// untyped iterator (whose copy is an exported call).
    template <class Call>
    Iterator(FromCall, Call&& iCall) : _it(iCall()) {}
    /// The typed iterator of the untyped one @p iCall returns, made in place.
    template <class Call>
    static Iterator From(Call&& iCall) {
        return Iterator(FromCall(), iCall);
    }
    /// A constant iterator at the position of a writable one.
    template <class Other, class = std::enable_if_t<!std::is_same<Other, Reader>::value &&
                                                    std::is_same<typename Other::ConstReader, Reader>::value>>
    Iterator(const Iterator<Other>& iIt) : _it(iIt.base()) {}

    /// The element at the position.
    reference operator*() const { return Reader::Read(*_it); }
    /// Member access to the element.
    pointer operator->() const { return ArrowTo<reference>(**this); }
    /// Steps forward (XELZorIterator::operator++).
    Iterator& operator++() {
        ++_it;
        return *this;
    }
    /// Steps forward; the iterator as it was.
    Iterator operator++(int) {
        Iterator was(*this);
        ++_it;
        return was;
    }
    /// Steps back (XELZorIterator::operator--).
    Iterator& operator--() {
        --_it;
        return *this;
    }
    /// Steps back; the iterator as it was.
    Iterator operator--(int) {
        Iterator was(*this);
        --_it;
        return was;
    }

    /// Same position. Two iterators of a container compare as XELZorIterator does (fatal for
    /// two containers); the empty iterator equals one at the end, whose element reads null.
    friend bool operator==(const Iterator& iA, const Iterator& iB) {
        if (iA._it._collec == iB._it._collec) return iA._it._node == iB._it._node;
        if (iA._it._collec && iB._it._collec) return iA._it == iB._it;  // fatal: two containers
        return AtEnd(iA._it) && AtEnd(iB._it);
    }
    /// Different positions.
    friend bool operator!=(const Iterator& iA, const Iterator& iB) { return !(iA == iB); }

    /// The untyped iterator, for modules that take one.
    const XELZorIterator& base() const { return _it; }
    /// The untyped iterator, writable: assigning it moves this iterator.
    XELZorIterator& base() { return _it; }

private:
    static bool AtEnd(const XELZorIterator& iIt) { return !iIt._collec || *iIt == nullptr; }

    XELZorIterator _it;
};

/// How an iterator of a list or a set reads its element (@p Const: as constant).
template <class E, bool Const>
struct ElementReader {
    /// The element type.
    typedef typename Kind<E>::value_type value_type;
    /// What `*it` yields.
    typedef std::conditional_t<Const, typename Kind<E>::const_reference, typename Kind<E>::reference> reference;
    /// The reader of the constant iterator that this one converts to.
    typedef ElementReader<E, true> ConstReader;
    /// The element behind the word an untyped iterator reads.
    static reference Read(void* iWord) { return Kind<E>::Read(iWord); }
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
