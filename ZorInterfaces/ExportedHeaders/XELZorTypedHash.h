/** @file
 * XELZorTypedHash: XELZorTyped::Hash, the typed hash set over XELZorHash.
 */
#ifndef XELZORTYPEDHASH_H
#define XELZORTYPEDHASH_H

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "XELZorHash.h"
#include "XELZorTypedElement.h"
#include "XELZorTypedHandle.h"
#include "XELZorTypedIterator.h"

namespace XELZorTyped {

/** A hash set of elements of kind @p E over an XELZorHash, in insertion order.
 *
 * @snippet reference_examples_typed.cpp typed hash
 *
 * @p HashFn and @p EqualFn are stateless function objects over the element (the pointee of a
 * borrowed pointer); the defaults hash and compare borrowed pointers by identity (the
 * library's pointer hash, so a view agrees with a default XELZorHash) and owned elements by
 * content (DefaultHash, `std::equal_to<>`). With transparent function objects (DefaultHash of
 * `std::string` is one), find, contains, count and erase take any key type they accept.
 * Iteration yields constant elements. Iterator validity is XELZorHash's.
 */
template <class E, class HashFn = HashOf<E>, class EqualFn = EqualOf<E>>
class Hash : public HandleOf<Hash<E, HashFn, EqualFn>, XELZorHash>,
             private CopyGate<!Element<E>::kOwned || std::is_copy_constructible<E>::value> {
    typedef Element<E> El;
    typedef Keys<E, HashFn, EqualFn> Ks;
    typedef HandleOf<Hash<E, HashFn, EqualFn>, XELZorHash> Base;
    friend Base;

public:
    /// The element type.
    typedef typename El::value_type value_type;
    /// What lookups compare with: the element type.
    typedef value_type key_type;
    /// What iteration yields: the element, constant.
    typedef typename El::const_reference const_reference;
    /// What iteration yields.
    typedef const_reference reference;
    /// Sizes.
    typedef std::size_t size_type;
    /// The iterator (constant: an element's hash must not change).
    typedef Iterator<ElementReader<E, true>> const_iterator;
    /// The iterator.
    typedef const_iterator iterator;

private:
    template <class Q>
    using Heterogeneous =
        std::enable_if_t<El::kOwned && !std::is_same<std::decay_t<Q>, E>::value &&
                         !std::is_convertible<const Q&, const_iterator>::value && Transparent<HashFn, Q>::value>;

public:
    /// An empty set.
    Hash() = default;
    /// A view over @p ioHandle, which must outlive it and be made with Policy() and Compare()
    /// (for borrowed pointers by identity, any default XELZorHash).
    explicit Hash(XELZorHash& ioHandle) : Base(ioHandle) {}

    /// The element policy this set's handle is made with.
    static XELZorAllocator Policy() { return El::NodePolicy(); }
    /// The hash and equality this set's handle is made with.
    static XELZorHashCompare Compare() { return Ks::SetCompare(); }

    /// The number of elements (XELZorHash::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }

    /// Inserts a borrowed pointer, or a copy of an owned element (XELZorHash::Insert): an
    /// iterator at the new element and true, or at the equal element kept and false. Null is
    /// never inserted ({end(), false}).
    std::pair<iterator, bool> insert(const value_type& iValue) {
        if constexpr (El::kOwned) {
            Probe probe{&iValue, Ks::template ProbeHash<E>, Ks::template ProbeEqual<E>, El::CopyKey, nullptr, 0};
            return Insert(ProbeWord(probe));
        } else {
            return Insert(El::Word(iValue));
        }
    }
    /// Inserts an owned element moved from @p iValue (when no equal one is stored).
    std::pair<iterator, bool> insert(value_type&& iValue) {
        if constexpr (El::kOwned) {
            Probe probe{&iValue, Ks::template ProbeHash<E>, Ks::template ProbeEqual<E>, MoveKey, &iValue, 0};
            return Insert(ProbeWord(probe));
        } else {
            return Insert(El::Word(iValue));
        }
    }
    /// Inserts an owned element, adopting @p iPtr when no equal one is stored (otherwise
    /// @p iPtr keeps it).
    template <class U, class = std::enable_if_t<Element<U>::kOwned && std::is_same<U, E>::value>>
    std::pair<iterator, bool> insert(std::unique_ptr<U>&& iPtr) {
        Probe probe{iPtr.get(), Ks::template ProbeHash<E>, Ks::template ProbeEqual<E>, El::Adopt, &iPtr, 0};
        return Insert(ProbeWord(probe));
    }
    /// Builds an owned element from @p iArgs and inserts it when no equal one is stored.
    template <class... Args, class U = E, class = std::enable_if_t<Element<U>::kOwned>>
    std::pair<iterator, bool> emplace(Args&&... iArgs) {
        std::unique_ptr<E> made(new E(std::forward<Args>(iArgs)...));
        return insert(std::move(made));
    }

    /// The element equal to @p iKey (XELZorHash::Find), or end(): a miss is never fatal.
    const_iterator find(typename El::key_arg iKey) const { return Find(iKey); }
    /// The element equal to @p iKey, of another type the function objects take.
    template <class Q, class = Heterogeneous<Q>>
    const_iterator find(const Q& iKey) const {
        return Find(iKey);
    }
    /// Whether an element equal to @p iKey is stored.
    bool contains(typename El::key_arg iKey) const { return Contains(iKey); }
    /// Whether an element equal to @p iKey (of another type) is stored.
    template <class Q, class = Heterogeneous<Q>>
    bool contains(const Q& iKey) const {
        return Contains(iKey);
    }
    /// 1 when an element equal to @p iKey is stored, else 0.
    size_type count(typename El::key_arg iKey) const { return Contains(iKey) ? 1 : 0; }
    /// 1 when an element equal to @p iKey (of another type) is stored, else 0.
    template <class Q, class = Heterogeneous<Q>>
    size_type count(const Q& iKey) const {
        return Contains(iKey) ? 1 : 0;
    }

    /// Erases the element at @p iPos (XELZorHash::Erase; an owned one is deleted); the position
    /// after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases the element equal to @p iKey; the number erased (0 or 1).
    size_type erase(typename El::key_arg iKey) { return Erase(iKey); }
    /// Erases the element equal to @p iKey (of another type); the number erased.
    template <class Q, class = Heterogeneous<Q>>
    size_type erase(const Q& iKey) {
        return Erase(iKey);
    }
    /// Erases every element (XELZorHash::Clear).
    void clear() { this->Own().Clear(XELCollec::KeepMemory); }

    /// The first element inserted (XELZorHash::Begin).
    const_iterator begin() const {
        return this->Peek() ? const_iterator::From([this] { return this->Peek()->Begin(); }) : const_iterator();
    }
    /// The end (XELZorHash::End).
    const_iterator end() const {
        return this->Peek() ? const_iterator::From([this] { return this->Peek()->End(); }) : const_iterator();
    }
    /// The first element inserted.
    const_iterator cbegin() const { return begin(); }
    /// The end.
    const_iterator cend() const { return end(); }

private:
    static XELZorHash* NewHandle() { return new XELZorHash(El::NodePolicy(), Ks::SetCompare()); }

    static void* MoveKey(Probe& ioProbe) { return new E(std::move(*static_cast<E*>(ioProbe._source))); }

    // One XELZorHash::Insert; a Find only when it was refused.
    std::pair<iterator, bool> Insert(void* iWord) {
        XELZorHash& h = this->Own();
        std::pair<iterator, bool> result(
            std::piecewise_construct,
            std::forward_as_tuple(typename iterator::FromCall(), [&] { return h.Insert(iWord); }),
            std::forward_as_tuple(true));
        if (!result.first.base()._collec) {
            result.first.base() = h.Find(iWord);
            result.second = false;
        }
        return result;
    }

    // The untyped lookup: a borrowed pointer is its own word; anything else goes in a probe.
    template <class Q>
    XELZorIterator Lookup(const Q& iKey) const {
        if (!this->Peek()) return XELZorIterator();
        if constexpr (El::kOwned) {
            Probe probe = Ks::Lookup(iKey);
            return this->Peek()->Find(ProbeWord(probe));
        } else {
            return this->Peek()->Find(El::Word(iKey));
        }
    }
    template <class Q>
    const_iterator Find(const Q& iKey) const {
        return const_iterator::From([&] { return Lookup(iKey); });
    }
    template <class Q>
    bool Contains(const Q& iKey) const {
        return *Lookup(iKey) != nullptr;
    }
    // One XELZorHash::Erase (see EraseFound).
    template <class Q>
    size_type Erase(const Q& iKey) {
        return EraseFound(this->Own(), [&] { return Lookup(iKey); }) ? 1 : 0;
    }
};

}  // namespace XELZorTyped

#endif
