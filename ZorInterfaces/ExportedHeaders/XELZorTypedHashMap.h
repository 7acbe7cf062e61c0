/** @file
 * XELZorTypedHashMap: XELZorTyped::HashMap, the typed hash map over XELZorHashMap.
 */
#ifndef XELZORTYPEDHASHMAP_H
#define XELZORTYPEDHASHMAP_H

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "XELZorHashMap.h"
#include "XELZorTypedElement.h"
#include "XELZorTypedHandle.h"
#include "XELZorTypedIterator.h"
#include "XELZorTypedPair.h"

namespace XELZorTyped {

/** A hash map from keys of kind @p K to values of kind @p V (each `T*` borrowed or `T`
 * owned) over an XELZorHashMap, in insertion order, one entry per key.
 *
 * @snippet reference_examples_typed.cpp typed map
 *
 * @p HashFn and @p EqualFn are stateless function objects over the key (the pointee of a
 * borrowed pointer); the layer hands them keys, never the pair blocks the library hashes.
 * The defaults: identity for borrowed keys (the library's pair hash and key equality, so a
 * view agrees with a default XELZorHashMap), DefaultHash and `std::equal_to<>` for owned ones.
 * Iteration yields an Entry {first: the key, second: the value}. Iterator validity is
 * XELZorHashMap's.
 */
template <class K, class V, class HashFn = HashOf<K>, class EqualFn = EqualOf<K>>
class HashMap : public HandleOf<HashMap<K, V, HashFn, EqualFn>, XELZorHashMap>,
                private CopyGate<(!Element<K>::kOwned || std::is_copy_constructible<K>::value) &&
                                 (!Element<V>::kOwned || std::is_copy_constructible<V>::value)> {
    typedef Element<K> KE;
    typedef Element<V> VE;
    typedef Keys<K, HashFn, EqualFn> Ks;
    typedef HandleOf<HashMap<K, V, HashFn, EqualFn>, XELZorHashMap> Base;
    friend Base;

public:
    /// The key type.
    typedef typename KE::value_type key_type;
    /// The value type.
    typedef typename VE::value_type mapped_type;
    /// What iteration yields.
    typedef Entry<K, V, false> value_type;
    /// Sizes.
    typedef std::size_t size_type;
    /// The iterator.
    typedef Iterator<EntryReader<K, V, false>> iterator;
    /// The constant iterator.
    typedef Iterator<EntryReader<K, V, true>> const_iterator;

private:
    template <class Q>
    using Heterogeneous =
        std::enable_if_t<KE::kOwned && !std::is_same<std::decay_t<Q>, K>::value &&
                         !std::is_convertible<const Q&, const_iterator>::value && Transparent<HashFn, Q>::value>;

public:
    /// An empty map.
    HashMap() = default;
    /// A view over @p ioHandle, which must outlive it and be made with KeyPolicy(),
    /// ValuePolicy() and Compare() (for borrowed pointers by identity, any default
    /// XELZorHashMap).
    explicit HashMap(XELZorHashMap& ioHandle) : Base(ioHandle) {}

    /// The key policy this map's handle is made with.
    static XELZorAllocator KeyPolicy() { return KE::NodePolicy(); }
    /// The value policy this map's handle is made with.
    static XELZorAllocator ValuePolicy() { return VE::NodePolicy(); }
    /// The hash and equality this map's handle is made with (over pair blocks).
    static XELZorHashCompare Compare() { return Ks::MapCompare(); }

    /// The number of entries (XELZorHashMap::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no entry.
    bool empty() const { return size() == 0; }

    /// Inserts {@p iKey, @p iValue} unless the key is stored (XELZorHashMap::Insert): an
    /// iterator at the new entry and true, or at the stored one and false. Owned keys and
    /// values are copied (moved from rvalues) only when inserted.
    template <class KeyArg, class ValueArg>
    std::pair<iterator, bool> insert(KeyArg&& iKey, ValueArg&& iValue) {
        return try_emplace(std::forward<KeyArg>(iKey), std::forward<ValueArg>(iValue));
    }
    /// Inserts an entry whose value is built from @p iArgs, unless the key is stored; nothing
    /// is built then. One XELZorHashMap::Insert.
    template <class KeyArg, class... Args>
    std::pair<iterator, bool> try_emplace(KeyArg&& iKey, Args&&... iArgs) {
        return WithKeyWord<K, Ks>(std::forward<KeyArg>(iKey), [&](void* iKeyWord) {
            return WithValueWord<V>([&](void* iValueWord) { return Put(iKeyWord, iValueWord); },
                                    std::forward<Args>(iArgs)...);
        });
    }
    /// Inserts {@p iKey, @p iValue}, or gives the stored entry of the key the value: an owned
    /// value is assigned in place; a borrowed one is replaced by erasing the entry and
    /// inserting it anew (at the end of the order). True when inserted.
    template <class KeyArg, class ValueArg>
    std::pair<iterator, bool> insert_or_assign(KeyArg&& iKey, ValueArg&& iValue) {
        const iterator it = find(iKey);
        if (it != end()) {
            // In place, so the entry keeps its position and a key argument that is the stored
            // key stays valid. A borrowed value is the word itself (its policy stores the word
            // and releases nothing).
            if constexpr (VE::kOwned)
                it->second = std::forward<ValueArg>(iValue);
            else
                static_cast<XELZorPair*>(*it.base())->_val = VE::Word(iValue);
            return {it, false};
        }
        return try_emplace(std::forward<KeyArg>(iKey), std::forward<ValueArg>(iValue));
    }
    /// The value of @p iKey, inserted default-built when missing (owned values only).
    template <class KeyArg, class U = V, class = std::enable_if_t<Element<U>::kOwned>>
    U& operator[](KeyArg&& iKey) {
        const iterator it = try_emplace(std::forward<KeyArg>(iKey)).first;
        // A ReadOnly handle refuses a missing key: there is no value to refer to.
        const bool entryStored = it.base()._collec != nullptr;
        XELZOR_CHECK(entryStored);
        return it->second;
    }
    /// The value of @p iKey; fatal when it is missing, "AssertionFailed:keyFound".
    typename VE::reference at(typename KE::key_arg iKey) { return At(iKey); }
    /// The value of @p iKey, constant.
    typename VE::const_reference at(typename KE::key_arg iKey) const { return At(iKey); }
    /// The value of @p iKey, of another type the function objects take.
    template <class Q, class = Heterogeneous<Q>>
    typename VE::reference at(const Q& iKey) {
        return At(iKey);
    }
    /// The value of @p iKey (of another type), constant.
    template <class Q, class = Heterogeneous<Q>>
    typename VE::const_reference at(const Q& iKey) const {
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
    bool contains(typename KE::key_arg iKey) const { return *Lookup(iKey) != nullptr; }
    /// Whether @p iKey (of another type) is stored.
    template <class Q, class = Heterogeneous<Q>>
    bool contains(const Q& iKey) const {
        return *Lookup(iKey) != nullptr;
    }
    /// 1 when @p iKey is stored, else 0.
    size_type count(typename KE::key_arg iKey) const { return contains(iKey) ? 1 : 0; }
    /// 1 when @p iKey (of another type) is stored, else 0.
    template <class Q, class = Heterogeneous<Q>>
    size_type count(const Q& iKey) const {
        return contains(iKey) ? 1 : 0;
    }

    /// Erases the entry at @p iPos (XELZorHashMap::Erase; owned sides are deleted); the
    /// position after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases the entry at @p iPos; the position after it.
    iterator erase(iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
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

private:
    static XELZorHashMap* NewHandle() {
        return new XELZorHashMap(KE::NodePolicy(), VE::NodePolicy(), Ks::MapCompare());
    }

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
        if constexpr (KE::kOwned) {
            Probe probe = Ks::Lookup(iKey);
            return this->Peek()->Find(ProbeWord(probe), nullptr);
        } else {
            return this->Peek()->Find(KE::Word(iKey), nullptr);
        }
    }

    // One XELZorHashMap::FindPair. A null key word is a miss, or a borrowed null key: Find
    // tells them apart.
    template <class Q>
    typename VE::reference At(const Q& iKey) const {
        XELZorPair pair{nullptr, nullptr};
        if (this->Peek()) {
            if constexpr (KE::kOwned) {
                Probe probe = Ks::Lookup(iKey);
                pair = this->Peek()->FindPair(ProbeWord(probe), nullptr);
            } else {
                pair = this->Peek()->FindPair(KE::Word(iKey), nullptr);
            }
        }
        if (XELZOR_UNLIKELY(!pair._key)) CheckFound(iKey);
        return VE::Read(pair._val);
    }
    template <class Q>
    XELZOR_TYPED_COLD void CheckFound(const Q& iKey) const {
        const bool keyFound = *Lookup(iKey) != nullptr;
        XELZOR_CHECK(keyFound);
    }

    // One XELZorHashMap::Erase (see EraseFound).
    template <class Q>
    size_type Erase(const Q& iKey) {
        return EraseFound(this->Own(), [&] { return Lookup(iKey); }) ? 1 : 0;
    }
};

}  // namespace XELZorTyped

#endif
