// A driver of random operations on every container, checked step by step against models
// built on the standard containers. The choices come from a ZorChoices source: a seeded
// generator for the unit tests, the fuzzer's input for the fuzz harness. Each container kind
// has three handle slots, so copies, assignments and sharing through Assign meet each other.
//
// Containers are built with every kind of element policy the library distinguishes: the
// built-in pointer policy, owning policies in place and out of line (blocks of 8, 24 and more
// than 256 bytes, from the driver's allocation or from XELZorMemAlloc freed by XELZorMemFree or
// another function), a derived policy class, policies without a store or without storage, and
// for vectors a _Get of the driver's and wide slots read by XELZorMemGet; maps take one of them
// per side. Hash keys now and then hash alike without being equal. The caller's functions can be
// made to fail: an operation may be run with one of ZorFaults' hooks armed on the hash and
// equality functions, on the policies' Store or Release, or on allocations (the policies' own,
// and with a harness that hooks operator new, the library's). After an operation that
// threw, the model checks what the contract promises: an Insert leaves the container as it
// was (or, where growth rolled back through a throwing Release, holding the new element), an
// Erase leaves the element in place (a pair's other side released and null), a write leaves
// the old element when its Release threw and a null one when its Store threw, a Clear leaves
// a tail of the elements, copies leave their target as it was. After every step, the owned
// elements alive are exactly those the models hold: nothing leaks, nothing is released twice.
// Built with ZOR_DRIVER_TRACE, the driver prints each operation and what it threw.
#ifndef ZORDRIVER_H
#define ZORDRIVER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorChoices.h"
#include "ZorDriverDescriptors.h"
#include "ZorDriverModel.h"
#include "ZorDriverPolicies.h"
#include "ZorFaultRun.h"
#include "ZorFaults.h"

namespace zor_driver {

typedef void (*FailFunc)(const std::string& iWhat);

class Driver {
public:
    Driver(ZorChoices& ioChoices, FailFunc iFail) : _in(ioChoices), _fail(iFail) {}
    ~Driver() { ZorFaults::Reset(); }

    // Runs up to iSteps operations (fewer when the input ends); false after a mismatch.
    bool Run(unsigned iSteps) {
        const long before = Live();
        for (unsigned step = 0; step < iSteps && !_in.Done() && _ok; ++step) {
            _step = step;
            switch (_in.Below(6)) {
                case 0: VectorOp(); break;
                case 1: ListOp(); break;
                case 2: SetOp(); break;
                case 3: MapOp(false); break;
                case 4: MapOp(true); break;
                default: DescribedOp(); break;
            }
            CheckLive(before);
        }
        if (_ok) {  // every container goes: every owned element is released
            for (VecSlot& s : _vec) s = VecSlot();
            for (ListSlot& s : _list) s = ListSlot();
            for (HashSlot& s : _set) s = HashSlot();
            for (HashSlot& s : _maps) s = HashSlot();
            for (HashSlot& s : _multis) s = HashSlot();
            for (auto& kind : _described)
                for (DSlot& s : kind) s = DSlot();
            Check(Live() == before, "every owned element released when the containers go");
        }
        return _ok;
    }

private:
    static const unsigned kSlots = 3;

    void Check(bool iCond, const char* iWhat) {
        if (!iCond && _ok) {
            _ok = false;
            _fail("step " + std::to_string(_step) + ": " + iWhat);
        }
    }
    unsigned Slot() { return _in.Below(kSlots); }
    // Mostly few values, so that they repeat; now and then a wide range, so tables grow.
    std::uintptr_t Value() { return _in.Below(4) == 0 ? 1 + _in.Below(3000) : 1 + _in.Below(24); }
    Kind AnyKind() { return static_cast<Kind>(_in.Below(kListKinds)); }
    Kind AnyVectorKind() { return VectorKind(_in.Below(kVectorKinds)); }
    // A hash container's key: a Value, now and then moved by 2^32 times 8 bytes, so that it
    // hashes as the unmoved one does (the default hashes keep the low 32 bits of address >> 3).
    std::uintptr_t Key() {
        const std::uintptr_t v = Value();
        return _in.Below(4) == 0 ? v + static_cast<std::uintptr_t>(std::uint64_t(1) << 32) : v;
    }
    std::uint64_t NewId() { return ++_ids; }

    // Runs iOp, now and then with one failure armed from iKinds (a mask of Bit(hook)), and now
    // and then a Release failing too while a change a hash or equality function broke is
    // undone; returns whether it threw (std::bad_alloc, or std::runtime_error from a Release).
    // (A Release that throws while a failed Store is undone can only leak what it was to
    // release: not armed.) Failures that the operation cannot meet at a fatal place are the
    // caller's to leave out.
    template <class Op>
    bool Faulty(unsigned iKinds, Op iOp) {
        static constexpr ZorFaultOdds kOdds = {3, 40, 3, 4};
        return ZorRunFaulty<std::bad_alloc, std::runtime_error>(
            _in, kOdds, iKinds, iOp, [this](bool iCond, const char* iWhat) { Check(iCond, iWhat); });
    }
    static const unsigned kAll =
        Bit(ZorHook::Alloc) | Bit(ZorHook::Store) | Bit(ZorHook::Release) | Bit(ZorHook::Compare);
    // Destroying a body releases its elements from a destructor: no Release may throw then.
    static const unsigned kNoRelease = kAll & ~Bit(ZorHook::Release);

    // The owned cells and blocks alive are those the models hold.
    void CheckLive(long iBefore) {
        if (!_ok) return;
        long want = 0;
        for (VecSlot& s : _vec)
            if (s._h)
                want +=
                    VectorOwned(s._kind) * (std::count(s._owns.begin(), s._owns.end(), char(1)) + (s._spare ? 1 : 0));
        std::vector<const Model*> seen;
        auto add = [&](const std::shared_ptr<Model>& m) {
            if (!m || std::find(seen.begin(), seen.end(), m.get()) != seen.end()) return;
            seen.push_back(m.get());
            want += m->OwnedCount();
        };
        for (ListSlot& s : _list) add(s._m);
        for (HashSlot& s : _set) add(s._m);
        for (HashSlot& s : _maps) add(s._m);
        for (HashSlot& s : _multis) add(s._m);
        want += DescribedOwned();
#ifdef ZOR_DRIVER_TRACE
        std::printf("  live %ld want %ld\n", Live() - iBefore, want);
#endif
        Check(Live() - iBefore == want, "owned elements alive: nothing leaked, nothing released twice");
    }

    // A count for a bulk read: a few values, the ring's round of 16 and either side of it, many.
    std::uint64_t ReadCount() {
        static const std::uint64_t counts[] = {1, 2, 3, 7, 15, 16, 17, 32, 33, 256};
        return counts[_in.Below(10)];
    }

    // The bulk reads give what the per-element reads give. The iterator's: from iBegin and from
    // a position inside, to iEnd, in chunks of counts the choices pick (fewer than asked for
    // only at iEnd); nothing at iEnd, from the empty iterator or for a count of 0. A vector's
    // (iVector): from each index, asking for none, fewer than, as many as or more than are
    // left; nothing past the used end, up to the largest first index. iSize, the model's size,
    // bounds the walks.
    void CheckBulkReads(XELZorIterator iBegin, const XELZorIterator& iEnd, const XELZorVector* iVector,
                        std::size_t iSize, const char* iWhat) {
        std::vector<void*> each;
        for (XELZorIterator it = iBegin; it != iEnd && each.size() <= iSize; ++it) each.push_back(*it);
        void* chunk[256];
        const std::size_t inside = _in.Below(static_cast<unsigned>(each.size()) + 1);
        for (const std::size_t from : {std::size_t(0), inside}) {
            XELZorIterator it = iBegin;
            for (std::size_t i = 0; i < from; ++i) ++it;
            std::vector<void*> bulk;
            for (std::uint64_t n, count; bulk.size() <= iSize && (n = it.Read(count = ReadCount(), chunk)) != 0;) {
                Check(n <= count && (n == count || it == iEnd), iWhat);
                bulk.insert(bulk.end(), chunk, chunk + n);
            }
            Check(
                it == iEnd && bulk == std::vector<void*>(each.begin() + static_cast<std::ptrdiff_t>(from), each.end()),
                iWhat);
        }
        XELZorIterator end = iEnd, none, first = iBegin;
        Check(end.Read(16, chunk) == 0 && end == iEnd && none.Read(16, chunk) == 0 && first.Read(0, nullptr) == 0 &&
                  first == iBegin,
              iWhat);
        if (!iVector) return;
        const std::uint64_t size = each.size();
        std::vector<void*> values(size + 1);
        for (std::uint64_t i = 0; i <= size; i += 1 + size / 8) {
            const std::uint64_t left = size - i;
            const std::uint64_t counts[] = {0, 1, left ? left - 1 : 0, left, left + 1, ReadCount(), ~std::uint64_t(0)};
            const std::uint64_t count = counts[_in.Below(7)];
            const std::uint64_t n = iVector->Read(i, count, values.data());
            Check(n == std::min(count, left) &&
                      std::equal(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n),
                                 each.begin() + static_cast<std::ptrdiff_t>(i)),
                  iWhat);
        }
        // Past the used end, up to indexes whose byte offsets wrap around 2^64 (slots of 8, 16, 24).
        const std::uint64_t past[] = {size + 1, std::uint64_t(1) << 40, std::uint64_t(1) << 60, std::uint64_t(1) << 61,
                                      ~std::uint64_t(0)};
        Check(iVector->Read(past[_in.Below(5)], 16, values.data()) == 0, iWhat);
    }

    // --- Vector ------------------------------------------------------------------------------
    struct VecSlot {
        std::unique_ptr<XELZorVector> _h;
        std::vector<void*> _items;
        std::vector<char> _owns;  // the slot holds an owned cell (a write that threw may clear it)
        std::uint64_t _cap = 0;
        bool _spare = false;  // the spare slot holds a value
        Kind _kind = kPointer;
        std::vector<std::pair<XELZorIterator, unsigned>> _kept;  // iterators at indexes
    };
    VecSlot _vec[kSlots];

    bool CanAllocate(Kind k) const { return k != kNoStorage; }
    void NewVector(VecSlot& s);
    void VectorOp();
    void VectorWrite(VecSlot& s, XELZorIterator iAt, unsigned iIndex);
    void VectorWriteMany(VecSlot& s, unsigned iIndex);
    void CheckVector(VecSlot& s);

    // --- List ----------------------------------------------------------------------------------
    struct ListSlot {
        std::unique_ptr<XELZorList> _h;
        std::shared_ptr<Model> _m;
        bool _readOnly = false;
    };
    ListSlot _list[kSlots];
    static XELZorIterator At(XELZorIterator iBegin, std::size_t iIndex);
    static std::pair<void*, void*> ReadElem(const Model& m, void* iRead);
    template <class F>
    static void WithProbe(const Model& m, std::uintptr_t iK, std::uintptr_t iV, F iWith);
    void ListOp();
    template <class H>
    void EraseAt(H& h, Model& m, bool iReadOnly, unsigned iAt);
    template <class H>
    void CheckPositions(const H& h, std::size_t iCount, const char* iWhat);
    template <class H>
    void EraseDescribedAt(H& h, unsigned iAt);
    template <class H>
    void ClearAll(H& h, Model& m, bool iReadOnly, XELCollec::MemoryHandling iHow);
    void Reread(Model& m, XELZorIterator iIt);
    void Reread(Kind iKind, void* iWord, void*& ioValue, bool& ioOwn);
    std::shared_ptr<Model> CopyOf(const Model& iFrom);
    template <class Build>
    void SetList(ListSlot& s, std::shared_ptr<Model> iModel, Build iMake);
    std::pair<unsigned, unsigned> Range(std::size_t n);
    void NewList(ListSlot& s);
    void CheckAllLists();

    // --- Set, map and multimap -----------------------------------------------------------------
    struct HashSlot {
        std::unique_ptr<XELZorHash> _set;
        std::unique_ptr<XELZorHashMap> _map;
        std::unique_ptr<XELZorHashMultiMap> _multi;
        std::shared_ptr<Model> _m;
        bool _readOnly = false;
    };
    HashSlot _set[kSlots];
    HashSlot _maps[kSlots];
    HashSlot _multis[kSlots];
    static XELZorIterator HashBegin(HashSlot& s, unsigned iWhich);

    // The three handles have the same members; Ops gives the driver one face for them.
    template <class H>
    struct Ops;

    void SetOp() { HashOp<XELZorHash>(_set[Slot()], _set); }
    void MapOp(bool iMulti);

    static std::unique_ptr<XELZorHash>& Handle(HashSlot& s, XELZorHash*) { return s._set; }
    static std::unique_ptr<XELZorHashMap>& Handle(HashSlot& s, XELZorHashMap*) { return s._map; }
    static std::unique_ptr<XELZorHashMultiMap>& Handle(HashSlot& s, XELZorHashMultiMap*) { return s._multi; }
    static bool IsSet(XELZorHash*) { return true; }
    static bool IsSet(void*) { return false; }
    static bool IsMulti(XELZorHashMultiMap*) { return true; }
    static bool IsMulti(void*) { return false; }
    template <class H>
    void NewHash(HashSlot& s);
    static XELZorHash* Make(XELZorHash*, const Model& m, bool iEleven, unsigned iBuckets);
    template <class H>
    static H* Make(H*, const Model& m, bool iEleven, unsigned iBuckets);
    static XELZorHashMap* Make(XELZorHashMap*, const Model& m, bool iEleven, unsigned iBuckets);
    template <class H>
    void HashInsert(HashSlot& s, H& h, std::uintptr_t iK, std::uintptr_t iV, bool iNull);
    static long MatchProbe(const Model& m, std::uintptr_t iK, std::uintptr_t iV);

    static XELZorIterator InsertInto(XELZorHash& h, void* iK, void*) { return h.Insert(iK); }
    template <class H>
    static XELZorIterator InsertInto(H& h, void* iK, void* iV);
    static XELZorPair InsertPairInto(XELZorHash&, void*, void*) { return XELZorPair{nullptr, nullptr}; }
    // The caller's hash of a probe as the handle's hash function gives it: of the element, or
    // of the pair {key, value}.
    static std::uint32_t HashOfProbe(const Model& m, void* iK, void* iV);
    // InsertHashed of a 1.x handle, by that hash: a set stores the element, a map the pair.
    static void* InsertHashedInto(XELZorHash& h, std::uint32_t iHash, void* iK, void*, bool* oInserted) {
        return h.InsertHashed(iHash, iK, iK, oInserted);
    }
    template <class H>
    static void* InsertHashedInto(H& h, std::uint32_t iHash, void* iK, void* iV, bool* oInserted) {
        return h.InsertHashed(iHash, iK, iV, oInserted);
    }
    template <class H>
    static XELZorPair InsertPairInto(H& h, void* iK, void* iV);
    template <class H>
    void HashOp(HashSlot& s, HashSlot (&iAll)[kSlots]);
    static bool ReadsNull(const Model& m, const Elem& e);
    std::shared_ptr<Model> HashCopyOf(const Model& iFrom);
    template <class H>
    void CheckFind(const Model& m, const H& h, std::uintptr_t iK, std::uintptr_t iV);
    void CheckFindOf(const Model& m, const XELZorHash& h, void* iK, void*);
    template <class H>
    void CheckFindOf(const Model& m, const H& h, void* iK, void* iV);
    void CheckKeyLookup(const Model& m, const XELZorHashMap& h, void* iK);
    void CheckKeyLookup(const Model& m, const XELZorHashMultiMap& h, void* iK);
    // The batched lookups against the single ones, for the keys iKeys.
    void CheckBatchedLookups(const Model& m, const XELZorHash& h, std::vector<void*> iKeys);
    void CheckBatchedLookups(const Model& m, const XELZorHashMap& h, std::vector<void*> iKeys);
    void CheckBatchedLookups(const Model& m, const XELZorHashMultiMap& h, std::vector<void*> iKeys);
    // The batched LookupHashed answers as the single ones, given the hashes or not, apart and in place.
    template <class H>
    void CheckBatchedHashed(const Model& m, const H& h, const std::vector<void*>& iKeys,
                            const std::vector<void*>& iWant, std::uint64_t iFound);
    void CheckPairLookup(const XELZorHashMap& h, void* iK, void* iV, void* iFound);
    void CheckPairLookup(const XELZorHashMultiMap& h, void* iK, void* iV, void* iFound);

    // The words at an iterator, through the handle's own members.
    static std::pair<void*, void*> Words(const XELZorHash&, XELZorIterator& it) { return {*it, nullptr}; }
    static std::pair<void*, void*> Words(const XELZorHashMap& h, XELZorIterator& it);
    static std::pair<void*, void*> Words(const XELZorHashMultiMap& h, XELZorIterator& it);
    void CheckAllHashes(HashSlot (&iAll)[kSlots]);
    template <class H>
    void CheckHash(HashSlot& s, H& w);

    // --- Handles made from descriptors (ZorDriverDescribed.h) ---------------------------------
    enum DescribedKind { kDescribedVector, kDescribedList, kDescribedSet, kDescribedMap, kDescribedMulti };
    static const unsigned kDescribedKinds = 5;
    struct DSlot {
        std::unique_ptr<XELZorVector> _vector;
        std::unique_ptr<XELZorList> _list;
        std::unique_ptr<XELZorHash> _set;
        std::unique_ptr<XELZorHashMap> _map;
        std::unique_ptr<XELZorHashMultiMap> _multi;
        std::shared_ptr<DModel> _m;
        bool _readOnly = false;
    };
    DSlot _described[kDescribedKinds][kSlots];
    DescribedType AnyDescribedType(DescribedKind iKind);
    long DescribedOwned() const;
    static DItem ReadDescribed(const DescribedType& iType, const void* iElem);
    std::uint64_t DescribedValue(const DescribedType& iType);
    std::uint64_t DescribedKey(const DModel& m);
    template <class H>
    static H* NewDescribed(const DescribedType& iType, unsigned iBuckets);
    template <class H>
    bool MakeDescribed(DSlot& s, DescribedKind iKind, std::unique_ptr<H>& ioHandle);
    void DescribedOp();
    void DescribedVectorOp(DSlot& s);
    void DescribedVectorWrite(DSlot& s, bool iAppend);
    static std::vector<DItem> DescribedElements(const DescribedType& iType, const XELZorVector& h);
    void CheckDescribedVector(DSlot& s);
    void DescribedListOp(DSlot& s);
    void CheckDescribedList(DSlot& s);
    template <class H>
    void DescribedHashOp(DSlot& s, std::unique_ptr<H>& ioHandle);
    static std::unique_ptr<XELZorHash>& Handle(DSlot& s, XELZorHash*);
    static std::unique_ptr<XELZorHashMap>& Handle(DSlot& s, XELZorHashMap*);
    static std::unique_ptr<XELZorHashMultiMap>& Handle(DSlot& s, XELZorHashMultiMap*);
    template <class H>
    void DescribedInsert(DSlot& s, H& h, std::uint64_t iKey, std::uint64_t iVal, bool iHashed);
    // The members given no hash, as each kind takes its probe: a set the key's address, a map
    // and a multimap the key and value words (probed as the pair of them).
    static void* KeyWordOf(std::uint64_t iWord) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(iWord)); }
    static XELZorIterator UnhashedInsert(XELZorHash& h, void* iSource, std::uint64_t, std::uint64_t) {
        return h.Insert(iSource);
    }
    template <class H>
    static XELZorIterator UnhashedInsert(H& h, void*, std::uint64_t iKey, std::uint64_t iVal) {
        return h.Insert(KeyWordOf(iKey), KeyWordOf(iVal));
    }
    static void* LookupOf(const XELZorHash& h, void* iKey, std::uint64_t, std::uint64_t) { return h.Lookup(iKey); }
    static void* LookupOf(const XELZorHashMap& h, void*, std::uint64_t iKey, std::uint64_t) {
        return h.Lookup(KeyWordOf(iKey));
    }
    static void* LookupOf(const XELZorHashMultiMap& h, void*, std::uint64_t iKey, std::uint64_t iVal) {
        return h.Lookup(KeyWordOf(iKey), KeyWordOf(iVal));
    }
    static XELZorIterator FindOf(const XELZorHash& h, void* iKey, std::uint64_t, std::uint64_t) { return h.Find(iKey); }
    template <class H>
    static XELZorIterator FindOf(const H& h, void*, std::uint64_t iKey, std::uint64_t iVal) {
        return h.Find(KeyWordOf(iKey), KeyWordOf(iVal));
    }
    // Whether the members given no hash can reach a type's elements: a set's always; a map's
    // and a multimap's probe reads 16 bytes, and an insertion copies at most 16 without a _Make.
    static bool Unhashed(const DescribedType& iType, bool iSet, bool iInsert) {
        if (!iType._hash) return false;
        if (iSet) return true;
        return iType._keyBytes <= 16 && (!iInsert || iType._make || iType._owned || iType._size <= 16);
    }
    static const void* NextOf(const XELZorHashMultiMap& h, const void* iElem, const void* iKey) {
        return h.LookupNextHashed(iElem, iKey);
    }
    template <class H>
    static const void* NextOf(const H&, const void*, const void*) {
        return nullptr;
    }
    template <class H>
    void CheckDescribedChain(const DModel& m, const H& h, std::uint32_t iHash, const DImage& iProbe, long iAt,
                             const void* iFound);
    template <class H>
    void CheckDescribedLookup(const DModel& m, const H& h, std::uint64_t iKey, std::uint64_t iVal);
    template <class H>
    void CheckDescribedBatch(const DModel& m, const H& h);
    void CheckUnhashedBatch(const DModel& m, const XELZorHash& h, const std::vector<const void*>& iKeys,
                            const std::vector<void*>& iWant, std::uint64_t iHits);
    template <class H>
    void CheckUnhashedBatch(const DModel&, const H&, const std::vector<const void*>&, const std::vector<void*>&,
                            std::uint64_t) {}
    template <class H>
    void CheckDescribedHash(DSlot& s, const H& h);
    void CheckAllDescribed(DescribedKind iKind);

    ZorChoices& _in;
    FailFunc _fail;
    bool _ok = true;
    unsigned _step = 0;
    std::uint64_t _ids = 0;
};

}  // namespace zor_driver

#endif
