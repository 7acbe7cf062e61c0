/** @file
 * XELZorTypedHashMultiMap: XELZorTyped::HashMultiMap, the typed hash multimap over
 * XELZorHashMultiMap.
 */
#ifndef XELZORTYPEDHASHMULTIMAP_H
#define XELZORTYPEDHASHMULTIMAP_H

#include <cstddef>
#include <iterator>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "XELZorHashMultiMap.h"
#include "XELZorTypedElement.h"
#include "XELZorTypedHandle.h"
#include "XELZorTypedIterator.h"
#include "XELZorTypedPair.h"

namespace XELZorTyped {

/** A hash multimap from keys of kind @p K to values of kind @p V over an XELZorHashMultiMap,
 * in insertion order; a key holds any number of values, equal ones included (as in
 * std::unordered_multimap).
 *
 * @snippet reference_examples_typed.cpp typed multimap
 *
 * The layer's equality lets the library find an entry by its key alone: find, count,
 * equal_range and erase(key) go through the entries of a key oldest first, one
 * XELZorHashMultiMap::Find each. The entries of a key are not adjacent in the iteration
 * order, so equal_range gives a range of its own (a KeyRange), not two iterators of the map.
 * Borrowed keys must point to types aligned to two bytes at least (a compile error otherwise;
 * for `void*` keys an odd address is fatal, "AssertionFailed:!IsProbe(evenKey)"). Iterator
 * validity is XELZorHashMultiMap's.
 */
template <class K, class V, class HashFn = HashOf<K>, class EqualFn = EqualOf<K>>
class HashMultiMap : public HandleOf<HashMultiMap<K, V, HashFn, EqualFn>, XELZorHashMultiMap>,
                     private CopyGate<(!Element<K>::kOwned || std::is_copy_constructible<K>::value) &&
                                      (!Element<V>::kOwned || std::is_copy_constructible<V>::value)> {
    typedef Element<K> KE;
    typedef Element<V> VE;
    typedef Keys<K, HashFn, EqualFn, true> Ks;
    typedef HandleOf<HashMultiMap<K, V, HashFn, EqualFn>, XELZorHashMultiMap> Base;
    friend Base;
    static_assert(KE::kOwned || alignof(typename Ks::Object) >= 2 || std::is_void<std::remove_pointer_t<K>>::value,
                  "a borrowed multimap key must point to a type aligned to two bytes at least");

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

    /// The entries of one key, oldest first: a range for range-for and the algorithms, valid
    /// while its multimap is not changed; its iterators belong to it.
    class KeyRange {
    public:
        /// An input iterator over the entries of the key.
        class iterator {
        public:
            /// Reads once, steps forward.
            typedef std::input_iterator_tag iterator_category;
            /// What the range holds: entries.
            typedef Entry<K, V, false> value_type;
            /// What `*it` yields.
            typedef Entry<K, V, false> reference;
            /// Steps.
            typedef std::ptrdiff_t difference_type;
            /// Member access.
            typedef typename HashMultiMap::iterator::pointer pointer;

            /// The end of every range.
            iterator() = default;
            /// The entry.
            reference operator*() const { return EntryReader<K, V, false>::Read(*_it); }
            /// Member access to the entry.
            pointer operator->() const { return pointer{**this}; }
            /// The next entry of the key.
            iterator& operator++() {
                _it = _range->Nth(++_index);
                return *this;
            }
            /// The next entry of the key; the iterator as it was.
            iterator operator++(int) {
                iterator was(*this);
                ++*this;
                return was;
            }
            /// The position in the map, for erase.
            HashMultiMap::const_iterator position() const { return HashMultiMap::const_iterator(_it); }
            /// Same entry (the end when both are past the last).
            friend bool operator==(const iterator& iA, const iterator& iB) {
                if (!iA._it._collec || !iB._it._collec) return !iA._it._collec && !iB._it._collec;
                return iA._index == iB._index;
            }
            /// Different entries.
            friend bool operator!=(const iterator& iA, const iterator& iB) { return !(iA == iB); }

        private:
            friend KeyRange;
            iterator(const KeyRange* iRange, unsigned int iIndex, const XELZorIterator& iIt)
                : _range(iRange), _index(iIndex), _it(iIt) {}
            const KeyRange* _range = nullptr;
            unsigned int _index = 0;
            XELZorIterator _it;
        };

        /// The first entry of the key.
        iterator begin() const { return iterator(this, 0, Nth(0)); }
        /// Past the last.
        iterator end() const { return iterator(); }
        /// Whether the key has no entry.
        bool empty() const { return !Nth(0)._collec; }

    private:
        friend HashMultiMap;
        KeyRange(const XELZorHashMultiMap* iHandle,
                 const std::remove_cv_t<std::remove_reference_t<typename KE::key_arg>>& iKey)
            : _handle(iHandle), _key(iKey) {}
        XELZorIterator Nth(unsigned int iIndex) const {
            return _handle ? FindNth(*_handle, _key, iIndex) : XELZorIterator();
        }

        const XELZorHashMultiMap* _handle;
        std::remove_cv_t<std::remove_reference_t<typename KE::key_arg>> _key;
    };

    /// An empty multimap.
    HashMultiMap() = default;
    /// A view over @p ioHandle, which must outlive it and be made with KeyPolicy(),
    /// ValuePolicy() and Compare().
    explicit HashMultiMap(XELZorHashMultiMap& ioHandle) : Base(ioHandle) {}

    /// The key policy this multimap's handle is made with.
    static XELZorAllocator KeyPolicy() { return KE::NodePolicy(); }
    /// The value policy this multimap's handle is made with.
    static XELZorAllocator ValuePolicy() { return VE::NodePolicy(); }
    /// The hash and equality this multimap's handle is made with (over pair blocks).
    static XELZorHashCompare Compare() { return Ks::MultiCompare(); }

    /// The number of entries (XELZorHashMultiMap::Size).
    size_type size() const { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no entry.
    bool empty() const { return size() == 0; }

    /// Inserts {@p iKey, @p iValue} (XELZorHashMultiMap::Insert) at the end of the order; an
    /// iterator at it (end() when a ReadOnly view refuses it).
    template <class KeyArg, class ValueArg>
    iterator insert(KeyArg&& iKey, ValueArg&& iValue) {
        return emplace(std::forward<KeyArg>(iKey), std::forward<ValueArg>(iValue));
    }
    /// Inserts an entry of @p iKey whose value is built from @p iArgs.
    template <class KeyArg, class... Args>
    iterator emplace(KeyArg&& iKey, Args&&... iArgs) {
        if constexpr (std::is_void<std::remove_pointer_t<K>>::value) {
            // A `void*` key's alignment is not known: an odd address would read as a probe.
            void* const evenKey = KE::Word(iKey);
            XELZOR_CHECK(!IsProbe(evenKey));
        }
        return WithKeyWord<K, Ks>(std::forward<KeyArg>(iKey), [&](void* iKeyWord) {
            return WithValueWord<V>([&](void* iValueWord) { return Put(iKeyWord, iValueWord); },
                                    std::forward<Args>(iArgs)...);
        });
    }

    /// The oldest entry of @p iKey, or end(): a miss is never fatal.
    iterator find(typename KE::key_arg iKey) {
        return iterator::From([&] { return Nth(iKey, 0); });
    }
    /// The oldest entry of @p iKey, constant.
    const_iterator find(typename KE::key_arg iKey) const {
        return const_iterator::From([&] { return Nth(iKey, 0); });
    }
    /// Whether @p iKey has an entry.
    bool contains(typename KE::key_arg iKey) const { return Nth(iKey, 0)._collec != nullptr; }
    /// The number of entries of @p iKey.
    size_type count(typename KE::key_arg iKey) const {
        size_type n = 0;
        while (Nth(iKey, static_cast<unsigned int>(n))._collec) ++n;
        return n;
    }
    /// The entries of @p iKey, oldest first.
    KeyRange equal_range(typename KE::key_arg iKey) const { return KeyRange(this->Peek(), iKey); }

    /// Erases the entry at @p iPos (XELZorHashMultiMap::Erase; owned sides are deleted); the
    /// position after it.
    iterator erase(const_iterator iPos) {
        return iterator::From([&] { return this->Own().Erase(iPos.base()); });
    }
    /// Erases every entry of @p iKey; the number erased.
    size_type erase(typename KE::key_arg iKey) {
        // Every entry is found before the first goes: @p iKey may be a stored key.
        std::vector<XELZorIterator> found;
        for (XELZorIterator it = Nth(iKey, 0); it._collec; it = Nth(iKey, static_cast<unsigned int>(found.size())))
            found.push_back(it);
        size_type n = 0;
        for (const XELZorIterator& it : found)
            if (this->Own().Erase(it)._collec) ++n;
        return n;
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

private:
    static XELZorHashMultiMap* NewHandle() {
        return new XELZorHashMultiMap(KE::NodePolicy(), VE::NodePolicy(), Ks::MultiCompare());
    }

    // The entry of iKey after iSkip others of that key: one Find with a lookup probe.
    static XELZorIterator FindNth(const XELZorHashMultiMap& iHandle, typename KE::key_arg iKey, unsigned int iSkip) {
        Probe probe = Ks::Lookup(iKey);
        probe._skip = iSkip;
        return iHandle.Find(ProbeWord(probe), nullptr);
    }
    XELZorIterator Nth(typename KE::key_arg iKey, unsigned int iSkip) const {
        return this->Peek() ? FindNth(*this->Peek(), iKey, iSkip) : XELZorIterator();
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
