/** @file
 * XELZorTypedList: XELZorTyped::List, the typed list over XELZorList.
 */
#ifndef XELZORTYPEDLIST_H
#define XELZORTYPEDLIST_H

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "XELZorList.h"
#include "XELZorTypedElement.h"
#include "XELZorTypedHandle.h"
#include "XELZorTypedIterator.h"

namespace XELZorTyped {

/** A doubly linked list of elements of kind @p E (`T*` borrowed, `T` owned) over an XELZorList.
 *
 * @snippet reference_examples_typed.cpp typed list
 *
 * Iterator validity is XELZorList's: insert ends none, erase ends those at the erased element,
 * clear all but end().
 */
template <class E>
class List : public HandleOf<List<E>, XELZorList>,
             private CopyGate<!Element<E>::kOwned || std::is_copy_constructible<E>::value> {
    typedef Element<E> El;
    typedef HandleOf<List<E>, XELZorList> Base;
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
    typedef Iterator<ElementReader<E, false>> iterator;
    /// The constant iterator.
    typedef Iterator<ElementReader<E, true>> const_iterator;

    /// An empty list.
    List() = default;
    /// A view over @p ioHandle, which must outlive it and hold elements of this kind (made with
    /// Policy(); for borrowed pointers, any list of the pointer policy).
    explicit List(XELZorList& ioHandle) : Base(ioHandle) {}

    /// The element policy this list's handle is made with.
    static XELZorAllocator Policy() { return El::NodePolicy(); }

    /// The number of elements (XELZorList::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }

    /// Inserts a borrowed pointer, or a copy of an owned element, before @p iPos
    /// (XELZorList::Insert); an iterator at it (end() when a ReadOnly view refused it).
    iterator insert(const_iterator iPos, const value_type& iValue) {
        if constexpr (El::kOwned)
            return emplace(iPos, iValue);
        else
            return Insert(iPos, El::Word(iValue));
    }
    /// Inserts an owned element moved from @p iValue before @p iPos.
    iterator insert(const_iterator iPos, value_type&& iValue) {
        if constexpr (El::kOwned)
            return emplace(iPos, std::move(iValue));
        else
            return Insert(iPos, El::Word(iValue));
    }
    /// Inserts an owned element before @p iPos, adopting @p iPtr (left with the caller when
    /// nothing is inserted).
    template <class U, class = std::enable_if_t<Element<U>::kOwned && std::is_same<U, E>::value>>
    iterator insert(const_iterator iPos, std::unique_ptr<U>&& iPtr) {
        Probe probe{nullptr, nullptr, nullptr, El::Adopt, &iPtr, 0};
        return Insert(iPos, ProbeWord(probe));
    }
    /// Inserts an owned element built from @p iArgs before @p iPos.
    template <class... Args, class U = E, class = std::enable_if_t<Element<U>::kOwned>>
    iterator emplace(const_iterator iPos, Args&&... iArgs) {
        std::unique_ptr<E> made(new E(std::forward<Args>(iArgs)...));
        return insert(iPos, std::move(made));
    }
    /// Appends a borrowed pointer, or a copy of an owned element (one XELZorList::Insert).
    void push_back(const value_type& iValue) { Add(iValue, true); }
    /// Appends a borrowed pointer, or an owned element moved from @p iValue.
    void push_back(value_type&& iValue) { Add(std::move(iValue), true); }
    /// Appends an owned element, adopting @p iPtr.
    template <class U, class = std::enable_if_t<Element<U>::kOwned && std::is_same<U, E>::value>>
    void push_back(std::unique_ptr<U>&& iPtr) {
        Add(std::move(iPtr), true);
    }
    /// Prepends a borrowed pointer, or a copy of an owned element.
    void push_front(const value_type& iValue) { Add(iValue, false); }
    /// Prepends a borrowed pointer, or an owned element moved from @p iValue.
    void push_front(value_type&& iValue) { Add(std::move(iValue), false); }
    /// Prepends an owned element, adopting @p iPtr.
    template <class U, class = std::enable_if_t<Element<U>::kOwned && std::is_same<U, E>::value>>
    void push_front(std::unique_ptr<U>&& iPtr) {
        Add(std::move(iPtr), false);
    }
    /// Appends an owned element built from @p iArgs; returns it.
    template <class... Args, class U = E, class = std::enable_if_t<Element<U>::kOwned>>
    reference emplace_back(Args&&... iArgs) {
        return Stored(emplace(end(), std::forward<Args>(iArgs)...));
    }
    /// Prepends an owned element built from @p iArgs; returns it.
    template <class... Args, class U = E, class = std::enable_if_t<Element<U>::kOwned>>
    reference emplace_front(Args&&... iArgs) {
        return Stored(emplace(begin(), std::forward<Args>(iArgs)...));
    }

    /// Erases the element at @p iPos (XELZorList::Erase; an owned one is deleted); the
    /// position after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases the first element.
    void pop_front() {
        XELZorList& h = this->Own();
        h.Erase(h.Begin());
    }
    /// Erases the last element.
    void pop_back() {
        XELZorList& h = this->Own();
        XELZorIterator last = h.End();
        h.Erase(--last);
    }
    /// Erases every element (XELZorList::Clear).
    void clear() { this->Own().Clear(XELCollec::KeepMemory); }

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

private:
    static XELZorList* NewHandle() { return new XELZorList(El::NodePolicy()); }

    void CheckNotEmpty() const {
        const bool notEmpty = size() != 0;
        XELZOR_CHECK(notEmpty);
    }

    // The element an emplace stored; a ReadOnly handle refuses it and there is none to refer to.
    static reference Stored(iterator iIt) {
        const bool elementStored = *iIt.base() != nullptr;
        XELZOR_CHECK(elementStored);
        return *iIt;
    }

    // A position of a list without a handle is the empty iterator: its end.
    iterator Insert(const_iterator iPos, void* iWord) {
        XELZorList& h = this->Own();
        iterator it = iterator::From([&] { return h.Insert(iPos.base()._collec ? iPos.base() : h.End(), iWord); });
        if (!it.base()._collec) it.base() = h.End();
        return it;
    }

    // One XELZorList::Insert at the end or the front; no iterator is made for the result.
    template <class Value>
    void Add(Value&& iValue, bool iBack) {
        XELZorList& h = this->Own();
        if constexpr (!El::kOwned) {
            h.Insert(iBack ? h.End() : h.Begin(), El::Word(iValue));
        } else if constexpr (std::is_same<std::decay_t<Value>, std::unique_ptr<E>>::value) {
            Probe probe{nullptr, nullptr, nullptr, El::Adopt, &iValue, 0};
            h.Insert(iBack ? h.End() : h.Begin(), ProbeWord(probe));
        } else {
            std::unique_ptr<E> made(new E(std::forward<Value>(iValue)));
            Probe probe{nullptr, nullptr, nullptr, El::Adopt, &made, 0};
            h.Insert(iBack ? h.End() : h.Begin(), ProbeWord(probe));
        }
    }
};

}  // namespace XELZorTyped

#endif
