// The containers of the ported programs. Each program is written once against the names below
// and built twice: with ZOR_PORT_TYPED they are the typed containers, otherwise the standard
// ones. Nothing else differs between the two builds, so their outputs must be equal byte for
// byte and their costs compare the containers alone.
#ifndef ZOR_PORT_CONTAINERS_H
#define ZOR_PORT_CONTAINERS_H

#include <cstdint>

#ifdef ZOR_PORT_TYPED
#    include "XELZorTyped.h"
#else
#    include <list>
#    include <unordered_map>
#    include <unordered_set>
#    include <vector>
#endif

namespace port {

#ifdef ZOR_PORT_TYPED
constexpr const char* kContainers = "typed";
template <class T>
using Vector = XELZorTyped::Vector<T>;
template <class T>
using List = XELZorTyped::List<T>;
template <class T>
using Hash = XELZorTyped::Hash<T>;
template <class K, class V>
using HashMap = XELZorTyped::HashMap<K, V>;
template <class K, class V>
using HashMultiMap = XELZorTyped::HashMultiMap<K, V>;
#else
constexpr const char* kContainers = "std";
template <class T>
using Vector = std::vector<T>;
template <class T>
using List = std::list<T>;
template <class T>
using Hash = std::unordered_set<T>;
template <class K, class V>
using HashMap = std::unordered_map<K, V>;
template <class K, class V>
using HashMultiMap = std::unordered_multimap<K, V>;
#endif

// A deterministic stream of 64-bit numbers (splitmix64): the same inputs on every platform
// and standard library.
class Random {
public:
    explicit Random(std::uint64_t iSeed) : _state(iSeed) {}
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, iBound).
    std::uint64_t Below(std::uint64_t iBound) { return Next() % iBound; }

private:
    std::uint64_t _state;
};

// FNV-1a over the bytes of a text: a checksum that does not depend on any container's hash.
inline std::uint64_t TextSum(const char* iText, std::size_t iLength) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < iLength; ++i) h = (h ^ static_cast<unsigned char>(iText[i])) * 1099511628211ull;
    return h;
}

}  // namespace port

#endif
