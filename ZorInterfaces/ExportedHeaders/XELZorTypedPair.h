/** @file
 * XELZorTypedPair: the entry of the typed maps (XELZorTyped::Entry, their value_type) and the
 * descriptor of a map's entries.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDPAIR_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDPAIR_H

#    include <cstddef>
#    include <cstdint>
#    include <cstring>
#    include <memory>
#    include <new>
#    include <tuple>
#    include <type_traits>
#    include <utility>

#    include "XELZorDescriptor.h"
#    include "XELZorUtility.h"

namespace XELZorTyped {
template <class K, class V>
struct Entry;
}  // namespace XELZorTyped

namespace std {
/// An entry is tuple-like, of two elements: the constant key and the value.
template <class K, class V>
struct tuple_size<XELZorTyped::Entry<K, V>> : std::integral_constant<std::size_t, 2> {};
/// The key's type, constant, as in `std::pair<const K, V>`.
template <class K, class V>
struct tuple_element<0, XELZorTyped::Entry<K, V>> {
    /// The key's type, constant.
    typedef const K type;
};
/// The value's type.
template <class K, class V>
struct tuple_element<1, XELZorTyped::Entry<K, V>> {
    /// The value's type.
    typedef V type;
};
}  // namespace std

namespace XELZorTyped {

/** One entry of a typed map, as it is stored: the key (constant) and the value, the map's
 * `value_type`. `*it` is a reference to the stored entry, so `auto& [key, value] = *it` binds
 * to it and `auto entry = *it` is a copy, as with std's `std::pair<const K, V>`. It converts to
 * and from `std::pair`.
 *
 * @snippet reference_examples_typed.cpp typed entry
 */
template <class K, class V>
struct Entry {
    /// The key: the entry's first bytes, which the library compares and hashes as the key.
    const K first;
    /// The value.
    V second;

    /// An entry of @p iKey and @p iValue.
    template <class KA = K, class VA = V,
              class = std::enable_if_t<std::is_constructible<K, KA&&>::value && std::is_constructible<V, VA&&>::value>>
    Entry(KA&& iKey, VA&& iValue) : first(std::forward<KA>(iKey)), second(std::forward<VA>(iValue)) {}
    /// An entry of @p iPair's two.
    template <class P1, class P2,
              class = std::enable_if_t<std::is_constructible<K, const P1&>::value &&
                                       std::is_constructible<V, const P2&>::value>>
    Entry(const std::pair<P1, P2>& iPair) : first(iPair.first), second(iPair.second) {}
    /// An entry of @p iPair's two, moved.
    template <class P1, class P2,
              class = std::enable_if_t<std::is_constructible<K, P1&&>::value && std::is_constructible<V, P2&&>::value>>
    Entry(std::pair<P1, P2>&& iPair) : first(std::move(iPair.first)), second(std::move(iPair.second)) {}
    /// An entry whose key and value are built from the two tuples of arguments.
    template <class... KArgs, class... VArgs>
    Entry(std::piecewise_construct_t, std::tuple<KArgs...> iKeyArgs, std::tuple<VArgs...> iValueArgs)
        : Entry(iKeyArgs, iValueArgs, std::index_sequence_for<KArgs...>(), std::index_sequence_for<VArgs...>()) {}
    /// A copy: copies of the key and the value.
    Entry(const Entry&) = default;
    /// A move: the key and the value moved.
    Entry(Entry&&) = default;

    /// The entry as a std::pair.
    template <class P1, class P2,
              class = std::enable_if_t<std::is_constructible<P1, const K&>::value &&
                                       std::is_constructible<P2, const V&>::value>>
    operator std::pair<P1, P2>() const {
        return std::pair<P1, P2>(first, second);
    }

    /// Equal keys and equal values.
    friend bool operator==(const Entry& iA, const Entry& iB) { return iA.first == iB.first && iA.second == iB.second; }
    /// Not equal.
    friend bool operator!=(const Entry& iA, const Entry& iB) { return !(iA == iB); }

private:
    template <class KT, class VT, std::size_t... KI, std::size_t... VI>
    Entry(KT& iKeyArgs, VT& iValueArgs, std::index_sequence<KI...>, std::index_sequence<VI...>)
        : first(std::forward<std::tuple_element_t<KI, KT>>(std::get<KI>(iKeyArgs))...),
          second(std::forward<std::tuple_element_t<VI, VT>>(std::get<VI>(iValueArgs))...) {}
};

/// The entry's key (@p I 0) or value (1), as `std::get` of a `std::pair<const K, V>` gives
/// them; found by argument-dependent lookup (`get<0>(entry)`), as structured bindings call it.
template <std::size_t I, class K, class V>
constexpr std::tuple_element_t<I, Entry<K, V>>& get(Entry<K, V>& ioEntry) noexcept {
    static_assert(I < 2, "an entry has two elements");
    if constexpr (I == 0)
        return ioEntry.first;
    else
        return ioEntry.second;
}
/// The same, of a constant entry.
template <std::size_t I, class K, class V>
constexpr const std::tuple_element_t<I, Entry<K, V>>& get(const Entry<K, V>& iEntry) noexcept {
    static_assert(I < 2, "an entry has two elements");
    if constexpr (I == 0)
        return iEntry.first;
    else
        return iEntry.second;
}
/// The same, moved out of an entry.
template <std::size_t I, class K, class V>
constexpr std::tuple_element_t<I, Entry<K, V>>&& get(Entry<K, V>&& ioEntry) noexcept {
    return static_cast<std::tuple_element_t<I, Entry<K, V>>&&>(get<I>(ioEntry));
}
/// The same, of a constant entry moved.
template <std::size_t I, class K, class V>
constexpr const std::tuple_element_t<I, Entry<K, V>>&& get(const Entry<K, V>&& iEntry) noexcept {
    return static_cast<const std::tuple_element_t<I, Entry<K, V>>&&>(get<I>(iEntry));
}

namespace detail {

/// Whether an entry is made by a copy of its bytes from a source that is an entry: a trivially
/// copyable one laid out as the pair of words untyped code hands in, {key word, value word}.
/// Another trivially copyable entry (`Entry<int, int>`) is made by the descriptor's _Make, which
/// builds it from the pair's words, or from a probe of the typed layer.
template <class K, class V>
struct EntryByBytes : std::bool_constant<MadeByBytes<Entry<K, V>>::value && sizeof(K) == sizeof(void*) &&
                                         sizeof(V) == sizeof(void*) && sizeof(Entry<K, V>) == 2 * sizeof(void*)> {};

/// An entry can be copied when its key and its value can.
template <class K, class V>
struct Copyable<Entry<K, V>> : std::conjunction<Copyable<K>, Copyable<V>> {};

/** The descriptor of the entries of a map (@p Multi: a multimap) of @p K to @p V under
 * @p HashFn and @p EqualFn: the element is the Entry, its key the Entry's first bytes (its
 * `first`), hashed and compared as KeyOps says; a multimap never refuses an entry.
 *
 * Source words: the layer hands a tagged Probe whose _make builds the entry. Untyped code hands
 * the pair {key word, value word} (XELZorHashMap::Insert(key, value) builds it, and
 * InsertHashed takes the same): an entry made by its bytes (EntryByBytes) is copied from the
 * pair (the two words of a `HashMap<long, long>` are its key and its value); another takes
 * the key from the key word's bytes, as the untyped lookups read it, and the value from the
 * value word's bytes for a small trivially copyable value or a pointer, else from the value the
 * value word points to. A key that is not a word of bytes cannot come from a word: fatal,
 * "AssertionFailed:keyGivenAsItsBytes". Nothing is read beyond what the pair and the value
 * word hold.
 */
template <class K, class V, class HashFn, class EqualFn, bool Multi>
struct EntryDescribed {
    typedef Entry<K, V> EntryType;
    typedef KeyOps<K, HashFn, EqualFn> Keys;
    typedef ElementFunctions<EntryType> Functions;

    // A word's bytes as a T (a small trivially copyable T).
    template <class T>
    struct FromBytes {
        alignas(T) unsigned char _bytes[sizeof(T)];
        explicit FromBytes(const void* iWord) { std::memcpy(_bytes, iWord, sizeof(T)); }
        const T& Get() const { return *std::launder(reinterpret_cast<const T*>(_bytes)); }
    };

    static void MakeFromWords(void* iWhere, const XELZorPair& iPair) {
        if constexpr (Kind<K>::kWord && Copyable<EntryType>::value) {
            const FromBytes<K> key(&iPair._key);
            if constexpr (Kind<V>::kWord) {
                const FromBytes<V> value(&iPair._val);
                ::new (iWhere) EntryType(key.Get(), value.Get());
            } else {
                ::new (iWhere) EntryType(key.Get(), *static_cast<const V*>(iPair._val));
            }
        } else if constexpr (!Kind<K>::kWord) {
            (void)iWhere;
            (void)iPair;
            const bool keyGivenAsItsBytes = false;
            XELZOR_CHECK(keyGivenAsItsBytes);
        } else {
            (void)iWhere;
            (void)iPair;
            UncopyableCopied();
        }
    }
    static void Make(void* iWhere, void* iSource) {
        if (IsProbe(iSource)) {
            Probe& probe = ProbeOf(iSource);
            probe._make(iWhere, probe);
        } else {
            MakeFromWords(iWhere, *static_cast<const XELZorPair*>(iSource));
        }
    }

    static XELZorDescriptor Build() {
        XELZorDescriptor d = Functions::template Build<Keys>(DescribedName<EntryType, HashFn, EqualFn>(), sizeof(K));
        if constexpr (!EntryByBytes<K, V>::value) d._Make = Make;
        if constexpr (Multi) d._flags |= XELZorDescriptor::NeverRefuses;
        return d;
    }
};

/// The descriptor a typed map's (@p Multi: multimap's) handle is made from: one per map type
/// in each module, the same in every module.
template <class K, class V, class HashFn, class EqualFn, bool Multi>
const XELZorDescriptor& EntryDescriptorOf() {
    static const XELZorDescriptor descriptor = EntryDescribed<K, V, HashFn, EqualFn, Multi>::Build();
    return descriptor;
}

/// The probe's _make of a new entry: the key from _key's source, the value from the tuple of
/// arguments at _source.
template <class K, class V, class KeyRef, class Tuple>
struct EntryMaker {
    KeyRef _key;
    Tuple _args;
    static void Make(void* iWhere, Probe& ioProbe) {
        EntryMaker& self = *static_cast<EntryMaker*>(ioProbe._source);
        ::new (iWhere) Entry<K, V>(std::piecewise_construct, std::forward_as_tuple(std::forward<KeyRef>(self._key)),
                                   std::move(self._args));
    }
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
