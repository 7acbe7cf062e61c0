/** @file
 * XELZorTypedHashMultiMap: XELZorTyped::HashMultiMap, the typed hash multimap over
 * XELZorHashMultiMap.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHASHMULTIMAP_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHASHMULTIMAP_H

#    include <cstddef>
#    include <initializer_list>
#    include <iterator>
#    include <memory>
#    include <tuple>
#    include <type_traits>
#    include <utility>
#    include <vector>

#    include "XELZorHashMultiMap.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedIterator.h"
#    include "XELZorTypedPair.h"

namespace XELZorTyped {

/** A hash multimap from keys of kind @p K to values of kind @p V over an XELZorHashMultiMap,
 * in insertion order; a key holds any number of values, equal ones included (as in
 * std::unordered_multimap). Entries are stored as a HashMap's are.
 *
 * @snippet reference_examples_typed.cpp typed multimap
 *
 * The layer's equality lets the library find an entry by its key alone: find, count,
 * equal_range and erase(key) find the oldest entry of the key and go on from each entry to
 * the next of its key (XELZorHashMultiMap::FindNext), so they cost one lookup plus a step per
 * value. The entries of a key are not adjacent in the iteration order, so equal_range gives a
 * range of its own (a KeyRange), not two iterators of the map; `auto [first, last] =
 * mm.equal_range(k)` binds its two ends. Iterator validity is XELZorHashMultiMap's.
 */
template <class K, class V, class HashFn = typename detail::Kind<K>::Hash,
          class EqualFn = typename detail::Kind<K>::Equal>
class HashMultiMap : public detail::HandleOf<HashMultiMap<K, V, HashFn, EqualFn>, XELZorHashMultiMap>,
                     private detail::CopyGate<detail::Kind<K>::kCopyable && detail::Kind<V>::kCopyable> {
    typedef detail::Kind<K> KE;
    typedef detail::Kind<V> VE;
    typedef detail::EntryLayout<K, V> Layout;
    typedef detail::MapKeys<K, Layout, HashFn, EqualFn, true> Ks;
    typedef typename Ks::F F;
    typedef detail::HandleOf<HashMultiMap<K, V, HashFn, EqualFn>, XELZorHashMultiMap> Base;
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
    /// A forward iterator over the entries of one key, oldest first.
    class KeyIterator {
    public:
        /// Steps forward.
        typedef std::forward_iterator_tag iterator_category;
        /// What the range holds: entries.
        typedef Entry<K, V> value_type;
        /// What `*it` yields: the stored entry.
        typedef Entry<K, V>& reference;
        /// Member access.
        typedef Entry<K, V>* pointer;
        /// Steps.
        typedef std::ptrdiff_t difference_type;

        /// The end of every range.
        KeyIterator() = default;
        /// The entry.
        reference operator*() const { return Layout::At(*_it); }
        /// Member access to the entry.
        pointer operator->() const { return std::addressof(**this); }
        /// The next entry of the key.
        KeyIterator& operator++() {
            _it = _map->Next(_it, Key());
            return *this;
        }
        /// The next entry of the key; the iterator as it was.
        KeyIterator operator++(int) {
            KeyIterator was(*this);
            ++*this;
            return was;
        }
        /// The position in the map, for erase.
        HashMultiMap::const_iterator position() const { return HashMultiMap::const_iterator(_it); }
        /// Same entry (the end when both are past the last).
        friend bool operator==(const KeyIterator& iA, const KeyIterator& iB) {
            if (!iA._it._collec || !iB._it._collec) return !iA._it._collec && !iB._it._collec;
            return iA._it._node == iB._it._node;
        }
        /// Different entries.
        friend bool operator!=(const KeyIterator& iA, const KeyIterator& iB) { return !(iA == iB); }

    private:
        friend HashMultiMap;
        // The key is the stored one of the first entry: it lives as long as the range is valid.
        KeyIterator(const HashMultiMap* iMap, const XELZorIterator& iIt)
            : _map(iMap), _key(std::addressof(Layout::At(*iIt).first)), _it(iIt) {}
        const K& Key() const { return *_key; }
        const HashMultiMap* _map = nullptr;
        const K* _key = nullptr;
        XELZorIterator _it;
    };

    /** The entries of one key, oldest first: a range for range-for and the algorithms, valid
     * while its multimap is not changed. Its two ends are `first` and `second`, so `auto [first, last] =
     * mm.equal_range(k)` binds them.
     */
    struct KeyRange : std::pair<KeyIterator, KeyIterator> {
        /// The iterator.
        typedef KeyIterator iterator;
        /// The constant iterator.
        typedef KeyIterator const_iterator;
        /// The range from @p iFirst to the end.
        explicit KeyRange(const KeyIterator& iFirst) : std::pair<KeyIterator, KeyIterator>(iFirst, KeyIterator()) {}
        /// The first entry of the key.
        KeyIterator begin() const { return this->first; }
        /// Past the last.
        KeyIterator end() const { return this->second; }
        /// Whether the key has no entry.
        bool empty() const { return this->first == this->second; }
    };

    /// An empty multimap.
    HashMultiMap() = default;
    /// A view over @p ioHandle, which must outlive it and be made from Traits().
    explicit HashMultiMap(XELZorHashMultiMap& ioHandle) : Base(ioHandle) {}
    /// The entries of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    HashMultiMap(It iFirst, It iLast) {
        insert(iFirst, iLast);
    }
    /// The entries of @p iValues.
    HashMultiMap(std::initializer_list<value_type> iValues) { insert(iValues); }
    /// A copy: copies of the other's elements (owned ones by their copy constructor).
    HashMultiMap(const HashMultiMap&) = default;
    /// A move: the other's elements, taken without a copy (constant time, no allocation).
    HashMultiMap(HashMultiMap&&) = default;
    /// Copy assignment: copies of the other's elements in place of these.
    HashMultiMap& operator=(const HashMultiMap&) = default;
    /// Move assignment: the other's elements in place of these, without a copy.
    HashMultiMap& operator=(HashMultiMap&&) = default;
    /// The entries of @p iValues instead of these.
    HashMultiMap& operator=(std::initializer_list<value_type> iValues) {
        clear();
        insert(iValues);
        return *this;
    }

    /// What this multimap's handle is made from, for a handle made elsewhere:
    /// `XELZorHashMultiMap h(HashMultiMap<K, V>::Traits());`.
    static XELZorTraitMap Traits() { return Layout::Traits(Ks::Compare()); }
    /// The hash and equality this multimap's handle is made with (over pair blocks).
    static XELZorHashCompare Compare() { return Ks::Compare(); }

    /// The number of entries (XELZorHashMultiMap::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no entry.
    bool empty() const { return size() == 0; }

    /// Makes room for @p iCount elements without a growth (XELZorHashMultiMap::Reserve).
    void reserve(size_type iCount) { this->Own().Reserve(iCount); }
    /// The number of buckets (XELZorHashMultiMap::BucketCount; 11 before the first change).
    size_type bucket_count() const { return this->Peek() ? static_cast<size_type>(this->Peek()->BucketCount()) : 11; }
    /// Elements per bucket.
    float load_factor() const { return static_cast<float>(size()) / static_cast<float>(bucket_count()); }
    /// The hash function object, a copy of the container's.
    hasher hash_function() const { return hasher(); }
    /// The equality function object, a copy of the container's.
    key_equal key_eq() const { return key_equal(); }

    /// Inserts {@p iKey, @p iValue} (XELZorHashMultiMap::Insert) at the end of the order; an
    /// iterator at it (end() when a ReadOnly view refuses it).
    template <class KeyArg, class ValueArg>
    iterator insert(KeyArg&& iKey, ValueArg&& iValue) {
        return emplace(std::forward<KeyArg>(iKey), std::forward<ValueArg>(iValue));
    }
    /// Inserts a copy of @p iEntry: `mm.insert({k, v})`.
    iterator insert(const value_type& iEntry) { return emplace(iEntry.first, iEntry.second); }
    /// Inserts @p iEntry, its value moved.
    iterator insert(value_type&& iEntry) { return emplace(iEntry.first, std::move(iEntry.second)); }
    /// Inserts a `std::pair` (or what converts to an entry).
    template <class P, class = std::enable_if_t<std::is_constructible<value_type, P&&>::value &&
                                                !std::is_same<std::decay_t<P>, value_type>::value>>
    iterator insert(P&& iPair) {
        return emplace(std::forward<P>(iPair).first, std::forward<P>(iPair).second);
    }
    /// Inserts the entries of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    void insert(It iFirst, It iLast) {
        for (; iFirst != iLast; ++iFirst) insert(*iFirst);
    }
    /// Inserts the entries of @p iValues.
    void insert(std::initializer_list<value_type> iValues) { insert(iValues.begin(), iValues.end()); }
    /// Inserts an entry of @p iKey whose value is built from @p iArgs (an entry or a pair as
    /// the one argument is inserted).
    template <class KeyArg, class... Args>
    iterator emplace(KeyArg&& iKey, Args&&... iArgs) {
        if constexpr (sizeof...(Args) == 0) {
            return insert(std::forward<KeyArg>(iKey));
        } else {
            return Layout::template WithNew<F>(
                std::forward<KeyArg>(iKey),
                [this](void* iKeyWord, void* iValueWord) { return Put(iKeyWord, iValueWord); },
                std::forward<Args>(iArgs)...);
        }
    }

    /// The oldest entry of @p iKey, or end(): a miss is never fatal.
    iterator find(typename KE::key_arg iKey) { return iterator(First(iKey)); }
    /// The oldest entry of @p iKey, constant.
    const_iterator find(typename KE::key_arg iKey) const { return const_iterator(First(iKey)); }
    /// The oldest entry of @p iKey, of another type the function objects take.
    template <class Q, class = Heterogeneous<Q>>
    iterator find(const Q& iKey) {
        return iterator(First(iKey));
    }
    /// The same, constant.
    template <class Q, class = Heterogeneous<Q>>
    const_iterator find(const Q& iKey) const {
        return const_iterator(First(iKey));
    }
    /// Whether @p iKey has an entry.
    bool contains(typename KE::key_arg iKey) const { return Contains(iKey); }
    /// Whether @p iKey (of another type) has an entry.
    template <class Q, class = Heterogeneous<Q>>
    bool contains(const Q& iKey) const {
        return Contains(iKey);
    }
    /// The number of entries of @p iKey.
    size_type count(typename KE::key_arg iKey) const { return Count(iKey); }
    /// The number of entries of @p iKey (of another type).
    template <class Q, class = Heterogeneous<Q>>
    size_type count(const Q& iKey) const {
        return Count(iKey);
    }
    /// The entries of @p iKey, oldest first.
    KeyRange equal_range(typename KE::key_arg iKey) const {
        const XELZorIterator first = First(iKey);
        return KeyRange(first._collec ? KeyIterator(this, first) : KeyIterator());
    }

    /// Erases the entry at @p iPos (XELZorHashMultiMap::Erase; owned sides are destroyed); the
    /// position after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases the entry at @p iPos; the position after it.
    iterator erase(iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases [@p iFirst, @p iLast) of the order; the position after them.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        while (iFirst != iLast) iFirst = erase(iFirst);
        return iterator(iLast.base());
    }
    /// Erases every entry of @p iKey; the number erased.
    size_type erase(typename KE::key_arg iKey) { return EraseKey(iKey); }
    /// Erases every entry of @p iKey (of another type); the number erased.
    template <class Q, class = Heterogeneous<Q>>
    size_type erase(const Q& iKey) {
        return EraseKey(iKey);
    }
    /// Erases every entry (XELZorHashMultiMap::Clear).
    void clear() { this->Own().Clear(XELCollec::KeepMemory); }

    /// The first entry inserted (XELZorHashMultiMap::Begin).
    iterator begin() {
        return iterator::From([&] { return this->Own().Begin(); });
    }
    /// The end (XELZorHashMultiMap::End).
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

    /// Whether @p iA and @p iB hold the same entries, in any order (the values of each key in
    /// the same order).
    friend bool operator==(const HashMultiMap& iA, const HashMultiMap& iB) {
        if (iA.size() != iB.size()) return false;
        for (const value_type& entry : iA) {
            const KeyRange a = iA.equal_range(entry.first);
            const KeyRange b = iB.equal_range(entry.first);
            auto ia = a.begin();
            auto ib = b.begin();
            for (; ia != a.end() && ib != b.end(); ++ia, ++ib)
                if (!(ia->second == ib->second)) return false;
            if (ia != a.end() || ib != b.end()) return false;
        }
        return true;
    }
    /// Whether they differ.
    friend bool operator!=(const HashMultiMap& iA, const HashMultiMap& iB) { return !(iA == iB); }

private:
    // What a viewed handle must hold elements like.
    static XELZorAllocator ViewedPolicy() { return Traits()._allocator; }
    static XELZorHashMultiMap* NewHandle() { return Layout::template NewHandle<XELZorHashMultiMap>(Ks::Compare()); }

    // The oldest entry of iKey: one Find with a lookup.
    template <class Q>
    XELZorIterator First(const Q& iKey) const {
        if (!this->Peek()) return XELZorIterator();
        return Layout::template WithLookup<F>(iKey, [this](void* iKeyWord) {
            detail::LookingUp::Scope lookup;
            return this->Peek()->Find(iKeyWord, nullptr);
        });
    }
    // The next entry of iKey after iIt's, from iIt's place in its chain.
    template <class Q>
    XELZorIterator Next(const XELZorIterator& iIt, const Q& iKey) const {
        return Layout::template WithLookup<F>(iKey, [&](void* iKeyWord) {
            detail::LookingUp::Scope lookup;
            return this->Peek()->FindNext(iIt, iKeyWord, nullptr);
        });
    }
    // One XELZorHashMultiMap::Lookup.
    template <class Q>
    bool Contains(const Q& iKey) const {
        if (!this->Peek()) return false;
        return Layout::template WithLookup<F>(iKey, [this](void* iKeyWord) {
                   detail::LookingUp::Scope lookup;
                   return this->Peek()->Lookup(iKeyWord, nullptr);
               }) != nullptr;
    }
    template <class Q>
    size_type Count(const Q& iKey) const {
        size_type n = 0;
        for (XELZorIterator it = First(iKey); it._collec; it = Next(it, iKey)) ++n;
        return n;
    }
    // Every entry is found before the first goes: iKey may be a stored key.
    template <class Q>
    size_type EraseKey(const Q& iKey) {
        std::vector<XELZorIterator> found;
        for (XELZorIterator it = First(iKey); it._collec; it = Next(it, iKey)) found.push_back(it);
        size_type n = 0;
        for (const XELZorIterator& it : found)
            if (this->Own().Erase(it)._collec) ++n;
        return n;
    }

    // One XELZorHashMultiMap::Insert; end() when a ReadOnly view refuses it.
    iterator Put(void* iKeyWord, void* iValueWord) {
        XELZorHashMultiMap& h = this->Own();
        iterator it = iterator::From([&] { return h.Insert(iKeyWord, iValueWord); });
        if (!it.base()._collec) it.base() = h.End();
        return it;
    }
};

}  // namespace XELZorTyped

#endif
