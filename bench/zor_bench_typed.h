// Adapters of the typed containers for the benchmark workloads ("typed" rows): the same keys,
// in the same order, through XELZorTyped over borrowed pointers, so each row measures the
// glue of the typed layer over the untyped ("zor") row of the same workload.
#ifndef ZOR_BENCH_TYPED_H
#define ZOR_BENCH_TYPED_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "XELZorTyped.h"
#include "zor_bench_workloads.h"

namespace zorbench {

struct TypedVector : PushBackVector<XELZorTyped::Vector<void*>> {
    static constexpr const char* kName = "typed";
};

struct TypedList {
    static constexpr const char* kName = "typed";
    std::optional<XELZorTyped::List<void*>> l;
    void Create() { l.emplace(); }
    void Append(void* p) { l->push_back(p); }
    void EraseFront() { l->pop_front(); }
    template <class F>
    void ForEach(F&& f) {
        for (void* p : *l) f(p);
    }
    void Destroy() { l.reset(); }
};

struct TypedSet {
    static constexpr const char* kName = "typed";
    std::optional<XELZorTyped::Hash<void*>> s;
    void Create() { s.emplace(); }
    void Insert(void* p) { s->insert(p); }
    void* Find(void* p) const {
        const auto it = s->find(p);
        return it == s->end() ? nullptr : *it;
    }
    void Erase(void* p) { s->erase(p); }
    template <class F>
    void ForEach(F&& f) {
        for (void* p : *s) f(p);
    }
    void Destroy() { s.reset(); }
};

struct TypedMap {
    static constexpr const char* kName = "typed";
    std::optional<XELZorTyped::HashMap<void*, void*>> m;
    void Create() { m.emplace(); }
    void Insert(void* k, void* v) { m->insert(k, v); }
    void* Index(void* k) const { return m->at(k); }
    void* FindPair(void* k) const { return m->at(k); }
    void Destroy() { m.reset(); }
};

struct TypedMultiMap {
    static constexpr const char* kName = "typed";
    std::optional<XELZorTyped::HashMultiMap<void*, void*>> m;
    void Create() { m.emplace(); }
    void Insert(void* k, void* v) { m->insert(k, v); }
    void Destroy() { m.reset(); }
};

// The string map with owned std::string keys, hashed by the workloads' StringHash over the
// characters; looked up by the probe's C string without building a std::string.
struct TypedStringHash {
    typedef void is_transparent;
    std::size_t operator()(std::string_view iText) const { return StringHash(iText.data(), iText.size()); }
    std::size_t operator()(const char* iText) const { return StringHash(iText); }
};

struct TypedStringMap {
    static constexpr const char* kName = "typed";
    std::optional<XELZorTyped::HashMap<std::string, void*, TypedStringHash>> m;
    void Create() { m.emplace(); }
    void Insert(char* k, void* v) { m->insert(std::string(k), v); }
    void* Find(char* k) const { return m->at(static_cast<const char*>(k)); }
    void Destroy() { m.reset(); }
};

// The typed rows of their own files, added to the registry after the others.
void AddWordWorkloads(std::vector<WorkloadInfo>& ioList);   // zor_bench_words.cpp
void AddValueWorkloads(std::vector<WorkloadInfo>& ioList);  // zor_bench_values.cpp

}  // namespace zorbench

#endif
