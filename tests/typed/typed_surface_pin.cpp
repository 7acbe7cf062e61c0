// The public members of the typed containers pinned by signature, for one owned element kind
// each: a member removed, renamed, or changed in what it takes or gives fails to compile here.
// (The differential driver calls every member; this says what each must look like.)
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "XELZorTyped.h"

namespace {

// The member of that signature: the cast picks it among the overloads, or fails to compile.
#define ZOR_PIN(C, Member, ...) \
    static_assert(std::is_same<decltype(static_cast<__VA_ARGS__>(&C::Member)), __VA_ARGS__>::value, #C "::" #Member)
// The comparison operators and the free swap, found by argument-dependent lookup.
#define ZOR_PIN_FREE(C)                                                                                            \
    static_assert(std::is_same<decltype(std::declval<const C&>() == std::declval<const C&>()), bool>::value &&     \
                      std::is_same<decltype(std::declval<const C&>() != std::declval<const C&>()), bool>::value && \
                      std::is_same<decltype(swap(std::declval<C&>(), std::declval<C&>())), void>::value,           \
                  #C " ==, != and swap")
// Construction and assignment, with the arguments given.
#define ZOR_PIN_MAKES(C, ...) static_assert(std::is_constructible<C, __VA_ARGS__>::value, #C "(" #__VA_ARGS__ ")")

// Checks the containers' interface purely at compile time: each pin casts a member's address to
// one exact pointer type inside decltype, so nothing is called and no code runs. Short aliases
// come first in each section, then construction, then the members, then the comparison operators
// and the free swap. The two maps go through one shared macro list before the pins that belong to
// each alone. A deliberate change to a container's signature has to be made in the matching pin as
// well, and the helper macros are undefined at the end.
typedef std::string S;
typedef std::initializer_list<S> SList;

// --- Vector ------------------------------------------------------------------------------------
typedef XELZorTyped::Vector<S> V;
// The iterator and size aliases are read from the container, so a pin checks that insert gives
// V::iterator, not which class that is. Replacing the iterator class passes as long as the members
// still agree with the alias.
typedef V::iterator VIt;
typedef V::const_iterator VCIt;
typedef V::size_type VSize;
// These traits look at declarations only. A copy constructor that is declared but whose body fails
// for this element type would still count as present; the bodies are compiled where a test really
// copies.
static_assert(std::is_default_constructible<V>::value && std::is_copy_constructible<V>::value &&
                  std::is_move_constructible<V>::value && std::is_copy_assignable<V>::value &&
                  std::is_move_assignable<V>::value,
              "Vector's default, copy and move");
// The untyped container is given as a non-const lvalue, the form a typed view is built from. The
// trait asks whether such a construction is valid, not how the parameter is written, so a
// constructor taking a const reference would satisfy it too.
ZOR_PIN_MAKES(V, XELZorVector&);
// is_constructible tests direct initialization, so this holds whether or not the constructor is
// explicit.
ZOR_PIN_MAKES(V, VSize);
ZOR_PIN_MAKES(V, VSize, const S&);
// Plain pointers stand for an iterator pair here and in the range forms of insert and assign
// below; they are the simplest iterators the templates can be given.
ZOR_PIN_MAKES(V, const S*, const S*);
ZOR_PIN_MAKES(V, SList);
// operator= is overloaded for copy and move too; the SList parameter in the cast is what singles
// out the braced-list form.
ZOR_PIN(V, operator=, V& (V::*)(SList));
// The address of a static member function is an ordinary function pointer, hence no V::* in the
// type. Making Descriptor non-static would break this pin.
ZOR_PIN(V, Descriptor, const XELZorDescriptor& (*)());
ZOR_PIN(V, data, S* (V::*)());
// The trailing const is part of the member's type, so the two data pins select two different
// overloads, and losing either one breaks its own line.
ZOR_PIN(V, data, const S* (V::*)() const);
// noexcept is not covered by the pins: a pointer to a noexcept member converts to the plain type,
// so the cast succeeds with or without it.
ZOR_PIN(V, size, VSize (V::*)() const);
ZOR_PIN(V, empty, bool (V::*)() const);
ZOR_PIN(V, capacity, VSize (V::*)() const);
ZOR_PIN(V, reserve, void (V::*)(VSize));
ZOR_PIN(V, push_back, void (V::*)(const S&));
ZOR_PIN(V, push_back, void (V::*)(S&&));
// Takes over an element already on the heap. The three push_back pins are separate overloads, for
// copying, moving and adopting.
ZOR_PIN(V, push_back, void (V::*)(std::unique_ptr<S>&&));
// emplace_back accepts other argument lists as well, such as the count and character in
// typed_strict.cpp. The cast fixes one case, a single const S&, and the S& result pins that the
// new element is handed back.
ZOR_PIN(V, emplace_back, S& (V::*)(const S&));
ZOR_PIN(V, pop_back, void (V::*)());
// Positions go in as const_iterator and come back as iterator, so a caller holding only a constant
// position still gets a writable one to the new element.
ZOR_PIN(V, insert, VIt (V::*)(VCIt, const S&));
ZOR_PIN(V, insert, VIt (V::*)(VCIt, S&&));
ZOR_PIN(V, insert, VIt (V::*)(VCIt, VSize, const S&));
ZOR_PIN(V, insert, VIt (V::*)(VCIt, const S*, const S*));
ZOR_PIN(V, insert, VIt (V::*)(VCIt, SList));
ZOR_PIN(V, emplace, VIt (V::*)(VCIt, const S&));
ZOR_PIN(V, erase, VIt (V::*)(VCIt));
ZOR_PIN(V, erase, VIt (V::*)(VCIt, VCIt));
// Two pins because a default argument is not part of a function's type: folding both forms into
// one resize with a defaulted value would keep callers compiling but fail here.
ZOR_PIN(V, resize, void (V::*)(VSize));
ZOR_PIN(V, resize, void (V::*)(VSize, const S&));
ZOR_PIN(V, assign, void (V::*)(VSize, const S&));
ZOR_PIN(V, assign, void (V::*)(const S*, const S*));
ZOR_PIN(V, assign, void (V::*)(SList));
ZOR_PIN(V, operator[], S& (V::*)(VSize));
ZOR_PIN(V, operator[], const S& (V::*)(VSize) const);
// at and operator[] have the same types, so these lines say nothing about what either does with an
// index past the end; typed_test.cpp covers that for operator[].
ZOR_PIN(V, at, S& (V::*)(VSize));
ZOR_PIN(V, at, const S& (V::*)(VSize) const);
ZOR_PIN(V, front, S& (V::*)());
ZOR_PIN(V, front, const S& (V::*)() const);
ZOR_PIN(V, back, S& (V::*)());
ZOR_PIN(V, back, const S& (V::*)() const);
ZOR_PIN(V, clear, void (V::*)());
ZOR_PIN(V, begin, VIt (V::*)());
ZOR_PIN(V, end, VIt (V::*)());
ZOR_PIN(V, begin, VCIt (V::*)() const);
ZOR_PIN(V, end, VCIt (V::*)() const);
ZOR_PIN(V, cbegin, VCIt (V::*)() const);
ZOR_PIN(V, cend, VCIt (V::*)() const);
// Reverse iteration is pinned for Vector and List only; the hash containers' pins have forward
// begin and end.
ZOR_PIN(V, rbegin, V::reverse_iterator (V::*)());
ZOR_PIN(V, rend, V::reverse_iterator (V::*)());
ZOR_PIN(V, rbegin, V::const_reverse_iterator (V::*)() const);
ZOR_PIN(V, rend, V::const_reverse_iterator (V::*)() const);
// Gives the untyped container by non-const reference, so untyped code can change the elements
// through it; the pin is for the non-const member alone.
ZOR_PIN(V, handle, XELZorVector& (V::*)());
ZOR_PIN(V, swap, void (V::*)(V&));
ZOR_PIN_FREE(V);

// --- List --------------------------------------------------------------------------------------
typedef XELZorTyped::List<S> L;
typedef L::iterator LIt;
typedef L::const_iterator LCIt;
typedef L::size_type LSize;
static_assert(std::is_default_constructible<L>::value && std::is_copy_constructible<L>::value &&
                  std::is_move_constructible<L>::value && std::is_copy_assignable<L>::value &&
                  std::is_move_assignable<L>::value,
              "List's default, copy and move");
// List is pinned for construction from a handle, a range and a braced list; the count forms pinned
// for Vector have no counterpart here.
ZOR_PIN_MAKES(L, XELZorList&);
ZOR_PIN_MAKES(L, const S*, const S*);
ZOR_PIN_MAKES(L, SList);
ZOR_PIN(L, operator=, L& (L::*)(SList));
ZOR_PIN(L, Descriptor, const XELZorDescriptor& (*)());
ZOR_PIN(L, size, LSize (L::*)() const);
ZOR_PIN(L, empty, bool (L::*)() const);
ZOR_PIN(L, insert, LIt (L::*)(LCIt, const S&));
ZOR_PIN(L, insert, LIt (L::*)(LCIt, S&&));
// In List a heap element can be adopted at any position, while Vector's pins have that form only
// on push_back.
ZOR_PIN(L, insert, LIt (L::*)(LCIt, std::unique_ptr<S>&&));
ZOR_PIN(L, insert, LIt (L::*)(LCIt, LSize, const S&));
ZOR_PIN(L, insert, LIt (L::*)(LCIt, const S*, const S*));
ZOR_PIN(L, insert, LIt (L::*)(LCIt, SList));
ZOR_PIN(L, emplace, LIt (L::*)(LCIt, const S&));
ZOR_PIN(L, push_back, void (L::*)(const S&));
ZOR_PIN(L, push_back, void (L::*)(S&&));
ZOR_PIN(L, push_back, void (L::*)(std::unique_ptr<S>&&));
ZOR_PIN(L, push_front, void (L::*)(const S&));
ZOR_PIN(L, push_front, void (L::*)(S&&));
ZOR_PIN(L, push_front, void (L::*)(std::unique_ptr<S>&&));
ZOR_PIN(L, emplace_back, S& (L::*)(const S&));
// Returns the new first element, as emplace_back returns the new last one, so a caller can go on
// with it without calling front.
ZOR_PIN(L, emplace_front, S& (L::*)(const S&));
ZOR_PIN(L, erase, LIt (L::*)(LCIt));
ZOR_PIN(L, erase, LIt (L::*)(LCIt, LCIt));
ZOR_PIN(L, pop_front, void (L::*)());
ZOR_PIN(L, pop_back, void (L::*)());
ZOR_PIN(L, clear, void (L::*)());
ZOR_PIN(L, resize, void (L::*)(LSize));
ZOR_PIN(L, resize, void (L::*)(LSize, const S&));
ZOR_PIN(L, assign, void (L::*)(LSize, const S&));
ZOR_PIN(L, assign, void (L::*)(const S*, const S*));
ZOR_PIN(L, assign, void (L::*)(SList));
ZOR_PIN(L, front, S& (L::*)());
ZOR_PIN(L, front, const S& (L::*)() const);
ZOR_PIN(L, back, S& (L::*)());
ZOR_PIN(L, back, const S& (L::*)() const);
ZOR_PIN(L, begin, LIt (L::*)());
ZOR_PIN(L, end, LIt (L::*)());
ZOR_PIN(L, begin, LCIt (L::*)() const);
ZOR_PIN(L, end, LCIt (L::*)() const);
ZOR_PIN(L, cbegin, LCIt (L::*)() const);
ZOR_PIN(L, cend, LCIt (L::*)() const);
ZOR_PIN(L, rbegin, L::reverse_iterator (L::*)());
ZOR_PIN(L, rend, L::reverse_iterator (L::*)());
ZOR_PIN(L, rbegin, L::const_reverse_iterator (L::*)() const);
ZOR_PIN(L, rend, L::const_reverse_iterator (L::*)() const);
// typed_test.cpp copies an XELZorList from this reference and gets a deep copy, which depends on
// the result being the real untyped list and not a wrapper.
ZOR_PIN(L, handle, XELZorList& (L::*)());
ZOR_PIN(L, swap, void (L::*)(L&));
ZOR_PIN_FREE(L);

// --- Hash --------------------------------------------------------------------------------------
typedef XELZorTyped::Hash<S> H;
typedef H::iterator HIt;
typedef H::const_iterator HCIt;
typedef H::size_type HSize;
// The result of adding one element: its position, and whether it was added. Inserting ada twice
// gives true, then false with the position of the ada already stored.
typedef std::pair<HIt, bool> HInserted;
// Writing to a stored element could change its hash and leave it in the wrong bucket, so no
// writable iterator exists. It also explains why find, begin and end are pinned below in their
// const form alone.
static_assert(std::is_same<HIt, HCIt>::value, "a set's iterators are constant");
static_assert(std::is_default_constructible<H>::value && std::is_copy_constructible<H>::value &&
                  std::is_move_constructible<H>::value && std::is_copy_assignable<H>::value &&
                  std::is_move_assignable<H>::value,
              "Hash's default, copy and move");
ZOR_PIN_MAKES(H, XELZorHash&);
ZOR_PIN_MAKES(H, const S*, const S*);
ZOR_PIN_MAKES(H, SList);
ZOR_PIN(H, operator=, H& (H::*)(SList));
ZOR_PIN(H, Descriptor, const XELZorDescriptor& (*)());
// The former names, deprecated, give what makes the same handle: XELZorHash h(Policy(), Compare()).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
ZOR_PIN(H, Policy, const XELZorDescriptor& (*)());
// Has to stay between the push and pop: naming a deprecated member outside them would warn, and
// fail a build that turns warnings into errors. Unlike Policy, it returns its object by value.
ZOR_PIN(H, Compare, XELZorTyped::detail::DefaultBuckets (*)());
#pragma GCC diagnostic pop
ZOR_PIN(H, size, HSize (H::*)() const);
ZOR_PIN(H, empty, bool (H::*)() const);
ZOR_PIN(H, reserve, void (H::*)(HSize));
ZOR_PIN(H, bucket_count, HSize (H::*)() const);
ZOR_PIN(H, load_factor, float (H::*)() const);
ZOR_PIN(H, hash_function, H::hasher (H::*)() const);
ZOR_PIN(H, key_eq, H::key_equal (H::*)() const);
ZOR_PIN(H, insert, HInserted (H::*)(const S&));
ZOR_PIN(H, insert, HInserted (H::*)(S&&));
// The pointer comes by rvalue reference, not by value, so a refused insertion can leave it with
// the caller. typed_test.cpp relies on this: after a duplicate ada the caller's pointer is still
// set.
ZOR_PIN(H, insert, HInserted (H::*)(std::unique_ptr<S>&&));
// A range or a braced list may add several elements and refuse others, so there is no single
// position or flag to return.
ZOR_PIN(H, insert, void (H::*)(const S*, const S*));
ZOR_PIN(H, insert, void (H::*)(SList));
ZOR_PIN(H, emplace, HInserted (H::*)(const S&));
ZOR_PIN(H, assign, void (H::*)(SList));
ZOR_PIN(H, find, HCIt (H::*)(const S&) const);
// Lookup by std::string_view needs no temporary std::string. The same pairing of S and string_view
// recurs for contains, count and erase.
ZOR_PIN(H, find, HCIt (H::*)(const std::string_view&) const);
ZOR_PIN(H, contains, bool (H::*)(const S&) const);
ZOR_PIN(H, contains, bool (H::*)(const std::string_view&) const);
ZOR_PIN(H, count, HSize (H::*)(const S&) const);
ZOR_PIN(H, count, HSize (H::*)(const std::string_view&) const);
// The comma in the pair's angle brackets splits the macro argument, since only parentheses protect
// commas. ZOR_PIN is variadic so that __VA_ARGS__ puts the type together again.
ZOR_PIN(H, equal_range, std::pair<HCIt, HCIt> (H::*)(const S&) const);
ZOR_PIN(H, erase, HIt (H::*)(HCIt));
ZOR_PIN(H, erase, HIt (H::*)(HCIt, HCIt));
// Erasing by key returns how many elements went, 0 or 1 for a set, whereas erasing by position
// returns an iterator to go on from.
ZOR_PIN(H, erase, HSize (H::*)(const S&));
ZOR_PIN(H, erase, HSize (H::*)(const std::string_view&));
ZOR_PIN(H, clear, void (H::*)());
ZOR_PIN(H, begin, HCIt (H::*)() const);
ZOR_PIN(H, end, HCIt (H::*)() const);
ZOR_PIN(H, cbegin, HCIt (H::*)() const);
ZOR_PIN(H, cend, HCIt (H::*)() const);
ZOR_PIN(H, handle, XELZorHash& (H::*)());
ZOR_PIN(H, swap, void (H::*)(H&));
ZOR_PIN_FREE(H);

// --- HashMap and HashMultiMap: the members they share ---------------------------------------------
#define ZOR_PIN_MAP(M, Handle)                                                                       \
    static_assert(std::is_default_constructible<M>::value && std::is_copy_constructible<M>::value && \
                      std::is_move_constructible<M>::value && std::is_copy_assignable<M>::value &&   \
                      std::is_move_assignable<M>::value,                                             \
                  #M "'s default, copy and move");                                                   \
    ZOR_PIN_MAKES(M, Handle&);                                                                       \
    ZOR_PIN_MAKES(M, const M::value_type*, const M::value_type*);                                    \
    ZOR_PIN_MAKES(M, std::initializer_list<M::value_type>);                                          \
    ZOR_PIN(M, operator=, M& (M::*)(std::initializer_list<M::value_type>));                          \
    ZOR_PIN(M, Descriptor, const XELZorDescriptor& (*)());                                           \
    ZOR_PIN(M, size, M::size_type (M::*)() const);                                                   \
    ZOR_PIN(M, empty, bool (M::*)() const);                                                          \
    ZOR_PIN(M, reserve, void (M::*)(M::size_type));                                                  \
    ZOR_PIN(M, bucket_count, M::size_type (M::*)() const);                                           \
    ZOR_PIN(M, load_factor, float (M::*)() const);                                                   \
    ZOR_PIN(M, hash_function, M::hasher (M::*)() const);                                             \
    ZOR_PIN(M, key_eq, M::key_equal (M::*)() const);                                                 \
    ZOR_PIN(M, insert, void (M::*)(const M::value_type*, const M::value_type*));                     \
    ZOR_PIN(M, insert, void (M::*)(std::initializer_list<M::value_type>));                           \
    ZOR_PIN(M, find, M::iterator (M::*)(const S&));                                                  \
    ZOR_PIN(M, find, M::const_iterator (M::*)(const S&) const);                                      \
    ZOR_PIN(M, find, M::iterator (M::*)(const std::string_view&));                                   \
    ZOR_PIN(M, find, M::const_iterator (M::*)(const std::string_view&) const);                       \
    ZOR_PIN(M, contains, bool (M::*)(const S&) const);                                               \
    ZOR_PIN(M, contains, bool (M::*)(const std::string_view&) const);                                \
    ZOR_PIN(M, count, M::size_type (M::*)(const S&) const);                                          \
    ZOR_PIN(M, count, M::size_type (M::*)(const std::string_view&) const);                           \
    ZOR_PIN(M, erase, M::iterator (M::*)(M::const_iterator));                                        \
    ZOR_PIN(M, erase, M::iterator (M::*)(M::iterator));                                              \
    ZOR_PIN(M, erase, M::iterator (M::*)(M::const_iterator, M::const_iterator));                     \
    ZOR_PIN(M, erase, M::size_type (M::*)(const S&));                                                \
    ZOR_PIN(M, erase, M::size_type (M::*)(const std::string_view&));                                 \
    ZOR_PIN(M, clear, void (M::*)());                                                                \
    ZOR_PIN(M, begin, M::iterator (M::*)());                                                         \
    ZOR_PIN(M, end, M::iterator (M::*)());                                                           \
    ZOR_PIN(M, begin, M::const_iterator (M::*)() const);                                             \
    ZOR_PIN(M, end, M::const_iterator (M::*)() const);                                               \
    ZOR_PIN(M, cbegin, M::const_iterator (M::*)() const);                                            \
    ZOR_PIN(M, cend, M::const_iterator (M::*)() const);                                              \
    ZOR_PIN(M, handle, Handle& (M::*)());                                                            \
    ZOR_PIN(M, swap, void (M::*)(M&));                                                               \
    ZOR_PIN_FREE(M)

// The former names of the maps' descriptor, deprecated: XELZorHashMap h(Traits()).
#define ZOR_PIN_MAP_DEPRECATED(M)                                    \
    _Pragma("GCC diagnostic push");                                  \
    _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\""); \
    ZOR_PIN(M, Traits, const XELZorDescriptor& (*)());               \
    ZOR_PIN(M, Compare, XELZorTyped::detail::DefaultBuckets (*)());  \
    _Pragma("GCC diagnostic pop")

// --- HashMap -----------------------------------------------------------------------------------
typedef XELZorTyped::HashMap<S, S> Map;
typedef std::pair<Map::iterator, bool> MapInserted;
// The second argument is the untyped container that the view constructor takes and handle()
// returns. The shared list writes S for the key, so it fits only maps keyed by std::string.
ZOR_PIN_MAP(Map, XELZorHashMap);
ZOR_PIN_MAP_DEPRECATED(Map);
// Key and value as two arguments, a form std::unordered_map does not have.
ZOR_PIN(Map, insert, MapInserted (Map::*)(const S&, const S&));
ZOR_PIN(Map, insert, MapInserted (Map::*)(const Map::value_type&));
ZOR_PIN(Map, insert, MapInserted (Map::*)(Map::value_type&&));
// The map's value_type is the layer's own entry type, so a std::pair needs a form of its own;
// std::make_pair in typed_strict.cpp arrives this way.
ZOR_PIN(Map, insert, MapInserted (Map::*)(std::pair<S, S>&&));
ZOR_PIN(Map, emplace, MapInserted (Map::*)(const S&, const S&));
ZOR_PIN(Map, emplace, MapInserted (Map::*)(const Map::value_type&));
ZOR_PIN(Map, try_emplace, MapInserted (Map::*)(const S&, const S&));
// With the key alone, the value is built from no arguments. In typed_test.cpp a try_emplace on a
// present key constructs no value at all.
ZOR_PIN(Map, try_emplace, MapInserted (Map::*)(const S&));
ZOR_PIN(Map, insert_or_assign, MapInserted (Map::*)(const S&, const S&));
// Pinned as non-const only, because indexing adds an entry when the key is absent. Reading a const
// map goes through at instead.
ZOR_PIN(Map, operator[], S& (Map::*)(const S&));
ZOR_PIN(Map, at, S& (Map::*)(const S&));
ZOR_PIN(Map, at, const S& (Map::*)(const S&) const);
// at comes in four forms, const and non-const for each of the two key types. A missing key is
// fatal, as typed_test.cpp shows, so none of them needs a way to report a miss.
ZOR_PIN(Map, at, S& (Map::*)(const std::string_view&));
ZOR_PIN(Map, at, const S& (Map::*)(const std::string_view&) const);
ZOR_PIN(Map, equal_range, std::pair<Map::iterator, Map::iterator> (Map::*)(const S&));
ZOR_PIN(Map, equal_range, std::pair<Map::const_iterator, Map::const_iterator> (Map::*)(const S&) const);

// --- HashMultiMap ------------------------------------------------------------------------------
typedef XELZorTyped::HashMultiMap<S, S> Multi;
ZOR_PIN_MAP(Multi, XELZorHashMultiMap);
ZOR_PIN_MAP_DEPRECATED(Multi);
// Returns a bare iterator with no flag: equal keys are kept side by side, so an insertion is not
// refused as a duplicate. typed_strict.cpp ends up with three entries under k.
ZOR_PIN(Multi, insert, Multi::iterator (Multi::*)(const S&, const S&));
ZOR_PIN(Multi, insert, Multi::iterator (Multi::*)(const Multi::value_type&));
ZOR_PIN(Multi, insert, Multi::iterator (Multi::*)(Multi::value_type&&));
ZOR_PIN(Multi, insert, Multi::iterator (Multi::*)(std::pair<S, S>&&));
ZOR_PIN(Multi, emplace, Multi::iterator (Multi::*)(const S&, const S&));
ZOR_PIN(Multi, emplace, Multi::iterator (Multi::*)(const Multi::value_type&));
// Returns a range object where HashMap gives a std::pair. typed_strict.cpp uses it both in a
// range-based for and unpacked into two iterators, so both uses must keep compiling.
ZOR_PIN(Multi, equal_range, Multi::KeyRange (Multi::*)(const S&) const);
// A key's range and its iterator.
ZOR_PIN(Multi::KeyRange, begin, Multi::KeyIterator (Multi::KeyRange::*)() const);
// begin and end give the same iterator type, which lets the pair also go to algorithms such as
// std::distance.
ZOR_PIN(Multi::KeyRange, end, Multi::KeyIterator (Multi::KeyRange::*)() const);
ZOR_PIN(Multi::KeyRange, empty, bool (Multi::KeyRange::*)() const);
// Leads from the iterator over one key back to the map's own const_iterator, the type that erase
// by position accepts.
ZOR_PIN(Multi::KeyIterator, position, Multi::const_iterator (Multi::KeyIterator::*)() const);
// Even a const iterator, from an equal_range that is itself const, yields a non-const entry, so
// values can be changed while walking a key. Tested as an expression, so it holds however
// operator* is declared.
static_assert(std::is_same<decltype(*std::declval<const Multi::KeyIterator&>()), Multi::value_type&>::value,
              "a key's iterator gives the stored entry");

#undef ZOR_PIN_MAP_DEPRECATED
#undef ZOR_PIN_MAP
#undef ZOR_PIN_MAKES
#undef ZOR_PIN_FREE
#undef ZOR_PIN

}  // namespace
