/** @file
 * XELZorTyped::HashMultiMap, the typed hash multimap over XELZorHashMultiMap.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHASHMULTIMAP_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHASHMULTIMAP_H

#    include <cstddef>
#    include <cstdint>
#    include <initializer_list>
#    include <iterator>
#    include <memory>
#    include <tuple>
#    include <type_traits>
#    include <utility>

#    include "XELZorHashMultiMap.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedHashBase.h"
#    include "XELZorTypedHashMap.h"
#    include "XELZorTypedPair.h"

namespace XELZorTyped {

/** A hash multimap from keys of kind @p K to values of kind @p V over an XELZorHashMultiMap
 * made from the entry descriptor, in insertion order; a key holds any number of values, equal
 * ones included (as in std::unordered_multimap). Entries are stored as a HashMap's are.
 *
 * @snippet reference_examples_typed.cpp typed multimap
 *
 * The descriptor never refuses an entry: an insertion appends to its key's chain in constant
 * time, without comparing, and the chain keeps the insertion order. find, count, equal_range
 * and erase(key) find the oldest entry of the key and go on from each entry to the next of its
 * key (LookupNextHashed), one lookup plus a step per value. The entries of a key are not
 * adjacent in the iteration order, so equal_range gives a range of its own (a KeyRange), not
 * two iterators of the map; `auto [first, last] = mm.equal_range(k)` binds its two ends. Its
 * iterators, as the map's, hold the handle and the entry's address: a range stays valid across
 * moves and swaps of the multimap.
 *
 * The untyped members of the handle that take key and value words compare keys only (a typed
 * multimap's entries are found by their key alone): `Find(key, value)` and `Lookup(key, value)`
 * answer the oldest entry of the key read from the key word's bytes, whatever the value word.
 */
template <class K, class V, class HashFn = typename detail::Kind<K>::Hash,
          class EqualFn = typename detail::Kind<K>::Equal>
class HashMultiMap
    : public detail::MapBase<HashMultiMap<K, V, HashFn, EqualFn>, XELZorHashMultiMap, K, V, HashFn, EqualFn, true>,
      private detail::CopyGate<detail::Kind<K>::kCopyable && detail::Kind<V>::kCopyable> {
    typedef detail::MapBase<HashMultiMap<K, V, HashFn, EqualFn>, XELZorHashMultiMap, K, V, HashFn, EqualFn, true> Base;
    typedef detail::HandleOf<HashMultiMap<K, V, HashFn, EqualFn>, XELZorHashMultiMap> Handles;
    friend Handles;
    template <class Q>
    using Other = typename Base::template Other<Q>;

public:
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::mapped_type;
    using typename Base::size_type;
    using typename Base::value_type;

    /// A forward iterator over the entries of one key, oldest first: the handle and the
    /// entry's address, valid across moves and swaps of the multimap.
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
        reference operator*() const { return *operator->(); }
        /// Member access to the entry.
        pointer operator->() const { return std::addressof(detail::InPlaceReader<Entry<K, V>, false>::Read(_pos)); }
        /// The next entry of the key (LookupNextHashed, from this entry's own key; on a 1.x
        /// multimap, the next of its key word in insertion order).
        KeyIterator& operator++() {
            if constexpr (Base::kLegacy) {
                if (XELZOR_UNLIKELY(reinterpret_cast<std::uintptr_t>(_pos) & 1u)) {
                    _pos = Base::LegacyNextOfKey(*_h, _pos);
                    return *this;
                }
            }
            _pos = _h->LookupNextHashed(_pos, std::addressof((*this)->first));
            return *this;
        }
        /// The next entry of the key; the iterator as it was.
        KeyIterator operator++(int) {
            KeyIterator was(*this);
            ++*this;
            return was;
        }
        /// The position in the multimap, for erase.
        const_iterator position() const { return const_iterator(_h, _pos); }
        /// Same entry (the end when both are past the last).
        friend bool operator==(const KeyIterator& iA, const KeyIterator& iB) { return iA._pos == iB._pos; }
        /// Different entries.
        friend bool operator!=(const KeyIterator& iA, const KeyIterator& iB) { return iA._pos != iB._pos; }

    private:
        friend HashMultiMap;
        KeyIterator(const XELZorHashMultiMap* iHandle, void* iPos) : _h(iHandle), _pos(iPos) {}
        const XELZorHashMultiMap* _h = nullptr;
        void* _pos = nullptr;
    };

    /** The entries of one key, oldest first: a range for range-for and the algorithms, valid
     * while its entries are not erased. Its two ends are `first` and `second`, so `auto
     * [first, last] = mm.equal_range(k)` binds them.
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

    /// An empty multimap; no handle is made until the first insertion.
    HashMultiMap() noexcept = default;
    /// A view over @p ioHandle, which must outlive it and be made from Descriptor(), in any
    /// module (borrowed pointers: or a 1.x handle whose policy keeps pointer words in place, such as
    /// a default one, see detail::HashBase::TakesLegacy); fatal otherwise,
    /// "AssertionFailed:handleOfTheViewsElementType".
    explicit HashMultiMap(XELZorHashMultiMap& ioHandle) : Base(ioHandle) {}
    /// The entries of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    HashMultiMap(It iFirst, It iLast) {
        insert(iFirst, iLast);
    }
    /// The entries of @p iValues.
    HashMultiMap(std::initializer_list<value_type> iValues) { insert(iValues); }
    /// A copy: copies of the other's entries.
    HashMultiMap(const HashMultiMap&) = default;
    /// A move: the other's entries and handle, taken without a call.
    HashMultiMap(HashMultiMap&&) noexcept = default;
    /// Copy assignment: copies of the other's entries in place of these.
    HashMultiMap& operator=(const HashMultiMap&) = default;
    /// Move assignment: the other's entries in place of these, without a copy.
    HashMultiMap& operator=(HashMultiMap&&) = default;
    /// The entries of @p iValues instead of these.
    HashMultiMap& operator=(std::initializer_list<value_type> iValues) {
        this->clear();
        insert(iValues);
        return *this;
    }

    /// The descriptor, under its former name: `XELZorHashMultiMap h(HashMultiMap<K, V>::Traits());`.
    [[deprecated("a multimap's handle is made from its descriptor: use Descriptor()")]] static const XELZorDescriptor&
    Traits() {
        return Base::Descriptor();
    }

    /// Inserts {@p iKey, @p iValue} at the end of the order and of its key's entries; an
    /// iterator at it (end() when a ReadOnly view refuses it).
    template <class KeyArg, class ValueArg,
              class = std::enable_if_t<!std::is_convertible<KeyArg&&, const_iterator>::value>>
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
    /// Inserts a copy of @p iEntry at the end of its key's entries; the hint is not needed.
    iterator insert(const_iterator, const value_type& iEntry) { return insert(iEntry); }
    /// Inserts @p iEntry, its value moved; the hint is not needed.
    iterator insert(const_iterator, value_type&& iEntry) { return insert(std::move(iEntry)); }
    /// Inserts the entries of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    void insert(It iFirst, It iLast) {
        for (; iFirst != iLast; ++iFirst) insert(*iFirst);
    }
    /// Inserts the entries of @p iValues.
    void insert(std::initializer_list<value_type> iValues) { insert(iValues.begin(), iValues.end()); }
    /// Inserts an entry whose key is built from @p iKeyArgs and value from @p iValueArgs.
    template <class... KeyArgs, class... ValueArgs>
    iterator emplace(std::piecewise_construct_t, std::tuple<KeyArgs...> iKeyArgs, std::tuple<ValueArgs...> iValueArgs) {
        K key(std::make_from_tuple<K>(std::move(iKeyArgs)));
        return std::apply(
            [&](auto&&... iArgs) {
                return this->Iter(this->Emplace(std::move(key), std::forward<decltype(iArgs)>(iArgs)...).first);
            },
            std::move(iValueArgs));
    }
    /// emplace(@p iArgs...); the hint is not needed.
    template <class... Args>
    iterator emplace_hint(const_iterator, Args&&... iArgs) {
        return emplace(std::forward<Args>(iArgs)...);
    }
    /// Inserts an entry of @p iKey whose value is built from @p iArgs (an entry or a pair as
    /// the one argument is inserted). One InsertHashed.
    template <class KeyArg, class... Args>
    iterator emplace(KeyArg&& iKey, Args&&... iArgs) {
        if constexpr (sizeof...(Args) == 0)
            return insert(std::forward<KeyArg>(iKey));
        else
            return this->Iter(this->Emplace(std::forward<KeyArg>(iKey), std::forward<Args>(iArgs)...).first);
    }

    /// The entries of @p iKey, oldest first.
    KeyRange equal_range(const K& iKey) const { return KeyRange(KeyIterator(this->Peek(), this->Locate(iKey))); }
    /// The entries of @p iKey (of another type), oldest first.
    template <class Q, class = Other<Q>>
    KeyRange equal_range(const Q& iKey) const {
        return KeyRange(KeyIterator(this->Peek(), this->Locate(iKey)));
    }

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
};

/// Erases the entries @p iPred holds for; the number erased (`erase_if(mm, pred)`).
template <class K, class V, class HashFn, class EqualFn, class Pred>
typename HashMultiMap<K, V, HashFn, EqualFn>::size_type erase_if(HashMultiMap<K, V, HashFn, EqualFn>& ioMap,
                                                                 Pred iPred) {
    return detail::EraseWhere(ioMap, iPred);
}

}  // namespace XELZorTyped

#endif
