// The workloads: one generic body per workload, run on any adapter that has the members it
// calls (zor_bench_adapters.h, zor_bench_typed.h).
#ifndef ZOR_BENCH_GENERIC_H
#define ZOR_BENCH_GENERIC_H

#include <cstddef>
#include <cstdint>

#include "zor_bench_workloads.h"

namespace zorbench {
// Included by the registry (zor_bench_workloads.cpp) alone, in an unnamed namespace: internal
// linkage lets the compiler inline these as that file's own code, which the counts depend on.
namespace {

// Defines the timed bodies for vectors, lists, sets, maps, multimaps and string maps, written once
// as templates over the adapter type. A driver calls Prepare, Run and Finish in that order and
// measures Run alone. Bodies that fill or empty a container start each pass with a new one, while
// bodies that read fill theirs in the constructor and leave its contents in place between passes.
// Run returns a count or a sum of pointer values, which ties the result to the work done and lets
// drivers check that repeated runs agree, so it must give the same number each time.
inline std::uint64_t Word(const void* iPtr) { return reinterpret_cast<std::uintptr_t>(iPtr); }

// A workload whose container is built in Run (or in Prepare, for one that Run empties) and
// dropped in Finish, unmeasured.
template <class C>
class Building : public Workload {
public:
    // Binds the keys without creating the container, so construction costs nothing that depends on
    // the container type. The key set must outlive the workload, which holds for one obtained from
    // Keys.
    explicit Building(const KeySet& iKeys) : _k(iKeys) {}
    // Pairs with the single Create of the same pass. Running again without this call would create
    // over a container that is still filled.
    void Finish() override { _c.Destroy(); }

protected:
    const KeySet& _k;
    C _c;
};

// A workload that reads a container built once.
template <class C>
class Reading : public Workload {
public:
    // Derived constructors must call Create and fill the container, because the destructor
    // destroys it unconditionally.
    explicit Reading(const KeySet& iKeys) : _k(iKeys) {}
    // Destruction waits until here rather than happening in Finish, so one filled container serves
    // the warm-up and all later rounds.
    ~Reading() override { _c.Destroy(); }

protected:
    const KeySet& _k;
    C _c;
};

template <class C>
struct VectorFill : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        // Create receives the final element count, unlike the zero passed by VectorPushBack, so
        // growth can be kept out of this measurement.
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
        // Unsigned addition wraps modulo 2^64, so large address sums stay well defined and
        // repeatable.
        for (std::size_t i = 0; i < this->_k.n; ++i) sum += Word(this->_c.At(i));
        return sum;
    }
};

// Reuses the filled vector of VectorRead and replaces just the traversal, so differences between
// the two come from how the elements are reached.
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
            // Chunks may differ in length, since each call brings its own count. An empty chunk
            // adds nothing.
            for (std::uint64_t i = 0; i < iCount; ++i) sum += Word(iChunk[i]);
        });
        return sum;
    }
};
// VectorRead supplies the constructor that fills the container, and ReadChunks overrides its Run.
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
    // Refills the list before each pass, because Run consumes it. Doing it here keeps the appends
    // out of the measured time.
    void Prepare() override {
        this->_c.Create();
        for (void* p : this->_k.keys) this->_c.Append(p);
    }
    std::uint64_t Run() override {
        // Erases exactly as many elements as Prepare appended, so the list ends empty and
        // EraseFront is not called on an empty one.
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.EraseFront();
        return this->_k.n;
    }
};

template <class C>
struct SetInsert : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        // The keys are separate live heap blocks, so no two are equal and each insert adds a new
        // element.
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
        // insertOrder is a permutation of 0 to n-1, so the final contents match those of SetInsert
        // and just the order of arrival differs.
        for (std::size_t i : this->_k.insertOrder) this->_c.Insert(this->_k.keys[i]);
        return this->_k.n;
    }
};

// Shared base for the set readers: it fills the container once and leaves Run to the derived
// types.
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
        // The probes are the keys themselves in shuffled order, so each lookup should hit. A null
        // result would add zero and change the checksum.
        for (void* p : this->_k.probes) sum += Word(this->_c.Find(p));
        return sum;
    }
};

template <class C>
struct SetFindMiss : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        // The misses are blocks allocated while the keys are still live, so their addresses cannot
        // match a key. The comparison adds 1 for a hit, so the expected total is 0.
        for (void* p : this->_k.misses) found += this->_c.Find(p) != nullptr;
        return found;
    }
};

template <class C>
struct SetIterate : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        // A sum does not depend on visiting order, so ordered and hashed sets holding the same
        // keys give the same checksum.
        this->_c.ForEach([&sum](void* p) { sum += Word(p); });
        return sum;
    }
};

template <class C>
using SetReadChunks = ReadChunks<SetFilled<C>>;

template <class C>
struct SetErase : Building<C> {
    using Building<C>::Building;
    // Run erases all the keys, so the set has to be rebuilt before each pass.
    void Prepare() override {
        this->_c.Create();
        for (void* p : this->_k.keys) this->_c.Insert(p);
    }
    std::uint64_t Run() override {
        // Erasing in probe order avoids following the insertion order. The probes are a
        // permutation of the keys, so each key is erased once and the set ends empty.
        for (void* p : this->_k.probes) this->_c.Erase(p);
        return this->_k.n;
    }
};

template <class C>
struct MapInsert : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        // Each value is its key's address plus one byte: a key at 0x1000 maps to 0x1001. Returning
        // a key in place of its value would therefore shift a checksum by one per lookup.
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.Insert(this->_k.keys[i], this->_k.values[i]);
        return this->_k.n;
    }
};

template <class C>
struct MapInsertShuffled : Building<C> {
    using Building<C>::Building;
    std::uint64_t Run() override {
        this->_c.Create();
        // One index selects both key and value, so the shuffle changes the insertion order but
        // keeps the pairs intact.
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
        // Probing with present keys alone matters here, since an indexing operation that inserts
        // absent keys would otherwise alter the map between runs.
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

// Lookups without an iterator (LookupOf and the others: ours through Lookup, every peer
// through its find), one key at a time and batched; the checksums are find_hit's.
template <class C>
struct SetLookupHit : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        // LookupOf is a free function called with a template-dependent argument, so an overload
        // must be declared before this header's templates or be reachable through the adapter's
        // own namespace.
        for (void* p : this->_k.probes) sum += Word(LookupOf(this->_c, p));
        return sum;
    }
};

template <class C>
struct SetLookupMiss : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (void* p : this->_k.misses) found += LookupOf(this->_c, p) != nullptr;
        return found;
    }
};

template <class C>
struct SetLookupBatch : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        // The whole probe list goes over in one call and results come back through the callback.
        // Since they are summed, the order in which a batch delivers them does not matter.
        LookupEachOf(this->_c, this->_k.probes, [&sum](void* p) { sum += Word(p); });
        return sum;
    }
};

template <class C>
struct MapLookupHit : MapFilled<C> {
    using MapFilled<C>::MapFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (void* k : this->_k.probes) sum += Word(LookupValueOf(this->_c, k));
        return sum;
    }
};

template <class C>
struct MapLookupBatch : MapFilled<C> {
    using MapFilled<C>::MapFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        LookupValueEachOf(this->_c, this->_k.probes, [&sum](void* v) { sum += Word(v); });
        return sum;
    }
};

// One element read, with no iterator; its checksum is read_index's.
template <class C>
struct VectorGet : VectorRead<C> {
    using VectorRead<C>::VectorRead;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < this->_k.n; ++i) sum += Word(this->_c.Get(i));
        return sum;
    }
};

// Every element of a full vector replaced, one index at a time (Put) or kChunk at a time
// (PutChunk), with the keys in lookup order.
template <class C>
struct VectorWriteIndex : VectorRead<C> {
    using VectorRead<C>::VectorRead;
    std::uint64_t Run() override {
        // Overwrites the elements in place, so the size stays n and later passes write the same
        // values again.
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.Put(i, this->_k.probes[i]);
        // Reading back the middle element makes the result depend on the writes. With n = 10 this
        // is index 5, which must equal probes[5].
        return Word(this->_c.Get(this->_k.n / 2));
    }
};

template <class C>
struct VectorWriteChunks : VectorRead<C> {
    using VectorRead<C>::VectorRead;
    std::uint64_t Run() override {
        // The last chunk is cut to what remains. If kChunk were 4 and n were 10, the calls would
        // start at 0, 4 and 8 with counts 4, 4 and 2. The subtraction cannot wrap, because the
        // loop keeps i below n.
        for (std::size_t i = 0; i < this->_k.n; i += kChunk)
            this->_c.PutChunk(i, this->_k.probes.data() + i, this->_k.n - i < kChunk ? this->_k.n - i : kChunk);
        return Word(this->_c.Get(this->_k.n / 2));
    }
};

// The same, one Write call per element (as the typed vector writes an element).
template <class C>
struct VectorWriteOne : VectorRead<C> {
    using VectorRead<C>::VectorRead;
    std::uint64_t Run() override {
        // Passes the address of a single probe with a count of 1, so the cost of a chunk call is
        // paid for each element.
        for (std::size_t i = 0; i < this->_k.n; ++i) this->_c.PutChunk(i, &this->_k.probes[i], 1);
        return Word(this->_c.Get(this->_k.n / 2));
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
        // pairOrder visits each inserted pair once in shuffled order. Find takes the value as well
        // as the key, so a match on the key alone is not enough.
        for (std::size_t j : this->_k.pairOrder) found += this->_c.Find(this->_k.PairKey(j), this->_k.PairValue(j));
        return found;
    }
};

template <class C>
struct StringMapInsert : Building<C> {
    // Fetching the string set here means that generating it on first use happens before any
    // measured Run.
    explicit StringMapInsert(const KeySet& iKeys) : Building<C>(iKeys), _s(StringKeys(iKeys.n)) {}
    std::uint64_t Run() override {
        this->_c.Create();
        // The value points at the key's second character, which needs no extra allocation and
        // differs for each key. It stays inside the string, as the generated strings start with at
        // least four letters.
        for (char* k : _s.keys) this->_c.Insert(k, k + 1);
        return _s.n;
    }
    const StringKeySet& _s;
};

template <class C>
struct StringMapFilled : Reading<C> {
    // The string set is bound before the body runs, so the fill below can use it. Its size equals
    // that of the pointer key set.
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
        // Missing strings end in numbers from n upward, while keys end in 0 to n-1. With n = 3 the
        // keys end in -0, -1 and -2 and the misses in -3, -4 and -5, so none can match and the
        // expected count is 0.
        for (char* p : this->_s.misses) found += this->_c.Find(p) != nullptr;
        return found;
    }
};

}  // namespace
}  // namespace zorbench

#endif
