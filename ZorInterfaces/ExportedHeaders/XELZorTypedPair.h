/** @file
 * XELZorTypedPair: what the typed maps hand out for an entry, and how they make the words of
 * a new entry.
 */
#ifndef XELZORTYPEDPAIR_H
#define XELZORTYPEDPAIR_H

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "XELZorTypedElement.h"
#include "XELZorUtility.h"

namespace XELZorTyped {

/** One map entry as iteration yields it: the key (constant) and the value, by reference for
 * owned ones, by value for borrowed pointers. Structured bindings work:
 * `for (auto [key, value] : map)`.
 *
 * @snippet reference_examples_typed.cpp typed entry
 */
template <class K, class V, bool Const>
struct Entry {
    /// The key.
    typename Element<K>::const_reference first;
    /// The value.
    std::conditional_t<Const, typename Element<V>::const_reference, typename Element<V>::reference> second;
};

/// How a map's iterator reads its entry from the pair block an untyped iterator reads.
template <class K, class V, bool Const>
struct EntryReader {
    /// The entry.
    typedef Entry<K, V, Const> value_type;
    /// What `*it` yields: the entry, by value.
    typedef Entry<K, V, Const> reference;
    /// The reader of the constant iterator that this one converts to.
    typedef EntryReader<K, V, true> ConstReader;
    /// The entry of the pair block at @p iPair.
    static reference Read(void* iPair) {
        XELZorPair* pair = static_cast<XELZorPair*>(iPair);
        return reference{Element<K>::Read(pair->_key), Element<V>::Read(pair->_val)};
    }
};

/// The words of one side of a new entry: a borrowed pointer as it is, an owned object through
/// a probe that makes it.
template <class E>
struct Side {
    /// The probe's _make of a side built from a tuple of constructor arguments.
    template <class Tuple>
    static void* FromTuple(Probe& ioProbe) {
        return std::apply([](auto&&... iArgs) { return new E(std::forward<decltype(iArgs)>(iArgs)...); },
                          std::move(*static_cast<Tuple*>(ioProbe._source)));
    }
    /// The probe's _make of a side moved from an object.
    static void* Move(Probe& ioProbe) { return new E(std::move(*static_cast<E*>(ioProbe._source))); }
};

/// Calls @p iThen with the key word of a new entry: a borrowed pointer as it is, or a probe
/// that copies the owned key @p iKey (moves it, from an rvalue) when the entry is stored.
/// @p Ks hashes and compares the probe.
template <class K, class Ks, class KeyArg, class Then>
decltype(auto) WithKeyWord(KeyArg&& iKey, Then&& iThen) {
    static_assert(std::is_convertible<KeyArg&&, typename Element<K>::key_arg>::value, "the key must be a key_type");
    if constexpr (Element<K>::kOwned) {
        const K& key = iKey;
        Probe probe{&key,
                    Ks::template ProbeHash<K>,
                    Ks::template ProbeEqual<K>,
                    std::is_rvalue_reference<KeyArg&&>::value ? Side<K>::Move : Element<K>::CopyKey,
                    const_cast<K*>(&key),
                    0};
        return iThen(ProbeWord(probe));
    } else {
        return iThen(Element<K>::Word(iKey));
    }
}

/// Calls @p iThen with the value word of a new entry: a borrowed pointer as it is, or a probe
/// that builds the owned value from @p iArgs when the entry is stored (nothing is built for an
/// entry refused).
template <class V, class Then, class... Args>
decltype(auto) WithValueWord(Then&& iThen, Args&&... iArgs) {
    if constexpr (Element<V>::kOwned) {
        auto args = std::forward_as_tuple(std::forward<Args>(iArgs)...);
        Probe probe{nullptr, nullptr, nullptr, Side<V>::template FromTuple<decltype(args)>, &args, 0};
        return iThen(ProbeWord(probe));
    } else {
        static_assert(sizeof...(Args) == 1, "a borrowed value is one pointer");
        return iThen(Element<V>::Word(iArgs...));
    }
}

}  // namespace XELZorTyped

#endif
