/** @file
 * XELZorTypedList: XELZorTyped::List, the typed list over XELZorList.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDLIST_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDLIST_H

#    include <algorithm>
#    include <cstddef>
#    include <initializer_list>
#    include <iterator>
#    include <memory>
#    include <type_traits>
#    include <utility>

#    include "XELZorList.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedIterator.h"

namespace XELZorTyped {
namespace detail {

/// Whether @p Args is one argument that is an @p E (what a copy or a move of an E is given).
template <class E, class... Args>
struct OneOf : std::false_type {};
/// One argument.
template <class E, class A>
struct OneOf<E, A> : std::is_same<E, std::remove_cv_t<std::remove_reference_t<A>>> {};

}  // namespace detail

/** A doubly linked list of elements of kind @p E (`T*` borrowed, `T` owned) over an
 * XELZorList.
 *
 * @snippet reference_examples_typed.cpp typed list
 *
 * Owned elements: the handle is made from T's descriptor (Descriptor()); each element is made
 * in place in its node, one allocation per element (a T of at most a word lies in the node's
 * slot). Borrowed pointers are kept through the library's pointer policy (Policy()). A list
 * made or moved from holds no handle: nothing is allocated until its first insertion, and its
 * reads answer without a library call.
 *
 * The iterators are a handle and an element's position (16 bytes): `++` and `--` are one call
 * each, `*it` none. They hold the handle, not the list, so they survive moves and swaps of the
 * list (they go with its elements). Iterator validity is XELZorList's: insert ends none, erase
 * ends those at the erased element, clear all but end(). Handing a list another list's
 * iterator is fatal, "AssertionFailed:sameContainer".
 */
template <class E>
class List : public detail::HandleOf<List<E>, XELZorList>, private detail::CopyGate<detail::Kind<E>::kCopyable> {
    typedef detail::Kind<E> El;
    typedef detail::HandleOf<List<E>, XELZorList> Base;
    friend Base;

public:
    /// The element type.
    typedef typename El::value_type value_type;
    /// What iteration yields.
    typedef typename El::reference reference;
    /// What iteration of a constant list yields.
    typedef typename El::const_reference const_reference;
    /// Sizes.
    typedef std::size_t size_type;
    /// The iterator.
    typedef detail::NodeIterator<XELZorList, detail::PositionReader<E, false>> iterator;
    /// The constant iterator.
    typedef detail::NodeIterator<XELZorList, detail::PositionReader<E, true>> const_iterator;
    /// The reverse iterators.
    typedef std::reverse_iterator<iterator> reverse_iterator;
    /// The constant reverse iterator.
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    /// An empty list without a handle.
    List() noexcept = default;
    /// A view over @p ioHandle, which must outlive it and hold elements of this kind: for owned
    /// elements, a list made from Descriptor() in any module (otherwise fatal,
    /// "AssertionFailed:handleOfTheViewsElementType"); for borrowed pointers, any list of the
    /// pointer policy.
    explicit List(XELZorList& ioHandle) : Base(ioHandle) {}
    /// The elements of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    List(It iFirst, It iLast) {
        assign(iFirst, iLast);
    }
    /// The elements of @p iValues.
    List(std::initializer_list<value_type> iValues) { assign(iValues); }
    /// A copy: copies of the other's elements (owned ones by their copy constructor).
    List(const List&) = default;
    /// A move: the other's elements, taken without a copy (constant time, no allocation).
    List(List&&) noexcept = default;
    /// Copy assignment: copies of the other's elements in place of these.
    List& operator=(const List&) = default;
    /// Move assignment: the other's elements in place of these, without a copy.
    List& operator=(List&&) = default;
    /// The elements of @p iValues instead of these.
    List& operator=(std::initializer_list<value_type> iValues) {
        assign(iValues);
        return *this;
    }

    /// The element policy a list of borrowed pointers is made with.
    template <class U = E, class = std::enable_if_t<!detail::Kind<U>::kOwned>>
    static XELZorAllocator Policy() {
        return El::NodePolicy();
    }
    /// The descriptor a list of owned elements is made from: XELZorList(Descriptor()) is a
    /// handle this list can view.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    static const XELZorDescriptor& Descriptor() {
        return detail::DescriptorOf<E>();
    }
    /// The 1.2 name of what a handle this list can view is made from: now the descriptor, so
    /// `XELZorList h(List<T>::Policy())` still makes such a handle.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>, class = void>
    [[deprecated(
        "use Descriptor(): a list of owned elements is made from a descriptor")]] static const XELZorDescriptor&
    Policy() {
        return detail::DescriptorOf<E>();
    }

    /// The number of elements (XELZorList::Size).
    size_type size() const { return this->Peek() ? static_cast<size_type>(this->Peek()->Size()) : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }

    /// Inserts a borrowed pointer, or a copy of an owned element, before @p iPos
    /// (XELZorList::InsertBefore); an iterator at it (end() when a ReadOnly view refused it).
    iterator insert(const_iterator iPos, const value_type& iValue) { return emplace(iPos, iValue); }
    /// Inserts an owned element moved from @p iValue before @p iPos.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    iterator insert(const_iterator iPos, value_type&& iValue) {
        return emplace(iPos, std::move(iValue));
    }
    /// Inserts an owned element moved from the one @p iPtr holds (emptied when inserted).
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    iterator insert(const_iterator iPos, std::unique_ptr<U>&& iPtr) {
        iterator it = emplace(iPos, std::move(*iPtr));
        if (it.Position()) iPtr.reset();
        return it;
    }
    /// Inserts @p iCount copies of @p iValue before @p iPos; an iterator at the first.
    iterator insert(const_iterator iPos, size_type iCount, const value_type& iValue) {
        const void* const at = Mine(iPos);
        void* first = nullptr;
        if (iCount && !this->Own().Mutable()) return Here(at);  // a ReadOnly view: nothing
        for (size_type k = 0; k < iCount; ++k) {
            void* const made = Put(at, iValue);
            if (!first) first = made;
        }
        return Here(first ? first : iPos.Position());
    }
    /// Inserts the elements of [@p iFirst, @p iLast) before @p iPos; an iterator at the first.
    template <class It, class = detail::IfInputOf<It, value_type>>
    iterator insert(const_iterator iPos, It iFirst, It iLast) {
        const void* const at = Mine(iPos);
        void* first = nullptr;
        if (iFirst != iLast && !this->Own().Mutable()) return Here(at);  // a ReadOnly view: nothing
        for (; iFirst != iLast; ++iFirst) {
            void* const made = Put(at, *iFirst);
            if (!first) first = made;
        }
        return Here(first ? first : iPos.Position());
    }
    /// Inserts the elements of @p iValues before @p iPos.
    iterator insert(const_iterator iPos, std::initializer_list<value_type> iValues) {
        return insert(iPos, iValues.begin(), iValues.end());
    }
    /// Inserts an element built from @p iArgs before @p iPos, in its node (one
    /// XELZorList::InsertBefore); end() when a ReadOnly view refused it.
    template <class... Args>
    iterator emplace(const_iterator iPos, Args&&... iArgs) {
        const void* const at = Mine(iPos);
        return Here(Put(at, std::forward<Args>(iArgs)...));
    }
    /// Appends a borrowed pointer, or a copy of an owned element (one XELZorList::InsertBefore).
    void push_back(const value_type& iValue) { Put(nullptr, iValue); }
    /// Appends an owned element moved from @p iValue.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    void push_back(value_type&& iValue) {
        Put(nullptr, std::move(iValue));
    }
    /// Appends an owned element moved from the one @p iPtr holds.
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    void push_back(std::unique_ptr<U>&& iPtr) {
        insert(cend(), std::move(iPtr));
    }
    /// Prepends a borrowed pointer, or a copy of an owned element.
    void push_front(const value_type& iValue) { Put(First(), iValue); }
    /// Prepends an owned element moved from @p iValue.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    void push_front(value_type&& iValue) {
        Put(First(), std::move(iValue));
    }
    /// Prepends an owned element moved from the one @p iPtr holds.
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    void push_front(std::unique_ptr<U>&& iPtr) {
        insert(cbegin(), std::move(iPtr));
    }
    /// Appends an element built from @p iArgs; returns it. Fatal through a ReadOnly view, which
    /// refuses it: "AssertionFailed:elementStored".
    template <class... Args>
    reference emplace_back(Args&&... iArgs) {
        return Stored(Put(nullptr, std::forward<Args>(iArgs)...));
    }
    /// Prepends an element built from @p iArgs; returns it.
    template <class... Args>
    reference emplace_front(Args&&... iArgs) {
        return Stored(Put(First(), std::forward<Args>(iArgs)...));
    }

    /// Erases the element at @p iPos (XELZorList::EraseAt; an owned one is destroyed); the
    /// position after it (@p iPos itself through a ReadOnly view). Nothing at end().
    iterator erase(const_iterator iPos) {
        const void* const at = Mine(iPos);
        return Here(at ? this->Own().EraseAt(at) : nullptr);
    }
    /// Erases [@p iFirst, @p iLast); the position after them. Nothing through a ReadOnly view.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        const void* at = Mine(iFirst);
        const void* const last = Mine(iLast);
        if (at != last) {
            XELZorList& h = this->Own();
            if (h.Mutable())  // a ReadOnly handle erases nothing: the loop would never end
                while (at != last) at = h.EraseAt(at);
        }
        return Here(iLast.Position());
    }
    /// Erases the first element; nothing for an empty list.
    void pop_front() {
        if (const void* const first = First()) this->Own().EraseAt(first);
    }
    /// Erases the last element; nothing for an empty list.
    void pop_back() {
        if (const void* const last = this->Peek() ? this->Peek()->Prev(nullptr) : nullptr) this->Own().EraseAt(last);
    }
    /// Erases every element (XELZorList::Clear).
    void clear() {
        if (this->Peek()) this->Own().Clear(XELCollec::KeepMemory);
    }
    /// @p iCount elements: default-built ones appended, or the last ones erased. Nothing through
    /// a ReadOnly view.
    void resize(size_type iCount) {
        Resize(iCount, [this] { return Put(nullptr); });
    }
    /// @p iCount elements: copies of @p iValue appended, or the last ones erased.
    void resize(size_type iCount, const value_type& iValue) {
        Resize(iCount, [&] { return Put(nullptr, iValue); });
    }
    /// @p iCount copies of @p iValue instead of the elements.
    void assign(size_type iCount, const value_type& iValue) {
        List made;
        for (size_type k = 0; k < iCount; ++k) made.push_back(iValue);
        *this = std::move(made);
    }
    /// The elements of [@p iFirst, @p iLast) instead of these (which may be among them).
    template <class It, class = detail::IfInputOf<It, value_type>>
    void assign(It iFirst, It iLast) {
        List made;
        for (; iFirst != iLast; ++iFirst) made.Put(nullptr, *iFirst);
        *this = std::move(made);
    }
    /// The elements of @p iValues instead of these, as operator= does.
    void assign(std::initializer_list<value_type> iValues) { assign(iValues.begin(), iValues.end()); }

    /// The first element; fatal for an empty list, "AssertionFailed:notEmpty".
    reference front() {
        CheckNotEmpty();
        return *begin();
    }
    /// The first element of a constant container.
    const_reference front() const {
        CheckNotEmpty();
        return *begin();
    }
    /// The last element; fatal for an empty list.
    reference back() {
        CheckNotEmpty();
        return *--end();
    }
    /// The last element of a constant container.
    const_reference back() const {
        CheckNotEmpty();
        return *--end();
    }

    /// The first element (XELZorList::Next from the start); end() for an empty list.
    iterator begin() { return Here(First()); }
    /// The end: no call.
    iterator end() { return Here(nullptr); }
    /// The first element of a constant list.
    const_iterator begin() const { return const_iterator(this->Peek(), First()); }
    /// The end of a constant list.
    const_iterator end() const { return const_iterator(this->Peek(), nullptr); }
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
    friend bool operator==(const List& iA, const List& iB) {
        return iA.size() == iB.size() && std::equal(iA.begin(), iA.end(), iB.begin());
    }
    /// Whether they differ.
    friend bool operator!=(const List& iA, const List& iB) { return !(iA == iB); }

private:
    // Whether an owned element is made by its bytes from the address of a T (its descriptor
    // has no _Make): an insertion hands the library the address of the value to copy.
    static constexpr bool kBytes = El::kOwned && detail::MadeByBytes<value_type>::value;

    // What a viewed handle must be made from: T's descriptor (null: borrowed pointers, whose
    // handle is checked by its policy).
    static const XELZorDescriptor* ViewedDescriptor() {
        if constexpr (El::kOwned)
            return &detail::DescriptorOf<E>();
        else
            return nullptr;
    }
    // What a viewed handle of borrowed pointers must hold pointers like.
    static XELZorAllocator ViewedPolicy() { return XELZorPointerAllocator(); }
    static XELZorList* NewHandle() {
        if constexpr (El::kOwned)
            return new XELZorList(detail::DescriptorOf<E>());
        else
            return new XELZorList(El::NodePolicy());
    }

    void CheckNotEmpty() const {
        const bool notEmpty = size() != 0;
        XELZOR_CHECK(notEmpty);
    }

    // The element an emplace stored; a ReadOnly handle refuses it and there is none to refer to.
    reference Stored(void* iAt) {
        const bool elementStored = iAt != nullptr;
        XELZOR_CHECK(elementStored);
        return detail::PositionReader<E, false>::Read(iAt);
    }

    // The position of an iterator given to this list; fatal for another list's.
    const void* Mine(const const_iterator& iPos) const {
        detail::CheckSameContainer(iPos.Held(), this->Peek());
        return iPos.Position();
    }
    // The iterator at @p iAt of this list.
    iterator Here(const void* iAt) const { return iterator(this->Peek(), const_cast<void*>(iAt)); }
    // The first element's position (null: none, or no handle).
    void* First() const { return this->Peek() ? this->Peek()->Next(nullptr) : nullptr; }

    // One XELZorList::InsertBefore of an element built from @p iArgs before @p iAt (null: at the
    // end): a trivially copyable one copied from the address of a T, another made in its node
    // through a probe, a borrowed pointer as its word. The new element's position (null:
    // refused).
    template <class... Args>
    void* Put(const void* iAt, Args&&... iArgs) {
        XELZorList& h = this->Own();
        if constexpr (!El::kOwned) {
            return h.InsertBefore(iAt, El::Word(value_type(std::forward<Args>(iArgs)...)));
        } else if constexpr (kBytes && detail::OneOf<value_type, Args...>::value) {
            return h.InsertBefore(iAt, const_cast<value_type*>(std::addressof(iArgs))...);
        } else if constexpr (kBytes) {
            value_type made(std::forward<Args>(iArgs)...);
            return h.InsertBefore(iAt, std::addressof(made));
        } else {
            auto args = std::forward_as_tuple(std::forward<Args>(iArgs)...);
            detail::Probe probe{nullptr, nullptr, nullptr, detail::MakeFromTuple<E, decltype(args)>, &args};
            return h.InsertBefore(iAt, detail::ProbeWord(probe));
        }
    }

    // Erases the last elements down to @p iCount, or appends with @p iAdd up to it; nothing
    // through a ReadOnly handle, which refuses both, and nothing more once an insertion is
    // refused.
    template <class Add>
    void Resize(size_type iCount, Add&& iAdd) {
        if (iCount == size()) return;
        XELZorList& h = this->Own();
        if (!h.Mutable()) return;
        while (h.Size() > iCount) h.EraseAt(h.Prev(nullptr));
        while (h.Size() < iCount)
            if (!iAdd()) return;
    }
};

/// Erases the list's elements equal to @p iValue; the number erased (found by argument-dependent
/// lookup: `erase(c, x)`).
template <class E, class U>
typename List<E>::size_type erase(List<E>& ioContainer, const U& iValue) {
    auto equal = [&iValue](const auto& iElement) -> bool { return iElement == iValue; };
    return detail::EraseWhere(ioContainer, equal);
}
/// Erases the list's elements @p iPred holds for; the number erased (`erase_if(c, pred)`).
template <class E, class Pred>
typename List<E>::size_type erase_if(List<E>& ioContainer, Pred iPred) {
    return detail::EraseWhere(ioContainer, iPred);
}

}  // namespace XELZorTyped

#endif
