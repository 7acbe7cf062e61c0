// The registry of the workloads: every workload on every implementation it runs on, in report
// order. A new row is one Add line here.
#include "zor_bench_workloads.h"

#include <memory>
#include <vector>

#include "zor_bench_adapters.h"
#include "zor_bench_generic.h"
#include "zor_bench_typed.h"

namespace zorbench {

namespace {

// Appends one row per type in Impls, left to right, because the comma fold runs its push_backs in
// order. W is instantiated on each type, which must supply kName, and W<Impls> must be
// constructible from a KeySet. The lambda captures nothing, since the pair of types is fixed at
// compile time; no workload exists until make is called. iFamily and iName are copied into the
// row's strings, so the pointers need not outlive the call.
template <template <class> class W, class... Impls>
void Add(std::vector<WorkloadInfo>& ioList, const char* iFamily, const char* iName, bool iBuilds) {
    (ioList.push_back(
         WorkloadInfo{iFamily, iName, Impls::kName, iBuilds,
                      [](const KeySet& k) -> std::unique_ptr<Workload> { return std::make_unique<W<Impls>>(k); }}),
     ...);
}

// Rows come out in the order of the calls below, and within a call in the order of the type
// arguments, so moving a line moves its rows in the report. One family and name may be spread over
// several calls, as vector/fill is; the impl part then tells the ids apart.
std::vector<WorkloadInfo> MakeRegistry() {
    std::vector<WorkloadInfo> r;
    // No comma stands before the peer macro: its expansion has to bring its own, so that the
    // argument list stays valid when the peer is absent and the macro leaves nothing behind.
    Add<VectorFill, ZorVector, StdVector ZOR_BENCH_GLIB(GlibVector)>(r, "vector", "fill", true);
    Add<VectorRead, ZorVector, StdVector ZOR_BENCH_GLIB(GlibVector)>(r, "vector", "read_index", false);
    Add<VectorIterate, ZorVector, StdVector ZOR_BENCH_GLIB(GlibVector)>(r, "vector", "iterate", false);
    // No peer macro here, so this call adds exactly two rows, ZorVector's and then StdVector's,
    // whatever libraries the build found.
    Add<VectorReadChunks, ZorVector, StdVector>(r, "vector", "read_chunks", false);
    Add<ListAppend, ZorList, StdList ZOR_BENCH_GLIB(GlibList)>(r, "list", "append", true);
    Add<ListIterate, ZorList, StdList ZOR_BENCH_GLIB(GlibList)>(r, "list", "iterate", false);
    Add<ListReadChunks, ZorList, StdList>(r, "list", "read_chunks", false);
    Add<ListEraseFront, ZorList, StdList ZOR_BENCH_GLIB(GlibList)>(r, "list", "erase_front", false);
    Add<SetInsert, ZorSet, StdSet ZOR_BENCH_PEERS(GlibSet, AbslSet, BoostSet)>(r, "hash", "insert", true);
    // Registered with builds false, unlike the insert row above, so code that selects rows by that
    // flag takes only the insertion in key order.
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
    // The factory passes string-map workloads the same KeySet as the others, though it holds no
    // strings; those live in the separate StringKeySet.
    Add<StringMapInsert, ZorStringMap, StdStringMap ZOR_BENCH_PEERS(GlibStringMap, AbslStringMap, BoostStringMap)>(
        r, "strmap", "insert", true);
    Add<StringMapFindHit, ZorStringMap, StdStringMap ZOR_BENCH_PEERS(GlibStringMap, AbslStringMap, BoostStringMap)>(
        r, "strmap", "find_hit", false);
    Add<StringMapFindMiss, ZorStringMap, StdStringMap ZOR_BENCH_PEERS(GlibStringMap, AbslStringMap, BoostStringMap)>(
        r, "strmap", "find_miss", false);
    // Lookups without an iterator and one-call vector access (1.2), beside the peers' finds,
    // the node-based tables of abseil and boost too.
    Add<SetLookupHit, ZorSet, StdSet ZOR_BENCH_LOOKUP_PEERS(GlibSet, AbslSet, AbslNodeSet, BoostSet, BoostNodeSet)>(
        r, "hash", "lookup_hit", false);
    Add<SetLookupMiss, ZorSet, StdSet ZOR_BENCH_LOOKUP_PEERS(GlibSet, AbslSet, AbslNodeSet, BoostSet, BoostNodeSet)>(
        r, "hash", "lookup_miss", false);
    Add<SetLookupBatch, ZorSet, StdSet ZOR_BENCH_LOOKUP_PEERS(GlibSet, AbslSet, AbslNodeSet, BoostSet, BoostNodeSet)>(
        r, "hash", "lookup_batch", false);
    Add<MapLookupHit, ZorMap, StdMap ZOR_BENCH_LOOKUP_PEERS(GlibMap, AbslMap, AbslNodeMap, BoostMap, BoostNodeMap)>(
        r, "map", "lookup_hit", false);
    Add<MapLookupBatch, ZorMap, StdMap ZOR_BENCH_LOOKUP_PEERS(GlibMap, AbslMap, AbslNodeMap, BoostMap, BoostNodeMap)>(
        r, "map", "lookup_batch", false);
    Add<VectorGet, ZorVector, StdVector>(r, "vector", "get", false);
    Add<VectorWriteIndex, ZorVector, StdVector>(r, "vector", "write_index", false);
    Add<VectorWriteChunks, ZorVector, StdVector>(r, "vector", "write_chunks", false);
    // The same workload template as the line above under a name of its own, so the id differs in
    // its name part and does not depend on the adapter's kName to be distinct.
    Add<VectorWriteChunks, ZorVectorCallerPolicy>(r, "vector", "write_chunks_caller", false);
    Add<VectorWriteOne, ZorVector, StdVector>(r, "vector", "write_one", false);
    // The typed layer over the same calls ("typed" rows beside "zor").
    Add<VectorFill, TypedVector>(r, "vector", "fill", true);
    // All three implementations are listed at once because push_back has no earlier call; the
    // typed rows around it extend names already registered above.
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
    // Both calls append to the same vector, so their rows close the report. The word rows,
    // words/count/std and then words/count/typed, are registered with builds false.
    AddWordWorkloads(r);
    AddValueWorkloads(r);
    return r;
}

}  // namespace

// The list is built on the first call and lives until the process exits. It is const and never
// grows afterwards, so references to its rows stay valid between calls.
const std::vector<WorkloadInfo>& Registry() {
    // Initialisation of a local static runs once even if several threads arrive together, and it
    // does not depend on the order in which other files' globals are set up.
    static const std::vector<WorkloadInfo> registry = MakeRegistry();
    return registry;
}

}  // namespace zorbench
