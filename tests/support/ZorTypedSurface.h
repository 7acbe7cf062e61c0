// What a typed container has of the std surface, for the tests that drive it: each trait says
// whether C has a member, so a test calls it where it exists and follows the layer as members
// land.
#ifndef ZORTYPEDSURFACE_H
#define ZORTYPEDSURFACE_H

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zor_typed_driver {

// The members of the std surface the driver calls where a container has them (c: a container,
// e: an element, i: an index).

#define ZOR_TYPED_HAS(Name, ...)      \
    template <class C, class = void>  \
    struct Name : std::false_type {}; \
    template <class C>                \
    struct Name<C, std::void_t<decltype(__VA_ARGS__)>> : std::true_type {};
#define ZOR_TYPED_C std::declval<C&>()
#define ZOR_TYPED_E std::declval<const typename C::value_type&>()
ZOR_TYPED_HAS(HasInsertAt, ZOR_TYPED_C.insert(ZOR_TYPED_C.cbegin(), ZOR_TYPED_E))
ZOR_TYPED_HAS(HasInsertCount, ZOR_TYPED_C.insert(ZOR_TYPED_C.cbegin(), std::size_t(), ZOR_TYPED_E))
ZOR_TYPED_HAS(HasInsertRange, ZOR_TYPED_C.insert(ZOR_TYPED_C.cbegin(), &ZOR_TYPED_E, &ZOR_TYPED_E))
ZOR_TYPED_HAS(HasEmplaceAt, ZOR_TYPED_C.emplace(ZOR_TYPED_C.cbegin(), ZOR_TYPED_E))
ZOR_TYPED_HAS(HasEraseAt, ZOR_TYPED_C.erase(ZOR_TYPED_C.cbegin()))
ZOR_TYPED_HAS(HasEraseRange, ZOR_TYPED_C.erase(ZOR_TYPED_C.cbegin(), ZOR_TYPED_C.cend()))
ZOR_TYPED_HAS(HasPopBack, ZOR_TYPED_C.pop_back())
ZOR_TYPED_HAS(HasResize, ZOR_TYPED_C.resize(std::size_t(), ZOR_TYPED_E))
ZOR_TYPED_HAS(HasAt, ZOR_TYPED_C.at(std::size_t()))
ZOR_TYPED_HAS(HasAssign, ZOR_TYPED_C.assign(std::size_t(), ZOR_TYPED_E), ZOR_TYPED_C.assign(&ZOR_TYPED_E, &ZOR_TYPED_E))
ZOR_TYPED_HAS(HasEquality, ZOR_TYPED_C == ZOR_TYPED_C, ZOR_TYPED_C != ZOR_TYPED_C)
ZOR_TYPED_HAS(HasReserve, ZOR_TYPED_C.reserve(std::size_t()), ZOR_TYPED_C.bucket_count())
ZOR_TYPED_HAS(HasRangeInsert, ZOR_TYPED_C.insert(&ZOR_TYPED_E, &ZOR_TYPED_E))
ZOR_TYPED_HAS(HasEntryInsert, ZOR_TYPED_C.insert(ZOR_TYPED_E))
ZOR_TYPED_HAS(HasMapEmplace, ZOR_TYPED_C.emplace(std::declval<const typename C::key_type&>(),
                                                 std::declval<const typename C::mapped_type&>()))
ZOR_TYPED_HAS(HasViewLookup, ZOR_TYPED_C.count(std::string_view()), ZOR_TYPED_C.find(std::string_view()))
#undef ZOR_TYPED_E
#undef ZOR_TYPED_C
#undef ZOR_TYPED_HAS

// Whether *it is a reference to the stored element (so `auto e = *it` is a copy, as in std).
template <class C>
constexpr bool kReferenceEntries = std::is_reference<decltype(*std::declval<typename C::iterator&>())>::value;
// Whether a container's iterators are random-access.
template <class C>
constexpr bool kRandomAccess =
    std::is_base_of<std::random_access_iterator_tag,
                    typename std::iterator_traits<typename C::iterator>::iterator_category>::value;
// Whether a container is constructible from an initializer list of its elements.
template <class C>
constexpr bool kListConstructible = std::is_constructible<C, std::initializer_list<typename C::value_type>>::value;

}  // namespace zor_typed_driver

#endif
