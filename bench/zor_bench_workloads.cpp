// The workloads: one generic body per workload, one small adapter per implementation.
//
// Each adapter calls its container the way a user of that container would: ours through the
// handles (operator[], Begin/End with ++ and *, Insert/Find/Erase), the standard library's
// through its members, GLib's through GPtrArray, GQueue and GHashTable.
#include "zor_bench_workloads.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "zor_bench_typed.h"

#if ZOR_BENCH_HAVE_GLIB
#    include <glib.h>
#    define ZOR_BENCH_GLIB(...) , __VA_ARGS__
#else
#    define ZOR_BENCH_GLIB(...)
#endif
#if ZOR_BENCH_HAVE_ABSL
#    include <absl/container/flat_hash_map.h>
#    include <absl/container/flat_hash_set.h>
#    define ZOR_BENCH_ABSL(...) , __VA_ARGS__
#else
#    define ZOR_BENCH_ABSL(...)
#endif
#if ZOR_BENCH_HAVE_BOOST
#    include <boost/unordered/unordered_flat_map.hpp>
#    include <boost/unordered/unordered_flat_set.hpp>
#    define ZOR_BENCH_BOOST(...) , __VA_ARGS__
#else
#    define ZOR_BENCH_BOOST(...)
#endif
// The peers of the hash containers: GLib's, then the two open-addressing tables, each only when found.
#define ZOR_BENCH_PEERS(G, A, B) ZOR_BENCH_GLIB(G) ZOR_BENCH_ABSL(A) ZOR_BENCH_BOOST(B)

namespace zorbench {

namespace {

inline std::uint64_t Word(const void* iPtr) { return reinterpret_cast<std::uintptr_t>(iPtr); }

}  // namespace

KeySet::KeySet(std::size_t iCount) : n(iCount) {
    keys.reserve(n);
    misses.reserve(n);
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keys.push_back(::operator new(16));
    for (std::size_t i = 0; i < n; ++i) misses.push_back(::operator new(16));
    for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<char*>(keys[i]) + 1);
    std::mt19937_64 random(0x5eed5eedULL + n);
    probes = keys;
    std::shuffle(probes.begin(), probes.end(), random);
    std::shuffle(misses.begin(), misses.end(), random);
    pairOrder.resize(n);
    for (std::size_t j = 0; j < n; ++j) pairOrder[j] = j;
    std::shuffle(pairOrder.begin(), pairOrder.end(), random);
    insertOrder.resize(n);
    for (std::size_t i = 0; i < n; ++i) insertOrder[i] = i;
    std::shuffle(insertOrder.begin(), insertOrder.end(), random);
}

KeySet::~KeySet() {
    for (void* p : keys) ::operator delete(p);
    for (void* p : misses) ::operator delete(p);
}

namespace {

// One key set of each kind and size, built on first use and kept for the process.
template <class Set>
const Set& KeptSet(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<Set>> sets;
    std::unique_ptr<Set>& set = sets[n];
    if (!set) set = std::make_unique<Set>(n);
    return *set;
}

}  // namespace

const KeySet& Keys(std::size_t n) { return KeptSet<KeySet>(n); }

namespace {

// A string of 4 to 20 random lower-case letters, '-', and the decimal iNumber: distinct numbers
// give distinct strings, and the varying length makes the hash and equality do real work.
char* MakeString(std::mt19937_64& ioRandom, std::size_t iNumber) {
    char buffer[48];
    std::size_t length = 4 + ioRandom() % 17;
    for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>('a' + ioRandom() % 26);
    buffer[length++] = '-';
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + iNumber % 10);
        iNumber /= 10;
    } while (iNumber != 0);
    while (count != 0) buffer[length++] = digits[--count];
    char* string = new char[length + 1];
    std::memcpy(string, buffer, length);
    string[length] = '\0';
    return string;
}

char* CopyString(const char* iString) {
    const std::size_t size = std::strlen(iString) + 1;
    return static_cast<char*>(std::memcpy(new char[size], iString, size));
}

}  // namespace

StringKeySet::StringKeySet(std::size_t iCount) : n(iCount) {
    std::mt19937_64 random(0x57a1c0deULL + n);
    keys.reserve(n);
    probes.reserve(n);
    misses.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keys.push_back(MakeString(random, i));
    for (std::size_t i = 0; i < n; ++i) misses.push_back(MakeString(random, n + i));
    for (char* key : keys) probes.push_back(CopyString(key));
    std::shuffle(probes.begin(), probes.end(), random);
    std::shuffle(misses.begin(), misses.end(), random);
}

StringKeySet::~StringKeySet() {
    for (char* p : keys) delete[] p;
    for (char* p : probes) delete[] p;
    for (char* p : misses) delete[] p;
}

const StringKeySet& StringKeys(std::size_t n) { return KeptSet<StringKeySet>(n); }

std::uint32_t StringHash(const char* iString) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(iString); *p; ++p)
        hash = (hash ^ *p) * 16777619u;
    return hash;
}

std::uint32_t StringHash(const char* iBytes, std::size_t iLength) {
    std::uint32_t hash = 2166136261u;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(iBytes);
    for (const unsigned char* e = p + iLength; p != e; ++p) hash = (hash ^ *p) * 16777619u;
    return hash;
}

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

struct StdVector : PushBackVector<std::vector<void*>> {
    static constexpr const char* kName = "std";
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
guint GlibPairHash(gconstpointer iPair) { return g_direct_hash(static_cast<const GlibPair*>(iPair)->key); }
gboolean GlibPairEqual(gconstpointer iPair1, gconstpointer iPair2) {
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
guint GlibStringHash(gconstpointer iKey) { return StringHash(static_cast<const char*>(iKey)); }
gboolean GlibStringEqual(gconstpointer iKey1, gconstpointer iKey2) {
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
#endif

// --- Generic workloads ----------------------------------------------------------------------

// A workload whose container is built in Run (or in Prepare, for one that Run empties) and
// dropped in Finish, unmeasured.
template <class C>
class Building : public Workload {
public:
    explicit Building(const KeySet& iKeys) : _k(iKeys) {}
    void Finish() override { _c.Destroy(); }

protected:
    const KeySet& _k;
    C _c;
};

// A workload that reads a container built once.
template <class C>
class Reading : public Workload {
public:
    explicit Reading(const KeySet& iKeys) : _k(iKeys) {}
    ~Reading() override { _c.Destroy(); }

protected:
    const KeySet& _k;
    C _c;
};

template <class C>
struct VectorFill : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create(this->_k.n);
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.Append(i, this->_k.keys[i]);
        return this->_k.n;
    }
};

// Appending to an empty vector without reserving: the growth is the container's own.
template <class C>
struct VectorPushBack : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create(0);
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.PushBack(this->_k.keys[i]);
        return this->_k.n;
    }
};

template <class C>
struct VectorRead : Reading<C> {
    explicit VectorRead(const KeySet& iKeys) : Reading<C>(iKeys) {
        this->_c.Create(iKeys.n);
        for (std::size_t i = 0; i < iKeys.n; ++i) this->_c.Append(i, iKeys.keys[i]);
    }
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < this->_k.n; ++i) sum += Word(this->_c.At(i));
        return sum;
    }
};

template <class C>
struct VectorIterate : VectorRead<C> {
    using VectorRead<C>::VectorRead;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        this->_c.ForEach([&sum](void* p) { sum += Word(p); });
        return sum;
    }
};

// The elements in chunks (see ForEachChunk): a vector, list or set built once.
template <class Base>
struct ReadChunks : Base {
    using Base::Base;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        this->_c.ForEachChunk([&sum](void* const* iChunk, std::uint64_t iCount) {
            for (std::uint64_t i = 0; i < iCount; ++i) sum += Word(iChunk[i]);
        });
        return sum;
    }
};
template <class C>
using VectorReadChunks = ReadChunks<VectorRead<C>>;

template <class C>
struct ListAppend : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        for (void* p : this->_k.keys) this->_c.Append(p);
        return this->_k.n;
    }
};

template <class C>
struct ListIterate : Reading<C> {
    explicit ListIterate(const KeySet& iKeys) : Reading<C>(iKeys) {
        this->_c.Create();
        for (void* p : iKeys.keys) this->_c.Append(p);
    }
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        this->_c.ForEach([&sum](void* p) { sum += Word(p); });
        return sum;
    }
};

template <class C>
using ListReadChunks = ReadChunks<ListIterate<C>>;

template <class C>
struct ListEraseFront : Building<C> {
    using Building<C>::Building;
    void Prepare() override {
        this->_c.Create();
        for (void* p : this->_k.keys) this->_c.Append(p);
    }
    std::uint64_t Run() override {
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.EraseFront();
        return this->_k.n;
    }
};

template <class C>
struct SetInsert : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        for (void* p : this->_k.keys) this->_c.Insert(p);
        return this->_k.n;
    }
};

// The same keys inserted in a shuffled order, so neighbouring inserts are not neighbouring blocks.
template <class C>
struct SetInsertShuffled : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        for (std::size_t i : this->_k.insertOrder) this->_c.Insert(this->_k.keys[i]);
        return this->_k.n;
    }
};

template <class C>
struct SetFilled : Reading<C> {
    explicit SetFilled(const KeySet& iKeys) : Reading<C>(iKeys) {
        this->_c.Create();
        for (void* p : iKeys.keys) this->_c.Insert(p);
    }
};

template <class C>
struct SetFindHit : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (void* p : this->_k.probes) sum += Word(this->_c.Find(p));
        return sum;
    }
};

template <class C>
struct SetFindMiss : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (void* p : this->_k.misses) found += this->_c.Find(p) != nullptr;
        return found;
    }
};

template <class C>
struct SetIterate : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        this->_c.ForEach([&sum](void* p) { sum += Word(p); });
        return sum;
    }
};

template <class C>
using SetReadChunks = ReadChunks<SetFilled<C>>;

template <class C>
struct SetErase : Building<C> {
    using Building<C>::Building;
    void Prepare() override {
        this->_c.Create();
        for (void* p : this->_k.keys) this->_c.Insert(p);
    }
    std::uint64_t Run() override {
        for (void* p : this->_k.probes) this->_c.Erase(p);
        return this->_k.n;
    }
};

template <class C>
struct MapInsert : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.Insert(this->_k.keys[i], this->_k.values[i]);
        return this->_k.n;
    }
};

template <class C>
struct MapInsertShuffled : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        for (std::size_t i : this->_k.insertOrder) this->_c.Insert(this->_k.keys[i], this->_k.values[i]);
        return this->_k.n;
    }
};

template <class C>
struct MapFilled : Reading<C> {
    explicit MapFilled(const KeySet& iKeys) : Reading<C>(iKeys) {
        this->_c.Create();
        for (std::size_t i = 0; i < iKeys.n; ++i) this->_c.Insert(iKeys.keys[i], iKeys.values[i]);
    }
};

template <class C>
struct MapIndexHit : MapFilled<C> {
    using MapFilled<C>::MapFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (void* k : this->_k.probes) sum += Word(this->_c.Index(k));
        return sum;
    }
};

template <class C>
struct MapFindPair : MapFilled<C> {
    using MapFilled<C>::MapFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (void* k : this->_k.probes) sum += Word(this->_c.FindPair(k));
        return sum;
    }
};

template <class C>
struct MultiMapInsert : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        for (std::size_t j = 0; j < this->_k.n; ++j) this->_c.Insert(this->_k.PairKey(j), this->_k.PairValue(j));
        return this->_k.n;
    }
};

template <class C>
struct MultiMapFind : Reading<C> {
    explicit MultiMapFind(const KeySet& iKeys) : Reading<C>(iKeys) {
        this->_c.Create();
        for (std::size_t j = 0; j < iKeys.n; ++j) this->_c.Insert(iKeys.PairKey(j), iKeys.PairValue(j));
    }
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (std::size_t j : this->_k.pairOrder) found += this->_c.Find(this->_k.PairKey(j), this->_k.PairValue(j));
        return found;
    }
};

template <class C>
struct StringMapInsert : Building<C> {
    explicit StringMapInsert(const KeySet& iKeys) : Building<C>(iKeys), _s(StringKeys(iKeys.n)) {}
    std::uint64_t Run() override {
        this->_c.Create();
        for (char* k : _s.keys) this->_c.Insert(k, k + 1);
        return _s.n;
    }
    const StringKeySet& _s;
};

template <class C>
struct StringMapFilled : Reading<C> {
    explicit StringMapFilled(const KeySet& iKeys) : Reading<C>(iKeys), _s(StringKeys(iKeys.n)) {
        this->_c.Create();
        for (char* k : _s.keys) this->_c.Insert(k, k + 1);
    }
    const StringKeySet& _s;
};

// Probes are copies of the keys: found by content, never by address.
template <class C>
struct StringMapFindHit : StringMapFilled<C> {
    using StringMapFilled<C>::StringMapFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (char* p : this->_s.probes) sum += Word(this->_c.Find(p));
        return sum;
    }
};

template <class C>
struct StringMapFindMiss : StringMapFilled<C> {
    using StringMapFilled<C>::StringMapFilled;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (char* p : this->_s.misses) found += this->_c.Find(p) != nullptr;
        return found;
    }
};

// --- Registry -------------------------------------------------------------------------------

template <template <class> class W, class... Impls>
void Add(std::vector<WorkloadInfo>& ioList, const char* iFamily, const char* iName, bool iBuilds) {
    (ioList.push_back(
         WorkloadInfo{iFamily, iName, Impls::kName, iBuilds,
                      [](const KeySet& k) -> std::unique_ptr<Workload> { return std::make_unique<W<Impls>>(k); }}),
     ...);
}

std::vector<WorkloadInfo> MakeRegistry() {
    std::vector<WorkloadInfo> r;
    Add<VectorFill, ZorVector, StdVector ZOR_BENCH_GLIB(GlibVector)>(r, "vector", "fill", true);
    Add<VectorRead, ZorVector, StdVector ZOR_BENCH_GLIB(GlibVector)>(r, "vector", "read_index", false);
    Add<VectorIterate, ZorVector, StdVector ZOR_BENCH_GLIB(GlibVector)>(r, "vector", "iterate", false);
    Add<VectorReadChunks, ZorVector, StdVector>(r, "vector", "read_chunks", false);
    Add<ListAppend, ZorList, StdList ZOR_BENCH_GLIB(GlibList)>(r, "list", "append", true);
    Add<ListIterate, ZorList, StdList ZOR_BENCH_GLIB(GlibList)>(r, "list", "iterate", false);
    Add<ListReadChunks, ZorList, StdList>(r, "list", "read_chunks", false);
    Add<ListEraseFront, ZorList, StdList ZOR_BENCH_GLIB(GlibList)>(r, "list", "erase_front", false);
    Add<SetInsert, ZorSet, StdSet ZOR_BENCH_PEERS(GlibSet, AbslSet, BoostSet)>(r, "hash", "insert", true);
    Add<SetInsertShuffled, ZorSet, StdSet ZOR_BENCH_PEERS(GlibSet, AbslSet, BoostSet)>(r, "hash", "insert_shuffled",
                                                                                       false);
    Add<SetFindHit, ZorSet, StdSet ZOR_BENCH_PEERS(GlibSet, AbslSet, BoostSet)>(r, "hash", "find_hit", false);
    Add<SetFindMiss, ZorSet, StdSet ZOR_BENCH_PEERS(GlibSet, AbslSet, BoostSet)>(r, "hash", "find_miss", false);
    Add<SetErase, ZorSet, StdSet ZOR_BENCH_PEERS(GlibSet, AbslSet, BoostSet)>(r, "hash", "erase", false);
    Add<SetIterate, ZorSet, StdSet ZOR_BENCH_PEERS(GlibSet, AbslSet, BoostSet)>(r, "hash", "iterate", false);
    Add<SetReadChunks, ZorSet, StdSet>(r, "hash", "read_chunks", false);
    Add<MapInsert, ZorMap, StdMap ZOR_BENCH_PEERS(GlibMap, AbslMap, BoostMap)>(r, "map", "insert", true);
    Add<MapInsertShuffled, ZorMap, StdMap ZOR_BENCH_PEERS(GlibMap, AbslMap, BoostMap)>(r, "map", "insert_shuffled",
                                                                                       false);
    Add<MapIndexHit, ZorMap, StdMap ZOR_BENCH_PEERS(GlibMap, AbslMap, BoostMap)>(r, "map", "index_hit", false);
    Add<MapFindPair, ZorMap, StdMap ZOR_BENCH_PEERS(GlibMap, AbslMap, BoostMap)>(r, "map", "find_pair", false);
    Add<MultiMapInsert, ZorMultiMap, StdMultiMap ZOR_BENCH_GLIB(GlibMultiMap)>(r, "multimap", "insert", true);
    Add<MultiMapFind, ZorMultiMap, StdMultiMap ZOR_BENCH_GLIB(GlibMultiMap)>(r, "multimap", "find", false);
    Add<StringMapInsert, ZorStringMap, StdStringMap ZOR_BENCH_PEERS(GlibStringMap, AbslStringMap, BoostStringMap)>(
        r, "strmap", "insert", true);
    Add<StringMapFindHit, ZorStringMap, StdStringMap ZOR_BENCH_PEERS(GlibStringMap, AbslStringMap, BoostStringMap)>(
        r, "strmap", "find_hit", false);
    Add<StringMapFindMiss, ZorStringMap, StdStringMap ZOR_BENCH_PEERS(GlibStringMap, AbslStringMap, BoostStringMap)>(
        r, "strmap", "find_miss", false);
    // The typed layer over the same calls ("typed" rows beside "zor").
    Add<VectorFill, TypedVector>(r, "vector", "fill", true);
    Add<VectorPushBack, ZorVector, StdVector, TypedVector>(r, "vector", "push_back", true);
    Add<VectorRead, TypedVector>(r, "vector", "read_index", false);
    Add<VectorIterate, TypedVector>(r, "vector", "iterate", false);
    Add<ListAppend, TypedList>(r, "list", "append", true);
    Add<ListIterate, TypedList>(r, "list", "iterate", false);
    Add<ListEraseFront, TypedList>(r, "list", "erase_front", false);
    Add<SetInsert, TypedSet>(r, "hash", "insert", true);
    Add<SetFindHit, TypedSet>(r, "hash", "find_hit", false);
    Add<SetFindMiss, TypedSet>(r, "hash", "find_miss", false);
    Add<SetErase, TypedSet>(r, "hash", "erase", false);
    Add<SetIterate, TypedSet>(r, "hash", "iterate", false);
    Add<MapInsert, TypedMap>(r, "map", "insert", true);
    Add<MapFindPair, TypedMap>(r, "map", "find_pair", false);
    Add<MultiMapInsert, TypedMultiMap>(r, "multimap", "insert", true);
    Add<StringMapFindHit, TypedStringMap>(r, "strmap", "find_hit", false);
    AddWordWorkloads(r);
    return r;
}

}  // namespace

const std::vector<WorkloadInfo>& Registry() {
    static const std::vector<WorkloadInfo> registry = MakeRegistry();
    return registry;
}

}  // namespace zorbench
