/** @file
 * XELZorTypedPair: the entry of the typed maps (XELZorTyped::Entry, their value_type) and
 * the two layouts of an entry in the library's pair blocks.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDPAIR_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDPAIR_H

#    include <cstddef>
#    include <memory>
#    include <new>
#    include <tuple>
#    include <type_traits>
#    include <utility>

#    include "XELZorHash.h"
#    include "XELZorHashMap.h"
#    include "XELZorUtility.h"

namespace XELZorTyped {
namespace detail {
/// Whether a map of @p K to @p V keeps both in the words of its pair block.
template <class K, class V>
constexpr bool kWordEntry = Kind<K>::kWord&& Kind<V>::kWord;
}  // namespace detail

/** One entry of a typed map, as it is stored: the key (constant) and the value, the map's
 * `value_type`. `*it` is a reference to the stored entry, so `auto& [key, value] = *it` binds
 * to it and `auto entry = *it` is a copy, as with std's `std::pair<const K, V>`. It converts to
 * and from `std::pair`.
 *
 * @snippet reference_examples_typed.cpp typed entry
 */
template <class K, class V>
struct Entry {
    /// Each member's alignment: a word of the library's pair block where both fit one.
    static constexpr std::size_t kKeyAlign = detail::kWordEntry<K, V> ? alignof(void*) : alignof(K);
    /// The value's alignment, as the key's.
    static constexpr std::size_t kValueAlign = detail::kWordEntry<K, V> ? alignof(void*) : alignof(V);

    /// The key.
    alignas(kKeyAlign) const K first;
    /// The value.
    alignas(kValueAlign) V second;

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

namespace detail {

/// The caller's key functions of a map, over keys of kind @p K.
template <class K, class Hash, class Equal>
using KeyFunctions = Functions<K, Hash, Equal>;

/** The entry of a map whose key and value are both words (borrowed pointers, small trivially
 * copyable values): the library's pair block is the entry itself, its key word then its value
 * word, kept by the library's pair policy of two pointer policies. A lookup hands the key word
 * itself, so a probe and a stored entry read alike.
 */
template <class K, class V>
struct WordEntry {
    /// The entry.
    typedef Entry<K, V> EntryType;
    static_assert(sizeof(EntryType) == sizeof(XELZorPair) && offsetof(EntryType, second) == sizeof(void*),
                  "a word entry has the pair block's layout");
    /// Probes of this layout carry no tag.
    static constexpr bool kProbes = false;

    /// The entry of a pair block (or of a lookup's pair, whose key word is the same).
    static EntryType& At(void* iPair) { return *std::launder(reinterpret_cast<EntryType*>(iPair)); }
    /// The key object of a pair (its pointee for a borrowed key).
    static const typename Kind<K>::Object& KeyOf(const void* iPair) {
        const K& key = *std::launder(reinterpret_cast<const K*>(iPair));
        if constexpr (Kind<K>::kOwned)
            return key;
        else
            return *key;
    }

    /// A new map handle with @p iCompare.
    template <class Handle>
    static Handle* NewHandle(const XELZorHashCompare& iCompare) {
        return new Handle(XELZorPointerAllocator(), XELZorPointerAllocator(), iCompare);
    }
    /// What a handle made elsewhere is made from.
    static XELZorTraitMap Traits(const XELZorHashCompare& iCompare) {
        return XELZorTraitMap{nullptr, iCompare,
                              XELZorPairAllocator(XELZorPointerAllocator(), XELZorPointerAllocator())};
    }

    /// Calls @p iThen with the key word and the value word of a new entry of @p iKey and a
    /// value built from @p iArgs (both built now: they are words).
    template <class F, class KeyArg, class Then, class... Args>
    static decltype(auto) WithNew(KeyArg&& iKey, Then&& iThen, Args&&... iArgs) {
        const K key(std::forward<KeyArg>(iKey));
        const V value(std::forward<Args>(iArgs)...);
        return iThen(ToWord(key), ToWord(value));
    }
    /// Calls @p iThen with the key word of a lookup of @p iKey (a K, or what converts to one).
    template <class F, class Q, class Then>
    static decltype(auto) WithLookup(const Q& iKey, Then&& iThen) {
        const K key(iKey);
        return iThen(ToWord(key));
    }

    /// Whether the key of pair @p iStored equals that of pair @p iProbe.
    template <class F>
    static bool KeysEqual(const void* iStored, const void* iProbe) {
        return F::EqualTo(KeyOf(iStored), KeyOf(iProbe));
    }
    /// The hash of a pair's key.
    template <class F>
    static unsigned int KeyHash(const void* iPair) {
        return F::HashOf(KeyOf(iPair));
    }
    /// Whether the multimap's equality is asked by a lookup (an insertion is never refused).
    static bool IsLookup(const void* /*iProbe*/) { return LookingUp::Get(); }
};

/** The entry of a map with an owned key or value that is not a word: one block, carved from
 * the node, holding the pair block's two words and the entry. The key word is the address of
 * the entry's key, the value word that of its value, so untyped code reads `_key` and `_val`
 * as pointers to them. A new entry or a lookup hands a tagged probe as its key word.
 */
template <class K, class V>
struct BlockEntry {
    /// The entry.
    typedef Entry<K, V> EntryType;
    /// Probes of this layout carry the tag.
    static constexpr bool kProbes = true;
    /// The block: the words, then the entry.
    struct Block {
        XELZorPair _words;
        EntryType _entry;
    };

    /// The entry of a pair block.
    static EntryType& At(void* iPair) { return static_cast<Block*>(iPair)->_entry; }
    /// The key object at the address of a key (its pointee for a borrowed key).
    static const typename Kind<K>::Object& KeyObject(const void* iKey) {
        if constexpr (Kind<K>::kOwned)
            return *static_cast<const K*>(iKey);
        else
            return *static_cast<const typename Kind<K>::Object*>(Kind<K>::Word(*static_cast<const K*>(iKey)));
    }
    /// A probe's hash of the key at @p iKey.
    template <class F>
    static unsigned int ProbeKeyHash(const void* iKey) {
        return F::HashOf(KeyObject(iKey));
    }
    /// A probe's equality of the stored key at @p iStored and the key at @p iKey.
    template <class F>
    static bool ProbeKeyEqual(const void* iStored, const void* iKey) {
        return F::EqualTo(KeyObject(iStored), KeyObject(iKey));
    }

    /// Store entry: builds the entry from the probe of a new entry, or copies the entry of the
    /// source block of a copy; then the words point to its two.
    static void Store(void* iBlock, void* iSource) {
        Block* const block = static_cast<Block*>(iBlock);
        void* const keyWord = static_cast<XELZorPair*>(iSource)->_key;
        if (IsProbe(keyWord)) {
            Probe& probe = ProbeOf(keyWord);
            probe._make(&block->_entry, probe);
        } else if constexpr (Kind<K>::kCopyable && Kind<V>::kCopyable) {
            ::new (&block->_entry) EntryType(static_cast<const Block*>(iSource)->_entry);
        } else {
            UncopyableCopied();
        }
        block->_words._key = const_cast<K*>(std::addressof(block->_entry.first));
        block->_words._val = std::addressof(block->_entry.second);
    }
    /// Release entry: destroys the entry.
    static void Release(void* iBlock) { static_cast<Block*>(iBlock)->_entry.~EntryType(); }
    /// The element policy: the block carved from the node.
    static XELZorAllocator Policy() { return CarvedPolicy<alignof(Block)>(Store, Release, sizeof(Block)); }

    /// A new map handle with @p iCompare.
    template <class Handle>
    static Handle* NewHandle(const XELZorHashCompare& iCompare) {
        return new Handle(Traits(iCompare));
    }
    /// What a handle made elsewhere is made from.
    static XELZorTraitMap Traits(const XELZorHashCompare& iCompare) {
        return XELZorTraitMap{nullptr, iCompare, Policy()};
    }

    /// What a new entry's probe builds from: the key (to copy or move) and the value's
    /// arguments.
    template <class Key, class Tuple>
    struct Source {
        Key&& _key;
        Tuple _args;
    };
    /// The probe's _make of a new entry.
    template <class Src>
    static void Make(void* iWhere, Probe& ioProbe) {
        Src& source = *static_cast<Src*>(ioProbe._source);
        ::new (iWhere)
            EntryType(std::piecewise_construct, std::forward_as_tuple(std::forward<decltype(source._key)>(source._key)),
                      std::move(source._args));
    }
    /// Calls @p iThen with the key word and the value word of a new entry of @p iKey and a
    /// value built from @p iArgs when it is stored (nothing is built for an entry refused).
    template <class F, class KeyArg, class Then, class... Args>
    static decltype(auto) WithNew(KeyArg&& iKey, Then&& iThen, Args&&... iArgs) {
        if constexpr (std::is_same<std::decay_t<KeyArg>, K>::value) {
            return Go<F>(std::forward<KeyArg>(iKey), iThen, std::forward<Args>(iArgs)...);
        } else {
            K key(std::forward<KeyArg>(iKey));
            return Go<F>(std::move(key), iThen, std::forward<Args>(iArgs)...);
        }
    }
    template <class F, class Key, class Then, class... Args>
    static decltype(auto) Go(Key&& iKey, Then& iThen, Args&&... iArgs) {
        typedef Source<Key, std::tuple<Args&&...>> Src;
        Src source{std::forward<Key>(iKey), std::forward_as_tuple(std::forward<Args>(iArgs)...)};
        Probe probe{std::addressof(iKey), ProbeKeyHash<F>, ProbeKeyEqual<F>, Make<Src>, &source};
        return iThen(ProbeWord(probe), nullptr);
    }
    /// Calls @p iThen with the key word of a lookup of @p iKey (a K, or another type @p F takes).
    template <class F, class Q, class Then>
    static decltype(auto) WithLookup(const Q& iKey, Then&& iThen) {
        if constexpr (std::is_same<Q, K>::value) {
            Probe probe{std::addressof(iKey), ProbeKeyHash<F>, ProbeKeyEqual<F>, nullptr, nullptr};
            return iThen(ProbeWord(probe));
        } else {
            Probe probe = F::Lookup(iKey);
            return iThen(ProbeWord(probe));
        }
    }

    /// Whether the key of pair @p iStored equals that of @p iProbe (a lookup's or a new
    /// entry's probe, or a stored pair when a map is copied).
    template <class F>
    static bool KeysEqual(const void* iStored, const void* iProbe) {
        const void* const word = static_cast<const XELZorPair*>(iProbe)->_key;
        const void* const stored = static_cast<const XELZorPair*>(iStored)->_key;
        if (IsProbe(word)) {
            const Probe& probe = ProbeOf(word);
            return probe._equal(stored, probe._key);
        }
        return F::EqualTo(KeyObject(stored), KeyObject(word));
    }
    /// The hash of a pair's key (a probe's, or a stored pair's).
    template <class F>
    static unsigned int KeyHash(const void* iPair) {
        const void* const word = static_cast<const XELZorPair*>(iPair)->_key;
        if (IsProbe(word)) return ProbeOf(word).HashOnce();
        return F::HashOf(KeyObject(word));
    }
    /// Whether the multimap's equality is asked by a lookup: a probe that makes nothing.
    static bool IsLookup(const void* iProbe) {
        const void* const word = static_cast<const XELZorPair*>(iProbe)->_key;
        return IsProbe(word) && !ProbeOf(word)._make;
    }
};

/// The layout of the entries of a map of @p K to @p V.
template <class K, class V>
using EntryLayout = std::conditional_t<kWordEntry<K, V>, WordEntry<K, V>, BlockEntry<K, V>>;

/// The hash and equality of a map (@p Multi: a multimap) with keys of kind @p K under @p Hash
/// and @p Equal, over pair blocks laid out by @p Layout.
template <class K, class Layout, class Hash, class Equal, bool Multi>
struct MapKeys {
    /// The caller's function objects.
    typedef Functions<K, Hash, Equal> F;
    /// Hash entry.
    static unsigned int HashEntry(void* iPair) {
        LookingUp::Scope callersCode(false);
        return Layout::template KeyHash<F>(iPair);
    }
    /// Map equality entry.
    static bool EqualEntry(void* iStored, void* iProbe) { return Layout::template KeysEqual<F>(iStored, iProbe); }
    /// Multimap equality entry: equal only for a lookup of the same key; an insertion is
    /// never refused.
    static bool MultiEqualEntry(void* iStored, void* iProbe) {
        if (!Layout::IsLookup(iProbe)) return false;
        LookingUp::Scope callersCode(false);
        return Layout::template KeysEqual<F>(iStored, iProbe);
    }
    /// Map identity equality of word keys, for a multimap.
    static bool MultiIdentityEntry(void* iStored, void* iProbe) {
        return Layout::IsLookup(iProbe) &&
               static_cast<XELZorPair*>(iStored)->_key == static_cast<XELZorPair*>(iProbe)->_key;
    }
    /// The compare: the library's pair functions for identity keys in the words.
    static XELZorHashCompare Compare() {
        if constexpr (F::kIdentity && !Layout::kProbes && !Multi)
            return XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual};
        else if constexpr (F::kIdentity && !Layout::kProbes)
            return XELZorHashCompare{XELZorPairHash, MultiIdentityEntry};
        else if constexpr (Multi)
            return XELZorHashCompare{HashEntry, MultiEqualEntry};
        else
            return XELZorHashCompare{HashEntry, EqualEntry};
    }
};

/// How a map's iterator reads its entry from the pair block an untyped iterator reads.
template <class K, class V, bool Const>
struct EntryReader {
    /// The entry.
    typedef Entry<K, V> value_type;
    /// What `*it` yields: the stored entry.
    typedef std::conditional_t<Const, const Entry<K, V>&, Entry<K, V>&> reference;
    /// The reader of the constant iterator that this one converts to.
    typedef EntryReader<K, V, true> ConstReader;
    /// The entry of the pair block at @p iPair.
    static reference Read(void* iPair) { return EntryLayout<K, V>::At(iPair); }
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
