/** @file
 * XELZorTypedHash: XELZorTyped::Hash, the typed hash set over XELZorHash.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHASH_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHASH_H

#    include <cstddef>
#    include <initializer_list>
#    include <iterator>
#    include <memory>
#    include <type_traits>
#    include <utility>

#    include "XELZorHash.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedIterator.h"

namespace XELZorTyped {
namespace detail {

/// The hash and equality of a set of elements of kind @p E under @p Hash and @p Equal.
template <class E, class Hash, class Equal>
struct SetKeys {
    /// The caller's function objects.
    typedef Functions<E, Hash, Equal> F;
    /// Hash entry.
    static unsigned int HashEntry(void* iWord) { return Kind<E>::template HashWord<F>(iWord); }
    /// Equality entry (stored first, probe second).
    static bool EqualEntry(void* iStored, void* iWord) { return Kind<E>::template EqualWord<F>(iStored, iWord); }
    /// The set's compare: the library's pointer functions for identity.
    static XELZorHashCompare Compare() {
        if constexpr (F::kIdentity)
            return XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual};
        else
            return XELZorHashCompare{HashEntry, EqualEntry};
    }
};

}  // namespace detail

/** A hash set of elements of kind @p E over an XELZorHash, in insertion order.
 *
 * @snippet reference_examples_typed.cpp typed hash
 *
 * @p HashFn and @p EqualFn are stateless function objects over the element (the pointee of a
 * borrowed pointer); the defaults hash and compare borrowed pointers by identity (the
 * library's pointer hash, so a view agrees with a default XELZorHash) and owned elements by
 * content (DefaultHash, `std::equal_to<>`). With transparent function objects (DefaultHash of
 * `std::string` is one), find, contains, count and erase take any key type they accept. An
 * owned element lives inside its node's allocation. Iteration yields constant elements.
 * Iterator validity is XELZorHash's.
 */
template <class E, class HashFn = typename detail::Kind<E>::Hash, class EqualFn = typename detail::Kind<E>::Equal>
class Hash : public detail::HandleOf<Hash<E, HashFn, EqualFn>, XELZorHash>,
             private detail::CopyGate<detail::Kind<E>::kCopyable> {
    typedef detail::Kind<E> El;
    typedef detail::SetKeys<E, HashFn, EqualFn> Ks;
    typedef detail::HandleOf<Hash<E, HashFn, EqualFn>, XELZorHash> Base;
    friend Base;

public:
    /// The element type.
    typedef typename El::value_type value_type;
    /// What lookups compare with: the element type.
    typedef value_type key_type;
    /// The hash function object.
    typedef HashFn hasher;
    /// The equality function object.
    typedef EqualFn key_equal;
    /// What iteration yields: the element, constant.
    typedef typename El::const_reference const_reference;
    /// What iteration yields.
    typedef const_reference reference;
    /// Sizes.
    typedef std::size_t size_type;
    /// The iterator (constant: an element's hash must not change).
    typedef detail::Iterator<detail::ElementReader<E, true>> const_iterator;
    /// The iterator.
    typedef const_iterator iterator;

private:
    template <class Q>
    using Heterogeneous = std::enable_if_t<El::kOwned && !std::is_same<std::decay_t<Q>, E>::value &&
                                           !std::is_convertible<const Q&, const_iterator>::value &&
                                           detail::Transparent<HashFn, Q>::value>;

public:
    /// An empty set.
    Hash() = default;
    /// A view over @p ioHandle, which must outlive it and be made with Policy() and Compare()
    /// (for borrowed pointers by identity, any default XELZorHash).
    explicit Hash(XELZorHash& ioHandle) : Base(ioHandle) {}
    /// The elements of [@p iFirst, @p iLast) (the first of equal ones).
    template <class It, class = detail::IfInputOf<It, value_type>>
    Hash(It iFirst, It iLast) {
        insert(iFirst, iLast);
    }
    /// The elements of @p iValues.
    Hash(std::initializer_list<value_type> iValues) { insert(iValues.begin(), iValues.end()); }
    /// A copy: copies of the other's elements (owned ones by their copy constructor).
    Hash(const Hash&) = default;
    /// A move: the other's elements, taken without a copy (constant time, no allocation).
    Hash(Hash&&) = default;
    /// Copy assignment: copies of the other's elements in place of these.
    Hash& operator=(const Hash&) = default;
    /// Move assignment: the other's elements in place of these, without a copy.
    Hash& operator=(Hash&&) = default;
    /// The elements of @p iValues instead of these.
    Hash& operator=(std::initializer_list<value_type> iValues) {
        assign(iValues);
        return *this;
    }

    /// The element policy this set's handle is made with.
    static XELZorAllocator Policy() { return El::NodePolicy(); }
    /// The hash and equality this set's handle is made with.
    static XELZorHashCompare Compare() { return Ks::Compare(); }

    /// The number of elements (XELZorHash::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no element.
    bool empty() const { return size() == 0; }

    /// Makes room for @p iCount elements without a growth (XELZorHash::Reserve).
    void reserve(size_type iCount) { this->Own().Reserve(iCount); }
    /// The number of buckets (XELZorHash::BucketCount; 11 before the first change).
    size_type bucket_count() const { return this->Peek() ? static_cast<size_type>(this->Peek()->BucketCount()) : 11; }
    /// Elements per bucket.
    float load_factor() const { return static_cast<float>(size()) / static_cast<float>(bucket_count()); }
    /// The hash function object, a copy of the container's.
    hasher hash_function() const { return hasher(); }
    /// The equality function object, a copy of the container's.
    key_equal key_eq() const { return key_equal(); }

    /// Inserts a borrowed pointer, or a copy of an owned element (XELZorHash::Insert): an
    /// iterator at the new element and true, or at the equal element kept and false. Null is
    /// never inserted ({end(), false}).
    std::pair<iterator, bool> insert(const value_type& iValue) {
        return El::template WithKeyed<typename Ks::F>([this](void* iWord) { return Insert(iWord); }, iValue);
    }
    /// Inserts an owned element moved from @p iValue (when no equal one is stored).
    template <class U = E, class = std::enable_if_t<detail::Kind<U>::kOwned>>
    std::pair<iterator, bool> insert(value_type&& iValue) {
        return El::template WithKeyed<typename Ks::F>([this](void* iWord) { return Insert(iWord); }, std::move(iValue));
    }
    /// Inserts an owned element moved from the one @p iPtr holds, when no equal one is stored
    /// (@p iPtr is emptied then, and keeps it otherwise).
    template <class U, class = std::enable_if_t<detail::Kind<U>::kOwned && std::is_same<U, E>::value>>
    std::pair<iterator, bool> insert(std::unique_ptr<U>&& iPtr) {
        // The table grows first (as the insert would): the insert stores the element, moved
        // out, before a growth that may fail.
        reserve(size() + 1);
        std::pair<iterator, bool> result = insert(std::move(*iPtr));
        if (result.second) iPtr.reset();
        return result;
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
        clear();
        insert(iValues);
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
    /// The element equal to @p iKey as a range of one (or none).
    std::pair<const_iterator, const_iterator> equal_range(typename El::key_arg iKey) const {
        const_iterator it = find(iKey);
        const_iterator last = it;
        if (it != end()) ++last;
        return {it, last};
    }

    /// Erases the element at @p iPos (XELZorHash::Erase; an owned one is destroyed); the
    /// position after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases [@p iFirst, @p iLast); the position after them.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        while (iFirst != iLast) iFirst = erase(iFirst);
        return iLast;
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
    // What a viewed handle must hold elements like.
    static XELZorAllocator ViewedPolicy() { return El::NodePolicy(); }
    static XELZorHash* NewHandle() { return new XELZorHash(El::NodePolicy(), Ks::Compare()); }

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

    // The untyped lookup of iKey.
    template <class Q>
    XELZorIterator Lookup(const Q& iKey) const {
        if (!this->Peek()) return XELZorIterator();
        return El::template WithLookup<typename Ks::F>(iKey, [this](void* iWord) { return this->Peek()->Find(iWord); });
    }
    template <class Q>
    const_iterator Find(const Q& iKey) const {
        return const_iterator::From([&] { return Lookup(iKey); });
    }
    // One XELZorHash::Lookup.
    template <class Q>
    bool Contains(const Q& iKey) const {
        if (!this->Peek()) return false;
        return El::template WithLookup<typename Ks::F>(
                   iKey, [this](void* iWord) { return this->Peek()->Lookup(iWord); }) != nullptr;
    }
    // One XELZorHash::Erase (see EraseFound).
    template <class Q>
    size_type Erase(const Q& iKey) {
        return detail::EraseFound(this->Own(), [&] { return Lookup(iKey); }) ? 1 : 0;
    }
};

}  // namespace XELZorTyped

#endif
