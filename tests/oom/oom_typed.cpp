// Allocation-failure sweep of the typed containers, with the mechanism of oom_sweep.cpp: every
// global allocation of this process goes through counting replacements that fail the k-th
// allocation from now. For each typed operation that allocates, k runs from 1 until it
// succeeds; after each failure std::bad_alloc must have come out, the container must hold what
// it held before (the untyped operations' guarantee, which the typed ones keep), and nothing
// may have leaked once everything is gone. Owned elements are strings too long to be kept
// inside the string object, so that copying one allocates.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "XELZorTyped.h"
#include "ZorFailingNew.h"

using ZorFailingNew::gLive;

namespace {

std::string Long(int i) { return "an element long enough to allocate #" + std::to_string(i); }

std::string Text(const std::string& iText) { return iText; }
std::string Text(int iValue) { return std::to_string(iValue); }

template <class C>
std::vector<std::string> Snapshot(const C& iC) {
    std::vector<std::string> out;
    for (auto it = iC.begin(); it != iC.end(); ++it) {
        if constexpr (std::is_same<typename C::value_type, std::string>::value)
            out.push_back(*it);
        else
            out.push_back(Text(it->first) + "=" + Text(it->second));
    }
    return out;
}

// Builds a container with iFill, runs iOp on it failing at allocation k, for k = 1, 2, ...
// until iOp succeeds. After each failure: std::bad_alloc came out and the container is as it
// was; after each run: nothing leaked. Returns the number of failure points.
template <class C>
long Sweep(const char* iName, const std::function<void(C&)>& iFill, const std::function<void(C&)>& iOp) {
    for (long k = 1; k < 100000; ++k) {
        const long live = gLive;
        bool threw = false;
        {
            C c;
            iFill(c);
            const std::vector<std::string> before = Snapshot(c);
            ZorFaults::FailAt(ZorHook::Alloc, k);
            try {
                iOp(c);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            ZorFaults::Disarm(ZorHook::Alloc);
            if (threw) {
                EXPECT_EQ(Snapshot(c), before) << iName << ": changed by a failure at allocation " << k;
                EXPECT_EQ(c.size(), before.size()) << iName;
            }
        }
        EXPECT_EQ(gLive, live) << iName << ": blocks leaked with failure at allocation " << k;
        if (!threw) {
            std::printf("[ sweep    ] %-44s %ld points\n", iName, k - 1);
            EXPECT_GT(k, 1) << iName << ": the operation never allocated";
            return k - 1;
        }
    }
    ADD_FAILURE() << iName << ": never succeeds";
    return 0;
}

TEST(TypedOom, VectorOperations) {
    typedef XELZorTyped::Vector<std::string> V;
    auto full = [](V& v) {  // 4 elements: the next push_back grows the storage
        for (int i = 0; i < 4; ++i) v.push_back(Long(i));
    };
    Sweep<V>("vector push_back with growth", full, [](V& v) { v.push_back(Long(9)); });
    Sweep<V>(
        "vector emplace_back", [](V&) {}, [](V& v) { v.emplace_back(Long(9)); });
    Sweep<V>("vector reserve", full, [](V& v) { v.reserve(100); });
    Sweep<V>("vector copy", full, [](V& v) { V copy(v); });
    Sweep<V>("vector copy assignment", full, [](V& v) {
        V other;
        other.push_back(Long(7));
        v = other;
    });
}

TEST(TypedOom, ListOperations) {
    typedef XELZorTyped::List<std::string> L;
    auto fill = [](L& l) {
        for (int i = 0; i < 3; ++i) l.push_back(Long(i));
    };
    Sweep<L>("list push_back", fill, [](L& l) { l.push_back(Long(9)); });
    Sweep<L>("list insert in the middle", fill, [](L& l) { l.insert(std::next(l.begin()), Long(9)); });
    Sweep<L>("list copy", fill, [](L& l) { L copy(l); });
}

TEST(TypedOom, SetOperations) {
    typedef XELZorTyped::Hash<std::string> S;
    auto fill = [](S& s) {  // 10 elements: the 11th insertion grows the table
        for (int i = 0; i < 10; ++i) s.insert(Long(i));
    };
    Sweep<S>("set insert with growth", fill, [](S& s) { s.insert(Long(10)); });
    Sweep<S>("set emplace", fill, [](S& s) { s.emplace(Long(11)); });
    Sweep<S>("set copy", fill, [](S& s) { S copy(s); });
}

TEST(TypedOom, MapOperations) {
    typedef XELZorTyped::HashMap<std::string, int> M;
    auto fill = [](M& m) {
        for (int i = 0; i < 10; ++i) m.insert(Long(i), i);
    };
    Sweep<M>("map insert with growth", fill, [](M& m) { m.insert(Long(10), 10); });
    Sweep<M>("map operator[] of a new key", fill, [](M& m) { m[Long(12)] = 1; });
    Sweep<M>("map try_emplace", fill, [](M& m) { m.try_emplace(Long(13), 5); });
    Sweep<M>("map copy", fill, [](M& m) { M copy(m); });
    typedef XELZorTyped::HashMap<int, std::string> Values;  // the value side allocates
    Sweep<Values>(
        "map of owned values insert_or_assign", [](Values&) {}, [](Values& m) { m.insert_or_assign(1, Long(1)); });
}

TEST(TypedOom, MultiMapOperations) {
    typedef XELZorTyped::HashMultiMap<std::string, int> MM;
    auto fill = [](MM& m) {
        for (int i = 0; i < 10; ++i) m.insert(Long(i % 3), i);
    };
    Sweep<MM>("multimap insert with growth", fill, [](MM& m) { m.insert(Long(1), 10); });
    Sweep<MM>("multimap copy", fill, [](MM& m) { MM copy(m); });
}

}  // namespace
