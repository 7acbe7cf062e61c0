/** @file
 * XELZorTyped::Hash, the typed hash set over XELZorHash.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHASH_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHASH_H

#    include <cstddef>
#    include <initializer_list>
#    include <iterator>
#    include <memory>
#    include <tuple>
#    include <type_traits>
#    include <utility>

#    include "XELZorHash.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedHashBase.h"

namespace XELZorTyped {

/** A hash set of elements of kind @p E over an XELZorHash made from the element's descriptor
 * (detail::DescriptorOf), in insertion order.
 *
 * @snippet reference_examples_typed.cpp typed hash
 *
 * @p HashFn and @p EqualFn are stateless function objects over the element (the pointee of a
 * borrowed pointer); the defaults hash and compare borrowed pointers by identity and owned
 * elements by content (DefaultHash, `std::equal_to<>`). With transparent function objects
 * (DefaultHash of `std::string` is one), find, contains, count and erase take any key type
 * they accept. An element lives in its node's slot when it fits a word, else in a block
 * carved from the node. A lookup hashes inline and makes one call (LookupHashed); an insertion
 * one (InsertHashed), which builds the element only when it is stored. Iteration yields
 * constant elements. Iterators hold the handle and the element's address: they stay valid
 * across moves and swaps of the set, and until their element is erased.
 */
template <class E, class HashFn = typename detail::Kind<E>::Hash, class EqualFn = typename detail::Kind<E>::Equal>
class Hash : public detail::HashBase<Hash<E, HashFn, EqualFn>, XELZorHash, E, E, HashFn, EqualFn, false, true>,
             private detail::CopyGate<detail::Kind<E>::kCopyable> {
    typedef detail::HashBase<Hash<E, HashFn, EqualFn>, XELZorHash, E, E, HashFn, EqualFn, false, true> Base;
    typedef detail::HandleOf<Hash<E, HashFn, EqualFn>, XELZorHash> Handles;
    friend Handles;
    typedef typename Base::Keys Keys;
    static constexpr bool kTrivial = detail::MadeByBytes<E>::value;

public:
    /// The element type.
    typedef E value_type;
    /// What iteration yields: the element, constant.
    typedef const E& const_reference;
    /// What iteration yields.
    typedef const_reference reference;
    /// The iterator (constant: an element's hash must not change).
    typedef typename Base::const_iterator const_iterator;
    /// The iterator.
    typedef const_iterator iterator;
    using typename Base::size_type;

    /// An empty set; no handle is made until the first insertion.
    Hash() noexcept = default;
    /// A view over @p ioHandle, which must outlive it and be made from Descriptor(), in any
    /// module (borrowed pointers: or a 1.x handle whose policy keeps pointer words in place, such as
    /// a default one, see detail::HashBase::TakesLegacy); fatal otherwise,
    /// "AssertionFailed:handleOfTheViewsElementType".
    explicit Hash(XELZorHash& ioHandle) : Base(ioHandle) {}
    /// The elements of [@p iFirst, @p iLast) (the first of equal ones).
    template <class It, class = detail::IfInputOf<It, value_type>>
    Hash(It iFirst, It iLast) {
        insert(iFirst, iLast);
    }
    /// The elements of @p iValues.
    Hash(std::initializer_list<value_type> iValues) { insert(iValues.begin(), iValues.end()); }
    /// A copy: copies of the other's elements.
    Hash(const Hash&) = default;
    /// A move: the other's elements and handle, taken without a call.
    Hash(Hash&&) noexcept = default;
    /// Copy assignment: copies of the other's elements in place of these.
    Hash& operator=(const Hash&) = default;
    /// Move assignment: the other's elements in place of these, without a copy.
    Hash& operator=(Hash&&) = default;
    /// The elements of @p iValues instead of these.
    Hash& operator=(std::initializer_list<value_type> iValues) {
        assign(iValues);
        return *this;
    }

    /// The descriptor this set's handles are made from: `XELZorHash h(Hash<T>::Descriptor());`
    /// makes a handle a view takes.
    static const XELZorDescriptor& Descriptor() { return detail::DescriptorOf<E, HashFn, EqualFn>(); }
    /// The descriptor, under its former name.
    [[deprecated("a set's handle is made from its descriptor: use Descriptor()")]] static const XELZorDescriptor&
    Policy() {
        return Descriptor();
    }
    /// The default bucket count, which `XELZorHash h(Policy(), Compare())` goes on taking.
    [[deprecated(
        "a set's handle is made from Descriptor() alone: XELZorHash h(Hash<T>::Descriptor())")]] static detail::
        DefaultBuckets
        Compare() {
        return detail::DefaultBuckets();
    }

    /// Inserts a copy of @p iValue unless an equal element is stored: an iterator at the new
    /// element and true, or at the stored one and false. A null borrowed pointer is never
    /// inserted ({end(), false}).
    std::pair<iterator, bool> insert(const value_type& iValue) { return Insert(iValue, iValue); }
    /// Inserts an element moved from @p iValue (when no equal one is stored).
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    std::pair<iterator, bool> insert(value_type&& iValue) {
        return Insert(iValue, std::move(iValue));
    }
    /// Inserts an element moved from the one @p iPtr holds, when no equal one is stored
    /// (@p iPtr is emptied then, and keeps it otherwise).
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    std::pair<iterator, bool> insert(std::unique_ptr<U>&& iPtr) {
        // The table grows first (as the insert would): the insert moves the element out
        // before a growth that may fail.
        this->reserve(this->size() + 1);
        std::pair<iterator, bool> result = insert(std::move(*iPtr));
        if (result.second) iPtr.reset();
        return result;
    }
    /// Inserts a copy of @p iValue unless an equal element is stored; the hint is not needed.
    /// The new element or the stored one: `std::inserter(s, s.end())`.
    iterator insert(const_iterator, const value_type& iValue) { return insert(iValue).first; }
    /// Inserts an element moved from @p iValue unless an equal one is stored; the hint is not
    /// needed.
    iterator insert(const_iterator, value_type&& iValue) { return insert(std::move(iValue)).first; }
    /// emplace(@p iArgs...); the hint is not needed. The new element or the stored one.
    template <class... Args>
    iterator emplace_hint(const_iterator, Args&&... iArgs) {
        return emplace(std::forward<Args>(iArgs)...).first;
    }
    /// Inserts the elements of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    void insert(It iFirst, It iLast) {
        for (; iFirst != iLast; ++iFirst) insert(*iFirst);
    }
    /// Inserts the elements of @p iValues.
    void insert(std::initializer_list<value_type> iValues) { insert(iValues.begin(), iValues.end()); }
    /// Builds an element from @p iArgs and inserts it when no equal one is stored.
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... iArgs) {
        value_type made(std::forward<Args>(iArgs)...);
        return insert(std::move(made));
    }
    /// The elements of @p iValues instead of these, as operator= does.
    void assign(std::initializer_list<value_type> iValues) {
        this->clear();
        insert(iValues);
    }

    /// The element equal to @p iKey as a range of one (or none).
    std::pair<const_iterator, const_iterator> equal_range(const E& iKey) const {
        const_iterator it = this->find(iKey);
        const_iterator last = it;
        if (it != this->end()) ++last;
        return {it, last};
    }

    /// Whether @p iA and @p iB hold equal elements, in any order.
    friend bool operator==(const Hash& iA, const Hash& iB) {
        if (iA.size() != iB.size()) return false;
        for (const_reference element : iA)
            if (!iB.contains(element)) return false;
        return true;
    }
    /// Whether they differ.
    friend bool operator!=(const Hash& iA, const Hash& iB) { return !(iA == iB); }

private:
    // One InsertHashed: the source is the element to copy (a trivially copyable one, by its
    // bytes) or a probe that builds it from iValue when it is stored.
    template <class Value>
    std::pair<iterator, bool> Insert(const E& iKey, Value&& iValue) {
        if constexpr (!detail::Kind<E>::kOwned) {
            if (!iKey) return {this->end(), false};
            if (XELZOR_UNLIKELY(this->Legacy())) {
                const std::pair<void*, bool> put = this->LegacyPut(Base::Word(iKey), nullptr);
                return {this->Iter(put.first), put.second};
            }
        }
        std::pair<void*, bool> put;
        if constexpr (kTrivial) {
            put = this->Put(Keys::Hash(iKey), iKey, const_cast<E*>(std::addressof(iValue)));
        } else {
            auto args = std::forward_as_tuple(std::forward<Value>(iValue));
            detail::Probe probe{nullptr, nullptr, nullptr, detail::MakeFromTuple<E, decltype(args)>, &args};
            put = this->Put(Keys::Hash(iKey), iKey, detail::ProbeWord(probe));
        }
        return {this->Iter(put.first), put.second};
    }
};

/// Erases the elements @p iPred holds for; the number erased (`erase_if(s, pred)`).
template <class E, class HashFn, class EqualFn, class Pred>
typename Hash<E, HashFn, EqualFn>::size_type erase_if(Hash<E, HashFn, EqualFn>& ioSet, Pred iPred) {
    return detail::EraseWhere(ioSet, iPred);
}

}  // namespace XELZorTyped

#endif
