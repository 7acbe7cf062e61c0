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
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHASHBASE_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHASHBASE_H

#    include <cstddef>
#    include <cstdint>
#    include <iterator>
#    include <memory>
#    include <new>
#    include <type_traits>
#    include <utility>
#    include <vector>

#    include "XELZorCollec.h"
#    include "XELZorIterator.h"
#    include "XELZorTypedHandle.h"
#    include "XELZorTypedIterator.h"

namespace XELZorTyped {
namespace detail {

/// What a deprecated `Compare()` gives beside the descriptor its container's `Policy()` gives:
/// the default bucket count, so that `XELZorHash h(Hash<T>::Policy(), Hash<T>::Compare())`
/// makes a handle of the descriptor.
struct DefaultBuckets {
    /// 11 buckets, as the handles' constructors default to.
    operator unsigned int() const { return 11; }
};

/// How a node iterator of a map reads the entry at a position (@p Const: as constant): the
/// stored element itself.
template <class Elem, bool Const>
struct InPlaceReader {
    /// The element type.
    typedef Elem value_type;
    /// What `*it` yields: the stored element.
    typedef std::conditional_t<Const, const Elem&, Elem&> reference;
    /// The reader of the constant iterator that this one converts to.
    typedef InPlaceReader<Elem, true> ConstReader;
    /// The element at @p iPos.
    static reference Read(void* iPos) { return *std::launder(static_cast<Elem*>(iPos)); }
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
        while (at != iLast.Position()) at = h.EraseAt(at);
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

protected:
    HashBase() noexcept = default;
    explicit HashBase(Handle& ioHandle) : Base(ioHandle) {}

    /// The iterator at @p iPos.
    iterator Iter(void* iPos) { return iterator(this->Peek(), iPos); }
    /// The constant iterator at @p iPos.
    const_iterator CIter(void* iPos) const { return const_iterator(this->Peek(), iPos); }
    /// The first element's position, or null.
    void* First() const { return this->Peek() ? this->Peek()->Next(nullptr) : nullptr; }
    /// The element at a position.
    static Elem& At(void* iPos) { return *std::launder(static_cast<Elem*>(iPos)); }

    /// The position of @p iKey's (oldest) element, or null: one LookupHashed.
    void* Locate(const K& iKey) const {
        const Handle* const h = this->Peek();
        if (!h) return nullptr;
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
    void* NextOfKey(void* iPos) const { return this->Peek()->LookupNextHashed(iPos, std::addressof(KeyAt(iPos))); }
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
            h.EraseAt(pos);
            return 1;
        } else {
            // Every entry is found before the first goes: iKey may be a stored key.
            std::vector<void*> found;
            for (void* at = pos; at; at = NextOfKey(at)) found.push_back(at);
            for (void* at : found) h.EraseAt(at);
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
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
