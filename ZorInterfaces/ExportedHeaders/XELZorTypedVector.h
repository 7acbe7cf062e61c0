/** @file
 * XELZorTypedVector: XELZorTyped::Vector, the typed vector over XELZorVector.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDVECTOR_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDVECTOR_H

#    include <algorithm>
#    include <cstddef>
#    include <cstdint>
#    include <cstdlib>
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

/// The owned elements of @p iVector (null: a container moved from): they lie one after the
/// other from XELZorVector::Data, in slots of their own size.
template <class E>
E* VectorData(const XELZorVector* iVector) {
    return iVector ? static_cast<E*>(iVector->Data()) : nullptr;
}

/// The element of vector @p iVector at @p iIndex; fatal for an owned element past the end,
/// "AssertionFailed:element" (a borrowed one reads as null there).
template <class E>
typename Kind<E>::reference VectorElement(const XELZorVector& iVector, std::uint64_t iIndex) {
    if constexpr (Kind<E>::kOwned) {
        void* const slot = iVector.Get(iIndex);  // the slot's address below the size, else null
        const bool element = slot != nullptr;
        XELZOR_CHECK(element);
        return *std::launder(static_cast<E*>(slot));
    } else {
        return Kind<E>::Read(SlotWord(iVector, iIndex));
    }
}

/// The element at @p iIndex of a vector without a handle (a constant one moved from, empty):
/// fatal for an owned element, "AssertionFailed:element"; null for a borrowed one.
template <class E>
XELZOR_TYPED_COLD typename Kind<E>::reference ElementOfNoVector() {
    if constexpr (Kind<E>::kOwned) {
        const bool element = false;
        XELZOR_CHECK(element);
        std::abort();
    } else {
        return nullptr;
    }
}

/** A random-access iterator over a typed vector: a position (the vector and an index) that
 * reads its element through one XELZorVector::Get at each `*it` (the slot's address of an owned
 * element, null past the end; so that the position outlives a growth). 16 bytes. Stepping, arithmetic and
 * comparison are index arithmetic. Reading at or past the end is fatal for owned elements
 * ("AssertionFailed:element"), as `v[i]` is. Iterators of two vectors are never compared
 * ("AssertionFailed:sameVector"). In C++20 an owned element's iterator is contiguous.
 */
template <class E, bool Const>
class VectorIterator {
public:
    /// What the iterator models for the ranges of C++20: owned elements lie one after the other.
#    if defined(__cpp_lib_concepts)
    typedef std::conditional_t<Kind<E>::kOwned, std::contiguous_iterator_tag, std::random_access_iterator_tag>
        iterator_concept;
#    else
    typedef std::random_access_iterator_tag iterator_concept;
#    endif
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
    /// The address of the slot at the position (also the end's), unchecked: what
    /// std::to_address gives.
    std::conditional_t<Const, const value_type, value_type>* Slot() const { return VectorData<E>(_v) + _i; }

private:
    // A vector without a handle has only the position 0 (both ends).
    static void Same(const VectorIterator& iA, const VectorIterator& iB) {
        const bool sameVector = iA._v == iB._v || !iA._v || !iB._v;
        XELZOR_CHECK(sameVector);
    }

    const XELZorVector* _v = nullptr;
    difference_type _i = 0;
};
static_assert(sizeof(VectorIterator<int, false>) <= 16, "a vector iterator is a handle and an index");

}  // namespace detail
}  // namespace XELZorTyped

#    if defined(__cpp_lib_concepts)
/// std::to_address of a vector iterator: its slot's address, unchecked, so that the end's is
/// the address past the last element (what a contiguous range's end gives; only owned
/// elements' iterators are contiguous).
template <class E, bool Const>
struct std::pointer_traits<XELZorTyped::detail::VectorIterator<E, Const>> {
    typedef XELZorTyped::detail::VectorIterator<E, Const> pointer;
    typedef std::conditional_t<Const, const E, E> element_type;
    typedef std::ptrdiff_t difference_type;
    static element_type* to_address(const pointer& iIt) noexcept { return iIt.Slot(); }
};
#    endif

namespace XELZorTyped {

/** A vector of elements of kind @p E (`T*` borrowed, `T` owned) over an XELZorVector.
 *
 * @snippet reference_examples_typed.cpp typed vector
 *
 * Owned elements lie in the vector's slots, which have T's size and alignment: a
 * `Vector<int>` is 4 bytes per element, a `Vector<char>` 1. The handle is made from T's
 * descriptor (Descriptor()): push_back and emplace_back are one XELZorVector::Push, which makes
 * the new element in place and, when the storage is full, doubles it, making the new element
 * in the new storage before the others move there (they move when their move cannot throw,
 * else they are copied), as std::vector's growth does: a push whose copy throws changes
 * nothing, and a push of one of the vector's own elements is safe. A growth ends every
 * reference to the elements; data() gives them in one block. The iterators are random access
 * (contiguous in C++20): a position that reads its slot through the vector's exports, so an
 * iterator stays at its index across growth; reading past the end is fatal for owned elements.
 * insert, emplace and erase in the middle move the elements after the position, as
 * std::vector's do. Borrowed pointers are kept through the library's storage policy (Policy()).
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
    /// A view over @p ioHandle, which must outlive it and hold elements of this kind: for owned
    /// elements, a vector made from Descriptor() in any module (otherwise fatal,
    /// "AssertionFailed:handleOfTheViewsElementType"); for borrowed pointers, any vector of the
    /// storage policy.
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

    /// The element policy a vector of borrowed pointers is made with.
    template <class U = E, class = std::enable_if_t<!detail::Kind<U>::kOwned>>
    static XELZorAllocator Policy() {
        return El::VectorPolicy();
    }
    /// The descriptor a vector of owned elements is made from: XELZorVector(Descriptor()) is a
    /// handle this vector can view.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    static const XELZorDescriptor& Descriptor() {
        return detail::DescriptorOf<E>();
    }
    /// The 1.2 name of what a handle this vector can view is made from: now the descriptor, so
    /// `XELZorVector h(Vector<T>::Policy())` still makes such a handle.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>, class = void>
    [[deprecated(
        "use Descriptor(): a vector of owned elements is made from a descriptor")]] static const XELZorDescriptor&
    Policy() {
        return detail::DescriptorOf<E>();
    }

    /// The number of elements (XELZorVector::Size).
    size_type size() const { return this->Peek() ? static_cast<size_type>(this->Peek()->Size()) : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }
    /// The number of slots of the storage (XELZorVector::Capacity).
    size_type capacity() const { return this->Peek() ? static_cast<size_type>(this->Peek()->Capacity()) : 0; }
    /// Makes room for @p iCount elements (XELZorVector::Reserve, which moves the elements into
    /// new storage when it grows); ends every reference when it does. std::bad_alloc leaves the
    /// vector as it was.
    void reserve(size_type iCount) { this->Own().Reserve(iCount); }

    /// Appends a borrowed pointer, or a copy of an owned element (XELZorVector::Push): a
    /// trivially copyable element is copied by its bytes, another copied where it is made.
    /// @p iValue may be an element of this vector.
    void push_back(const value_type& iValue) {
        if constexpr (!El::kOwned || kBytes)
            this->Own().Push(El::SourceWord(iValue));
        else
            Make(detail::MakeCopied<E>, const_cast<value_type*>(std::addressof(iValue)));
    }
    /// Appends an owned element moved from @p iValue.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    void push_back(value_type&& iValue) {
        if constexpr (kBytes)
            this->Own().Push(std::addressof(iValue));
        else
            Make(detail::MakeMoved<E>, std::addressof(iValue));
    }
    /// Appends an owned element moved from the one @p iPtr holds (kept by the caller when this
    /// throws: the push changes nothing then).
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    void push_back(std::unique_ptr<U>&& iPtr) {
        push_back(std::move(*iPtr));
        iPtr.reset();
    }
    /// Appends an element built from @p iArgs in its slot; returns it.
    template <class... Args>
    reference emplace_back(Args&&... iArgs) {
        if constexpr (!El::kOwned) {
            push_back(value_type(std::forward<Args>(iArgs)...));
            return back();
        } else if constexpr (kBytes) {
            value_type made(std::forward<Args>(iArgs)...);
            return El::Read(this->Own().Push(std::addressof(made)));
        } else {
            auto args = std::forward_as_tuple(std::forward<Args>(iArgs)...);
            return El::Read(Make(detail::MakeFromTuple<E, decltype(args)>, &args));
        }
    }
    /// Removes the last element; fatal for an empty vector, "AssertionFailed:notEmpty".
    void pop_back() {
        CheckNotEmpty();
        Truncate(this->Own(), size() - 1);
    }

    /// Inserts @p iValue before @p iPos; an iterator at it. The elements after it move one on.
    iterator insert(const_iterator iPos, const value_type& iValue) {
        const difference_type at = Mine(iPos);
        push_back(iValue);
        RotateLast(at, 1);
        return begin() + at;
    }
    /// Inserts @p iValue (moved) before @p iPos.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    iterator insert(const_iterator iPos, value_type&& iValue) {
        const difference_type at = Mine(iPos);
        push_back(std::move(iValue));
        RotateLast(at, 1);
        return begin() + at;
    }
    /// Inserts @p iCount copies of @p iValue before @p iPos.
    iterator insert(const_iterator iPos, size_type iCount, const value_type& iValue) {
        const difference_type at = Mine(iPos);
        const value_type copy(iValue);
        reserve(size() + iCount);
        for (size_type k = 0; k < iCount; ++k) push_back(copy);
        RotateLast(at, iCount);
        return begin() + at;
    }
    /// Inserts the elements of [@p iFirst, @p iLast) before @p iPos.
    template <class It, class = detail::IfInputOf<It, value_type>>
    iterator insert(const_iterator iPos, It iFirst, It iLast) {
        const difference_type at = Mine(iPos);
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
        const difference_type at = Mine(iPos);
        emplace_back(std::forward<Args>(iArgs)...);
        RotateLast(at, 1);
        return begin() + at;
    }
    /// Erases the element at @p iPos; the position after it (the elements after it move one
    /// back).
    iterator erase(const_iterator iPos) { return erase(iPos, iPos + 1); }
    /// Erases [@p iFirst, @p iLast); the position after them.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        const difference_type first = Mine(iFirst);
        const difference_type count = Mine(iLast) - first;
        if (count <= 0) return begin() + first;
        XELZorVector& h = this->Own();
        const difference_type n = static_cast<difference_type>(h.Size());
        if constexpr (El::kOwned) {
            E* const data = detail::VectorData<E>(&h);
            std::move(data + first + count, data + n, data + first);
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
    /// The element at @p iIndex of a constant vector (one moved from is empty).
    const_reference operator[](size_type iIndex) const {
        const XELZorVector* const h = this->Peek();
        return XELZOR_UNLIKELY(!h) ? detail::ElementOfNoVector<E>() : detail::VectorElement<E>(*h, iIndex);
    }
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

    /// The owned elements, one after the other (XELZorVector::Data; null without storage):
    /// valid until the storage is replaced (a growth, reserve, assignment) or the vector goes.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    value_type* data() {
        return detail::VectorData<E>(this->Peek());
    }
    /// The owned elements of a constant vector.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    const value_type* data() const {
        return detail::VectorData<E>(this->Peek());
    }

    /// Releases every element; the storage is kept. Ends every reference.
    void clear() { Truncate(this->Own(), 0); }

    /// The first element.
    iterator begin() { return iterator(this->Peek(), 0); }
    /// The end.
    iterator end() { return EndOf<iterator>(this->Peek()); }
    /// The first element of a constant vector.
    const_iterator begin() const { return const_iterator(this->Peek(), 0); }
    /// The end of a constant vector.
    const_iterator end() const { return EndOf<const_iterator>(this->Peek()); }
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
    // The end of @p iVector: its handle read once, before the size is asked, so that a loop
    // from begin() sees one vector in both iterators and its comparison check folds away.
    template <class It>
    static It EndOf(const XELZorVector* iVector) {
        return It(iVector, iVector ? static_cast<typename It::difference_type>(iVector->Size()) : 0);
    }

    // Whether an owned element is made, copied and moved by its bytes (its descriptor has no
    // _Make): a push hands the library the address of the value to copy.
    static constexpr bool kBytes = El::kOwned && detail::MadeByBytes<value_type>::value;

    // What a viewed handle must be made from: T's descriptor (null: borrowed pointers, whose
    // handle is checked by its policy).
    static const XELZorDescriptor* ViewedDescriptor() {
        if constexpr (El::kOwned)
            return &detail::DescriptorOf<E>();
        else
            return nullptr;
    }
    // What a viewed handle of borrowed pointers must hold pointers like: the storage policy
    // (not asked for owned elements, whose ViewedDescriptor() answers).
    static XELZorAllocator ViewedPolicy() { return XELZorStorageAllocator(); }
    static XELZorVector* NewHandle() {
        if constexpr (El::kOwned)
            return new XELZorVector(detail::DescriptorOf<E>());
        else
            return new XELZorVector(El::VectorPolicy());
    }

    void CheckNotEmpty() const {
        const bool notEmpty = size() != 0;
        XELZOR_CHECK(notEmpty);
    }
    void CheckIndex(size_type iIndex) const {
        const bool indexInRange = iIndex < size();
        XELZOR_CHECK(indexInRange);
    }
    // The index of a position of this vector; fatal for another vector's,
    // "AssertionFailed:sameVector" (the position of a vector without a handle is 0 of any).
    difference_type Mine(const const_iterator& iPos) const {
        const bool sameVector = iPos.Vector() == this->Peek() || (!iPos.Vector() && iPos.Index() == 0);
        XELZOR_CHECK(sameVector);
        return iPos.Index();
    }

    // One push of an element that the probe's iMake builds from iSource in its slot; its slot.
    void* Make(void (*iMake)(void* iWhere, detail::Probe& ioProbe), void* iSource) {
        detail::Probe probe{nullptr, nullptr, nullptr, iMake, iSource};
        return this->Own().Push(detail::ProbeWord(probe));
    }

    // Moves the last iCount elements to iAt, those from iAt on after them.
    void RotateLast(difference_type iAt, size_type iCount) {
        const difference_type n = static_cast<difference_type>(size());
        const difference_type count = static_cast<difference_type>(iCount);
        if (iAt >= n - count) return;
        if constexpr (El::kOwned) {
            E* const data = detail::VectorData<E>(&this->Own());
            std::rotate(data + iAt, data + (n - count), data + n);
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

    // The vector has no sharing: the elements are moved to @p ioTo's storage, which is made
    // large enough first (std::bad_alloc then changes nothing), and @p ioFrom is left empty.
    static void MoveContents(XELZorVector& ioTo, XELZorVector& ioFrom) {
        if constexpr (El::kOwned) {
            const std::uint64_t n = ioFrom.Size();
            ioTo.Reserve(n);
            ioTo.Truncate(0);
            E* const from = detail::VectorData<E>(&ioFrom);
            for (std::uint64_t i = 0; i < n; ++i) {
                if constexpr (kBytes) {
                    ioTo.Push(from + i);
                } else {
                    detail::Probe probe{nullptr, nullptr, nullptr, detail::MakeMoved<E>, from + i};
                    ioTo.Push(detail::ProbeWord(probe));
                }
            }
            ioFrom.Truncate(0);
        } else {
            ioTo = ioFrom;
            ioFrom = XELZorVector(El::VectorPolicy());
        }
    }
};

/// Erases the vector's elements equal to @p iValue; the number erased (found by argument-dependent
/// lookup: `erase(c, x)`).
template <class E, class U>
typename Vector<E>::size_type erase(Vector<E>& ioContainer, const U& iValue) {
    auto equal = [&iValue](const auto& iElement) -> bool { return iElement == iValue; };
    return detail::EraseWhere(ioContainer, equal);
}
/// Erases the vector's elements @p iPred holds for; the number erased (`erase_if(c, pred)`).
template <class E, class Pred>
typename Vector<E>::size_type erase_if(Vector<E>& ioContainer, Pred iPred) {
    return detail::EraseWhere(ioContainer, iPred);
}

}  // namespace XELZorTyped

#endif
