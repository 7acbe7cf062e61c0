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

/** A doubly linked list of elements of kind @p E (`T*` borrowed, `T` owned) over an
 * XELZorList. An owned element lives inside its node's allocation: one allocation per element.
 *
 * @snippet reference_examples_typed.cpp typed list
 *
 * Iterator validity is XELZorList's: insert ends none, erase ends those at the erased element,
 * clear all but end().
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
    typedef detail::Iterator<detail::ElementReader<E, false>> iterator;
    /// The constant iterator.
    typedef detail::Iterator<detail::ElementReader<E, true>> const_iterator;
    /// The reverse iterators.
    typedef std::reverse_iterator<iterator> reverse_iterator;
    /// The constant reverse iterator.
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    /// An empty list.
    List() = default;
    /// A view over @p ioHandle, which must outlive it and hold elements of this kind (made with
    /// Policy(); for borrowed pointers, any list of the pointer policy).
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
    List(List&&) = default;
    /// Copy assignment: copies of the other's elements in place of these.
    List& operator=(const List&) = default;
    /// Move assignment: the other's elements in place of these, without a copy.
    List& operator=(List&&) = default;
    /// The elements of @p iValues instead of these.
    List& operator=(std::initializer_list<value_type> iValues) {
        assign(iValues);
        return *this;
    }

    /// The element policy this list's handle is made with.
    static XELZorAllocator Policy() { return El::NodePolicy(); }

    /// The number of elements (XELZorList::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }

    /// Inserts a borrowed pointer, or a copy of an owned element, before @p iPos
    /// (XELZorList::Insert); an iterator at it (end() when a ReadOnly view refused it).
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
        if (it != end()) iPtr.reset();
        return it;
    }
    /// Inserts @p iCount copies of @p iValue before @p iPos; an iterator at the first.
    iterator insert(const_iterator iPos, size_type iCount, const value_type& iValue) {
        iterator first = Position(iPos);
        bool any = false;
        for (size_type k = 0; k < iCount; ++k) {
            iterator it = emplace(iPos, iValue);
            if (!any) first = it;
            any = true;
        }
        return first;
    }
    /// Inserts the elements of [@p iFirst, @p iLast) before @p iPos; an iterator at the first.
    template <class It, class = detail::IfInputOf<It, value_type>>
    iterator insert(const_iterator iPos, It iFirst, It iLast) {
        iterator first = Position(iPos);
        bool any = false;
        for (; iFirst != iLast; ++iFirst) {
            iterator it = emplace(iPos, *iFirst);
            if (!any) first = it;
            any = true;
        }
        return first;
    }
    /// Inserts the elements of @p iValues before @p iPos.
    iterator insert(const_iterator iPos, std::initializer_list<value_type> iValues) {
        return insert(iPos, iValues.begin(), iValues.end());
    }
    /// Inserts an element built from @p iArgs before @p iPos, in its node (one
    /// XELZorList::Insert).
    template <class... Args>
    iterator emplace(const_iterator iPos, Args&&... iArgs) {
        return El::WithNew([&](void* iWord) { return Insert(iPos, iWord); }, std::forward<Args>(iArgs)...);
    }
    /// Appends a borrowed pointer, or a copy of an owned element (one XELZorList::Insert).
    void push_back(const value_type& iValue) { Add(true, iValue); }
    /// Appends an owned element moved from @p iValue.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    void push_back(value_type&& iValue) {
        Add(true, std::move(iValue));
    }
    /// Appends an owned element moved from the one @p iPtr holds.
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    void push_back(std::unique_ptr<U>&& iPtr) {
        insert(end(), std::move(iPtr));
    }
    /// Prepends a borrowed pointer, or a copy of an owned element.
    void push_front(const value_type& iValue) { Add(false, iValue); }
    /// Prepends an owned element moved from @p iValue.
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    void push_front(value_type&& iValue) {
        Add(false, std::move(iValue));
    }
    /// Prepends an owned element moved from the one @p iPtr holds.
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    void push_front(std::unique_ptr<U>&& iPtr) {
        insert(begin(), std::move(iPtr));
    }
    /// Appends an element built from @p iArgs; returns it. Fatal through a ReadOnly view, which
    /// refuses it: "AssertionFailed:elementStored".
    template <class... Args>
    reference emplace_back(Args&&... iArgs) {
        return Stored(emplace(cend(), std::forward<Args>(iArgs)...));
    }
    /// Prepends an element built from @p iArgs; returns it.
    template <class... Args>
    reference emplace_front(Args&&... iArgs) {
        return Stored(emplace(cbegin(), std::forward<Args>(iArgs)...));
    }

    /// Erases the element at @p iPos (XELZorList::Erase; an owned one is destroyed); the
    /// position after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases [@p iFirst, @p iLast); the position after them.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        while (iFirst != iLast) iFirst = erase(iFirst);
        return Position(iLast);
    }
    /// Erases the first element; nothing for an empty list (XELZorList::Erase at its end).
    void pop_front() {
        XELZorList& h = this->Own();
        h.Erase(h.Begin());
    }
    /// Erases the last element; nothing for an empty list.
    void pop_back() {
        XELZorList& h = this->Own();
        XELZorIterator last = h.End();
        h.Erase(--last);
    }
    /// Erases every element (XELZorList::Clear).
    void clear() { this->Own().Clear(XELCollec::KeepMemory); }
    /// @p iCount elements: default-built ones appended, or the last ones erased.
    void resize(size_type iCount) {
        while (size() > iCount) pop_back();
        while (size() < iCount) emplace_back();
    }
    /// @p iCount elements: copies of @p iValue appended, or the last ones erased.
    void resize(size_type iCount, const value_type& iValue) {
        while (size() > iCount) pop_back();
        while (size() < iCount) push_back(iValue);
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
        for (; iFirst != iLast; ++iFirst) made.emplace(made.cend(), *iFirst);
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

    /// The first element (XELZorList::Begin).
    iterator begin() {
        return iterator::From([this] { return this->Own().Begin(); });
    }
    /// The end (XELZorList::End).
    iterator end() {
        return iterator::From([this] { return this->Own().End(); });
    }
    /// The first element of a constant list.
    const_iterator begin() const {
        return this->Peek() ? const_iterator::From([this] { return this->Peek()->Begin(); }) : const_iterator();
    }
    /// The end of a constant list.
    const_iterator end() const {
        return this->Peek() ? const_iterator::From([this] { return this->Peek()->End(); }) : const_iterator();
    }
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
    // What a viewed handle must hold elements like.
    static XELZorAllocator ViewedPolicy() { return El::NodePolicy(); }
    static XELZorList* NewHandle() { return new XELZorList(El::NodePolicy()); }

    void CheckNotEmpty() const {
        const bool notEmpty = size() != 0;
        XELZOR_CHECK(notEmpty);
    }

    // The element an emplace stored; a ReadOnly handle refuses it and there is none to refer to.
    reference Stored(iterator iIt) {
        const bool elementStored = iIt != end();
        XELZOR_CHECK(elementStored);
        return *iIt;
    }

    // A position of a list without a handle is the empty iterator: its end.
    iterator Position(const_iterator iPos) {
        XELZorList& h = this->Own();
        return iterator(iPos.base()._collec ? iPos.base() : h.End());
    }

    iterator Insert(const_iterator iPos, void* iWord) {
        XELZorList& h = this->Own();
        iterator it = iterator::From([&] { return h.Insert(iPos.base()._collec ? iPos.base() : h.End(), iWord); });
        if (!it.base()._collec) it.base() = h.End();
        return it;
    }

    // One XELZorList::Insert at the end or the front; no iterator is made for the result.
    template <class Value>
    void Add(bool iBack, Value&& iValue) {
        XELZorList& h = this->Own();
        El::WithNew([&](void* iWord) { h.Insert(iBack ? h.End() : h.Begin(), iWord); }, std::forward<Value>(iValue));
    }
};

}  // namespace XELZorTyped

#endif
