/** @file
 * XELZorTypedElement: the element kinds of the typed containers, the hash and equality
 * function objects users name, and the layer's internals in XELZorTyped::detail.
 *
 * An element type `E` of a typed container is one of two kinds, each one class of policies
 * (detail::Borrowed, detail::Owned) that the containers call without asking which it is:
 * - **borrowed**, `E = T*`: the container holds the caller's pointers and neither owns nor
 *   frees them (the library's pointer and storage policies). Hashed and compared by identity
 *   by default, or by the caller's function objects over the pointee.
 * - **owned**, any other object type `E = T`: the container holds T objects in place: in the
 *   vector's slots (slots of T's size and alignment; the vector's handle is made from T's
 *   descriptor, detail::DescriptorOf), inside the node's own allocation for a
 *   list, a set or a map (one allocation per element; a map's key and value in one block).
 *   Hashed with `std::hash` and compared with `std::equal_to<>` over the content by default.
 *
 * How a typed operation hands a new element to the library: the word it passes to the export
 * is the tagged address (bit 0 set) of a detail::Probe on the caller's stack, whose _make
 * builds the element where the library stores it; a word without the tag is the address of an
 * element to copy (an untyped copy of the container). The
 * hash and equality functions read a probe's key the same way, which is how a lookup by
 * another type (a `std::string_view` against `std::string` keys) reaches the caller's function
 * objects. Stored elements and the sources of copies are aligned to two bytes at least, so
 * their addresses never carry the tag.
 */
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#    error "the typed containers (XELZorTyped*.h) need C++17: compile with -std=c++17 or later"
#else
#    ifndef XELZORTYPEDELEMENT_H
#        define XELZORTYPEDELEMENT_H

#        include <array>
#        include <cstddef>
#        include <cstdint>
#        include <cstring>
#        include <deque>
#        include <functional>
#        include <iterator>
#        include <list>
#        include <map>
#        include <memory>
#        include <new>
#        include <set>
#        include <string>
#        include <string_view>
#        include <tuple>
#        include <type_traits>
#        include <unordered_map>
#        include <unordered_set>
#        include <utility>
#        include <vector>

#        include "XELZor.h"
#        include "XELZorDescriptor.h"
#        include "XELZorHash.h"
#        include "XELZorMemory.h"
#        include "XELZorUtility.h"

/// Keeps a rarely taken path out of the caller's code, so the common path needs no frame.
#        if defined(__GNUC__)
#            define XELZOR_TYPED_COLD __attribute__((noinline, cold))
#        else
#            define XELZOR_TYPED_COLD
#        endif

/// The typed containers: thin templates over the exported handles.
namespace XELZorTyped {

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

/// The layer's internals: nothing here is called by users.
namespace detail {

/// Folds a `std::size_t` hash into the library's 32-bit hash: a multiplication by an odd
/// constant (a bijection) whose two halves are combined, so every bit of @p iHash counts.
inline unsigned int Fold(std::size_t iHash) {
    const std::uint64_t x = static_cast<std::uint64_t>(iHash) * 0x9E3779B97F4A7C15ull;
    return static_cast<unsigned int>(x >> 32) ^ static_cast<unsigned int>(x);
}

/// A new element's (or a lookup's) description, on the caller's stack: handed to the library
/// as a tagged word, read by the descriptor's make and equality.
struct alignas(8) Probe {
    /// What the equality reads: the address of the key object (of another type for a
    /// heterogeneous lookup).
    const void* _key;
    /// Not read: the hash is computed by the caller, who hands it to the library.
    unsigned int (*_hash)(const void* iKey);
    /// Whether the stored key at @p iStored equals _key.
    bool (*_equal)(const void* iStored, const void* iKey);
    /// Builds the element at @p iWhere (called by the descriptor's make); null for a lookup.
    void (*_make)(void* iWhere, Probe& ioProbe);
    /// What _make reads: an object to copy or move, a tuple of arguments.
    void* _source;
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

/// Fatal for a copy of an element type that cannot be copied (an untyped copy of a handle):
/// "AssertionFailed:elementTypeCanBeCopied".
inline void UncopyableCopied() {
    const bool elementTypeCanBeCopied = false;
    XELZOR_CHECK(elementTypeCanBeCopied);
}

/** Whether @p T can really be copied. `std::is_copy_constructible` says yes for a standard
 * container of elements that cannot be copied (its copy constructor is declared for every
 * element type and fails only when instantiated), so the standard containers, pairs and tuples
 * answer for their elements here: a typed container of them then never instantiates a copy.
 */
template <class T>
struct Copyable : std::is_copy_constructible<T> {};
template <class T, class A>
struct Copyable<std::vector<T, A>> : Copyable<T> {};
template <class T, class A>
struct Copyable<std::list<T, A>> : Copyable<T> {};
template <class T, class A>
struct Copyable<std::deque<T, A>> : Copyable<T> {};
template <class T, std::size_t N>
struct Copyable<std::array<T, N>> : Copyable<T> {};
template <class A, class B>
struct Copyable<std::pair<A, B>> : std::conjunction<Copyable<A>, Copyable<B>> {};
template <class... T>
struct Copyable<std::tuple<T...>> : std::conjunction<Copyable<T>...> {};
template <class K, class C, class A>
struct Copyable<std::set<K, C, A>> : Copyable<K> {};
template <class K, class C, class A>
struct Copyable<std::multiset<K, C, A>> : Copyable<K> {};
template <class K, class V, class C, class A>
struct Copyable<std::map<K, V, C, A>> : std::conjunction<Copyable<K>, Copyable<V>> {};
template <class K, class V, class C, class A>
struct Copyable<std::multimap<K, V, C, A>> : std::conjunction<Copyable<K>, Copyable<V>> {};
template <class K, class H, class E, class A>
struct Copyable<std::unordered_set<K, H, E, A>> : Copyable<K> {};
template <class K, class H, class E, class A>
struct Copyable<std::unordered_multiset<K, H, E, A>> : Copyable<K> {};
template <class K, class V, class H, class E, class A>
struct Copyable<std::unordered_map<K, V, H, E, A>> : std::conjunction<Copyable<K>, Copyable<V>> {};
template <class K, class V, class H, class E, class A>
struct Copyable<std::unordered_multimap<K, V, H, E, A>> : std::conjunction<Copyable<K>, Copyable<V>> {};

/// The name of the element type @p T hashed by @p Hash and compared by @p Equal: this function's
/// own signature, which the compiler spells from the three types alike in every module.
template <class T, class Hash, class Equal>
const char* DescribedName() {
#        if defined(_MSC_VER) && !defined(__clang__)
    static const char* const name = __FUNCSIG__;
#        else
    static const char* const name = __PRETTY_FUNCTION__;
#        endif
    return name;
}

/// The probe's _make that copies the @p E at _source.
template <class E>
void MakeCopied(void* iWhere, Probe& ioProbe) {
    ::new (iWhere) E(*static_cast<const E*>(ioProbe._source));
}
/// The probe's _make that moves the @p E at _source.
template <class E>
void MakeMoved(void* iWhere, Probe& ioProbe) {
    ::new (iWhere) E(std::move(*static_cast<E*>(ioProbe._source)));
}
/// The probe's _make that constructs an @p E from the tuple of arguments at _source.
template <class E, class Tuple>
void MakeFromTuple(void* iWhere, Probe& ioProbe) {
    std::apply([iWhere](auto&&... iArgs) { ::new (iWhere) E(std::forward<decltype(iArgs)>(iArgs)...); },
               std::move(*static_cast<Tuple*>(ioProbe._source)));
}

/** The owned kind: T objects in place.
 *
 * Supplies what the containers need of a kind: the types their members take and give, how a
 * stored word reads as the element, how a new element is made from a value or arguments (the
 * word to hand over), the element policies of each container, copyability and the default
 * hash and equality.
 */
template <class E>
struct Owned {
    static_assert(std::is_object<E>::value && !std::is_array<E>::value && !std::is_const<E>::value,
                  "an element type is an object type T (owned) or a pointer T* (borrowed)");
    /// Whether the container owns its elements.
    static constexpr bool kOwned = true;
    /// Whether the element type can be copied (so can the container).
    static constexpr bool kCopyable = Copyable<E>::value;
    /// Whether an element fits one word of a map's pair in place: trivially copyable and at
    /// most a word in size and alignment.
    static constexpr bool kWord =
        std::is_trivially_copyable<E>::value && sizeof(E) <= sizeof(void*) && alignof(E) <= alignof(void*);
    /// The element type.
    typedef E value_type;
    /// What an iterator yields.
    typedef E& reference;
    /// What a constant iterator yields.
    typedef const E& const_reference;
    /// What a lookup takes.
    typedef const E& key_arg;
    /// What the hash and equality function objects are called with.
    typedef E Object;
    /// The default hash.
    typedef DefaultHash<E> Hash;
    /// The default equality.
    typedef std::equal_to<> Equal;

    /// The element at a stored word (its block or slot).
    static E& Read(void* iWord) { return *std::launder(static_cast<E*>(iWord)); }
    /// The element at a stored word, constant.
    static const E& Read(const void* iWord) { return *std::launder(static_cast<const E*>(iWord)); }
    /// The source word of a copy of @p iValue: its address.
    static void* SourceWord(const E& iValue) { return const_cast<E*>(std::addressof(iValue)); }

    /// Calls @p iThen with the word of a new element built from @p iArgs where it is stored
    /// (nothing is built for an element refused).
    template <class Then, class... Args>
    static decltype(auto) WithNew(Then&& iThen, Args&&... iArgs) {
        auto args = std::forward_as_tuple(std::forward<Args>(iArgs)...);
        Probe probe{nullptr, nullptr, nullptr, MakeFromTuple<E, decltype(args)>, &args};
        return iThen(ProbeWord(probe));
    }
};

/// The borrowed kind: the caller's pointers, held as they are.
template <class E>
struct Borrowed {
    /// The pointee.
    typedef std::remove_pointer_t<E> T;
    /// Whether the container owns its elements.
    static constexpr bool kOwned = false;
    /// Pointers can always be copied.
    static constexpr bool kCopyable = true;
    /// A pointer is a word.
    static constexpr bool kWord = true;
    /// The element type.
    typedef E value_type;
    /// What an iterator yields: the pointer, by value.
    typedef E reference;
    /// What a constant iterator yields.
    typedef E const_reference;
    /// What a lookup takes.
    typedef E key_arg;
    /// What the hash and equality function objects are called with: the pointee (bytes for
    /// `void*`, which only identity can hash).
    typedef std::conditional_t<std::is_void<T>::value, const unsigned char, T> Object;
    /// The default hash: identity.
    typedef Identity Hash;
    /// The default equality: identity.
    typedef Identity Equal;

    /// The pointer a stored word is.
    static E Read(void* iWord) { return static_cast<E>(iWord); }
    /// The word of a pointer.
    static void* Word(E iPtr) { return const_cast<void*>(static_cast<const void*>(iPtr)); }
    /// The word a vector stores for a pointer: the pointer itself.
    static void* SourceWord(E iPtr) { return Word(iPtr); }
    /// The policy of a list, a set or one side of a map: the library's pointer policy.
    static XELZorAllocator NodePolicy() { return XELZorPointerAllocator(); }
    /// The policy of a vector: the library's storage policy.
    static XELZorAllocator VectorPolicy() { return XELZorStorageAllocator(); }
    /// Calls @p iThen with the word of the pointer @p iPtr.
    template <class Then>
    static decltype(auto) WithNew(Then&& iThen, E iPtr) {
        return iThen(Word(iPtr));
    }
    /// Calls @p iThen with the word of a value-built pointer: null (a list's emplace_back() and
    /// resize(n), as std's).
    template <class Then>
    static decltype(auto) WithNew(Then&& iThen) {
        return iThen(nullptr);
    }
};

/// The kind of element type @p E: borrowed for a pointer, owned otherwise.
template <class E>
using Kind = std::conditional_t<std::is_pointer<E>::value, Borrowed<E>, Owned<E>>;

/// Whether @p It is an iterator whose elements make a @p T (what a range of @p T takes).
template <class It, class T, class = void>
struct InputOf : std::false_type {};
/// An iterator.
template <class It, class T>
struct InputOf<It, T, std::void_t<decltype(++std::declval<It&>()), decltype(*std::declval<It&>())>>
    : std::is_constructible<T, decltype(*std::declval<It&>())> {};
/// Enabled for an iterator @p It of elements that make a @p T.
template <class It, class T>
using IfInputOf = std::enable_if_t<InputOf<It, T>::value>;

/// Whether @p HashFn takes keys of other types (it names `is_transparent`), for @p Q.
template <class HashFn, class Q, class = void>
struct Transparent : std::false_type {};
/// A transparent function object.
template <class HashFn, class Q>
struct Transparent<HashFn, Q, std::void_t<typename HashFn::is_transparent, Q>>
    : std::is_invocable<const HashFn&, const Q&> {};

/// The caller's function objects @p Hash and @p Equal over the objects of kind @p E, checked
/// once: stateless, callable with the key.
template <class E, class Hash, class Equal>
struct Functions {
    static_assert(std::is_empty<Hash>::value && std::is_default_constructible<Hash>::value,
                  "a hash function object of a typed container must be stateless");
    static_assert(std::is_empty<Equal>::value && std::is_default_constructible<Equal>::value,
                  "an equality function object of a typed container must be stateless");
    /// What the function objects are called with.
    typedef typename Kind<E>::Object Object;
    static_assert(std::is_same<Hash, Identity>::value ||
                      std::is_invocable_r<std::size_t, const Hash&, const Object&>::value,
                  "the hash function object must take the key (a typed map's functions never see pairs)");
    static_assert(std::is_same<Equal, Identity>::value ||
                      std::is_invocable_r<bool, const Equal&, const Object&, const Object&>::value,
                  "the equality function object must take two keys (a typed map's functions never see pairs)");
    /// Both are identity: the library's own functions serve.
    static constexpr bool kIdentity = std::is_same<Hash, Identity>::value && std::is_same<Equal, Identity>::value;

    /// The 32-bit hash of the key object @p iKey of type @p Q (Object, or another type the
    /// function object takes).
    /// Under identity, the hash of the object's address: the library's pointer hash.
    template <class Q>
    static unsigned int HashOf(const Q& iKey) {
        if constexpr (std::is_same<Hash, Identity>::value)
            return XELZorBuiltin::PointerHash(const_cast<void*>(static_cast<const void*>(std::addressof(iKey))));
        else
            return Fold(Hash()(iKey));
    }
    /// Whether the stored key @p iStored equals @p iKey (the same object, under identity).
    template <class Q>
    static bool EqualTo(const Object& iStored, const Q& iKey) {
        if constexpr (std::is_same<Equal, Identity>::value)
            return static_cast<const void*>(std::addressof(iStored)) == static_cast<const void*>(std::addressof(iKey));
        else
            return Equal()(iStored, iKey);
    }
};

/** How a typed hash container hashes and compares keys of kind @p K under @p HashFn and
 * @p EqualFn: an owned key by the function objects; a borrowed pointer by identity (its value)
 * or by the function objects over its pointee. Equal keys hash alike.
 */
template <class K, class HashFn, class EqualFn>
struct KeyOps {
    /// What the function objects are called with.
    typedef typename Kind<K>::Object Object;
    /// Whether a key is compared by its bytes: an integral, enum or pointer key under the default
    /// equality, or a borrowed pointer under identity.
    static constexpr bool kByteKey =
        ((std::is_integral<K>::value || std::is_enum<K>::value || std::is_pointer<K>::value) &&
         (std::is_same<EqualFn, std::equal_to<>>::value || std::is_same<EqualFn, std::equal_to<K>>::value)) ||
        (std::is_pointer<K>::value && std::is_same<EqualFn, Identity>::value);
    /// Whether a key can be hashed.
    static constexpr bool kHashes = std::is_same<HashFn, Identity>::value ||
                                    (std::is_default_constructible<HashFn>::value &&
                                     std::is_invocable_r<std::size_t, const HashFn&, const Object&>::value);
    /// Whether keys can be compared.
    static constexpr bool kCompares = std::is_same<EqualFn, Identity>::value ||
                                      std::is_invocable_r<bool, const EqualFn&, const Object&, const Object&>::value;

    /// The 32-bit hash of @p iKey.
    static std::uint32_t Hash(const K& iKey) {
        if constexpr (Kind<K>::kOwned)
            return Fold(HashFn()(iKey));
        else if constexpr (std::is_same<HashFn, Identity>::value)
            return XELZorBuiltin::PointerHash(Kind<K>::Word(iKey));
        else
            return Fold(HashFn()(*static_cast<const Object*>(Kind<K>::Word(iKey))));
    }
    /// Whether the stored key @p iStored equals @p iKey.
    static bool Equal(const K& iStored, const K& iKey) {
        if constexpr (Kind<K>::kOwned)
            return EqualFn()(iStored, iKey);
        else if constexpr (std::is_same<EqualFn, Identity>::value)
            return iStored == iKey;
        else
            return EqualFn()(*static_cast<const Object*>(Kind<K>::Word(iStored)),
                             *static_cast<const Object*>(Kind<K>::Word(iKey)));
    }
    /// Whether a key's address may be a tagged probe (a lookup by another type): keys aligned
    /// to two bytes at least, whose addresses never carry the tag, compared by a call.
    static constexpr bool kProbes = Kind<K>::kOwned && !kByteKey && alignof(K) >= 2;
    /// The probe's equality of the stored key at @p iStored with the @p Q at @p iKey.
    template <class Q>
    static bool ProbeEqual(const void* iStored, const void* iKey) {
        return EqualFn()(*std::launder(static_cast<const K*>(iStored)), *static_cast<const Q*>(iKey));
    }

    /// A descriptor's _Hash: the hash of the key at @p iKey.
    static std::uint32_t HashAt(const void* iKey) { return Hash(*static_cast<const K*>(iKey)); }
    /// A descriptor's _Equal: whether the key of the stored element at @p iStored (its first
    /// bytes) equals the key at @p iKey, or the key of a tagged probe; fatal without an equality,
    /// "AssertionFailed:elementTypeHasEquality".
    static bool EqualAt(const void* iStored, const void* iKey) {
        if constexpr (kProbes) {
            if (IsProbe(iKey)) {
                const Probe& probe = ProbeOf(iKey);
                return probe._equal(iStored, probe._key);
            }
        }
        if constexpr (kCompares) {
            return Equal(*std::launder(static_cast<const K*>(iStored)), *static_cast<const K*>(iKey));
        } else {
            const bool elementTypeHasEquality = false;
            XELZOR_CHECK(elementTypeHasEquality);
            return false;
        }
    }
};

/** The element functions of a descriptor of the owned type @p T.
 *
 * A source word is the layer's: the tagged address of a Probe, whose _make builds the element,
 * or (untagged) the address of a T to copy, which untyped code hands over. A stored element of
 * alignment 1 may lie at an odd address: untyped code copies such elements with the handle's
 * own copy, not by handing their addresses over as sources.
 */
/// Whether an owned @p T is made and copied by its bytes from the address of a T (its
/// descriptor has no _Make): trivially copyable and copyable at all (a type whose copy and move
/// are all deleted is trivially copyable, yet a copy of it must stay fatal).
template <class T>
struct MadeByBytes : std::bool_constant<std::is_trivially_copyable<T>::value && Copyable<T>::value> {};

template <class T>
struct ElementFunctions {
    static void MakeElement(void* iWhere, void* iSource) {
        if (IsProbe(iSource)) {
            Probe& probe = ProbeOf(iSource);
            probe._make(iWhere, probe);
        } else {
            Copy(iWhere, iSource);
        }
    }
    static void Copy(void* iWhere, const void* iElem) {
        if constexpr (Copyable<T>::value)
            ::new (iWhere) T(*std::launder(static_cast<const T*>(iElem)));
        else
            UncopyableCopied();
    }
    // A move where it cannot throw, or where there is no copy; otherwise a copy (std's order).
    static void Relocate(void* iWhere, void* iElem) {
        T& from = *std::launder(static_cast<T*>(iElem));
        if constexpr (std::is_nothrow_move_constructible<T>::value || !Copyable<T>::value)
            ::new (iWhere) T(std::move(from));
        else
            ::new (iWhere) T(static_cast<const T&>(from));
        from.~T();
    }
    static void Destroy(void* iElem) { std::launder(static_cast<T*>(iElem))->~T(); }

    static constexpr bool kTrivial = MadeByBytes<T>::value;
    // Moved by its bytes: also a trivially copyable type that cannot be copied.
    static constexpr bool kRelocatesByBytes = std::is_trivially_copyable<T>::value;
    /// The flags of T's own traits.
    static constexpr std::uint32_t kFlags =
        (kTrivial ? XELZorDescriptor::TriviallyCopyable : 0u) |
        (kRelocatesByBytes ? XELZorDescriptor::TriviallyRelocatable : 0u) |
        (std::is_trivially_destructible<T>::value ? XELZorDescriptor::TriviallyDestructible : 0u) |
        (sizeof(T) <= sizeof(void*) && alignof(T) <= alignof(void*) ? XELZorDescriptor::InSlot : 0u);

    /// A descriptor of T named @p iName with the key functions of @p Keys over its first
    /// @p iKeySize bytes (0: the whole element) and T's own element functions: a trivially
    /// copyable element is made from a source that is an element, by its bytes, and copied and
    /// relocated by them too.
    template <class Keys>
    static XELZorDescriptor Build(const char* iName, std::uint64_t iKeySize) {
        XELZorDescriptor d{};
        d._size = sizeof d;
        d._flags = kFlags | (Keys::kByteKey ? XELZorDescriptor::ByteKey : 0u);
        d._elemSize = sizeof(T);
        d._elemAlign = alignof(T);
        d._keySize = iKeySize;
        d._name = iName;
        if constexpr (!kTrivial) {
            d._Make = MakeElement;
            if constexpr (Copyable<T>::value) d._Copy = Copy;
            if constexpr (!kRelocatesByBytes) d._Relocate = Relocate;
        }
        if constexpr (!std::is_trivially_destructible<T>::value) d._Destroy = Destroy;
        if constexpr (Keys::kHashes) d._Hash = Keys::HashAt;
        if constexpr (!Keys::kByteKey) d._Equal = Keys::EqualAt;
        return d;
    }
};

/** The descriptor of the element type @p T, hashed by @p Hash and compared by @p Equal: one
 * per type in each module, and the same (XELZorSameDescriptor) in every module. Its flags
 * come from T's traits: a trivially copyable T is copied and relocated by its bytes and made
 * from the address of a T (no _Make); a trivially destructible one is never destroyed by a
 * call; an integral, enum or pointer key under the default equality (a pointer under identity)
 * is compared by its bytes; a T of at most a word lies in a node's slot. A T that cannot be
 * copied has no _Copy (a copy of its handle is fatal, "AssertionFailed:elementTypeCanBeCopied");
 * a T that @p Hash cannot hash has no _Hash; one without an equality compares fatally,
 * "AssertionFailed:elementTypeHasEquality". A pointer T is hashed and compared as a borrowed
 * element is (by identity, or by @p Hash and @p Equal over its pointee).
 */
template <class T, class Hash = typename Kind<T>::Hash, class Equal = typename Kind<T>::Equal>
const XELZorDescriptor& DescriptorOf() {
    static_assert(std::is_object<T>::value && !std::is_array<T>::value && !std::is_const<T>::value,
                  "a descriptor describes an object type");
    static const XELZorDescriptor descriptor =
        ElementFunctions<T>::template Build<KeyOps<T, Hash, Equal>>(DescribedName<T, Hash, Equal>(), 0);
    return descriptor;
}

/// Erases the elements of @p ioContainer that @p iPred holds for, walking it once in order (the
/// others keep their order and their iterators); the number erased. An element a ReadOnly
/// view keeps is stepped over.
template <class Container, class Pred>
typename Container::size_type EraseWhere(Container& ioContainer, Pred& iPred) {
    typename Container::size_type erased = 0;
    for (auto it = ioContainer.begin(); it != ioContainer.end();) {
        if (!iPred(*it)) {
            ++it;
            continue;
        }
        const typename Container::size_type before = ioContainer.size();
        it = ioContainer.erase(it);
        if (ioContainer.size() == before)
            ++it;
        else
            ++erased;
    }
    return erased;
}

}  // namespace detail

}  // namespace XELZorTyped

#    endif
#endif
