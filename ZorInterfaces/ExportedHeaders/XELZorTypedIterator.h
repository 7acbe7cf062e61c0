/** @file
 * XELZorTypedIterator: the iterator of the typed lists, sets and maps, detail::NodeIterator: a
 * handle and an element's position.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDITERATOR_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDITERATOR_H

#    include <cstddef>
#    include <cstdint>
#    include <cstring>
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

/// Fatal for iterators of two different handles compared, or one handed to another handle's
/// container, "AssertionFailed:sameContainer"; an iterator of a container without a handle
/// (null) goes with any.
/// A position with its tag bit (bit 0, which an element's address never has) cleared: the
/// node's slot of a tagged position.
inline void* Untagged(const void* iPos) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(iPos) & ~std::uintptr_t(1));
}
/// @p iNext (null stays null) tagged as @p iLike is.
inline void* TaggedLike(void* iNext, const void* iLike) {
    return iNext ? reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(iNext) |
                                           (reinterpret_cast<std::uintptr_t>(iLike) & 1u))
                 : nullptr;
}

inline void CheckSameContainer(const void* iA, const void* iB) {
    const bool sameContainer = iA == iB || !iA || !iB;
    XELZOR_CHECK(sameContainer);
}

/** A bidirectional iterator over a list, a set or a map: the handle of the container and the
 * position of an element (its address, as the handle's position exports name it; null: the
 * end). `++` and `--` are the handle's Next and Prev (so `--end()` is the last element); `*it`
 * reads the element at the position with no library call, through @p Reader:
 * `static reference Read(void* iPos)`, with the types `value_type`, `reference` and
 * `ConstReader` (the reader of the constant iterator this one converts to; its own for a
 * constant one), and `kTagged`: whether a position may carry a tag in bit 0, which the steps
 * clear for the handle and keep on the position they answer.
 *
 * The iterator holds the handle, never the typed container, so it survives moves and swaps of
 * the container and goes with its elements. Validity is the handle's: nodes never move, an
 * erase ends the iterators at the erased element. Every end is null, also a miss of a lookup
 * and the end of a container without a handle (whose _h is null), so `find(k) == end()` tells
 * a miss without a call. Comparing iterators of two different handles is fatal,
 * "AssertionFailed:sameContainer".
 */
template <class Handle, class Reader>
class NodeIterator {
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

    /// The end of a container without a handle.
    NodeIterator() = default;
    /// The position @p iPos (null: the end) of @p iHandle.
    NodeIterator(const Handle* iHandle, void* iPos) : _h(iHandle), _pos(iPos) {
        static_assert(sizeof(NodeIterator) <= 16, "a node iterator is a handle and a position");
    }
    /// A constant iterator at the position of a writable one.
    template <class Other, class = std::enable_if_t<!std::is_same<Other, Reader>::value &&
                                                    std::is_same<typename Other::ConstReader, Reader>::value>>
    NodeIterator(const NodeIterator<Handle, Other>& iIt) : _h(iIt.Held()), _pos(iIt.Position()) {}

    /// The element at the position.
    reference operator*() const { return Reader::Read(_pos); }
    /// Member access to the element.
    pointer operator->() const { return ArrowTo<reference>(**this); }
    /// Steps forward (the handle's Next).
    NodeIterator& operator++() {
        if constexpr (Reader::kTagged)
            _pos = TaggedLike(_h->Next(Untagged(_pos)), _pos);
        else
            _pos = _h->Next(_pos);
        return *this;
    }
    /// Steps forward; the iterator as it was.
    NodeIterator operator++(int) {
        NodeIterator was(*this);
        ++*this;
        return was;
    }
    /// Steps back (the handle's Prev): from the end to the last element.
    NodeIterator& operator--() {
        if constexpr (Reader::kTagged) {
            // The end carries no tag: a handle without a descriptor tags its positions.
            const void* const like = _pos ? _pos : _h->Descriptor() ? nullptr : reinterpret_cast<void*>(1);
            _pos = TaggedLike(_h->Prev(Untagged(_pos)), like);
        } else
            _pos = _h->Prev(_pos);
        return *this;
    }
    /// Steps back; the iterator as it was.
    NodeIterator operator--(int) {
        NodeIterator was(*this);
        --*this;
        return was;
    }

    /// Same position; fatal for iterators of two different handles.
    friend bool operator==(const NodeIterator& iA, const NodeIterator& iB) {
        if (iA._h != iB._h) CheckSameContainer(iA._h, iB._h);
        return iA._pos == iB._pos;
    }
    /// Different positions.
    friend bool operator!=(const NodeIterator& iA, const NodeIterator& iB) { return !(iA == iB); }

    /// The untyped iterator at the position (the handle's At; constant for a constant
    /// iterator), for modules that take one; the empty iterator for a container without a
    /// handle.
    XELZorIterator base() const {
        if (!_h) return XELZorIterator();
        if constexpr (std::is_same<typename Reader::ConstReader, Reader>::value)
            return _h->At(Untagged(_pos));
        else
            return const_cast<Handle*>(_h)->At(Untagged(_pos));
    }
    /// The handle (null for a container without one).
    const Handle* Held() const { return _h; }
    /// The position: the element's address, null at the end.
    void* Position() const { return _pos; }

private:
    const Handle* _h = nullptr;
    void* _pos = nullptr;
};

/// How a node iterator of a list or a set reads the element at a position (@p Const: as
/// constant): an owned element is the object at the position; a borrowed pointer is the word
/// in the node's slot at the position (a handle of the library's pointer policy).
template <class E, bool Const>
struct PositionReader {
    /// The element type.
    typedef typename Kind<E>::value_type value_type;
    /// What `*it` yields.
    typedef std::conditional_t<Const, typename Kind<E>::const_reference, typename Kind<E>::reference> reference;
    /// The reader of the constant iterator that this one converts to.
    typedef PositionReader<E, true> ConstReader;
    /// Positions are element addresses, never tagged.
    static constexpr bool kTagged = false;
    /// The element at @p iPos.
    static reference Read(void* iPos) {
        if constexpr (Kind<E>::kOwned) {
            return Kind<E>::Read(iPos);
        } else {
            E word;
            std::memcpy(&word, iPos, sizeof word);
            return word;
        }
    }
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
