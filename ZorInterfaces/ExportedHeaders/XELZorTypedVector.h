/** @file
 * XELZorTypedVector: XELZorTyped::Vector, the typed vector over XELZorVector.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDVECTOR_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDVECTOR_H

#    include <algorithm>
#    include <cstddef>
#    include <cstdint>
#    include <initializer_list>
#    include <iterator>
#    include <memory>
#    include <type_traits>
#    include <utility>

#    include "XELZorTypedHandle.h"
#    include "XELZorTypedIterator.h"
#    include "XELZorVector.h"

namespace XELZorTyped {
namespace detail {

/// What a vector slot reads: what `*v[i]` reads (the slot of an owned element, the pointer of
/// a borrowed one), or null past the end (XELZorVector::Get).
inline void* SlotWord(const XELZorVector& iVector, std::uint64_t iIndex) { return iVector.Get(iIndex); }

/// The element of vector @p iVector at @p iIndex; fatal for an owned element past the end,
/// "AssertionFailed:element".
template <class E>
typename Kind<E>::reference VectorElement(const XELZorVector& iVector, std::uint64_t iIndex) {
    void* const element = SlotWord(iVector, iIndex);
    if constexpr (Kind<E>::kOwned) XELZOR_CHECK(element);
    return Kind<E>::Read(element);
}

/** A random-access iterator over a typed vector: a position (the vector and an index) that
 * reads its element through the vector's exports at each `*it`. Stepping, arithmetic and
 * comparison are index arithmetic. Reading at or past the end is fatal for owned elements
 * ("AssertionFailed:element"), as `v[i]` is. Iterators of two vectors are never compared
 * ("AssertionFailed:sameVector").
 */
template <class E, bool Const>
class VectorIterator {
public:
    /// What the iterator models for the ranges of C++20.
    typedef std::random_access_iterator_tag iterator_concept;
    /// Random access where an element is read by reference; borrowed pointers are read by
    /// value, which makes it an input iterator for the older algorithms.
    typedef std::conditional_t<Kind<E>::kOwned, std::random_access_iterator_tag, std::input_iterator_tag>
        iterator_category;
    /// The element type.
    typedef typename Kind<E>::value_type value_type;
    /// What `*it` yields.
    typedef std::conditional_t<Const, typename Kind<E>::const_reference, typename Kind<E>::reference> reference;
    /// Step counts.
    typedef std::ptrdiff_t difference_type;
    /// What `it->` gives.
    typedef ArrowOf<reference> pointer;

    /// The end of a vector without a handle.
    VectorIterator() = default;
    /// The position @p iIndex of @p iVector.
    VectorIterator(const XELZorVector* iVector, difference_type iIndex) : _v(iVector), _i(iIndex) {}
    /// A constant iterator at the position of a writable one.
    template <bool C = Const, class = std::enable_if_t<C>>
    VectorIterator(const VectorIterator<E, false>& iIt) : _v(iIt.Vector()), _i(iIt.Index()) {}

    /// The element at the position.
    reference operator*() const { return VectorElement<E>(*_v, static_cast<std::uint64_t>(_i)); }
    /// Member access to the element.
    pointer operator->() const { return ArrowTo<reference>(**this); }
    /// The element @p iN positions on.
    reference operator[](difference_type iN) const { return *(*this + iN); }

    /// Steps.
    VectorIterator& operator++() {
        ++_i;
        return *this;
    }
    VectorIterator operator++(int) {
        VectorIterator was(*this);
        ++_i;
        return was;
    }
    VectorIterator& operator--() {
        --_i;
        return *this;
    }
    VectorIterator operator--(int) {
        VectorIterator was(*this);
        --_i;
        return was;
    }
    VectorIterator& operator+=(difference_type iN) {
        _i += iN;
        return *this;
    }
    VectorIterator& operator-=(difference_type iN) {
        _i -= iN;
        return *this;
    }
    friend VectorIterator operator+(VectorIterator iIt, difference_type iN) { return iIt += iN; }
    friend VectorIterator operator+(difference_type iN, VectorIterator iIt) { return iIt += iN; }
    friend VectorIterator operator-(VectorIterator iIt, difference_type iN) { return iIt -= iN; }
    /// The positions from @p iB to @p iA.
    friend difference_type operator-(const VectorIterator& iA, const VectorIterator& iB) {
        Same(iA, iB);
        return iA._i - iB._i;
    }

    /// Comparisons of positions of one vector.
    friend bool operator==(const VectorIterator& iA, const VectorIterator& iB) {
        Same(iA, iB);
        return iA._i == iB._i;
    }
    friend bool operator!=(const VectorIterator& iA, const VectorIterator& iB) { return !(iA == iB); }
    friend bool operator<(const VectorIterator& iA, const VectorIterator& iB) { return iB - iA > 0; }
    friend bool operator>(const VectorIterator& iA, const VectorIterator& iB) { return iB < iA; }
    friend bool operator<=(const VectorIterator& iA, const VectorIterator& iB) { return !(iB < iA); }
    friend bool operator>=(const VectorIterator& iA, const VectorIterator& iB) { return !(iA < iB); }

    /// The vector (null for a vector without a handle).
    const XELZorVector* Vector() const { return _v; }
    /// The index.
    difference_type Index() const { return _i; }

private:
    // A vector without a handle has only the position 0 (both ends).
    static void Same(const VectorIterator& iA, const VectorIterator& iB) {
        const bool sameVector = iA._v == iB._v || !iA._v || !iB._v;
        XELZOR_CHECK(sameVector);
    }

    const XELZorVector* _v = nullptr;
    difference_type _i = 0;
};

}  // namespace detail

/** A vector of elements of kind @p E (`T*` borrowed, `T` owned) over an XELZorVector.
 *
 * @snippet reference_examples_typed.cpp typed vector
 *
 * Owned elements lie in the vector's slots, which have T's size and alignment: a
 * `Vector<int>` is 4 bytes per element, a `Vector<char>` 1. push_back grows the capacity
 * geometrically (doubling, from 4), so appending is amortised constant; each growth is one
 * XELZorVector::Capacity that moves the elements (copies those whose move may throw) and ends
 * every reference to them, as std::vector's does. The iterators are random access: a position
 * that reads its slot through the vector's exports, so an iterator stays at its index across
 * growth; reading past the end is fatal for owned elements. insert, emplace and erase in the
 * middle move the elements after the position, as std::vector's do.
 */
template <class E>
class Vector : public detail::HandleOf<Vector<E>, XELZorVector>, private detail::CopyGate<detail::Kind<E>::kCopyable> {
    typedef detail::Kind<E> El;
    typedef detail::HandleOf<Vector<E>, XELZorVector> Base;
    friend Base;

public:
    /// The element type.
    typedef typename El::value_type value_type;
    /// What indexing and iteration yield.
    typedef typename El::reference reference;
    /// What indexing and iteration of a constant vector yield.
    typedef typename El::const_reference const_reference;
    /// Sizes and indexes.
    typedef std::size_t size_type;
    /// Distances.
    typedef std::ptrdiff_t difference_type;
    /// The iterator.
    typedef detail::VectorIterator<E, false> iterator;
    /// The constant iterator.
    typedef detail::VectorIterator<E, true> const_iterator;
    /// The reverse iterators.
    typedef std::reverse_iterator<iterator> reverse_iterator;
    /// The constant reverse iterator.
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    /// An empty vector without storage.
    Vector() = default;
    /// A view over @p ioHandle, which must outlive it and hold elements of this kind (made
    /// with Policy(); for borrowed pointers, any vector of the storage policy).
    explicit Vector(XELZorVector& ioHandle) : Base(ioHandle) {}
    /// @p iCount default-built elements.
    explicit Vector(size_type iCount) { resize(iCount); }
    /// @p iCount copies of @p iValue.
    Vector(size_type iCount, const value_type& iValue) { assign(iCount, iValue); }
    /// The elements of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    Vector(It iFirst, It iLast) {
        assign(iFirst, iLast);
    }
    /// The elements of @p iValues.
    Vector(std::initializer_list<value_type> iValues) { assign(iValues); }
    /// A copy: copies of the other's elements (owned ones by their copy constructor).
    Vector(const Vector&) = default;
    /// A move: the other's elements, taken without a copy (constant time, no allocation).
    Vector(Vector&&) = default;
    /// Copy assignment: copies of the other's elements in place of these.
    Vector& operator=(const Vector&) = default;
    /// Move assignment: the other's elements in place of these, without a copy.
    Vector& operator=(Vector&&) = default;
    /// The elements of @p iValues instead of these.
    Vector& operator=(std::initializer_list<value_type> iValues) {
        assign(iValues);
        return *this;
    }

    /// The element policy this vector's handle is made with.
    static XELZorAllocator Policy() { return El::VectorPolicy(); }

    /// The number of elements (XELZorVector::Size).
    size_type size() const { return this->Peek() ? static_cast<size_type>(this->Peek()->Size()) : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }
    /// The number of slots of the storage (XELZorVector::Capacity).
    size_type capacity() const { return this->Peek() ? static_cast<size_type>(this->Peek()->Capacity()) : 0; }
    /// Makes room for @p iCount elements (XELZorVector::Capacity when it grows); ends every
    /// reference when it does. std::bad_alloc leaves the vector as it was.
    void reserve(size_type iCount) {
        XELZorVector& h = this->Own();
        if (iCount > h.Capacity()) Relocate(h, iCount);
    }

    /// Appends a borrowed pointer, or a copy of an owned element. A borrowed pointer or a
    /// trivially copyable element, whose copy is its move, takes one XELZorVector::Append (which
    /// grows full storage itself); another element one XELZorVector::Write at Size(), and a
    /// growth that moves the elements first when the storage is full.
    void push_back(const value_type& iValue) {
        XELZorVector& h = this->Own();
        void* word = El::SourceWord(iValue);
        if constexpr (kAppendsInOneCall) {
            // Append stores the value before the old storage goes: iValue may be an element.
            h.Append(1, &word);
            return;
        }
        if (h.Write(h.Size(), 1, &word) == 1) return;
        value_type copy(iValue);  // iValue may be an element: copied before the elements move
        Grow(h);
        AppendMoved(h, copy);
    }
    /// Appends an owned element moved from @p iValue.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    void push_back(value_type&& iValue) {
        if constexpr (kAppendsInOneCall) {
            push_back(static_cast<const value_type&>(iValue));
            return;
        }
        XELZorVector& h = this->Own();
        {
            detail::Moving::Scope moving;
            void* word = std::addressof(iValue);
            if (h.Write(h.Size(), 1, &word) == 1) return;
        }
        E moved(std::move(iValue));  // iValue may be an element: moved out before the elements move
        Grow(h);
        AppendMoved(h, moved);
    }
    /// Appends an owned element moved from the one @p iPtr holds (kept by the caller when this
    /// throws).
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    void push_back(std::unique_ptr<U>&& iPtr) {
        // Full storage grows first: the push would move the element out before a growth that
        // may fail.
        XELZorVector& h = this->Own();
        if (h.Size() == h.Capacity()) Grow(h);
        push_back(std::move(*iPtr));
        iPtr.reset();
    }
    /// Appends an element built from @p iArgs; returns it.
    template <class... Args>
    reference emplace_back(Args&&... iArgs) {
        value_type made(std::forward<Args>(iArgs)...);
        push_back(std::move(made));
        return back();
    }
    /// Removes the last element; fatal for an empty vector, "AssertionFailed:notEmpty".
    void pop_back() {
        CheckNotEmpty();
        Truncate(this->Own(), size() - 1);
    }

    /// Inserts @p iValue before @p iPos; an iterator at it. The elements after it move one on.
    iterator insert(const_iterator iPos, const value_type& iValue) {
        const difference_type at = iPos.Index();
        push_back(iValue);
        RotateLast(at, 1);
        return begin() + at;
    }
    /// Inserts @p iValue (moved) before @p iPos.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    iterator insert(const_iterator iPos, value_type&& iValue) {
        const difference_type at = iPos.Index();
        push_back(std::move(iValue));
        RotateLast(at, 1);
        return begin() + at;
    }
    /// Inserts @p iCount copies of @p iValue before @p iPos.
    iterator insert(const_iterator iPos, size_type iCount, const value_type& iValue) {
        const difference_type at = iPos.Index();
        const value_type copy(iValue);
        reserve(size() + iCount);
        for (size_type k = 0; k < iCount; ++k) push_back(copy);
        RotateLast(at, iCount);
        return begin() + at;
    }
    /// Inserts the elements of [@p iFirst, @p iLast) before @p iPos.
    template <class It, class = detail::IfInputOf<It, value_type>>
    iterator insert(const_iterator iPos, It iFirst, It iLast) {
        const difference_type at = iPos.Index();
        const size_type was = size();
        for (; iFirst != iLast; ++iFirst) push_back(*iFirst);
        RotateLast(at, size() - was);
        return begin() + at;
    }
    /// Inserts the elements of @p iValues before @p iPos.
    iterator insert(const_iterator iPos, std::initializer_list<value_type> iValues) {
        return insert(iPos, iValues.begin(), iValues.end());
    }
    /// Inserts an element built from @p iArgs before @p iPos.
    template <class... Args>
    iterator emplace(const_iterator iPos, Args&&... iArgs) {
        const difference_type at = iPos.Index();
        emplace_back(std::forward<Args>(iArgs)...);
        RotateLast(at, 1);
        return begin() + at;
    }
    /// Erases the element at @p iPos; the position after it (the elements after it move one
    /// back).
    iterator erase(const_iterator iPos) { return erase(iPos, iPos + 1); }
    /// Erases [@p iFirst, @p iLast); the position after them.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        const difference_type first = iFirst.Index();
        const difference_type count = iLast.Index() - first;
        if (count <= 0) return begin() + first;
        XELZorVector& h = this->Own();
        const difference_type n = static_cast<difference_type>(h.Size());
        if constexpr (El::kOwned) {
            std::move(begin() + first + count, end(), begin() + first);
        } else {
            for (difference_type i = first; i + count < n; ++i) {
                void* const word = detail::SlotWord(h, static_cast<std::uint64_t>(i + count));
                h.Write(static_cast<std::uint64_t>(i), 1, &word);
            }
        }
        Truncate(h, static_cast<size_type>(n - count));
        return begin() + first;
    }
    /// @p iCount elements: default-built ones appended, or the last ones erased.
    void resize(size_type iCount) {
        if (iCount < size()) return Truncate(this->Own(), iCount);
        reserve(iCount);
        while (size() < iCount) emplace_back();
    }
    /// @p iCount elements: copies of @p iValue appended, or the last ones erased.
    void resize(size_type iCount, const value_type& iValue) {
        if (iCount < size()) return Truncate(this->Own(), iCount);
        const value_type copy(iValue);
        reserve(iCount);
        while (size() < iCount) push_back(copy);
    }
    /// @p iCount copies of @p iValue instead of the elements.
    void assign(size_type iCount, const value_type& iValue) {
        const value_type copy(iValue);
        clear();
        reserve(iCount);
        for (size_type k = 0; k < iCount; ++k) push_back(copy);
    }
    /// The elements of [@p iFirst, @p iLast) instead of these.
    template <class It, class = detail::IfInputOf<It, value_type>>
    void assign(It iFirst, It iLast) {
        clear();
        if constexpr (std::is_base_of<std::forward_iterator_tag,
                                      typename std::iterator_traits<It>::iterator_category>::value)
            reserve(static_cast<size_type>(std::distance(iFirst, iLast)));
        for (; iFirst != iLast; ++iFirst) push_back(*iFirst);
    }
    /// The elements of @p iValues instead of these, as operator= does.
    void assign(std::initializer_list<value_type> iValues) { assign(iValues.begin(), iValues.end()); }

    /// The element at @p iIndex (XELZorVector::operator[]). Fatal for an owned element past
    /// the end, "AssertionFailed:element".
    reference operator[](size_type iIndex) { return detail::VectorElement<E>(this->Own(), iIndex); }
    /// The element at @p iIndex of a constant vector.
    const_reference operator[](size_type iIndex) const { return detail::VectorElement<E>(Handle(), iIndex); }
    /// The element at @p iIndex; fatal past the end, "AssertionFailed:indexInRange" (the
    /// library lets no exception but std::bad_alloc out, so there is no std::out_of_range).
    reference at(size_type iIndex) {
        CheckIndex(iIndex);
        return (*this)[iIndex];
    }
    /// The element at @p iIndex of a constant vector; fatal past the end.
    const_reference at(size_type iIndex) const {
        CheckIndex(iIndex);
        return (*this)[iIndex];
    }
    /// The first element; fatal for an empty vector, "AssertionFailed:notEmpty".
    reference front() {
        CheckNotEmpty();
        return (*this)[0];
    }
    /// The first element of a constant container.
    const_reference front() const {
        CheckNotEmpty();
        return (*this)[0];
    }
    /// The last element; fatal for an empty vector.
    reference back() {
        CheckNotEmpty();
        return (*this)[size() - 1];
    }
    /// The last element of a constant container.
    const_reference back() const {
        CheckNotEmpty();
        return (*this)[size() - 1];
    }

    /// Releases every element; the storage is kept. Ends every reference.
    void clear() { Truncate(this->Own(), 0); }

    /// The first element.
    iterator begin() { return iterator(&this->Own(), 0); }
    /// The end.
    iterator end() { return iterator(&this->Own(), static_cast<difference_type>(this->Own().Size())); }
    /// The first element of a constant vector.
    const_iterator begin() const { return const_iterator(this->Peek(), 0); }
    /// The end of a constant vector.
    const_iterator end() const { return const_iterator(this->Peek(), static_cast<difference_type>(size())); }
    /// The first element, constant.
    const_iterator cbegin() const { return begin(); }
    /// The end, constant.
    const_iterator cend() const { return end(); }
    /// The first position of the reverse order.
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    /// The reverse end.
    reverse_iterator rend() { return reverse_iterator(begin()); }
    /// The first position of the reverse order, constant.
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    /// The reverse end, constant.
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    /// Whether @p iA and @p iB hold equal elements in the same order.
    friend bool operator==(const Vector& iA, const Vector& iB) {
        return iA.size() == iB.size() && std::equal(iA.begin(), iA.end(), iB.begin());
    }
    /// Whether they differ.
    friend bool operator!=(const Vector& iA, const Vector& iB) { return !(iA == iB); }

private:
    // Whether an append is one XELZorVector::Append: the elements are words or trivially
    // copyable (and can be copied), so the growth inside it, which copies them, is the move a
    // growth makes.
    static constexpr bool kAppendsInOneCall = !El::kOwned || (std::is_trivially_copyable<value_type>::value &&
                                                              std::is_trivially_copy_constructible<value_type>::value);

    // What a viewed handle must hold elements like.
    static XELZorAllocator ViewedPolicy() { return El::VectorPolicy(); }
    static XELZorVector* NewHandle() { return new XELZorVector(El::VectorPolicy()); }

    const XELZorVector& Handle() const { return *this->Peek(); }

    void CheckNotEmpty() const {
        const bool notEmpty = size() != 0;
        XELZOR_CHECK(notEmpty);
    }
    void CheckIndex(size_type iIndex) const {
        const bool indexInRange = iIndex < size();
        XELZOR_CHECK(indexInRange);
    }

    // New storage of iCount slots; owned elements are moved into it.
    static void Relocate(XELZorVector& ioHandle, std::uint64_t iCount) {
        detail::Moving::Scope moving;
        ioHandle.Capacity(iCount);
    }
    // Doubles full storage (4 slots at first). A value stored in its spare slot by untyped
    // code goes with the old storage.
    static void Grow(XELZorVector& ioHandle) {
        const std::uint64_t n = ioHandle.Size();
        Relocate(ioHandle, n < 2 ? 4 : 2 * n);
    }

    // One store at the append position (XELZorVector::Append; called with room, so it does not
    // grow): the slot is made from the word (a copy of the owned element it points to, or the
    // borrowed pointer).
    static void Append(XELZorVector& ioHandle, void* iWord) { ioHandle.Append(1, &iWord); }
    static void AppendMoved(XELZorVector& ioHandle, value_type& ioValue) {
        detail::Moving::Scope moving;
        Append(ioHandle, El::SourceWord(ioValue));
    }

    // Moves the last iCount elements to iAt, those from iAt on after them.
    void RotateLast(difference_type iAt, size_type iCount) {
        const difference_type n = static_cast<difference_type>(size());
        const difference_type count = static_cast<difference_type>(iCount);
        if (iAt >= n - count) return;
        if constexpr (El::kOwned) {
            std::rotate(begin() + iAt, begin() + (n - count), end());
        } else {
            XELZorVector& h = this->Own();
            std::unique_ptr<void*[]> words(new void*[static_cast<size_type>(n - iAt)]);
            for (difference_type i = iAt; i < n; ++i)
                words[static_cast<size_type>(i - iAt)] = detail::SlotWord(h, static_cast<std::uint64_t>(i));
            std::rotate(words.get(), words.get() + (n - count - iAt), words.get() + (n - iAt));
            h.Write(static_cast<std::uint64_t>(iAt), static_cast<std::uint64_t>(n - iAt), words.get());
        }
    }

    // Keeps the first iCount elements (XELZorVector::Truncate).
    static void Truncate(XELZorVector& ioHandle, size_type iCount) { ioHandle.Truncate(iCount); }

    // The vector has no sharing: the elements are moved to @p ioTo's storage.
    static void MoveContents(XELZorVector& ioTo, XELZorVector& ioFrom) {
        ioTo = XELZorVector(El::VectorPolicy());
        detail::Moving::Scope moving;
        ioTo = ioFrom;
        ioFrom = XELZorVector(El::VectorPolicy());
    }
};

}  // namespace XELZorTyped

#endif
