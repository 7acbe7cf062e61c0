/** @file
 * XELZorTypedHashMap: XELZorTyped::HashMap, the typed hash map over XELZorHashMap.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHASHMAP_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHASHMAP_H

#    include <cstddef>
#    include <initializer_list>
#    include <memory>
#    include <tuple>
#    include <type_traits>
#    include <utility>

#    include "XELZorHashMap.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedIterator.h"
#    include "XELZorTypedPair.h"

namespace XELZorTyped {

/** A hash map from keys of kind @p K to values of kind @p V (each `T*` borrowed or `T`
 * owned) over an XELZorHashMap, in insertion order, one entry per key.
 *
 * @snippet reference_examples_typed.cpp typed map
 *
 * Each entry is an Entry {first: the key, second: the value} stored in one block with its
 * node: in the pair block's two words when both are words (borrowed pointers, small trivially
 * copyable values: `HashMap<long, long>` is one allocation per entry), otherwise in a block
 * carved from the node that also holds the pair's words, which then point to the key and the
 * value. @p HashFn and @p EqualFn are stateless function objects over the key (the pointee of
 * a borrowed pointer); the layer hands them keys, never the pair blocks the library hashes.
 * The defaults: identity for borrowed keys (the library's pair hash and key equality, so a
 * view agrees with a default XELZorHashMap), DefaultHash and `std::equal_to<>` for owned ones.
 * Iterator validity is XELZorHashMap's.
 */
template <class K, class V, class HashFn = typename detail::Kind<K>::Hash,
          class EqualFn = typename detail::Kind<K>::Equal>
class HashMap : public detail::HandleOf<HashMap<K, V, HashFn, EqualFn>, XELZorHashMap>,
                private detail::CopyGate<detail::Kind<K>::kCopyable && detail::Kind<V>::kCopyable> {
    typedef detail::Kind<K> KE;
    typedef detail::Kind<V> VE;
    typedef detail::EntryLayout<K, V> Layout;
    typedef detail::MapKeys<K, Layout, HashFn, EqualFn, false> Ks;
    typedef typename Ks::F F;
    typedef detail::HandleOf<HashMap<K, V, HashFn, EqualFn>, XELZorHashMap> Base;
    friend Base;

public:
    /// The key type.
    typedef typename KE::value_type key_type;
    /// The value type.
    typedef typename VE::value_type mapped_type;
    /// What iteration yields: the stored entry.
    typedef Entry<K, V> value_type;
    /// The hash function object.
    typedef HashFn hasher;
    /// The equality function object.
    typedef EqualFn key_equal;
    /// Sizes.
    typedef std::size_t size_type;
    /// The iterator.
    typedef detail::Iterator<detail::EntryReader<K, V, false>> iterator;
    /// The constant iterator.
    typedef detail::Iterator<detail::EntryReader<K, V, true>> const_iterator;

private:
    template <class Q>
    using Heterogeneous = std::enable_if_t<Layout::kProbes && KE::kOwned && !std::is_same<std::decay_t<Q>, K>::value &&
                                           !std::is_convertible<const Q&, const_iterator>::value &&
                                           detail::Transparent<HashFn, Q>::value>;

public:
    /// An empty map.
    HashMap() = default;
    /// A view over @p ioHandle, which must outlive it and be made from Traits() (for borrowed
    /// pointers by identity, any default XELZorHashMap).
    explicit HashMap(XELZorHashMap& ioHandle) : Base(ioHandle) {}
    /// The entries of [@p iFirst, @p iLast) (the first of each key).
    template <class It, class = detail::IfInputOf<It, value_type>>
    HashMap(It iFirst, It iLast) {
        insert(iFirst, iLast);
    }
    /// The entries of @p iValues.
    HashMap(std::initializer_list<value_type> iValues) { insert(iValues); }
    /// A copy: copies of the other's elements (owned ones by their copy constructor).
    HashMap(const HashMap&) = default;
    /// A move: the other's elements, taken without a copy (constant time, no allocation).
    HashMap(HashMap&&) = default;
    /// Copy assignment: copies of the other's elements in place of these.
    HashMap& operator=(const HashMap&) = default;
    /// Move assignment: the other's elements in place of these, without a copy.
    HashMap& operator=(HashMap&&) = default;
    /// The entries of @p iValues instead of these.
    HashMap& operator=(std::initializer_list<value_type> iValues) {
        clear();
        insert(iValues);
        return *this;
    }

    /// What this map's handle is made from, for a handle made elsewhere:
    /// `XELZorHashMap h(HashMap<K, V>::Traits());`.
    static XELZorTraitMap Traits() { return Layout::Traits(Ks::Compare()); }
    /// The hash and equality this map's handle is made with (over pair blocks).
    static XELZorHashCompare Compare() { return Ks::Compare(); }

    /// The number of entries (XELZorHashMap::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no entry.
    bool empty() const { return size() == 0; }

    /// Makes room for @p iCount elements without a growth (XELZorHashMap::Reserve).
    void reserve(size_type iCount) { this->Own().Reserve(iCount); }
    /// The number of buckets (XELZorHashMap::BucketCount; 11 before the first change).
    size_type bucket_count() const { return this->Peek() ? static_cast<size_type>(this->Peek()->BucketCount()) : 11; }
    /// Elements per bucket.
    float load_factor() const { return static_cast<float>(size()) / static_cast<float>(bucket_count()); }
    /// The hash function object, a copy of the container's.
    hasher hash_function() const { return hasher(); }
    /// The equality function object, a copy of the container's.
    key_equal key_eq() const { return key_equal(); }

    /// Inserts {@p iKey, @p iValue} unless the key is stored (XELZorHashMap::Insert): an
    /// iterator at the new entry and true, or at the stored one and false.
    template <class KeyArg, class ValueArg>
    std::pair<iterator, bool> insert(KeyArg&& iKey, ValueArg&& iValue) {
        return try_emplace(std::forward<KeyArg>(iKey), std::forward<ValueArg>(iValue));
    }
    /// Inserts a copy of @p iEntry unless its key is stored: `m.insert({k, v})`.
    std::pair<iterator, bool> insert(const value_type& iEntry) { return try_emplace(iEntry.first, iEntry.second); }
    /// Inserts @p iEntry (its value moved) unless its key is stored.
    std::pair<iterator, bool> insert(value_type&& iEntry) {
        return try_emplace(iEntry.first, std::move(iEntry.second));
    }
    /// Inserts a `std::pair` (or what converts to an entry) unless its key is stored.
    template <class P, class = std::enable_if_t<std::is_constructible<value_type, P&&>::value &&
                                                !std::is_same<std::decay_t<P>, value_type>::value>>
    std::pair<iterator, bool> insert(P&& iPair) {
        return try_emplace(std::forward<P>(iPair).first, std::forward<P>(iPair).second);
    }
    /// Inserts the entries of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    void insert(It iFirst, It iLast) {
        for (; iFirst != iLast; ++iFirst) insert(*iFirst);
    }
    /// Inserts the entries of @p iValues.
    void insert(std::initializer_list<value_type> iValues) { insert(iValues.begin(), iValues.end()); }
    /// Inserts an entry of the key @p iKey and a value built from @p iArgs, unless the key is
    /// stored (std's `emplace(k, v)`); an entry or a pair as the one argument is inserted.
    template <class KeyArg, class... Args>
    std::pair<iterator, bool> emplace(KeyArg&& iKey, Args&&... iArgs) {
        if constexpr (sizeof...(Args) == 0)
            return insert(std::forward<KeyArg>(iKey));
        else
            return try_emplace(std::forward<KeyArg>(iKey), std::forward<Args>(iArgs)...);
    }
    /// Inserts an entry whose value is built from @p iArgs, unless the key is stored; nothing
    /// is built then. One XELZorHashMap::Insert.
    template <class KeyArg, class... Args>
    std::pair<iterator, bool> try_emplace(KeyArg&& iKey, Args&&... iArgs) {
        return Layout::template WithNew<F>(
            std::forward<KeyArg>(iKey), [this](void* iKeyWord, void* iValueWord) { return Put(iKeyWord, iValueWord); },
            std::forward<Args>(iArgs)...);
    }
    /// Inserts {@p iKey, @p iValue}, or assigns @p iValue to the stored entry of the key, in
    /// place (a key argument that is the stored key stays valid). True when inserted.
    template <class KeyArg, class ValueArg>
    std::pair<iterator, bool> insert_or_assign(KeyArg&& iKey, ValueArg&& iValue) {
        const iterator it = find(iKey);
        if (it != end()) {
            it->second = std::forward<ValueArg>(iValue);
            return {it, false};
        }
        return try_emplace(std::forward<KeyArg>(iKey), std::forward<ValueArg>(iValue));
    }
    /// The value of @p iKey, inserted value-built when missing. Fatal when a ReadOnly view
    /// refuses a missing key: "AssertionFailed:entryStored".
    template <class KeyArg>
    mapped_type& operator[](KeyArg&& iKey) {
        if constexpr (std::is_convertible<const KeyArg&, typename KE::key_arg>::value) {
            if (void* const pair = PairOf(static_cast<typename KE::key_arg>(iKey))) return Layout::At(pair).second;
        }
        const iterator it = try_emplace(std::forward<KeyArg>(iKey)).first;
        const bool entryStored = it.base()._collec != nullptr;
        XELZOR_CHECK(entryStored);
        return it->second;
    }
    /// The value of @p iKey; fatal when it is missing, "AssertionFailed:keyFound".
    mapped_type& at(typename KE::key_arg iKey) { return At(iKey); }
    /// The value of @p iKey, constant.
    const mapped_type& at(typename KE::key_arg iKey) const { return At(iKey); }
    /// The value of @p iKey, of another type the function objects take.
    template <class Q, class = Heterogeneous<Q>>
    mapped_type& at(const Q& iKey) {
        return At(iKey);
    }
    /// The value of @p iKey (of another type), constant.
    template <class Q, class = Heterogeneous<Q>>
    const mapped_type& at(const Q& iKey) const {
        return At(iKey);
    }

    /// The entry of @p iKey (XELZorHashMap::Find), or end(): a miss is never fatal.
    const_iterator find(typename KE::key_arg iKey) const {
        return const_iterator::From([&] { return Lookup(iKey); });
    }
    /// The entry of @p iKey, writable value.
    iterator find(typename KE::key_arg iKey) {
        return iterator::From([&] { return Lookup(iKey); });
    }
    /// The entry of @p iKey, of another type the function objects take.
    template <class Q, class = Heterogeneous<Q>>
    iterator find(const Q& iKey) {
        return iterator::From([&] { return Lookup(iKey); });
    }
    /// The entry of @p iKey, of another type, constant.
    template <class Q, class = Heterogeneous<Q>>
    const_iterator find(const Q& iKey) const {
        return const_iterator::From([&] { return Lookup(iKey); });
    }
    /// Whether @p iKey is stored.
    bool contains(typename KE::key_arg iKey) const { return PairOf(iKey) != nullptr; }
    /// Whether @p iKey (of another type) is stored.
    template <class Q, class = Heterogeneous<Q>>
    bool contains(const Q& iKey) const {
        return PairOf(iKey) != nullptr;
    }
    /// 1 when @p iKey is stored, else 0.
    size_type count(typename KE::key_arg iKey) const { return contains(iKey) ? 1 : 0; }
    /// 1 when @p iKey (of another type) is stored, else 0.
    template <class Q, class = Heterogeneous<Q>>
    size_type count(const Q& iKey) const {
        return contains(iKey) ? 1 : 0;
    }
    /// The entry of @p iKey as a range of one (or none): `auto [first, last] = m.equal_range(k)`.
    std::pair<iterator, iterator> equal_range(typename KE::key_arg iKey) {
        iterator it = find(iKey);
        iterator last = it;
        if (it != end()) ++last;
        return {it, last};
    }
    /// The same, constant.
    std::pair<const_iterator, const_iterator> equal_range(typename KE::key_arg iKey) const {
        const_iterator it = find(iKey);
        const_iterator last = it;
        if (it != end()) ++last;
        return {it, last};
    }

    /// Erases the entry at @p iPos (XELZorHashMap::Erase; owned sides are destroyed); the
    /// position after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases the entry at @p iPos; the position after it.
    iterator erase(iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases [@p iFirst, @p iLast); the position after them.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        while (iFirst != iLast) iFirst = erase(iFirst);
        return iterator(iLast.base());
    }
    /// Erases the entry of @p iKey; the number erased (0 or 1).
    size_type erase(typename KE::key_arg iKey) { return Erase(iKey); }
    /// Erases the entry of @p iKey (of another type); the number erased.
    template <class Q, class = Heterogeneous<Q>>
    size_type erase(const Q& iKey) {
        return Erase(iKey);
    }
    /// Erases every entry (XELZorHashMap::Clear).
    void clear() { this->Own().Clear(XELCollec::KeepMemory); }

    /// The first entry inserted (XELZorHashMap::Begin).
    iterator begin() {
        return iterator::From([&] { return this->Own().Begin(); });
    }
    /// The end (XELZorHashMap::End).
    iterator end() {
        return iterator::From([&] { return this->Own().End(); });
    }
    /// The first entry inserted, constant.
    const_iterator begin() const {
        return this->Peek() ? const_iterator::From([&] { return this->Peek()->Begin(); }) : const_iterator();
    }
    /// The end, constant.
    const_iterator end() const {
        return this->Peek() ? const_iterator::From([&] { return this->Peek()->End(); }) : const_iterator();
    }
    /// The first entry inserted, as a constant iterator also from a writable map.
    const_iterator cbegin() const { return begin(); }
    /// The end, as a constant iterator also from a writable map.
    const_iterator cend() const { return end(); }

    /// Whether @p iA and @p iB hold the same keys with equal values, in any order.
    friend bool operator==(const HashMap& iA, const HashMap& iB) {
        if (iA.size() != iB.size()) return false;
        for (const value_type& entry : iA) {
            const const_iterator it = iB.find(entry.first);
            if (it == iB.end() || !(it->second == entry.second)) return false;
        }
        return true;
    }
    /// Whether they differ.
    friend bool operator!=(const HashMap& iA, const HashMap& iB) { return !(iA == iB); }

private:
    // What a viewed handle must hold elements like.
    static XELZorAllocator ViewedPolicy() { return Traits()._allocator; }
    static XELZorHashMap* NewHandle() { return Layout::template NewHandle<XELZorHashMap>(Ks::Compare()); }

    // One XELZorHashMap::Insert; a Find only when it was refused.
    std::pair<iterator, bool> Put(void* iKeyWord, void* iValueWord) {
        XELZorHashMap& h = this->Own();
        std::pair<iterator, bool> result(
            std::piecewise_construct,
            std::forward_as_tuple(typename iterator::FromCall(), [&] { return h.Insert(iKeyWord, iValueWord); }),
            std::forward_as_tuple(true));
        if (!result.first.base()._collec) {
            result.first.base() = h.Find(iKeyWord, nullptr);
            result.second = false;
        }
        return result;
    }

    template <class Q>
    XELZorIterator Lookup(const Q& iKey) const {
        if (!this->Peek()) return XELZorIterator();
        return Layout::template WithLookup<F>(iKey,
                                              [this](void* iKeyWord) { return this->Peek()->Find(iKeyWord, nullptr); });
    }

    // The stored pair of iKey, or null: one XELZorHashMap::LookupPair.
    template <class Q>
    void* PairOf(const Q& iKey) const {
        if (!this->Peek()) return nullptr;
        return Layout::template WithLookup<F>(iKey,
                                              [this](void* iKeyWord) { return this->Peek()->LookupPair(iKeyWord); });
    }

    // One lookup; fatal for a miss.
    template <class Q>
    mapped_type& At(const Q& iKey) const {
        void* const pair = PairOf(iKey);
        const bool keyFound = pair != nullptr;
        XELZOR_CHECK(keyFound);
        return Layout::At(pair).second;
    }

    // One XELZorHashMap::Erase (see EraseFound).
    template <class Q>
    size_type Erase(const Q& iKey) {
        return detail::EraseFound(this->Own(), [&] { return Lookup(iKey); }) ? 1 : 0;
    }
};

}  // namespace XELZorTyped

#endif
