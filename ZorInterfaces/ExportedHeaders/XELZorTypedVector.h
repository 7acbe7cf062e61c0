/** @file
 * XELZorTypedVector: XELZorTyped::Vector, the typed vector over XELZorVector.
 */
#ifndef XELZORTYPEDVECTOR_H
#define XELZORTYPEDVECTOR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "XELZorTypedElement.h"
#include "XELZorTypedHandle.h"
#include "XELZorTypedIterator.h"
#include "XELZorVector.h"

namespace XELZorTyped {

/** A vector of elements of kind @p E (`T*` borrowed, `T` owned) over an XELZorVector.
 *
 * @snippet reference_examples_typed.cpp typed vector
 *
 * push_back grows the capacity geometrically (doubling, from 4), so appending is amortised
 * constant; each growth is one XELZorVector::Capacity and ends every iterator, as in
 * std::vector. Owned elements are handed over to the new storage, not copied. There is no
 * insert or erase in the middle (the untyped vector has none). Iterator validity is
 * XELZorVector's: appending within the capacity ends none.
 */
template <class E>
class Vector : public HandleOf<Vector<E>, XELZorVector>,
               private CopyGate<!Element<E>::kOwned || std::is_copy_constructible<E>::value> {
    typedef Element<E> El;
    typedef HandleOf<Vector<E>, XELZorVector> Base;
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
    /// The iterator.
    typedef Iterator<ElementReader<E, false>> iterator;
    /// The constant iterator.
    typedef Iterator<ElementReader<E, true>> const_iterator;

    /// An empty vector without storage.
    Vector() = default;
    /// A view over @p ioHandle, which must outlive it and hold elements of this kind (made
    /// with Policy(); for borrowed pointers, any vector of the storage policy).
    explicit Vector(XELZorVector& ioHandle) : Base(ioHandle) {}

    /// The element policy this vector's handle is made with.
    static XELZorAllocator Policy() { return El::VectorPolicy(); }

    /// The number of elements (XELZorVector::Size).
    size_type size() const { return this->Peek() ? static_cast<size_type>(this->Peek()->Size()) : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }
    /// The number of slots of the storage (XELZorVector::Capacity).
    size_type capacity() const { return this->Peek() ? static_cast<size_type>(this->Peek()->Capacity()) : 0; }
    /// Makes room for @p iCount elements (XELZorVector::Capacity when it grows); ends every
    /// iterator when it does. std::bad_alloc leaves the vector as it was.
    void reserve(size_type iCount) {
        XELZorVector& h = this->Own();
        if (iCount > h.Capacity()) Relocate(h, iCount);
    }

    /// Appends a borrowed pointer, or a copy of an owned element.
    void push_back(const value_type& iValue) {
        if constexpr (El::kOwned)
            emplace_back(iValue);
        else
            Append(El::Word(iValue));
    }
    /// Appends an owned element moved from @p iValue.
    void push_back(value_type&& iValue) {
        if constexpr (El::kOwned)
            emplace_back(std::move(iValue));
        else
            Append(El::Word(iValue));
    }
    /// Appends an owned element, adopting @p iPtr (kept by the caller when this throws).
    template <class U, class = std::enable_if_t<Element<U>::kOwned && std::is_same<U, E>::value>>
    void push_back(std::unique_ptr<U>&& iPtr) {
        Probe probe{nullptr, nullptr, nullptr, El::Adopt, &iPtr, 0};
        Append(ProbeWord(probe));
    }
    /// Appends an owned element built from @p iArgs; returns it.
    template <class... Args, class U = E, class = std::enable_if_t<Element<U>::kOwned>>
    reference emplace_back(Args&&... iArgs) {
        std::unique_ptr<E> made(new E(std::forward<Args>(iArgs)...));
        E& element = *made;
        push_back(std::move(made));
        return element;
    }

    /// The element at @p iIndex (XELZorVector::operator[]). Fatal for an owned element past
    /// the end, "AssertionFailed:element".
    reference operator[](size_type iIndex) { return Checked(*this->Own()[Index(iIndex)]); }
    /// The element at @p iIndex of a constant vector.
    const_reference operator[](size_type iIndex) const { return Checked(*Handle()[Index(iIndex)]); }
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

    /// Releases every element; the storage is kept (an XELZorVector assignment from an empty
    /// vector). Ends every iterator.
    void clear() { this->Own() = XELZorVector(El::VectorPolicy()); }

    /// The first element (XELZorVector::Begin).
    iterator begin() {
        return iterator::From([this] { return this->Own().Begin(); });
    }
    /// The end (XELZorVector::End).
    iterator end() {
        return iterator::From([this] { return this->Own().End(); });
    }
    /// The first element of a constant vector.
    const_iterator begin() const {
        return this->Peek() ? const_iterator::From([this] { return Handle().Begin(); }) : const_iterator();
    }
    /// The end of a constant vector.
    const_iterator end() const {
        return this->Peek() ? const_iterator::From([this] { return Handle().End(); }) : const_iterator();
    }
    /// The first element, constant.
    const_iterator cbegin() const { return begin(); }
    /// The end, constant.
    const_iterator cend() const { return end(); }

private:
    static XELZorVector* NewHandle() { return new XELZorVector(El::VectorPolicy()); }

    // The vector has no sharing: the elements are handed over to @p ioTo's storage.
    static void MoveContents(XELZorVector& ioTo, XELZorVector& ioFrom) {
        ioTo = XELZorVector(El::VectorPolicy());
        if constexpr (El::kOwned) {
            MovingScope moving;
            ioTo = ioFrom;
            ioFrom = XELZorVector(El::VectorPolicy());
        } else {
            ioTo = ioFrom;
            ioFrom = XELZorVector(El::VectorPolicy());
        }
    }

    void CheckNotEmpty() const {
        const bool notEmpty = size() != 0;
        XELZOR_CHECK(notEmpty);
    }

    const XELZorVector& Handle() const { return *this->Peek(); }

    static unsigned int Index(size_type iIndex) {
        XELZOR_CHECK(iIndex <= 0xFFFFFFFFu);
        return static_cast<unsigned int>(iIndex);
    }

    // An owned element is never null: a null word is a position past the end.
    static reference Checked(void* element) {
        if constexpr (El::kOwned) XELZOR_CHECK(element);
        return El::Read(element);
    }

    // New storage of iCount slots; owned elements are handed over, not copied.
    static void Relocate(XELZorVector& ioHandle, std::uint64_t iCount) {
        if constexpr (El::kOwned) {
            MovingScope moving;
            ioHandle.Capacity(iCount);
        } else {
            ioHandle.Capacity(iCount);
        }
    }

    void Append(void* iWord) {
        XELZorVector& h = this->Own();
        const std::uint64_t n = h.Size();
        if (n == h.Capacity()) {
            // A value stored in the spare slot of full storage goes with it, released here.
            if (n != 0) h[Index(n)] = nullptr;
            Relocate(h, n < 2 ? 4 : 2 * n);
        }
        h[Index(n)] = iWord;
    }
};

}  // namespace XELZorTyped

#endif
