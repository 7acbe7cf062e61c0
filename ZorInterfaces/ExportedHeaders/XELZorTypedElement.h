/** @file
 * XELZorTypedElement: the element kinds of the typed containers and the policies, hash and
 * equality functions the typed layer writes for them.
 *
 * An element type `E` of a typed container is one of two kinds:
 * - **borrowed**, `E = T*`: the container holds the caller's pointers and neither owns nor
 *   frees them (the library's pointer and storage policies). Hashed and compared by identity
 *   by default, or by the caller's function objects over the pointee.
 * - **owned**, any other object type `E = T`: each element is a heap `T` that the container
 *   owns. Insertion adopts a `std::unique_ptr<T>` or constructs in place; erase, clear and
 *   destruction delete it; a copy of the container (typed or untyped) copies each object with
 *   T's copy constructor. Hashed with `std::hash` and compared with `std::equal_to<>` over the
 *   content by default.
 *
 * How a typed operation hands a new element to the library: the word it passes to the
 * export is the tagged address (bit 0 set) of an XELZorTyped::Probe on the caller's stack. The
 * owned kinds' Store entry makes the element from the probe (adopting a unique_ptr, copying a
 * key, constructing from arguments); a word without the tag is an element read from another
 * container (a copy), and is copied. The hash and equality functions read a probe's key the
 * same way, which is how a lookup by another type (a `std::string_view` against `std::string`
 * keys) reaches the caller's function objects. Stored owned elements are heap objects of at
 * least two bytes, so their addresses never carry the tag.
 */
#ifndef XELZORTYPEDELEMENT_H
#define XELZORTYPEDELEMENT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "XELZor.h"
#include "XELZorHash.h"
#include "XELZorMemory.h"
#include "XELZorUtility.h"

/// Keeps a rarely taken path out of the caller's code, so the common path needs no frame.
#if defined(__GNUC__)
#    define XELZOR_TYPED_COLD __attribute__((noinline, cold))
#else
#    define XELZOR_TYPED_COLD
#endif

/// The typed containers: thin templates over the exported handles.
namespace XELZorTyped {

/// Folds a `std::size_t` hash into the library's 32-bit hash: a multiplication by an odd
/// constant (a bijection) whose two halves are combined, so every bit of @p iHash counts.
inline unsigned int Fold(std::size_t iHash) {
    const std::uint64_t x = static_cast<std::uint64_t>(iHash) * 0x9E3779B97F4A7C15ull;
    return static_cast<unsigned int>(x >> 32) ^ static_cast<unsigned int>(x);
}

/// The default hash of owned elements: `std::hash<T>`; for `std::string` also transparent, so
/// a `std::string_view` or a C string finds a `std::string` without building one.
template <class T>
struct DefaultHash : std::hash<T> {};

/// The default hash of `std::string`: the standard hash of the characters, for any probe
/// convertible to `std::string_view`.
template <>
struct DefaultHash<std::string> {
    /// Lookups by another type are allowed.
    typedef void is_transparent;
    /// The standard hash of @p iText's characters (equal to `std::hash<std::string>`'s).
    std::size_t operator()(std::string_view iText) const { return std::hash<std::string_view>()(iText); }
};

/// Pointer identity, the default hash and equality of borrowed elements: the library's own
/// pointer hash, so a typed container agrees with an untyped one made with the defaults.
struct Identity {};

/// A new element's description, on the caller's stack: handed to the library as a tagged
/// word, read by the layer's Store, hash and equality entries.
struct alignas(8) Probe {
    /// What the hash and equality read: a stored-element word (borrowed), or the address of
    /// the key object (owned; of another type for a heterogeneous lookup).
    const void* _key;
    /// The 32-bit hash of _key.
    unsigned int (*_hash)(const void* iKey);
    /// Whether the stored element word @p iStored equals _key.
    bool (*_equal)(const void* iStored, const void* iKey);
    /// Makes the word to store (called by Store); null for a lookup.
    void* (*_make)(Probe& ioProbe);
    /// What _make reads: a `std::unique_ptr`, a key, a tuple of arguments.
    void* _source;
    /// Multimap lookups: equal keys to pass over before the one wanted.
    unsigned int _skip;
};

/// The word that stands for @p ioProbe: its address with bit 0 set.
inline void* ProbeWord(Probe& ioProbe) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(&ioProbe) | 1u);
}
/// Whether @p iWord stands for a probe.
inline bool IsProbe(const void* iWord) { return (reinterpret_cast<std::uintptr_t>(iWord) & 1u) != 0; }
/// The probe @p iWord stands for.
inline Probe& ProbeOf(const void* iWord) {
    return *reinterpret_cast<Probe*>(reinterpret_cast<std::uintptr_t>(iWord) & ~std::uintptr_t(1));
}

/// Set while a typed vector moves its elements to new storage: the owned vector policy then
/// hands each pointer over instead of copying it, and the old storage lets go without deleting.
inline bool& Moving() {
    static thread_local bool moving = false;
    return moving;
}

/// Sets Moving() for its lifetime.
struct MovingScope {
    /// Sets the flag.
    MovingScope() { Moving() = true; }
    /// Clears it.
    ~MovingScope() { Moving() = false; }
    MovingScope(const MovingScope&) = delete;
    MovingScope& operator=(const MovingScope&) = delete;
};

/// What an element kind is: the word kept in a slot, how it reads, the policies. Owned kind.
template <class E>
struct Element {
    static_assert(std::is_object<E>::value && !std::is_array<E>::value && !std::is_const<E>::value,
                  "an element type is an object type T (owned) or a pointer T* (borrowed)");
    static_assert(sizeof(E) >= 2, "an owned element type needs at least two bytes");
    /// Whether the container owns its elements.
    static constexpr bool kOwned = true;
    /// The element type.
    typedef E value_type;
    /// What an iterator yields.
    typedef E& reference;
    /// What a constant iterator yields.
    typedef const E& const_reference;
    /// What a lookup takes.
    typedef const E& key_arg;

    /// The element behind a stored word.
    static E& Read(void* iWord) { return *static_cast<E*>(iWord); }

    /// A new heap copy of the element at @p iWord; fatal for a type that cannot be copied,
    /// "AssertionFailed:elementTypeCanBeCopied" (an untyped copy of the handle).
    static void* Copy(const void* iWord) {
        if constexpr (std::is_copy_constructible<E>::value) {
            return new E(*static_cast<const E*>(iWord));
        } else {
            const bool elementTypeCanBeCopied = false;
            XELZOR_CHECK(elementTypeCanBeCopied);
            return nullptr;
        }
    }
    /// The word to store for @p iWord: made from the probe it stands for, or a copy.
    static void* Make(void* iWord) { return IsProbe(iWord) ? ProbeOf(iWord)._make(ProbeOf(iWord)) : Copy(iWord); }

    /// List and hash Store entry: the word into the node's slot.
    static void StoreInSlot(void* iSlot, void* iWord) { *static_cast<void**>(iSlot) = Make(iWord); }
    /// List and hash Release entry: deletes the element in the node's slot.
    static void ReleaseInSlot(void* iSlot) { delete *static_cast<E**>(iSlot); }
    /// Vector Store entry: the slot gets a new element, or, while moving, the old one's pointer.
    static void StoreInVector(void* iSlot, void* iWord) {
        *static_cast<void**>(iSlot) = (!iWord || (Moving() && !IsProbe(iWord))) ? iWord : Make(iWord);
    }
    /// Vector Release entry (the address of a variable holding the slot): deletes the
    /// element, except while its storage moves.
    static void ReleaseInVector(void* iHolder) {
        if (!Moving()) delete **static_cast<E***>(iHolder);
    }

    /// The policy of a list, a set or one side of a map.
    static XELZorAllocator NodePolicy() {
        return XELZorAllocator(nullptr, nullptr, StoreInSlot, ReleaseInSlot, XELZorMemGet, nullptr, sizeof(void*));
    }
    /// The policy of a vector.
    static XELZorAllocator VectorPolicy() {
        return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, StoreInVector, ReleaseInVector, XELZorMemGet, nullptr,
                               sizeof(void*));
    }

    /// The probe's _make of an insertion from a `std::unique_ptr<E>`: adopts it.
    static void* Adopt(Probe& ioProbe) { return static_cast<std::unique_ptr<E>*>(ioProbe._source)->release(); }
    /// The probe's _make of an insertion of a key object: a copy of it.
    static void* CopyKey(Probe& ioProbe) { return Copy(ioProbe._key); }
};

/// Borrowed kind: the caller's pointers, held as they are.
template <class T>
struct Element<T*> {
    /// Whether the container owns its elements.
    static constexpr bool kOwned = false;
    /// The element type.
    typedef T* value_type;
    /// What an iterator yields: the pointer, by value.
    typedef T* reference;
    /// What a constant iterator yields.
    typedef T* const_reference;
    /// What a lookup takes.
    typedef T* key_arg;

    /// The pointer a stored word is.
    static T* Read(void* iWord) { return static_cast<T*>(iWord); }
    /// The word of a pointer.
    static void* Word(T* iPtr) { return const_cast<void*>(static_cast<const void*>(iPtr)); }
    /// The policy of a list, a set or one side of a map: the library's pointer policy.
    static XELZorAllocator NodePolicy() { return XELZorPointerAllocator(); }
    /// The policy of a vector: the library's storage policy.
    static XELZorAllocator VectorPolicy() { return XELZorStorageAllocator(); }
};

/// How an iterator of a vector, a list or a set reads its element (@p Const: as constant).
template <class E, bool Const>
struct ElementReader {
    /// The element type.
    typedef typename Element<E>::value_type value_type;
    /// What `*it` yields.
    typedef std::conditional_t<Const, typename Element<E>::const_reference, typename Element<E>::reference> reference;
    /// The reader of the constant iterator that this one converts to.
    typedef ElementReader<E, true> ConstReader;
    /// The element behind the word an untyped iterator reads.
    static reference Read(void* iWord) { return Element<E>::Read(iWord); }
};

/// The hash and equality of element (or key) words of kind @p E under the caller's @p Hash
/// and @p Equal. @p Probes: whether a hashed word may be a probe.
template <class E, class Hash, class Equal, bool Probes = Element<E>::kOwned>
struct Keys {
    static_assert(std::is_empty<Hash>::value && std::is_default_constructible<Hash>::value,
                  "a hash function object of a typed container must be stateless");
    static_assert(std::is_empty<Equal>::value && std::is_default_constructible<Equal>::value,
                  "an equality function object of a typed container must be stateless");
    /// What the function objects are called with: the element, or the pointee of a borrowed
    /// pointer (bytes for `void*`, which only identity can hash).
    typedef std::conditional_t<std::is_void<std::remove_pointer_t<E>>::value, const unsigned char,
                               std::remove_pointer_t<E>>
        Object;
    static_assert(std::is_same<Hash, Identity>::value ||
                      std::is_invocable_r<std::size_t, const Hash&, const Object&>::value,
                  "the hash function object must take the key (a typed map's functions never see pairs)");
    static_assert(std::is_same<Equal, Identity>::value ||
                      std::is_invocable_r<bool, const Equal&, const Object&, const Object&>::value,
                  "the equality function object must take two keys (a typed map's functions never see pairs)");

    /// The object behind a stored word.
    static const Object& Of(const void* iWord) { return *static_cast<const Object*>(iWord); }

    /// The hash of a stored word (not a probe).
    static unsigned int PlainHash(const void* iWord) {
        if constexpr (std::is_same<Hash, Identity>::value)
            return XELZorPointerHash(const_cast<void*>(iWord));
        else
            return Fold(Hash()(Of(iWord)));
    }
    /// Whether two stored words are equal.
    static bool PlainEqual(const void* iStored, const void* iOther) {
        if constexpr (std::is_same<Equal, Identity>::value)
            return iStored == iOther;
        else
            return Equal()(Of(iStored), Of(iOther));
    }
    /// The hash of a word that may stand for a probe.
    static unsigned int HashWord(const void* iWord) {
        if constexpr (Probes) {
            if (IsProbe(iWord)) {
                const Probe& probe = ProbeOf(iWord);
                return probe._hash(probe._key);
            }
        }
        return PlainHash(iWord);
    }
    /// Whether the stored word @p iStored equals @p iWord, which may stand for a probe.
    static bool EqualWord(const void* iStored, const void* iWord) {
        if constexpr (Probes) {
            if (IsProbe(iWord)) {
                const Probe& probe = ProbeOf(iWord);
                return probe._equal(iStored, probe._key);
            }
        }
        return PlainEqual(iStored, iWord);
    }

    /// The probe's hash of a lookup by @p Q (a key of another type).
    template <class Q>
    static unsigned int ProbeHash(const void* iKey) {
        if constexpr (std::is_same<Q, Object>::value)
            return PlainHash(iKey);
        else
            return Fold(Hash()(*static_cast<const Q*>(iKey)));
    }
    /// The probe's equality of a lookup by @p Q.
    template <class Q>
    static bool ProbeEqual(const void* iStored, const void* iKey) {
        if constexpr (std::is_same<Q, Object>::value)
            return PlainEqual(iStored, iKey);
        else
            return Equal()(Of(iStored), *static_cast<const Q*>(iKey));
    }

    /// A lookup probe for @p iKey: a stored-element word (a borrowed pointer), or a key object.
    template <class Q>
    static Probe Lookup(const Q& iKey) {
        if constexpr (Element<E>::kOwned)
            return Probe{&iKey, ProbeHash<Q>, ProbeEqual<Q>, nullptr, nullptr, 0};
        else
            return Probe{Element<E>::Word(iKey), ProbeHash<Object>, ProbeEqual<Object>, nullptr, nullptr, 0};
    }

    /// Set hash entry.
    static unsigned int SetHash(void* iWord) { return HashWord(iWord); }
    /// Set equality entry (stored first, probe second).
    static bool SetEqual(void* iStored, void* iWord) { return EqualWord(iStored, iWord); }
    /// Map hash entry: the key word of a pair.
    static unsigned int PairHash(void* iPair) { return HashWord(static_cast<XELZorPair*>(iPair)->_key); }
    /// Map equality entry: the key words of two pairs.
    static bool PairEqual(void* iStored, void* iProbe) {
        return EqualWord(static_cast<XELZorPair*>(iStored)->_key, static_cast<XELZorPair*>(iProbe)->_key);
    }
    /// Multimap equality entry: equal only to a lookup probe of the same key, after _skip
    /// equal keys; an insertion is never refused.
    static bool MultiEqual(void* iStored, void* iProbe) {
        const void* word = static_cast<XELZorPair*>(iProbe)->_key;
        if (!IsProbe(word)) return false;
        Probe& probe = ProbeOf(word);
        if (probe._make || !probe._equal(static_cast<XELZorPair*>(iStored)->_key, probe._key)) return false;
        if (probe._skip == 0) return true;
        --probe._skip;
        return false;
    }

    /// The set's compare.
    static XELZorHashCompare SetCompare() {
        if constexpr (std::is_same<Hash, Identity>::value && std::is_same<Equal, Identity>::value)
            return XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual};
        else
            return XELZorHashCompare{SetHash, SetEqual};
    }
    /// The map's compare.
    static XELZorHashCompare MapCompare() {
        if constexpr (std::is_same<Hash, Identity>::value && std::is_same<Equal, Identity>::value && !Probes)
            return XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual};
        else
            return XELZorHashCompare{PairHash, PairEqual};
    }
    /// The multimap's compare.
    static XELZorHashCompare MultiCompare() { return XELZorHashCompare{PairHash, MultiEqual}; }
};

/// Whether @p HashFn takes keys of other types (it names `is_transparent`), for @p Q.
template <class HashFn, class Q, class = void>
struct Transparent : std::false_type {};
/// A transparent function object.
template <class HashFn, class Q>
struct Transparent<HashFn, Q, std::void_t<typename HashFn::is_transparent, Q>>
    : std::is_invocable<const HashFn&, const Q&> {};

/// The default hash of an element kind: identity for borrowed pointers, DefaultHash for owned.
template <class E>
using HashOf = std::conditional_t<Element<E>::kOwned, DefaultHash<E>, Identity>;
/// The default equality of an element kind: identity for borrowed pointers, `std::equal_to<>`.
template <class E>
using EqualOf = std::conditional_t<Element<E>::kOwned, std::equal_to<>, Identity>;

}  // namespace XELZorTyped

#endif
