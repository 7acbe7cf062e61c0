// Workloads shared by the benchmark, the memory program and the instruction counter.
//
// Every workload exists once per implementation (ours, the standard library's, GLib's and, for
// the hash containers, abseil's and boost's open-addressing tables) and works on the same keys
// in the same order, so the three programs measure the same calls.
#ifndef ZOR_BENCH_WORKLOADS_H
#define ZOR_BENCH_WORKLOADS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorbench {

// The elements of every workload of size n.
struct KeySet {
    explicit KeySet(std::size_t iCount);
    ~KeySet();
    KeySet(const KeySet&) = delete;
    KeySet& operator=(const KeySet&) = delete;

    std::size_t n;
    std::vector<void*> keys;             // n distinct heap blocks of 16 bytes, in allocation order: the insertion order
    std::vector<void*> probes;           // the keys in a fixed shuffled order: the lookup and erase order
    std::vector<void*> misses;           // n other live heap blocks never inserted, in a fixed shuffled order
    std::vector<void*> values;           // the map value of keys[i]
    std::vector<std::size_t> pairOrder;  // the multimap's pair indexes in a fixed shuffled order
    std::vector<std::size_t> insertOrder;  // key indexes in a fixed shuffled order: the shuffled-insert order

    // Multimap pair j: four values per key, the pairs of one key inserted one after another.
    void* PairKey(std::size_t j) const { return keys[j / 4]; }
    void* PairValue(std::size_t j) const { return static_cast<char*>(keys[j / 4]) + 1 + j % 4; }
};

// The key set of size n, built on first use and kept for the process.
const KeySet& Keys(std::size_t n);

// The string-keyed map's elements: NUL-terminated strings of 6 to 28 characters, each its own heap
// block. Built apart from KeySet, on first use, so that no other workload pays for it.
struct StringKeySet {
    explicit StringKeySet(std::size_t iCount);
    ~StringKeySet();
    StringKeySet(const StringKeySet&) = delete;
    StringKeySet& operator=(const StringKeySet&) = delete;

    std::size_t n;
    std::vector<char*> keys;    // n distinct strings: the insertion order
    std::vector<char*> probes;  // a copy of each key in its own block (equal content, other address), shuffled
    std::vector<char*> misses;  // n strings equal to no key, shuffled
};

const StringKeySet& StringKeys(std::size_t n);

// 32-bit FNV-1a over the bytes of a NUL-terminated string, or of iLength bytes: the string
// map's hash for every implementation.
inline std::uint32_t StringHash(const char* iString) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(iString); *p; ++p)
        hash = (hash ^ *p) * 16777619u;
    return hash;
}

inline std::uint32_t StringHash(const char* iBytes, std::size_t iLength) {
    std::uint32_t hash = 2166136261u;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(iBytes);
    for (const unsigned char* e = p + iLength; p != e; ++p) hash = (hash ^ *p) * 16777619u;
    return hash;
}

// The vector adapter of any container with std's reserve, push_back, operator[] and range-for
// (std::vector and the typed vector); a row names itself and adds what only it has.
template <class V>
struct PushBackVector {
    std::optional<V> v;
    void Create(std::size_t n) {
        v.emplace();
        v->reserve(n);
    }
    void Append(std::size_t, void* p) { v->push_back(p); }
    void PushBack(void* p) { v->push_back(p); }
    void* At(std::size_t i) const { return (*v)[i]; }
    template <class F>
    void ForEach(F&& f) {
        for (void* p : *v) f(p);
    }
    void Destroy() { v.reset(); }
};

// One workload on one implementation. Prepare and Finish are not measured; Run is, and does
// KeySet::n operations. Run returns a checksum so the work cannot be optimised away.
class Workload {
public:
    virtual ~Workload() = default;
    virtual void Prepare() {}
    virtual std::uint64_t Run() = 0;
    virtual void Finish() {}
};

struct WorkloadInfo {
    std::string family;  // vector, list, hash, map, multimap
    std::string name;    // e.g. fill, find_hit
    std::string impl;    // zor, std, glib, absl, boost
    bool builds;         // Run builds the container from nothing (used for the memory figures)
    std::function<std::unique_ptr<Workload>(const KeySet&)> make;

    std::string Id() const { return family + "/" + name + "/" + impl; }
};

// Every workload, in report order; a peer's only when it was found at build time.
const std::vector<WorkloadInfo>& Registry();

}  // namespace zorbench

#endif
