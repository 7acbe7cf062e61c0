/** @file
 * XELZorTyped::HashMap, the typed hash map over XELZorHashMap.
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
#    include "XELZorTypedHashBase.h"
#    include "XELZorTypedPair.h"

namespace XELZorTyped {
namespace detail {

/** What a typed map and multimap (@p Multi) add to HashBase: the insertion of entries of a key
 * and a value built from arguments, over a handle made from the entry descriptor
 * (EntryDescriptorOf).
 */
template <class Derived, class Handle, class K, class V, class HashFn, class EqualFn, bool Multi>
class MapBase : public HashBase<Derived, Handle, Entry<K, V>, K, HashFn, EqualFn, Multi, false> {
    typedef HashBase<Derived, Handle, Entry<K, V>, K, HashFn, EqualFn, Multi, false> Base;

protected:
    typedef typename Base::Keys Keys;
    static constexpr bool kTrivial = EntryByBytes<K, V>::value;

public:
    /// The value type.
    typedef V mapped_type;
    /// What iteration yields: the stored entry.
    typedef Entry<K, V> value_type;

    /// The descriptor this map's handles are made from: `XELZorHashMap h(HashMap<K,
    /// V>::Descriptor());` (or a multimap's) makes a handle a view takes.
    static const XELZorDescriptor& Descriptor() { return EntryDescriptorOf<K, V, HashFn, EqualFn, Multi>(); }
    /// The default bucket count, which a handle made from Descriptor() takes.
    [[deprecated("a map's handle is made from Descriptor() alone")]] static DefaultBuckets Compare() {
        return DefaultBuckets();
    }

    using Base::erase;
    /// Erases the entry at @p iPos; the position after it.
    typename Base::iterator erase(typename Base::iterator iPos) {
        return Base::erase(typename Base::const_iterator(iPos));
    }

protected:
    MapBase() noexcept = default;
    explicit MapBase(Handle& ioHandle) : Base(ioHandle) {}

    /// Inserts an entry of @p iKey and a value built from @p iArgs unless the key is stored (a
    /// multimap: always); nothing is built for an entry refused. One InsertHashed.
    template <class KeyArg, class... Args>
    std::pair<void*, bool> Emplace(KeyArg&& iKey, Args&&... iArgs) {
        if constexpr (Base::kLegacy) {
            if (XELZOR_UNLIKELY(this->Legacy())) {
                const K key(std::forward<KeyArg>(iKey));
                const V value(std::forward<Args>(iArgs)...);
                return this->LegacyPut(Base::Word(key), Base::Word(value));
            }
        }
        if constexpr (std::is_same<std::decay_t<KeyArg>, K>::value) {
            return EmplaceKey(static_cast<const K&>(iKey), std::forward<KeyArg>(iKey), std::forward<Args>(iArgs)...);
        } else {
            K key(std::forward<KeyArg>(iKey));
            return EmplaceKey(static_cast<const K&>(key), std::move(key), std::forward<Args>(iArgs)...);
        }
    }

private:
    template <class KeyRef, class... Args>
    std::pair<void*, bool> EmplaceKey(const K& iKey, KeyRef&& iKeySource, Args&&... iArgs) {
        const std::uint32_t hash = Keys::Hash(iKey);
        if constexpr (kTrivial) {
            // An entry of bytes is copied from one built here; a value whose making is not a
            // copy of bytes is made only once the key is known to be missing.
            if constexpr (!Multi && !std::is_trivially_constructible<V, Args&&...>::value) {
                Handle& h = this->Own();
                if (void* const stored = h.LookupHashed(hash, std::addressof(iKey))) return {stored, false};
            }
            Entry<K, V> made(std::piecewise_construct, std::forward_as_tuple(std::forward<KeyRef>(iKeySource)),
                             std::forward_as_tuple(std::forward<Args>(iArgs)...));
            return this->Put(hash, iKey, std::addressof(made));
        } else {
            typedef EntryMaker<K, V, KeyRef&&, std::tuple<Args&&...>> Maker;
            Maker maker{std::forward<KeyRef>(iKeySource), std::forward_as_tuple(std::forward<Args>(iArgs)...)};
            Probe probe{nullptr, nullptr, nullptr, Maker::Make, &maker};
            return this->Put(hash, iKey, ProbeWord(probe));
        }
    }
};

}  // namespace detail

/** A hash map from keys of kind @p K to values of kind @p V (each `T*` borrowed or `T`
 * owned) over an XELZorHashMap made from the entry descriptor, in insertion order, one entry
 * per key.
 *
 * @snippet reference_examples_typed.cpp typed map
 *
 * Each entry is an Entry {first: the key, second: the value}, one element of the handle: in
 * its node's slot when it fits a word (`HashMap<int, int>`), else in a block carved from the
 * node (one allocation per entry). @p HashFn and @p EqualFn are stateless function objects over
 * the key (the pointee of a borrowed pointer). The defaults: identity for borrowed keys,
 * DefaultHash and `std::equal_to<>` for owned ones. A lookup hashes inline and makes one call
 * (LookupHashed); an insertion one (InsertHashed), which builds the entry only when it is
 * stored. Iterators hold the handle and the entry's address: they stay valid across moves and
 * swaps of the map, and until their entry is erased.
 *
 * The untyped members of the handle that take key and value words read the key from the key
 * word's bytes (a key of up to 8 bytes: `Find(key, nullptr)` of a `HashMap<long, V>`);
 * `Insert(key, value)` takes the value from the value word's bytes for a small trivially
 * copyable value or a pointer, else from the value it points to (see EntryDescribed).
 */
template <class K, class V, class HashFn = typename detail::Kind<K>::Hash,
          class EqualFn = typename detail::Kind<K>::Equal>
class HashMap : public detail::MapBase<HashMap<K, V, HashFn, EqualFn>, XELZorHashMap, K, V, HashFn, EqualFn, false>,
                private detail::CopyGate<detail::Kind<K>::kCopyable && detail::Kind<V>::kCopyable> {
    typedef detail::MapBase<HashMap<K, V, HashFn, EqualFn>, XELZorHashMap, K, V, HashFn, EqualFn, false> Base;
    typedef detail::HandleOf<HashMap<K, V, HashFn, EqualFn>, XELZorHashMap> Handles;
    friend Handles;
    template <class Q>
    using Other = typename Base::template Other<Q>;

public:
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::mapped_type;
    using typename Base::size_type;
    using typename Base::value_type;

    /// An empty map; no handle is made until the first insertion.
    HashMap() noexcept = default;
    /// A view over @p ioHandle, which must outlive it and be made from Descriptor(), in any
    /// module (borrowed pointers: or a 1.x handle whose policy keeps pointer words in place, such as
    /// a default one, see detail::HashBase::TakesLegacy); fatal otherwise,
    /// "AssertionFailed:handleOfTheViewsElementType".
    explicit HashMap(XELZorHashMap& ioHandle) : Base(ioHandle) {}
    /// The entries of [@p iFirst, @p iLast) (the first of each key).
    template <class It, class = detail::IfInputOf<It, value_type>>
    HashMap(It iFirst, It iLast) {
        insert(iFirst, iLast);
    }
    /// The entries of @p iValues.
    HashMap(std::initializer_list<value_type> iValues) { insert(iValues); }
    /// A copy: copies of the other's entries.
    HashMap(const HashMap&) = default;
    /// A move: the other's entries and handle, taken without a call.
    HashMap(HashMap&&) noexcept = default;
    /// Copy assignment: copies of the other's entries in place of these.
    HashMap& operator=(const HashMap&) = default;
    /// Move assignment: the other's entries in place of these, without a copy.
    HashMap& operator=(HashMap&&) = default;
    /// The entries of @p iValues instead of these.
    HashMap& operator=(std::initializer_list<value_type> iValues) {
        this->clear();
        insert(iValues);
        return *this;
    }

    /// The descriptor, under its former name: `XELZorHashMap h(HashMap<K, V>::Traits());`.
    [[deprecated("a map's handle is made from its descriptor: use Descriptor()")]] static const XELZorDescriptor&
    Traits() {
        return Base::Descriptor();
    }

    /// Inserts {@p iKey, @p iValue} unless the key is stored: an iterator at the new entry and
    /// true, or at the stored one and false.
    template <class KeyArg, class ValueArg,
              class = std::enable_if_t<!std::is_convertible<KeyArg&&, const_iterator>::value>>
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
    /// Inserts a copy of @p iEntry unless its key is stored; the hint is not needed. The new
    /// entry or the stored one: `std::inserter(m, m.end())`.
    iterator insert(const_iterator, const value_type& iEntry) { return insert(iEntry).first; }
    /// Inserts @p iEntry (its value moved) unless its key is stored; the hint is not needed.
    iterator insert(const_iterator, value_type&& iEntry) { return insert(std::move(iEntry)).first; }
    /// Inserts the entries of [@p iFirst, @p iLast).
    template <class It, class = detail::IfInputOf<It, value_type>>
    void insert(It iFirst, It iLast) {
        for (; iFirst != iLast; ++iFirst) insert(*iFirst);
    }
    /// Inserts the entries of @p iValues.
    void insert(std::initializer_list<value_type> iValues) { insert(iValues.begin(), iValues.end()); }
    /// Inserts an entry whose key is built from @p iKeyArgs and value from @p iValueArgs unless
    /// the key is stored; the value is built only when the entry is inserted.
    template <class... KeyArgs, class... ValueArgs>
    std::pair<iterator, bool> emplace(std::piecewise_construct_t, std::tuple<KeyArgs...> iKeyArgs,
                                      std::tuple<ValueArgs...> iValueArgs) {
        K key(std::make_from_tuple<K>(std::move(iKeyArgs)));
        return std::apply(
            [&](auto&&... iArgs) { return try_emplace(std::move(key), std::forward<decltype(iArgs)>(iArgs)...); },
            std::move(iValueArgs));
    }
    /// emplace(@p iArgs...); the hint is not needed. The new entry or the stored one.
    template <class... Args>
    iterator emplace_hint(const_iterator, Args&&... iArgs) {
        return emplace(std::forward<Args>(iArgs)...).first;
    }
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
    /// is built then. One InsertHashed.
    template <class KeyArg, class... Args>
    std::pair<iterator, bool> try_emplace(KeyArg&& iKey, Args&&... iArgs) {
        const std::pair<void*, bool> put = this->Emplace(std::forward<KeyArg>(iKey), std::forward<Args>(iArgs)...);
        return {this->Iter(put.first), put.second};
    }
    /// Inserts {@p iKey, @p iValue}, or assigns @p iValue to the stored entry of the key, in
    /// place (a key argument that is the stored key stays valid). True when inserted.
    template <class KeyArg, class ValueArg>
    std::pair<iterator, bool> insert_or_assign(KeyArg&& iKey, ValueArg&& iValue) {
        const iterator it = this->find(iKey);
        if (it != this->end()) {
            it->second = std::forward<ValueArg>(iValue);
            return {it, false};
        }
        return try_emplace(std::forward<KeyArg>(iKey), std::forward<ValueArg>(iValue));
    }
    /// The value of @p iKey, inserted value-built when missing. Fatal when a ReadOnly view
    /// refuses a missing key: "AssertionFailed:entryStored".
    template <class KeyArg>
    mapped_type& operator[](KeyArg&& iKey) {
        if constexpr (std::is_convertible<const KeyArg&, const K&>::value) {
            if (void* const pos = this->Locate(static_cast<const K&>(iKey))) return this->At(pos).second;
        }
        void* const pos = this->Emplace(std::forward<KeyArg>(iKey)).first;
        const bool entryStored = pos != nullptr;
        XELZOR_CHECK(entryStored);
        return this->At(pos).second;
    }
    /// The value of @p iKey, inserted value-built when missing: `m[{1, 2}]` names a key.
    mapped_type& operator[](const K& iKey) { return operator[]<const K&>(iKey); }
    /// The value of @p iKey, inserted value-built (the key moved in) when missing.
    mapped_type& operator[](K&& iKey) { return operator[]<K>(std::move(iKey)); }
    /// The value of @p iKey; fatal when it is missing, "AssertionFailed:keyFound".
    mapped_type& at(const K& iKey) { return ValueOf(this->Locate(iKey)); }
    /// The value of @p iKey, constant.
    const mapped_type& at(const K& iKey) const { return ValueOf(this->Locate(iKey)); }
    /// The value of @p iKey, of another type the function objects take.
    template <class Q, class = Other<Q>>
    mapped_type& at(const Q& iKey) {
        return ValueOf(this->Locate(iKey));
    }
    /// The value of @p iKey (of another type), constant.
    template <class Q, class = Other<Q>>
    const mapped_type& at(const Q& iKey) const {
        return ValueOf(this->Locate(iKey));
    }

    /// The entry of @p iKey as a range of one (or none): `auto [first, last] = m.equal_range(k)`.
    std::pair<iterator, iterator> equal_range(const K& iKey) {
        iterator it = this->find(iKey);
        iterator last = it;
        if (it != this->end()) ++last;
        return {it, last};
    }
    /// The same, constant.
    std::pair<const_iterator, const_iterator> equal_range(const K& iKey) const {
        const_iterator it = this->find(iKey);
        const_iterator last = it;
        if (it != this->end()) ++last;
        return {it, last};
    }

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
    // The value of the entry at iPos; fatal for a miss.
    static mapped_type& ValueOf(void* iPos) {
        const bool keyFound = iPos != nullptr;
        XELZOR_CHECK(keyFound);
        return Base::At(iPos).second;
    }
};

/// Erases the entries @p iPred holds for; the number erased (`erase_if(m, pred)`).
template <class K, class V, class HashFn, class EqualFn, class Pred>
typename HashMap<K, V, HashFn, EqualFn>::size_type erase_if(HashMap<K, V, HashFn, EqualFn>& ioMap, Pred iPred) {
    return detail::EraseWhere(ioMap, iPred);
}

}  // namespace XELZorTyped

#endif
