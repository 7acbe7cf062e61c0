/** @file
 * XELZorTypedHashBase: what the typed hash set, map and multimap share over a handle made from
 * their element descriptor: the lookups, erasures, iteration (detail::NodeIterator) and bucket
 * interface.
 *
 * A lookup hashes the key inline with the caller's function object and hands the hash and the
 * key's address to the handle (LookupHashed), which compares with the descriptor's equality
 * (the caller's) or, for a key compared by its bytes, inline; it answers the element's
 * address, which is the iterator's position. A lookup by another type (a transparent function
 * object) hands a tagged Probe as the key, whose equality the descriptor calls.
 *
 * A container of borrowed pointers (a set of `T*`, a map or multimap of `K*` to `V*`) also
 * views a handle of the 1.x constructors whose elements are pointer words in place (see
 * TakesLegacy). It then acts through the handle's 1.x members, so that it answers as they do:
 * lookups and insertions hash and compare with the handle's own functions (Find, Insert), a
 * multimap's key is found by its key word in insertion order (its default equality compares
 * both words, so no untyped lookup takes a key alone), and iteration and erasure go by
 * positions, the addresses of the nodes' slots. A map's such positions carry a tag in bit 0:
 * its slot holds the address of the pair block the entry is read from.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHASHBASE_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHASHBASE_H

#    include <cstddef>
#    include <cstdint>
#    include <cstring>
#    include <iterator>
#    include <memory>
#    include <new>
#    include <type_traits>
#    include <utility>
#    include <vector>

#    include "XELZorCollec.h"
#    include "XELZorIterator.h"
#    include "XELZorMemory.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedIterator.h"
#    include "XELZorUtility.h"

namespace XELZorTyped {
template <class K, class V>
struct Entry;

namespace detail {

/// What a deprecated `Compare()` gives beside the descriptor its container's `Policy()` gives:
/// the default bucket count, so that `XELZorHash h(Hash<T>::Policy(), Hash<T>::Compare())`
/// makes a handle of the descriptor.
struct DefaultBuckets {
    /// 11 buckets, as the handles' constructors default to.
    operator unsigned int() const { return 11; }
};

/// Whether elements @p E are borrowed pointers (a map's entry: both its key and its value).
template <class E>
struct BorrowedElement : std::integral_constant<bool, !Kind<E>::kOwned> {};
/// An entry's: its key and its value are.
template <class K, class V>
struct BorrowedElement<Entry<K, V>> : std::integral_constant<bool, !Kind<K>::kOwned && !Kind<V>::kOwned> {};

/// How a node iterator of a map reads the entry at a position (@p Const: as constant): the
/// stored element itself, or, at a tagged position (a map of the 1.x constructors, whose
/// positions only maps of borrowed pointers, @p Tagged, have), the pair block whose address the
/// node's slot holds.
template <class Elem, bool Const, bool Tagged = BorrowedElement<Elem>::value>
struct InPlaceReader {
    /// The element type.
    typedef Elem value_type;
    /// What `*it` yields: the stored element.
    typedef std::conditional_t<Const, const Elem&, Elem&> reference;
    /// The reader of the constant iterator that this one converts to.
    typedef InPlaceReader<Elem, true, Tagged> ConstReader;
    /// Whether positions may be tagged.
    static constexpr bool kTagged = Tagged;
    /// The element at @p iPos.
    static reference Read(void* iPos) {
        if constexpr (Tagged) {
            if (XELZOR_UNLIKELY(reinterpret_cast<std::uintptr_t>(iPos) & 1u)) {
                void* block;
                std::memcpy(&block, Untagged(iPos), sizeof block);
                iPos = block;
            }
        }
        return *std::launder(static_cast<Elem*>(iPos));
    }
};

/** What the typed set, map and multimap share, over a handle made from the descriptor
 * `Derived::Descriptor()` of elements @p Elem whose first bytes are a key @p K hashed by
 * @p HashFn and compared by @p EqualFn; @p Multi: keys may repeat. @p ConstElements: the
 * iterator yields constant elements (a set's).
 *
 * No member that only reads makes a handle: a container without one answers as an empty one
 * without a call.
 */
template <class Derived, class Handle, class Elem, class K, class HashFn, class EqualFn, bool Multi, bool ConstElements>
class HashBase : public HandleOf<Derived, Handle> {
    typedef HandleOf<Derived, Handle> Base;
    static_assert(sizeof(Functions<K, HashFn, EqualFn>) != 0, "the function objects are checked");

protected:
    /// How keys are hashed and compared.
    typedef KeyOps<K, HashFn, EqualFn> Keys;
    /// Whether handles of the 1.x constructors are viewed: elements of borrowed pointers.
    static constexpr bool kLegacy = BorrowedElement<Elem>::value;
    /// Whether the elements are a map's entries (pair blocks on a 1.x handle).
    static constexpr bool kMap = !ConstElements;

public:
    /// The key type.
    typedef K key_type;
    /// The hash function object.
    typedef HashFn hasher;
    /// The equality function object.
    typedef EqualFn key_equal;
    /// Sizes.
    typedef std::size_t size_type;
    /// Differences.
    typedef std::ptrdiff_t difference_type;
    /// The iterator: the handle and the element's position (a set's reads its element as a
    /// list's does, constant).
    typedef NodeIterator<Handle,
                         std::conditional_t<ConstElements, PositionReader<Elem, true>, InPlaceReader<Elem, false>>>
        iterator;
    /// The constant iterator.
    typedef NodeIterator<Handle,
                         std::conditional_t<ConstElements, PositionReader<Elem, true>, InPlaceReader<Elem, true>>>
        const_iterator;

protected:
    /// Enabled for a key of another type @p Q that the function objects take (a lookup by a
    /// tagged probe).
    template <class Q>
    using Other =
        std::enable_if_t<Keys::kProbes && !std::is_same<std::decay_t<Q>, K>::value &&
                         !std::is_convertible<const Q&, const_iterator>::value && Transparent<HashFn, Q>::value>;

public:
    /// The number of elements.
    size_type size() const noexcept { return this->Peek() ? this->Peek()->Size() : 0; }
    /// Whether there is no element.
    bool empty() const noexcept { return size() == 0; }

    /// Makes room for @p iCount elements without a growth (Reserve).
    void reserve(size_type iCount) { this->Own().Reserve(iCount); }
    /// The number of buckets (BucketCount; 11 before the first change).
    size_type bucket_count() const { return this->Peek() ? static_cast<size_type>(this->Peek()->BucketCount()) : 11; }
    /// Elements per bucket.
    float load_factor() const { return static_cast<float>(size()) / static_cast<float>(bucket_count()); }
    /// The hash function object, a copy of the container's.
    hasher hash_function() const { return hasher(); }
    /// The equality function object, a copy of the container's.
    key_equal key_eq() const { return key_equal(); }

    /// The first element inserted.
    iterator begin() { return Iter(First()); }
    /// The end.
    iterator end() { return Iter(nullptr); }
    /// The first element inserted, constant.
    const_iterator begin() const { return CIter(First()); }
    /// The end, constant.
    const_iterator end() const { return CIter(nullptr); }
    /// The first element inserted, as a constant iterator also from a writable container.
    const_iterator cbegin() const { return begin(); }
    /// The end, as a constant iterator also from a writable container.
    const_iterator cend() const { return end(); }

    /// The element of @p iKey (the oldest of a multimap's), or end(): a miss is never fatal
    /// and makes no iterator call.
    iterator find(const K& iKey) { return Iter(Locate(iKey)); }
    /// The same, constant.
    const_iterator find(const K& iKey) const { return CIter(Locate(iKey)); }
    /// The element of @p iKey, of another type the function objects take.
    template <class Q, class = Other<Q>>
    iterator find(const Q& iKey) {
        return Iter(Locate(iKey));
    }
    /// The same, constant.
    template <class Q, class = Other<Q>>
    const_iterator find(const Q& iKey) const {
        return CIter(Locate(iKey));
    }
    /// Whether @p iKey is stored.
    bool contains(const K& iKey) const { return Locate(iKey) != nullptr; }
    /// Whether @p iKey (of another type) is stored.
    template <class Q, class = Other<Q>>
    bool contains(const Q& iKey) const {
        return Locate(iKey) != nullptr;
    }
    /// The number of elements of @p iKey.
    size_type count(const K& iKey) const { return Count(iKey); }
    /// The number of elements of @p iKey (of another type).
    template <class Q, class = Other<Q>>
    size_type count(const Q& iKey) const {
        return Count(iKey);
    }

    /// Erases the element at @p iPos (EraseAt); the position after it. Through a ReadOnly
    /// view nothing is erased and @p iPos is answered. Fatal: another container's iterator,
    /// "AssertionFailed:sameContainer".
    iterator erase(const_iterator iPos) {
        Handle& h = this->Own();
        CheckSameContainer(iPos.Held(), &h);
        if constexpr (kMap && kLegacy) return Iter(TaggedLike(h.EraseAt(Untagged(iPos.Position())), iPos.Position()));
        return Iter(h.EraseAt(iPos.Position()));
    }
    /// Erases [@p iFirst, @p iLast); the position after them. Through a ReadOnly view nothing
    /// is erased and @p iFirst is answered.
    iterator erase(const_iterator iFirst, const_iterator iLast) {
        void* at = iFirst.Position();
        if (at == iLast.Position()) return Iter(at);
        Handle& h = this->Own();
        CheckSameContainer(iFirst.Held(), &h);
        CheckSameContainer(iLast.Held(), &h);
        if (h.Mutable() == XELZorCollec::ReadOnly) return Iter(at);
        while (at != iLast.Position()) at = kMap && kLegacy ? TaggedLike(h.EraseAt(SlotOf(at)), at) : h.EraseAt(at);
        return Iter(at);
    }
    /// Erases the elements of @p iKey; the number erased.
    size_type erase(const K& iKey) { return EraseKey(iKey); }
    /// Erases the elements of @p iKey (of another type); the number erased.
    template <class Q, class = Other<Q>>
    size_type erase(const Q& iKey) {
        return EraseKey(iKey);
    }
    /// Erases every element (Clear).
    void clear() {
        if (this->Peek()) this->Own().Clear(XELCollec::KeepMemory);
    }

    /// The descriptor a viewed handle must be made from.
    static const XELZorDescriptor* ViewedDescriptor() { return &Derived::Descriptor(); }
    /// A new handle of the descriptor.
    static Handle* NewHandle() { return new Handle(Derived::Descriptor()); }

    /** Whether a view takes @p iHandle, a handle of the 1.x constructors: one whose policy
     * (Policy()) keeps each element as a pointer word in place (a _Get, no storage, a word's
     * size), as the pointer policy of the default handles does; for a map or multimap, a pair
     * policy both of whose sides do. The shape is checked, not the functions' addresses (a
     * module may see the library's functions at other addresses than the library does). No
     * member tells a handle's compare, so a caller's compare is taken too: the view then
     * answers as the handle's 1.x members do, with that compare.
     */
    template <class H, class = std::enable_if_t<kLegacy && std::is_same<H, Handle>::value>>
    static bool TakesLegacy(const H& iHandle) {
        const XELZorAllocator held = iHandle.Policy();
        if constexpr (!kMap) {
            return WordInPlace(held);
        } else {
            const XELZorPairAllocator* const pairs = dynamic_cast<const XELZorPairAllocator*>(&held.Innermost());
            return pairs && WordInPlace(pairs->_keyAllocator) && WordInPlace(pairs->_valueAllocator);
        }
    }

protected:
    HashBase() noexcept = default;
    explicit HashBase(Handle& ioHandle) : Base(ioHandle) {}

    /// The iterator at @p iPos.
    iterator Iter(void* iPos) { return iterator(this->Peek(), iPos); }
    /// The constant iterator at @p iPos.
    const_iterator CIter(void* iPos) const { return const_iterator(this->Peek(), iPos); }
    /// The first element's position, or null.
    void* First() const {
        const Handle* const h = this->Peek();
        if (!h) return nullptr;
        if constexpr (kLegacy && kMap) {
            if (XELZOR_UNLIKELY(this->Legacy())) return Tagged(h->Next(nullptr));
        }
        return h->Next(nullptr);
    }
    /// The element at a position.
    static Elem& At(void* iPos) { return InPlaceReader<Elem, false>::Read(iPos); }

    /// The position of @p iKey's (oldest) element, or null: one LookupHashed.
    void* Locate(const K& iKey) const {
        const Handle* const h = this->Peek();
        if (!h) return nullptr;
        if constexpr (kLegacy) {
            if (XELZOR_UNLIKELY(this->Legacy())) return LegacyLocate(*h, Word(iKey));
        }
        return h->LookupHashed(Keys::Hash(iKey), std::addressof(iKey));
    }
    /// The position of the (oldest) element of @p iKey of another type: a tagged probe.
    template <class Q>
    void* Locate(const Q& iKey) const {
        const Handle* const h = this->Peek();
        if (!h) return nullptr;
        Probe probe{std::addressof(iKey), nullptr, Keys::template ProbeEqual<Q>, nullptr, nullptr};
        return h->LookupHashed(Fold(HashFn()(iKey)), ProbeWord(probe));
    }
    /// The next element of @p iPos's key after it, or null.
    void* NextOfKey(void* iPos) const {
        if constexpr (kLegacy) {
            if (XELZOR_UNLIKELY(this->Legacy())) return LegacyNextOfKey(*this->Peek(), iPos);
        }
        return this->Peek()->LookupNextHashed(iPos, std::addressof(KeyAt(iPos)));
    }
    /// The key of the element at @p iPos (its first bytes).
    static const K& KeyAt(void* iPos) { return *std::launder(static_cast<const K*>(iPos)); }

    template <class Q>
    size_type Count(const Q& iKey) const {
        void* pos = Locate(iKey);
        if constexpr (!Multi) {
            return pos ? 1 : 0;
        } else {
            size_type n = 0;
            for (; pos; pos = NextOfKey(pos)) ++n;
            return n;
        }
    }
    template <class Q>
    size_type EraseKey(const Q& iKey) {
        void* const pos = Locate(iKey);
        if (!pos) return 0;
        Handle& h = this->Own();
        if (h.Mutable() == XELZorCollec::ReadOnly) return 0;
        if constexpr (!Multi) {
            h.EraseAt(SlotOf(pos));
            return 1;
        } else {
            // Every entry is found before the first goes: iKey may be a stored key.
            std::vector<void*> found;
            for (void* at = pos; at; at = NextOfKey(at)) found.push_back(at);
            for (void* at : found) h.EraseAt(SlotOf(at));
            return found.size();
        }
    }

    /// Inserts the element made from @p iSource under @p iKey's hash unless the key is stored
    /// (a multimap: always); the position of the new or the stored element (null through a
    /// ReadOnly view) and whether it is new.
    std::pair<void*, bool> Put(std::uint32_t iHash, const K& iKey, void* iSource) {
        bool inserted = false;
        void* const pos = this->Own().InsertHashed(iHash, std::addressof(iKey), iSource, &inserted);
        return {pos, inserted};
    }

    /// The word of a borrowed pointer.
    template <class P>
    static void* Word(P iPtr) {
        return const_cast<void*>(static_cast<const void*>(iPtr));
    }
    /// The node's slot of a position (a 1.x map's is tagged).
    static void* SlotOf(void* iPos) {
        if constexpr (kMap && kLegacy) return Untagged(iPos);
        return iPos;
    }
    /// A 1.x map's position (the node's slot) tagged; a set's as it is.
    static void* Tagged(void* iSlot) {
        if constexpr (kMap) return TaggedLike(iSlot, reinterpret_cast<const void*>(std::uintptr_t(1)));
        return iSlot;
    }
    /// The key word of the entry at a 1.x map's (tagged) position: the first word of the pair
    /// block its slot holds.
    static void* KeyWordAt(const void* iPos) {
        void* block;
        std::memcpy(&block, Untagged(iPos), sizeof block);
        void* key;
        std::memcpy(&key, block, sizeof key);
        return key;
    }
    /// The first position from the slot @p iSlot on (null: none) whose key word is @p iKey.
    static void* ScanForKey(const Handle& iHandle, void* iSlot, const void* iKey) {
        for (; iSlot; iSlot = iHandle.Next(iSlot))
            if (KeyWordAt(iSlot) == iKey) return Tagged(iSlot);
        return nullptr;
    }
    /// The next position after @p iPos whose key word is its key's (a 1.x multimap), or null.
    static void* LegacyNextOfKey(const Handle& iHandle, const void* iPos) {
        return ScanForKey(iHandle, iHandle.Next(Untagged(iPos)), KeyWordAt(iPos));
    }
    /// The position of the element of the key word @p iKey on a 1.x handle, or null: Find (a
    /// miss reads null) and its position; a multimap's oldest entry of the key word.
    static void* LegacyLocate(const Handle& iHandle, void* iKey) {
        if constexpr (Multi) {
            return ScanForKey(iHandle, iHandle.Next(nullptr), iKey);
        } else {
            XELZorIterator it;
            if constexpr (kMap)
                it = iHandle.Find(iKey, nullptr);
            else
                it = iHandle.Find(iKey);
            return *it ? Tagged(iHandle.PositionOf(it)) : nullptr;
        }
    }
    /// Inserts on a 1.x handle (Insert: the element @p iKey, or the pair {@p iKey, @p iValue})
    /// unless it refuses; the new element's position and true, or the stored one's of the key
    /// (a multimap: none, the equal pair is stored) and false; null when a ReadOnly handle
    /// refuses a new one.
    std::pair<void*, bool> LegacyPut(void* iKey, void* iValue) {
        Handle& h = this->Own();
        XELZorIterator it;
        if constexpr (kMap)
            it = h.Insert(iKey, iValue);
        else
            it = h.Insert(iKey);
        if (*it) return {Tagged(h.PositionOf(it)), true};
        if constexpr (Multi) return {nullptr, false};
        return {LegacyLocate(h, iKey), false};
    }

private:
    // Whether a policy keeps an element as a word in place, as the pointer policy does.
    static bool WordInPlace(const XELZorAllocator& iPolicy) {
        const XELZorAllocator& p = iPolicy.Innermost();
        return p._Get && !p._Alloc && !p._Free && p._ElemSize == sizeof(void*);
    }
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
