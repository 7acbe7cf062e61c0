// Containers of values: the typed containers of int, long and std::string beside the standard
// ones and, for the hash containers, abseil's and boost's flat and node tables. Each container
// is used as its users would write it, with its own default hash: push_back, insert and
// try_emplace to build, find (contains where the container has it) to look up, range-for to
// iterate. The families:
//   vector_int  Vector<int>                  std::vector<int>
//   list_int    List<int>                    std::list<int>
//   hash_long   Hash<long>                   std::unordered_set<long>, absl, absl_node, boost, boost_node
//   map_long    HashMap<long, long>          std::unordered_map<long, long>, and the same peers
//   map_string  HashMap<std::string, int>    std::unordered_map<std::string, int>, and the same peers
//   multi_long  HashMultiMap<long, long>     std::unordered_multimap<long, long>, boost_node: 100 values
//               per key, the keys interleaved; a walk is count(k) and equal_range(k) of every key
//   map_string16  HashMap<std::string, int>  as map_string, with keys of exactly 16 letters (one
//               more than a std::string of this build holds in place), found by a copy of each key
//   empty_vector, empty_list, empty_hash, empty_map, empty_multimap: one empty container of each
//               kind of long per operation, made, read (empty, begin == end, find where the kind
//               has it) and kept until the run ends, beside the standard one; the memory
//               program's figures are what an empty container costs in bytes and allocations
// hash_long/find is find(k) != end() on every row, beside find_hit's contains where it exists.
// The "zor" rows of these families are the untyped containers made from an element descriptor
// and called as the typed layer calls them, with the hash computed inline by the caller:
//   hash_long   insert: InsertHashed; find_hit, find_miss: LookupHashed; lookup_batch: the
//               batched LookupHashed, 256 keys a call (a descriptor set of long: trivial,
//               ByteKey, InSlot)
//   vector_int  push_back: Push (a descriptor vector of int: trivial)
//   multi_long  insert: InsertHashed, 100 values per key; insert_distinct: one value per key
//               (a descriptor multimap of {long, long}: trivial, ByteKey, NeverRefuses; the
//               typed and std rows of insert_distinct insert the same pairs); insert_words:
//               the pairs of insert as words through a multimap's 1.x Insert
// The keys of a size are made once, outside the measured runs: distinct longs in a scattered
// order of values, the strings of StringKeys as std::string.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMultiMap.h"
#include "XELZorTyped.h"
#include "XELZorVector.h"
#include "ZorDescribe.h"
#include "zor_bench_typed.h"
#include "zor_bench_workloads.h"

#if ZOR_BENCH_HAVE_ABSL
#    include <absl/container/flat_hash_map.h>
#    include <absl/container/flat_hash_set.h>
#    include <absl/container/node_hash_map.h>
#    include <absl/container/node_hash_set.h>
#endif
#if ZOR_BENCH_HAVE_BOOST
#    include <boost/unordered/unordered_flat_map.hpp>
#    include <boost/unordered/unordered_flat_set.hpp>
#    include <boost/unordered_map.hpp>
#    include <boost/unordered_set.hpp>
#endif

namespace zorbench {

namespace {

// The values of one size: n distinct longs (the insertion order), the same in a shuffled order
// (the lookup order), n longs never inserted, and the string keys as std::string.
struct ValueKeys {
    explicit ValueKeys(std::size_t n) {
        std::mt19937_64 random(0x7a1e5 + n);
        keys.reserve(n);
        for (std::size_t i = 0; i < n; ++i) keys.push_back(static_cast<long>((i * 2654435761u) % 4294967311u));
        probes = keys;
        std::shuffle(probes.begin(), probes.end(), random);
        for (long k : probes) misses.push_back(-1 - k);
        const StringKeySet& s = StringKeys(n);
        for (const char* k : s.keys) strings.emplace_back(k);
        for (const char* p : s.probes) stringProbes.emplace_back(p);
    }
    std::vector<long> keys;
    std::vector<long> probes;
    std::vector<long> misses;
    std::vector<std::string> strings;
    std::vector<std::string> stringProbes;
};

const ValueKeys& ValuesOf(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<ValueKeys>> sets;
    std::unique_ptr<ValueKeys>& set = sets[n];
    if (!set) set = std::make_unique<ValueKeys>(n);
    return *set;
}

// The keys of map_string16: n distinct strings of exactly 16 letters, each one of the 16 nibbles
// of a distinct 64-bit number as 'a' to 'p', and a copy of each in a shuffled order (the probes).
struct String16Keys {
    explicit String16Keys(std::size_t n) {
        keys.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t x = (i + 1) * 0x9E3779B97F4A7C15ull;  // odd multiplier: a bijection
            std::string k(16, 'a');
            for (char& c : k) {
                c = static_cast<char>('a' + (x & 15));
                x >>= 4;
            }
            keys.push_back(std::move(k));
        }
        probes = keys;
        std::shuffle(probes.begin(), probes.end(), std::mt19937_64(0x16 + n));
    }
    std::vector<std::string> keys;
    std::vector<std::string> probes;
};

const String16Keys& String16Of(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<String16Keys>> sets;
    std::unique_ptr<String16Keys>& set = sets[n];
    if (!set) set = std::make_unique<String16Keys>(n);
    return *set;
}

// contains where the container has it (the typed ones, abseil's, boost's), else find.
template <class C, class K, class = void>
struct HasContains : std::false_type {};
template <class C, class K>
struct HasContains<C, K, std::void_t<decltype(std::declval<const C&>().contains(std::declval<const K&>()))>>
    : std::true_type {};
template <class C, class K>
bool Contains(const C& iC, const K& iKey) {
    if constexpr (HasContains<C, K>::value)
        return iC.contains(iKey);
    else
        return iC.find(iKey) != iC.end();
}

// --- The workloads ---------------------------------------------------------------------------
// Each holds its container in an optional: built in Run and dropped in Finish (a building
// workload), or built once at construction (a reading one).

template <class C>
class ValueWork : public Workload {
public:
    explicit ValueWork(const KeySet& iKeys) : _n(iKeys.n), _v(ValuesOf(iKeys.n)) {}
    void Finish() override { _c.reset(); }

protected:
    std::size_t _n;
    const ValueKeys& _v;
    std::optional<C> _c;
};

template <class C>
struct SequencePush : ValueWork<C> {
    using ValueWork<C>::ValueWork;
    std::uint64_t Run() override {
        C& c = this->_c.emplace();
        for (std::size_t i = 0; i < this->_n; ++i) c.push_back(static_cast<int>(i));
        return c.size();
    }
};

template <class C>
struct SequenceIterate : ValueWork<C> {
    explicit SequenceIterate(const KeySet& iKeys) : ValueWork<C>(iKeys) {
        C& c = this->_c.emplace();
        for (std::size_t i = 0; i < this->_n; ++i) c.push_back(static_cast<int>(i));
    }
    void Finish() override {}
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (int x : *this->_c) sum += static_cast<std::uint64_t>(x);
        return sum;
    }
};

template <class C>
struct VectorIndex : SequenceIterate<C> {
    using SequenceIterate<C>::SequenceIterate;
    std::uint64_t Run() override {
        const C& c = *this->_c;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < this->_n; ++i) sum += static_cast<std::uint64_t>(c[i]);
        return sum;
    }
};

template <class C>
struct SetInsertValues : ValueWork<C> {
    using ValueWork<C>::ValueWork;
    std::uint64_t Run() override {
        C& c = this->_c.emplace();
        for (long k : this->_v.keys) c.insert(k);
        return c.size();
    }
};

template <class C>
struct SetFilled : ValueWork<C> {
    explicit SetFilled(const KeySet& iKeys) : ValueWork<C>(iKeys) {
        C& c = this->_c.emplace();
        for (long k : this->_v.keys) c.insert(k);
    }
    void Finish() override {}
};

template <class C>
struct SetContainsHit : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (long k : this->_v.probes) found += Contains(*this->_c, k);
        return found;
    }
};

template <class C>
struct SetContainsMiss : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (long k : this->_v.misses) found += Contains(*this->_c, k);
        return found;
    }
};

template <class C>
struct SetFindHit : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        const C& c = *this->_c;
        std::uint64_t found = 0;
        for (long k : this->_v.probes) found += c.find(k) != c.end();
        return found;
    }
};

template <class C>
struct SetIterateValues : SetFilled<C> {
    using SetFilled<C>::SetFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (long k : *this->_c) sum += static_cast<std::uint64_t>(k);
        return sum;
    }
};

template <class C>
struct LongMapInsert : ValueWork<C> {
    using ValueWork<C>::ValueWork;
    std::uint64_t Run() override {
        C& c = this->_c.emplace();
        for (long k : this->_v.keys) c.try_emplace(k, k + 1);
        return c.size();
    }
};

template <class C>
struct LongMapFilled : ValueWork<C> {
    explicit LongMapFilled(const KeySet& iKeys) : ValueWork<C>(iKeys) {
        C& c = this->_c.emplace();
        for (long k : this->_v.keys) c.try_emplace(k, k + 1);
    }
    void Finish() override {}
};

template <class C>
struct LongMapFindHit : LongMapFilled<C> {
    using LongMapFilled<C>::LongMapFilled;
    std::uint64_t Run() override {
        const C& c = *this->_c;
        std::uint64_t sum = 0;
        for (long k : this->_v.probes) sum += static_cast<std::uint64_t>(c.find(k)->second);
        return sum;
    }
};

template <class C>
struct LongMapIterate : LongMapFilled<C> {
    using LongMapFilled<C>::LongMapFilled;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (const auto& e : *this->_c) sum += static_cast<std::uint64_t>(e.second);
        return sum;
    }
};

template <class C>
struct StringMapInsertValues : ValueWork<C> {
    using ValueWork<C>::ValueWork;
    std::uint64_t Run() override {
        C& c = this->_c.emplace();
        int i = 0;
        for (const std::string& k : this->_v.strings) c.try_emplace(k, i++);
        return c.size();
    }
};

template <class C>
struct StringMapFilledValues : ValueWork<C> {
    explicit StringMapFilledValues(const KeySet& iKeys) : ValueWork<C>(iKeys) {
        C& c = this->_c.emplace();
        int i = 0;
        for (const std::string& k : this->_v.strings) c.try_emplace(k, i++);
    }
    void Finish() override {}
};

template <class C>
struct StringMapFindHitValues : StringMapFilledValues<C> {
    using StringMapFilledValues<C>::StringMapFilledValues;
    std::uint64_t Run() override {
        const C& c = *this->_c;
        std::uint64_t sum = 0;
        for (const std::string& p : this->_v.stringProbes) sum += static_cast<std::uint64_t>(c.find(p)->second);
        return sum;
    }
};

template <class C>
struct StringMapIterateValues : StringMapFilledValues<C> {
    using StringMapFilledValues<C>::StringMapFilledValues;
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (const auto& e : *this->_c) sum += e.first.size() + static_cast<std::uint64_t>(e.second);
        return sum;
    }
};

template <class C>
struct String16Insert : Workload {
    explicit String16Insert(const KeySet& iKeys) : _k(String16Of(iKeys.n)) {}
    std::uint64_t Run() override {
        C& c = _c.emplace();
        int i = 0;
        for (const std::string& k : _k.keys) c.emplace(k, i++);
        return c.size();
    }
    void Finish() override { _c.reset(); }
    const String16Keys& _k;
    std::optional<C> _c;
};

template <class C>
struct String16FindHit : Workload {
    explicit String16FindHit(const KeySet& iKeys) : _k(String16Of(iKeys.n)) {
        int i = 0;
        for (const std::string& k : _k.keys) _c.emplace(k, i++);
    }
    std::uint64_t Run() override {
        std::uint64_t sum = 0;
        for (const std::string& p : _k.probes) sum += static_cast<std::uint64_t>(_c.find(p)->second);
        return sum;
    }
    const String16Keys& _k;
    C _c;
};

// find(k) == end() where the container has a find, else nothing to read.
template <class C, class = void>
struct HasFind : std::false_type {};
template <class C>
struct HasFind<C, std::void_t<decltype(std::declval<const C&>().find(0L))>> : std::true_type {};

// One empty container per operation, made and read, kept until Finish so that the memory
// program sees what each holds. The slots are reserved before the run: only the containers count.
template <class C>
struct EmptyMake : Workload {
    explicit EmptyMake(const KeySet& iKeys) : _n(iKeys.n) {}
    void Prepare() override { _made.reserve(_n); }
    std::uint64_t Run() override {
        std::uint64_t reads = 0;
        for (std::size_t i = 0; i < _n; ++i) {
            const C& c = _made.emplace_back();
            reads += c.empty() + (c.begin() == c.end());
            if constexpr (HasFind<C>::value) reads += c.find(static_cast<long>(i)) == c.end();
        }
        return reads;
    }
    void Finish() override {
        _made.clear();
        _made.shrink_to_fit();
    }
    std::size_t _n;
    std::vector<C> _made;
};

// The multimap: value j of n goes to key j % (n / 100), so each key has about 100 values.
inline long MultiKey(std::size_t j, std::size_t n) { return static_cast<long>(j % (n / 100 + 1)); }

template <class C>
struct MultiInsertValues : ValueWork<C> {
    using ValueWork<C>::ValueWork;
    std::uint64_t Run() override {
        C& c = this->_c.emplace();
        for (std::size_t j = 0; j < this->_n; ++j) c.emplace(MultiKey(j, this->_n), static_cast<long>(j));
        return c.size();
    }
};

template <class C>
struct MultiWalkValues : ValueWork<C> {
    explicit MultiWalkValues(const KeySet& iKeys) : ValueWork<C>(iKeys) {
        C& c = this->_c.emplace();
        for (std::size_t j = 0; j < this->_n; ++j) c.emplace(MultiKey(j, this->_n), static_cast<long>(j));
    }
    void Finish() override {}
    std::uint64_t Run() override {
        const C& c = *this->_c;
        std::uint64_t sum = 0;
        for (long k = 0; k <= MultiKey(this->_n - 1, this->_n) && k < static_cast<long>(this->_n); ++k) {
            sum += c.count(k);
            auto [first, last] = c.equal_range(k);
            for (; first != last; ++first) sum += static_cast<std::uint64_t>(first->second);
        }
        return sum;
    }
};

template <class C>
struct MultiInsertDistinct : ValueWork<C> {
    using ValueWork<C>::ValueWork;
    std::uint64_t Run() override {
        C& c = this->_c.emplace();
        long j = 0;
        for (long k : this->_v.keys) c.emplace(k, j++);
        return c.size();
    }
};

// --- Descriptor handles ----------------------------------------------------------------------
// What a typed layer hands the library for long, int and {long, long}: every operation a
// copy of bytes or nothing, the key compared by its bytes, the hash the typed layer's fold of
// std::hash (given inline to the hashed members; _Hash only serves the members given none).

std::uint32_t HashOfLong(long iKey) { return XELZorTyped::detail::Fold(std::hash<long>()(iKey)); }
std::uint32_t HashLongAt(const void* iKey) { return HashOfLong(*static_cast<const long*>(iKey)); }

// The tests' descriptor builder, with the long hash every descriptor of these rows carries.
XELZorDescriptor Describe(std::uint32_t iFlags, std::uint64_t iSize, std::uint64_t iAlign, std::uint64_t iKeySize,
                          const char* iName) {
    XELZorDescriptor d = ZorDescribe(iName, iFlags, iSize, iAlign, iKeySize);
    d._Hash = HashLongAt;
    return d;
}

const XELZorDescriptor kLongSet = Describe(kZorTrivial | XELZorDescriptor::ByteKey | XELZorDescriptor::InSlot,
                                           sizeof(long), alignof(long), 0, "bench long");
const XELZorDescriptor kIntVector =
    Describe(kZorTrivial | XELZorDescriptor::ByteKey, sizeof(int), alignof(int), 0, "bench int");

struct LongPair {
    long _key;
    long _value;
};
const XELZorDescriptor kLongMulti =
    Describe(kZorTrivial | XELZorDescriptor::ByteKey | XELZorDescriptor::NeverRefuses, sizeof(LongPair),
             alignof(LongPair), sizeof(long), "bench long->long multi");

struct DescribedSetInsert : Workload {
    explicit DescribedSetInsert(const KeySet& iKeys) : _v(ValuesOf(iKeys.n)) {}
    std::uint64_t Run() override {
        XELZorHash& s = _s.emplace(kLongSet);
        for (long k : _v.keys) s.InsertHashed(HashOfLong(k), &k, &k, nullptr);
        return s.Size();
    }
    void Finish() override { _s.reset(); }
    const ValueKeys& _v;
    std::optional<XELZorHash> _s;
};

class DescribedSet : public Workload {
public:
    explicit DescribedSet(const KeySet& iKeys) : _v(ValuesOf(iKeys.n)), _s(kLongSet) {
        for (long k : _v.keys) _s.InsertHashed(HashOfLong(k), &k, &k, nullptr);
    }

protected:
    const ValueKeys& _v;
    XELZorHash _s;
};

struct DescribedSetHit : DescribedSet {
    using DescribedSet::DescribedSet;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (const long& k : _v.probes) found += _s.LookupHashed(HashOfLong(k), &k) != nullptr;
        return found;
    }
};

struct DescribedSetMiss : DescribedSet {
    using DescribedSet::DescribedSet;
    std::uint64_t Run() override {
        std::uint64_t found = 0;
        for (const long& k : _v.misses) found += _s.LookupHashed(HashOfLong(k), &k) != nullptr;
        return found;
    }
};

// The probes kChunk at a time: their hashes and addresses gathered, then one call.
struct DescribedSetBatch : DescribedSet {
    using DescribedSet::DescribedSet;
    static constexpr std::size_t kChunk = 256;
    std::uint64_t Run() override {
        std::uint32_t hashes[kChunk];
        const void* keys[kChunk];
        void* found[kChunk];
        std::uint64_t hits = 0;
        const std::vector<long>& probes = _v.probes;
        for (std::size_t i = 0; i < probes.size(); i += kChunk) {
            const std::size_t n = std::min(kChunk, probes.size() - i);
            for (std::size_t k = 0; k < n; ++k) {
                hashes[k] = HashOfLong(probes[i + k]);
                keys[k] = &probes[i + k];
            }
            hits += _s.LookupHashed(n, hashes, keys, found);
        }
        return hits;
    }
};

struct DescribedVectorPush : Workload {
    explicit DescribedVectorPush(const KeySet& iKeys) : _n(iKeys.n) {}
    std::uint64_t Run() override {
        XELZorVector& v = _v.emplace(kIntVector);
        for (std::size_t i = 0; i < _n; ++i) {
            int x = static_cast<int>(i);
            v.Push(&x);
        }
        return v.Size();
    }
    void Finish() override { _v.reset(); }
    std::size_t _n;
    std::optional<XELZorVector> _v;
};

// Value j of key iKeyOf(j): pairs built on the stack and copied by their bytes.
template <long (*iKeyOf)(const ValueKeys&, std::size_t, std::size_t)>
struct DescribedMultiInsert : Workload {
    explicit DescribedMultiInsert(const KeySet& iKeys) : _n(iKeys.n), _v(ValuesOf(iKeys.n)) {}
    std::uint64_t Run() override {
        XELZorHashMultiMap& m = _m.emplace(kLongMulti);
        for (std::size_t j = 0; j < _n; ++j) {
            LongPair pair{iKeyOf(_v, j, _n), static_cast<long>(j)};
            m.InsertHashed(HashOfLong(pair._key), &pair._key, &pair, nullptr);
        }
        return m.Size();
    }
    void Finish() override { _m.reset(); }
    std::size_t _n;
    const ValueKeys& _v;
    std::optional<XELZorHashMultiMap> _m;
};

// The same pairs through a 1.x multimap, keys and values as words (the default pair hash and
// equality; the keys scaled by 8, as aligned pointers, which the pointer hash expects): what
// the job cost before the descriptor.
struct WordMultiInsert : Workload {
    explicit WordMultiInsert(const KeySet& iKeys) : _n(iKeys.n) {}
    std::uint64_t Run() override {
        XELZorHashMultiMap& m = _m.emplace();
        for (std::size_t j = 0; j < _n; ++j)
            m.Insert(reinterpret_cast<void*>(static_cast<std::uintptr_t>(MultiKey(j, _n)) * 8),
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(j)));
        return m.Size();
    }
    void Finish() override { _m.reset(); }
    std::size_t _n;
    std::optional<XELZorHashMultiMap> _m;
};

long HundredPerKey(const ValueKeys&, std::size_t j, std::size_t n) { return MultiKey(j, n); }
long OnePerKey(const ValueKeys& iV, std::size_t j, std::size_t) { return iV.keys[j]; }

// --- The rows --------------------------------------------------------------------------------

// A type passed as a value, to the generic lambda that adds one implementation's rows.
template <class T>
struct TypeOf {
    typedef T type;
};

template <template <class> class W, class C>
void AddRow(std::vector<WorkloadInfo>& ioList, const char* iFamily, const char* iName, const char* iImpl,
            bool iBuilds) {
    ioList.push_back(WorkloadInfo{iFamily, iName, iImpl, iBuilds, [](const KeySet& k) -> std::unique_ptr<Workload> {
                                      return std::make_unique<W<C>>(k);
                                  }});
}

// A "zor" row: the descriptor handle's workload W.
template <class W>
void AddDescribed(std::vector<WorkloadInfo>& ioList, const char* iFamily, const char* iName, bool iBuilds) {
    ioList.push_back(WorkloadInfo{iFamily, iName, "zor", iBuilds,
                                  [](const KeySet& k) -> std::unique_ptr<Workload> { return std::make_unique<W>(k); }});
}

}  // namespace

void AddValueWorkloads(std::vector<WorkloadInfo>& r) {
    // Sequences.
    AddRow<SequencePush, XELZorTyped::Vector<int>>(r, "vector_int", "push_back", "typed", true);
    AddRow<SequencePush, std::vector<int>>(r, "vector_int", "push_back", "std", true);
    AddRow<VectorIndex, XELZorTyped::Vector<int>>(r, "vector_int", "read_index", "typed", false);
    AddRow<VectorIndex, std::vector<int>>(r, "vector_int", "read_index", "std", false);
    AddRow<SequenceIterate, XELZorTyped::Vector<int>>(r, "vector_int", "iterate", "typed", false);
    AddRow<SequenceIterate, std::vector<int>>(r, "vector_int", "iterate", "std", false);
    AddDescribed<DescribedVectorPush>(r, "vector_int", "push_back", true);
    AddRow<SequencePush, XELZorTyped::List<int>>(r, "list_int", "push_back", "typed", true);
    AddRow<SequencePush, std::list<int>>(r, "list_int", "push_back", "std", true);
    AddRow<SequenceIterate, XELZorTyped::List<int>>(r, "list_int", "iterate", "typed", false);
    AddRow<SequenceIterate, std::list<int>>(r, "list_int", "iterate", "std", false);

    // Hash containers: each workload on each implementation found at build time.
    auto hashRows = [&r](auto iSet, auto iLongMap, auto iStringMap, const char* iImpl) {
        typedef typename decltype(iSet)::type Set;
        typedef typename decltype(iLongMap)::type LongMap;
        typedef typename decltype(iStringMap)::type StringMap;
        AddRow<SetInsertValues, Set>(r, "hash_long", "insert", iImpl, true);
        AddRow<SetContainsHit, Set>(r, "hash_long", "find_hit", iImpl, false);
        AddRow<SetContainsMiss, Set>(r, "hash_long", "find_miss", iImpl, false);
        AddRow<SetFindHit, Set>(r, "hash_long", "find", iImpl, false);
        AddRow<SetIterateValues, Set>(r, "hash_long", "iterate", iImpl, false);
        AddRow<LongMapInsert, LongMap>(r, "map_long", "insert", iImpl, true);
        AddRow<LongMapFindHit, LongMap>(r, "map_long", "find_hit", iImpl, false);
        AddRow<LongMapIterate, LongMap>(r, "map_long", "iterate", iImpl, false);
        AddRow<StringMapInsertValues, StringMap>(r, "map_string", "insert", iImpl, true);
        AddRow<StringMapFindHitValues, StringMap>(r, "map_string", "find_hit", iImpl, false);
        AddRow<StringMapIterateValues, StringMap>(r, "map_string", "iterate", iImpl, false);
        AddRow<String16Insert, StringMap>(r, "map_string16", "insert", iImpl, true);
        AddRow<String16FindHit, StringMap>(r, "map_string16", "find_hit", iImpl, false);
    };
    AddDescribed<DescribedSetInsert>(r, "hash_long", "insert", true);
    AddDescribed<DescribedSetHit>(r, "hash_long", "find_hit", false);
    AddDescribed<DescribedSetMiss>(r, "hash_long", "find_miss", false);
    AddDescribed<DescribedSetBatch>(r, "hash_long", "lookup_batch", false);
    hashRows(TypeOf<XELZorTyped::Hash<long>>(), TypeOf<XELZorTyped::HashMap<long, long>>(),
             TypeOf<XELZorTyped::HashMap<std::string, int>>(), "typed");
    hashRows(TypeOf<std::unordered_set<long>>(), TypeOf<std::unordered_map<long, long>>(),
             TypeOf<std::unordered_map<std::string, int>>(), "std");
    // Multimaps (abseil has none; boost's only as nodes).
    // The memory figures of multi_long are insert's: the other building rows are marked as not.
    AddDescribed<DescribedMultiInsert<HundredPerKey>>(r, "multi_long", "insert", true);
    AddDescribed<DescribedMultiInsert<OnePerKey>>(r, "multi_long", "insert_distinct", false);
    AddDescribed<WordMultiInsert>(r, "multi_long", "insert_words", false);
    AddRow<MultiInsertDistinct, XELZorTyped::HashMultiMap<long, long>>(r, "multi_long", "insert_distinct", "typed",
                                                                       false);
    AddRow<MultiInsertDistinct, std::unordered_multimap<long, long>>(r, "multi_long", "insert_distinct", "std", false);
    AddRow<MultiInsertValues, XELZorTyped::HashMultiMap<long, long>>(r, "multi_long", "insert", "typed", true);
    AddRow<MultiInsertValues, std::unordered_multimap<long, long>>(r, "multi_long", "insert", "std", true);
    AddRow<MultiWalkValues, XELZorTyped::HashMultiMap<long, long>>(r, "multi_long", "walk", "typed", false);
    AddRow<MultiWalkValues, std::unordered_multimap<long, long>>(r, "multi_long", "walk", "std", false);
    // Empty containers: what one costs before its first element.
    AddRow<EmptyMake, XELZorTyped::Vector<long>>(r, "empty_vector", "make", "typed", true);
    AddRow<EmptyMake, std::vector<long>>(r, "empty_vector", "make", "std", true);
    AddRow<EmptyMake, XELZorTyped::List<long>>(r, "empty_list", "make", "typed", true);
    AddRow<EmptyMake, std::list<long>>(r, "empty_list", "make", "std", true);
    AddRow<EmptyMake, XELZorTyped::Hash<long>>(r, "empty_hash", "make", "typed", true);
    AddRow<EmptyMake, std::unordered_set<long>>(r, "empty_hash", "make", "std", true);
    AddRow<EmptyMake, XELZorTyped::HashMap<long, long>>(r, "empty_map", "make", "typed", true);
    AddRow<EmptyMake, std::unordered_map<long, long>>(r, "empty_map", "make", "std", true);
    AddRow<EmptyMake, XELZorTyped::HashMultiMap<long, long>>(r, "empty_multimap", "make", "typed", true);
    AddRow<EmptyMake, std::unordered_multimap<long, long>>(r, "empty_multimap", "make", "std", true);
#if ZOR_BENCH_HAVE_BOOST
    AddRow<MultiInsertValues, boost::unordered_multimap<long, long>>(r, "multi_long", "insert", "boost_node", true);
    AddRow<MultiWalkValues, boost::unordered_multimap<long, long>>(r, "multi_long", "walk", "boost_node", false);
#endif
#if ZOR_BENCH_HAVE_ABSL
    hashRows(TypeOf<absl::flat_hash_set<long>>(), TypeOf<absl::flat_hash_map<long, long>>(),
             TypeOf<absl::flat_hash_map<std::string, int>>(), "absl");
    hashRows(TypeOf<absl::node_hash_set<long>>(), TypeOf<absl::node_hash_map<long, long>>(),
             TypeOf<absl::node_hash_map<std::string, int>>(), "absl_node");
#endif
#if ZOR_BENCH_HAVE_BOOST
    hashRows(TypeOf<boost::unordered_flat_set<long>>(), TypeOf<boost::unordered_flat_map<long, long>>(),
             TypeOf<boost::unordered_flat_map<std::string, int>>(), "boost");
    hashRows(TypeOf<boost::unordered_set<long>>(), TypeOf<boost::unordered_map<long, long>>(),
             TypeOf<boost::unordered_map<std::string, int>>(), "boost_node");
#endif
}

}  // namespace zorbench
