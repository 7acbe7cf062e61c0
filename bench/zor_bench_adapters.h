// The adapters of the workloads (zor_bench_generic.h), one small adapter per implementation.
//
// Each adapter calls its container the way a user of that container would: ours through the
// handles (operator[], Begin/End with ++ and *, Insert/Find/Erase), the standard library's
// through its members, GLib's through GPtrArray, GQueue and GHashTable.
//
// A new row of an existing workload adds its adapter here; a new workload adds a member to the
// adapters it runs on.
#ifndef ZOR_BENCH_ADAPTERS_H
#define ZOR_BENCH_ADAPTERS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "zor_bench_workloads.h"

#if ZOR_BENCH_HAVE_GLIB
#    include <glib.h>
#    define ZOR_BENCH_GLIB(...) , __VA_ARGS__
#else
#    define ZOR_BENCH_GLIB(...)
#endif
#if ZOR_BENCH_HAVE_ABSL
#    include <absl/container/flat_hash_map.h>
#    include <absl/container/flat_hash_set.h>
#    include <absl/container/node_hash_map.h>
#    include <absl/container/node_hash_set.h>
#    define ZOR_BENCH_ABSL(...) , __VA_ARGS__
#else
#    define ZOR_BENCH_ABSL(...)
#endif
#if ZOR_BENCH_HAVE_BOOST
#    include <boost/unordered/unordered_flat_map.hpp>
#    include <boost/unordered/unordered_flat_set.hpp>
#    include <boost/unordered_map.hpp>
#    include <boost/unordered_set.hpp>
#    define ZOR_BENCH_BOOST(...) , __VA_ARGS__
#else
#    define ZOR_BENCH_BOOST(...)
#endif
// The peers of the hash containers: GLib's, then the two open-addressing tables, each only when found.
#define ZOR_BENCH_PEERS(G, A, B) ZOR_BENCH_GLIB(G) ZOR_BENCH_ABSL(A) ZOR_BENCH_BOOST(B)
// The lookup rows add the node-based tables of the two (one node per element, as ours): abseil's
// node set and map, and boost's unordered_set and unordered_map for boost's node table.
#define ZOR_BENCH_LOOKUP_PEERS(G, A, AN, B, BN) ZOR_BENCH_GLIB(G) ZOR_BENCH_ABSL(A, AN) ZOR_BENCH_BOOST(B, BN)

namespace zorbench {
// Included by the registry (zor_bench_workloads.cpp) alone, in an unnamed namespace: internal
// linkage lets the compiler inline these as that file's own code, which the counts depend on.
namespace {

// --- Chunked reads ---------------------------------------------------------------------------
// The bulk-read workloads hand their loop chunks of up to kChunk values on the stack: ours from
// the bulk reads, the standard containers' copied from their iterators.

constexpr std::uint64_t kChunk = 256;

template <class It, class F>
void ChunksOf(It iFirst, It iLast, F& f) {
    void* chunk[kChunk];
    while (iFirst != iLast) {
        std::uint64_t n = 0;
        for (; n < kChunk && iFirst != iLast; ++iFirst) chunk[n++] = *iFirst;
        f(chunk, n);
    }
}

template <class F>
void ZorChunks(XELZorIterator iIt, F& f) {
    void* chunk[kChunk];
    for (std::uint64_t n; (n = iIt.Read(kChunk, chunk)) != 0;) f(chunk, n);
}

// --- Vector adapters ------------------------------------------------------------------------

struct ZorVector {
    static constexpr const char* kName = "zor";
    std::optional<XELZorVector> v;
    void Create(std::size_t n) { v.emplace(static_cast<unsigned int>(n)); }
    void Append(std::size_t i, void* p) { (*v)[static_cast<unsigned int>(i)] = p; }
    // What a push_back with geometric growth is made of without the typed layer.
    void PushBack(void* p) {
        const std::uint64_t n = v->Size();
        if (n == v->Capacity()) v->Capacity(n < 2 ? 4 : 2 * n);
        (*v)[static_cast<unsigned int>(n)] = p;
    }
    void* At(std::size_t i) const {
        const XELZorVector& c = *v;
        return *c[static_cast<unsigned int>(i)];
    }
    void* Get(std::size_t i) const { return v->Get(i); }
    void Put(std::size_t i, void* p) { (*v)[static_cast<unsigned int>(i)] = p; }
    // Stores iValues[0, n) at indexes iFirst, ... in one call.
    void PutChunk(std::size_t iFirst, void* const* iValues, std::size_t n) { v->Write(iFirst, n, iValues); }
    template <class F>
    void ForEach(F&& f) {
        for (XELZorIterator it = v->Begin(), e = v->End(); it != e; ++it) f(*it);
    }
    // The elements in chunks of kChunk, by the bulk read.
    template <class F>
    void ForEachChunk(F&& f) {
        void* chunk[kChunk];
        const XELZorVector& c = *v;
        for (std::uint64_t i = 0, n; (n = c.Read(i, kChunk, chunk)) != 0; i += n) f(chunk, n);
    }
    void Destroy() { v.reset(); }
};

// The same vector with a storage policy built in this module (XELZorStorageAllocator() is
// inline): the library recognises its built-in entries by either address.
struct ZorVectorCallerPolicy : ZorVector {
    void Create(std::size_t n) { v.emplace(static_cast<unsigned int>(n), XELZorStorageAllocator()); }
};

struct StdVector : PushBackVector<std::vector<void*>> {
    static constexpr const char* kName = "std";
    void* Get(std::size_t i) const { return (*v)[i]; }
    void Put(std::size_t i, void* p) { (*v)[i] = p; }
    void PutChunk(std::size_t iFirst, void* const* iValues, std::size_t n) {
        std::copy(iValues, iValues + n, v->begin() + static_cast<std::ptrdiff_t>(iFirst));
    }
    template <class F>
    void ForEachChunk(F&& f) {
        ChunksOf(v->begin(), v->end(), f);
    }
};

#if ZOR_BENCH_HAVE_GLIB
struct GlibVector {
    static constexpr const char* kName = "glib";
    GPtrArray* v = nullptr;
    ~GlibVector() { Destroy(); }
    void Create(std::size_t n) { v = g_ptr_array_sized_new(static_cast<guint>(n)); }
    void Append(std::size_t, void* p) { g_ptr_array_add(v, p); }
    void* At(std::size_t i) const { return g_ptr_array_index(v, i); }
    template <class F>
    void ForEach(F&& f) {
        for (gpointer *p = v->pdata, *e = v->pdata + v->len; p != e; ++p) f(*p);
    }
    void Destroy() {
        if (v) g_ptr_array_free(v, TRUE);
        v = nullptr;
    }
};
#endif

// --- List adapters --------------------------------------------------------------------------

struct ZorList {
    static constexpr const char* kName = "zor";
    std::optional<XELZorList> l;
    void Create() { l.emplace(); }
    void Append(void* p) { l->Insert(l->End(), p); }
    void EraseFront() { l->Erase(l->Begin()); }
    template <class F>
    void ForEach(F&& f) {
        for (XELZorIterator it = l->Begin(), e = l->End(); it != e; ++it) f(*it);
    }
    template <class F>
    void ForEachChunk(F&& f) {
        ZorChunks(l->Begin(), f);
    }
    void Destroy() { l.reset(); }
};

struct StdList {
    static constexpr const char* kName = "std";
    std::optional<std::list<void*>> l;
    void Create() { l.emplace(); }
    void Append(void* p) { l->push_back(p); }
    void EraseFront() { l->pop_front(); }
    template <class F>
    void ForEach(F&& f) {
        for (void* p : *l) f(p);
    }
    template <class F>
    void ForEachChunk(F&& f) {
        ChunksOf(l->begin(), l->end(), f);
    }
    void Destroy() { l.reset(); }
};

#if ZOR_BENCH_HAVE_GLIB
struct GlibList {
    static constexpr const char* kName = "glib";
    GQueue* q = nullptr;
    ~GlibList() { Destroy(); }
    void Create() { q = g_queue_new(); }
    void Append(void* p) { g_queue_push_tail(q, p); }
    void EraseFront() { g_queue_pop_head(q); }
    template <class F>
    void ForEach(F&& f) {
        for (GList* node = q->head; node; node = node->next) f(node->data);
    }
    void Destroy() {
        if (q) g_queue_free(q);
        q = nullptr;
    }
};
#endif

// --- Hash set adapters ----------------------------------------------------------------------

struct ZorSet {
    static constexpr const char* kName = "zor";
    std::optional<XELZorHash> s;
    void Create() { s.emplace(); }
    void Insert(void* p) { s->Insert(p); }
    void* Find(void* p) const { return *s->Find(p); }
    void* Lookup(void* p) const { return s->Lookup(p); }
    // Hands f what each key finds, looked up in batches of kChunk.
    template <class F>
    void LookupEach(const std::vector<void*>& iKeys, F&& f) const {
        void* found[kChunk];
        for (std::size_t i = 0; i < iKeys.size(); i += kChunk) {
            const std::size_t n = iKeys.size() - i < kChunk ? iKeys.size() - i : kChunk;
            s->Lookup(n, iKeys.data() + i, found);
            for (std::size_t k = 0; k < n; ++k) f(found[k]);
        }
    }
    void Erase(void* p) { s->Erase(s->Find(p)); }
    template <class F>
    void ForEach(F&& f) {
        for (XELZorIterator it = s->Begin(), e = s->End(); it != e; ++it) f(*it);
    }
    template <class F>
    void ForEachChunk(F&& f) {
        ZorChunks(s->Begin(), f);
    }
    void Destroy() { s.reset(); }
};

struct StdSet {
    static constexpr const char* kName = "std";
    std::optional<std::unordered_set<void*>> s;
    void Create() { s.emplace(); }
    void Insert(void* p) { s->insert(p); }
    void* Find(void* p) const {
        auto it = s->find(p);
        return it == s->end() ? nullptr : *it;
    }
    void Erase(void* p) { s->erase(p); }
    template <class F>
    void ForEach(F&& f) {
        for (void* p : *s) f(p);
    }
    template <class F>
    void ForEachChunk(F&& f) {
        ChunksOf(s->begin(), s->end(), f);
    }
    void Destroy() { s.reset(); }
};

#if ZOR_BENCH_HAVE_GLIB
struct GlibSet {
    static constexpr const char* kName = "glib";
    GHashTable* s = nullptr;
    ~GlibSet() { Destroy(); }
    void Create() { s = g_hash_table_new(g_direct_hash, g_direct_equal); }
    void Insert(void* p) { g_hash_table_add(s, p); }
    void* Find(void* p) const {
        gpointer stored = nullptr;
        return g_hash_table_lookup_extended(s, p, &stored, nullptr) ? stored : nullptr;
    }
    void Erase(void* p) { g_hash_table_remove(s, p); }
    template <class F>
    void ForEach(F&& f) {
        GHashTableIter it;
        gpointer key;
        g_hash_table_iter_init(&it, s);
        while (g_hash_table_iter_next(&it, &key, nullptr)) f(key);
    }
    void Destroy() {
        if (s) g_hash_table_destroy(s);
        s = nullptr;
    }
};
#endif

// --- Hash map adapters ----------------------------------------------------------------------

struct ZorMap {
    static constexpr const char* kName = "zor";
    std::optional<XELZorHashMap> m;
    void Create() { m.emplace(); }
    void Insert(void* k, void* v) { m->Insert(k, v); }
    void* Index(void* k) const { return (*m)[k]; }
    void* FindPair(void* k) const { return m->FindPair(k, nullptr)._val; }
    void* Lookup(void* k) const { return m->Lookup(k); }
    template <class F>
    void LookupEach(const std::vector<void*>& iKeys, F&& f) const {
        void* values[kChunk];
        for (std::size_t i = 0; i < iKeys.size(); i += kChunk) {
            const std::size_t n = iKeys.size() - i < kChunk ? iKeys.size() - i : kChunk;
            m->Lookup(n, iKeys.data() + i, values);
            for (std::size_t k = 0; k < n; ++k) f(values[k]);
        }
    }
    void Destroy() { m.reset(); }
};

struct StdMap {
    static constexpr const char* kName = "std";
    std::optional<std::unordered_map<void*, void*>> m;
    void Create() { m.emplace(); }
    void Insert(void* k, void* v) { m->emplace(k, v); }
    void* Index(void* k) const {
        auto it = m->find(k);
        return it == m->end() ? nullptr : it->second;
    }
    void* FindPair(void* k) const {
        auto it = m->find(k);
        return it == m->end() ? nullptr : it->second;
    }
    void Destroy() { m.reset(); }
};

#if ZOR_BENCH_HAVE_GLIB
struct GlibMap {
    static constexpr const char* kName = "glib";
    GHashTable* m = nullptr;
    ~GlibMap() { Destroy(); }
    void Create() { m = g_hash_table_new(g_direct_hash, g_direct_equal); }
    void Insert(void* k, void* v) { g_hash_table_insert(m, k, v); }
    void* Index(void* k) const { return g_hash_table_lookup(m, k); }
    void* FindPair(void* k) const {
        gpointer key = nullptr, value = nullptr;
        return g_hash_table_lookup_extended(m, k, &key, &value) ? value : nullptr;
    }
    void Destroy() {
        if (m) g_hash_table_destroy(m);
        m = nullptr;
    }
};
#endif

// --- Multimap adapters ----------------------------------------------------------------------

struct ZorMultiMap {
    static constexpr const char* kName = "zor";
    std::optional<XELZorHashMultiMap> m;
    void Create() { m.emplace(); }
    void Insert(void* k, void* v) { m->Insert(k, v); }
    bool Find(void* k, void* v) const { return *m->Find(k, v) != nullptr; }
    void Destroy() { m.reset(); }
};

// A standard multimap keeps duplicates, so Insert needs no search; Find scans the key's range.
struct StdMultiMap {
    static constexpr const char* kName = "std";
    std::optional<std::unordered_multimap<void*, void*>> m;
    void Create() { m.emplace(); }
    void Insert(void* k, void* v) { m->emplace(k, v); }
    bool Find(void* k, void* v) const {
        auto range = m->equal_range(k);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == v) return true;
        return false;
    }
    void Destroy() { m.reset(); }
};

#if ZOR_BENCH_HAVE_GLIB
// GLib has no multimap: a set of {key, value} blocks hashed by key and compared by both words,
// which is what ours is.
struct GlibPair {
    void* key;
    void* value;
};
inline guint GlibPairHash(gconstpointer iPair) { return g_direct_hash(static_cast<const GlibPair*>(iPair)->key); }
inline gboolean GlibPairEqual(gconstpointer iPair1, gconstpointer iPair2) {
    const GlibPair* a = static_cast<const GlibPair*>(iPair1);
    const GlibPair* b = static_cast<const GlibPair*>(iPair2);
    return a->key == b->key && a->value == b->value;
}

struct GlibMultiMap {
    static constexpr const char* kName = "glib";
    GHashTable* m = nullptr;
    ~GlibMultiMap() { Destroy(); }
    void Create() { m = g_hash_table_new_full(GlibPairHash, GlibPairEqual, g_free, nullptr); }
    void Insert(void* k, void* v) {
        GlibPair* pair = g_new(GlibPair, 1);
        pair->key = k;
        pair->value = v;
        g_hash_table_add(m, pair);
    }
    bool Find(void* k, void* v) const {
        GlibPair probe{k, v};
        return g_hash_table_contains(m, &probe);
    }
    void Destroy() {
        if (m) g_hash_table_destroy(m);
        m = nullptr;
    }
};
#endif

// --- String-keyed map adapters -------------------------------------------------------------
// Keys are the strings' addresses; they hash and compare by content, with StringHash and
// strcmp for ours and GLib's, and StringHash over a string_view for the standard map.

struct ZorStringMap {
    static constexpr const char* kName = "zor";
    static unsigned int Hash(void* iPair) { return StringHash(*static_cast<const char* const*>(iPair)); }
    static bool Equal(void* iPair1, void* iPair2) {
        return std::strcmp(*static_cast<const char* const*>(iPair1), *static_cast<const char* const*>(iPair2)) == 0;
    }
    std::optional<XELZorHashMap> m;
    void Create() { m.emplace(XELZorHashCompare{Hash, Equal}); }
    void Insert(char* k, void* v) { m->Insert(k, v); }
    void* Find(char* k) const { return (*m)[k]; }
    void Destroy() { m.reset(); }
};

struct StdStringHash {
    std::size_t operator()(std::string_view iKey) const { return StringHash(iKey.data(), iKey.size()); }
};

struct StdStringMap {
    static constexpr const char* kName = "std";
    std::optional<std::unordered_map<std::string_view, void*, StdStringHash>> m;
    void Create() { m.emplace(); }
    void Insert(char* k, void* v) { m->emplace(std::string_view(k), v); }
    void* Find(char* k) const {
        auto it = m->find(std::string_view(k));
        return it == m->end() ? nullptr : it->second;
    }
    void Destroy() { m.reset(); }
};

#if ZOR_BENCH_HAVE_GLIB
inline guint GlibStringHash(gconstpointer iKey) { return StringHash(static_cast<const char*>(iKey)); }
inline gboolean GlibStringEqual(gconstpointer iKey1, gconstpointer iKey2) {
    return std::strcmp(static_cast<const char*>(iKey1), static_cast<const char*>(iKey2)) == 0;
}

struct GlibStringMap {
    static constexpr const char* kName = "glib";
    GHashTable* m = nullptr;
    ~GlibStringMap() { Destroy(); }
    void Create() { m = g_hash_table_new(GlibStringHash, GlibStringEqual); }
    void Insert(char* k, void* v) { g_hash_table_insert(m, k, v); }
    void* Find(char* k) const { return g_hash_table_lookup(m, k); }
    void Destroy() {
        if (m) g_hash_table_destroy(m);
        m = nullptr;
    }
};
#endif

// --- Open-addressing peers: abseil's flat_hash_set/map, boost's unordered_flat_set/map ------
// Both spell their members alike, so one template per container kind serves the two; each is
// used the way its users would (find, insert, erase, emplace). The string map hashes a
// std::string_view with the same StringHash as the others.

template <class Set>
struct FlatSet {
    std::optional<Set> s;
    void Create() { s.emplace(); }
    void Insert(void* p) { s->insert(p); }
    void* Find(void* p) const {
        auto it = s->find(p);
        return it == s->end() ? nullptr : *it;
    }
    void Erase(void* p) { s->erase(p); }
    template <class F>
    void ForEach(F&& f) {
        for (void* p : *s) f(p);
    }
    void Destroy() { s.reset(); }
};

template <class Map>
struct FlatMap {
    std::optional<Map> m;
    void Create() { m.emplace(); }
    void Insert(void* k, void* v) { m->emplace(k, v); }
    void* Index(void* k) const {
        auto it = m->find(k);
        return it == m->end() ? nullptr : it->second;
    }
    void* FindPair(void* k) const { return Index(k); }
    void Destroy() { m.reset(); }
};

template <class Map>
struct FlatStringMap {
    std::optional<Map> m;
    void Create() { m.emplace(); }
    void Insert(char* k, void* v) { m->emplace(std::string_view(k), v); }
    void* Find(char* k) const {
        auto it = m->find(std::string_view(k));
        return it == m->end() ? nullptr : it->second;
    }
    void Destroy() { m.reset(); }
};

#if ZOR_BENCH_HAVE_ABSL
struct AbslSet : FlatSet<absl::flat_hash_set<void*>> {
    static constexpr const char* kName = "absl";
};
struct AbslMap : FlatMap<absl::flat_hash_map<void*, void*>> {
    static constexpr const char* kName = "absl";
};
struct AbslStringMap : FlatStringMap<absl::flat_hash_map<std::string_view, void*, StdStringHash>> {
    static constexpr const char* kName = "absl";
};
struct AbslNodeSet : FlatSet<absl::node_hash_set<void*>> {
    static constexpr const char* kName = "absl_node";
};
struct AbslNodeMap : FlatMap<absl::node_hash_map<void*, void*>> {
    static constexpr const char* kName = "absl_node";
};
#endif

#if ZOR_BENCH_HAVE_BOOST
struct BoostSet : FlatSet<boost::unordered_flat_set<void*>> {
    static constexpr const char* kName = "boost";
};
struct BoostMap : FlatMap<boost::unordered_flat_map<void*, void*>> {
    static constexpr const char* kName = "boost";
};
struct BoostStringMap : FlatStringMap<boost::unordered_flat_map<std::string_view, void*, StdStringHash>> {
    static constexpr const char* kName = "boost";
};
struct BoostNodeSet : FlatSet<boost::unordered_set<void*>> {
    static constexpr const char* kName = "boost_node";
};
struct BoostNodeMap : FlatMap<boost::unordered_map<void*, void*>> {
    static constexpr const char* kName = "boost_node";
};
#endif

// --- Lookups without an iterator -----------------------------------------------------------
// Ours through Lookup and its batched form; every other container through its find, one key
// at a time, as its users write a lookup.

template <class C>
void* LookupOf(const C& iC, void* iKey) {
    return iC.Find(iKey);
}
inline void* LookupOf(const ZorSet& iC, void* iKey) { return iC.Lookup(iKey); }
template <class C>
void* LookupValueOf(const C& iC, void* iKey) {
    return iC.Index(iKey);
}
inline void* LookupValueOf(const ZorMap& iC, void* iKey) { return iC.Lookup(iKey); }

template <class C, class F>
void LookupEachOf(const C& iC, const std::vector<void*>& iKeys, F&& f) {
    for (void* k : iKeys) f(iC.Find(k));
}
template <class F>
void LookupEachOf(const ZorSet& iC, const std::vector<void*>& iKeys, F&& f) {
    iC.LookupEach(iKeys, f);
}
template <class C, class F>
void LookupValueEachOf(const C& iC, const std::vector<void*>& iKeys, F&& f) {
    for (void* k : iKeys) f(iC.Index(k));
}
template <class F>
void LookupValueEachOf(const ZorMap& iC, const std::vector<void*>& iKeys, F&& f) {
    iC.LookupEach(iKeys, f);
}

}  // namespace
}  // namespace zorbench

#endif
