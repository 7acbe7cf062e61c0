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
        else if constexpr (std::is_arithmetic<typename C::value_type>::value)
            out.push_back(std::to_string(*it));
        else
            out.push_back(Text(it->first) + "=" + Text(it->second));
    }
    return out;
}

// Builds a container with iFill, runs iOp on it failing at allocation k, for k = 1, 2, ...
// until iOp succeeds. After each failure: std::bad_alloc came out and the container is as it
// was; after each run: nothing leaked. Returns the number of failure points.
// What a failure must leave: the container as it was (strong), or a consistent container that
// leaked nothing (std's basic guarantee, for the changes of several elements).
enum class Guarantee { kStrong, kBasic };

template <class C>
long Sweep(const std::string& iName, const std::function<void(C&)>& iFill, const std::function<void(C&)>& iOp,
           Guarantee iGuarantee = Guarantee::kStrong) {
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
            if (threw && iGuarantee == Guarantee::kStrong) {
                EXPECT_EQ(Snapshot(c), before) << iName << ": changed by a failure at allocation " << k;
                EXPECT_EQ(c.size(), before.size()) << iName;
            } else if (threw) {
                EXPECT_EQ(Snapshot(c).size(), c.size())
                    << iName << ": inconsistent after a failure at allocation " << k;
            }
        }
        EXPECT_EQ(gLive, live) << iName << ": blocks leaked with failure at allocation " << k;
        if (!threw) {
            std::printf("[ sweep    ] %-44s %ld points\n", iName.c_str(), k - 1);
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
    // A view's handle copies into its own storage, element by element (the untyped vector's
    // assignment): a failure leaks nothing, and leaves the view with some of the elements
    // (std's basic guarantee, as for std::vector's copy assignment).
    Sweep<V>(
        "vector copy assignment to a view", full,
        [](V& v) {
            XELZorVector handle(V::Descriptor());
            V view(handle);
            view.push_back(Long(8));
            view = v;
        },
        Guarantee::kBasic);
}

// Elements made by their bytes, and first insertions, which make the container's handle: a
// failure at any allocation leaves the container as it was (empty for a first insertion).
TEST(TypedOom, BytesElementsAndFirstInsertions) {
    typedef XELZorTyped::Vector<int> V;
    typedef XELZorTyped::List<int> L;
    typedef XELZorTyped::Hash<long> S;
    typedef XELZorTyped::HashMap<int, int> SmallEntries;  // made from the words by a call
    typedef XELZorTyped::HashMap<long, long> M;
    typedef XELZorTyped::HashMultiMap<long, long> MM;
    Sweep<V>(
        "Vector<int> first push_back", [](V&) {}, [](V& v) { v.push_back(1); });
    Sweep<V>(
        "Vector<int> push_back with growth",
        [](V& v) {
            v.assign({1, 2, 3, 4});
        },
        [](V& v) { v.push_back(5); });
    Sweep<L>(
        "List<int> first push_back", [](L&) {}, [](L& l) { l.push_back(1); });
    Sweep<S>(
        "Hash<long> first insert", [](S&) {}, [](S& s) { s.insert(1); });
    Sweep<S>(
        "Hash<long> insert with growth",
        [](S& s) {
            for (long i = 0; i < 10; ++i) s.insert(i);
        },
        [](S& s) { s.insert(10); });
    Sweep<SmallEntries>(
        "HashMap<int, int> first operator[]", [](SmallEntries&) {}, [](SmallEntries& m) { m[1] = 2; });
    Sweep<M>(
        "HashMap<long, long> insert with growth",
        [](M& m) {
            for (long i = 0; i < 10; ++i) m[i] = i;
        },
        [](M& m) { m[10] = 10; });
    Sweep<MM>(
        "HashMultiMap<long, long> first insert", [](MM&) {}, [](MM& m) { m.insert(1, 2); });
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

// The std surface: each member that may allocate, failing at each allocation in turn.
template <class V>
void SequenceSurface(const char* iKind) {
    const std::string kind(iKind);
    auto name = [&](const char* iWhat) { return kind + " " + iWhat; };
    auto fill = [](V& v) {
        for (int i = 0; i < 4; ++i) v.push_back(Long(i));
    };
    Sweep<V>(
        name("insert in the middle"), fill, [](V& v) { v.insert(std::next(v.cbegin(), 2), Long(9)); },
        Guarantee::kStrong);
    Sweep<V>(name("insert of its own element"), fill, [](V& v) { v.insert(v.cbegin(), *std::next(v.begin(), 3)); });
    Sweep<V>(
        name("insert of copies"), fill, [](V& v) { v.insert(std::next(v.cbegin()), 3, Long(8)); }, Guarantee::kBasic);
    Sweep<V>(
        name("insert of a range"), fill,
        [](V& v) {
            const std::vector<std::string> range = {Long(5), Long(6), Long(7)};
            v.insert(std::next(v.cbegin()), range.begin(), range.end());
        },
        Guarantee::kBasic);
    Sweep<V>(
        name("resize longer"), fill, [](V& v) { v.resize(9, Long(3)); }, Guarantee::kBasic);
    Sweep<V>(
        name("resize longer, value-built"), fill, [](V& v) { v.resize(40); }, Guarantee::kBasic);
    Sweep<V>(
        name("assign of copies"), fill, [](V& v) { v.assign(6, Long(2)); }, Guarantee::kBasic);
    Sweep<V>(
        name("assign of a list"), fill,
        [](V& v) {
            v.assign({Long(1), Long(2)});
        },
        Guarantee::kBasic);
    Sweep<V>(
        name("construction from a list"), [](V&) {},
        [](V&) {
            V made{Long(1), Long(2), Long(3)};
        });
    Sweep<V>(name("emplace at the front"), fill, [](V& v) { v.emplace(v.cbegin(), Long(4)); });
}

// A std::unique_ptr whose element is not taken keeps it: an insert that fails at any
// allocation (a full vector's growth among them) leaves the element with the caller, not a
// moved-from husk.
template <class C>
void ExpectUniquePtrKept(const std::string& iName, const std::function<void(C&)>& iFill,
                         const std::function<void(C&, std::unique_ptr<std::string>&&)>& iPut) {
    for (long k = 1; k < 1000; ++k) {
        C c;
        iFill(c);
        auto owner = std::make_unique<std::string>(Long(99));
        bool threw = false;
        ZorFaults::FailAt(ZorHook::Alloc, k);
        try {
            iPut(c, std::move(owner));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        ZorFaults::Disarm(ZorHook::Alloc);
        if (!threw) {
            EXPECT_FALSE(owner) << iName << ": taken, and not emptied";
            return;
        }
        ASSERT_TRUE(owner) << iName << ": emptied by a failure at allocation " << k;
        EXPECT_EQ(*owner, Long(99)) << iName << ": the element lost by a failure at allocation " << k;
    }
}

TEST(TypedOom, AUniquePtrNotTakenKeepsItsElement) {
    typedef XELZorTyped::Vector<std::string> V;
    typedef XELZorTyped::List<std::string> L;
    typedef XELZorTyped::Hash<std::string> S;
    typedef std::unique_ptr<std::string> P;
    auto fillFull = [](V& v) {
        for (int i = 0; i < 4; ++i) v.push_back(Long(i));
        ASSERT_EQ(v.size(), v.capacity());  // the push grows
    };
    ExpectUniquePtrKept<V>("vector push_back into full storage", fillFull,
                           [](V& v, P&& p) { v.push_back(std::move(p)); });
    ExpectUniquePtrKept<L>(
        "list push_back", [](L&) {}, [](L& l, P&& p) { l.push_back(std::move(p)); });
    ExpectUniquePtrKept<L>(
        "list push_front", [](L&) {}, [](L& l, P&& p) { l.push_front(std::move(p)); });
    ExpectUniquePtrKept<L>(
        "list insert", [](L&) {}, [](L& l, P&& p) { l.insert(l.cend(), std::move(p)); });
    for (int n = 0; n <= 24; ++n)  // among them, sets that grow on this insert
        ExpectUniquePtrKept<S>(
            "set insert after " + std::to_string(n),
            [n](S& s) {
                for (int i = 0; i < n; ++i) s.insert(Long(i));
            },
            [](S& s, P&& p) { s.insert(std::move(p)); });
}

TEST(TypedOom, SequenceSurface) {
    SequenceSurface<XELZorTyped::Vector<std::string>>("vector");
    SequenceSurface<XELZorTyped::List<std::string>>("list");
}

template <class S, class M, class MM>
void HashSurface() {
    auto fillSet = [](S& s) {
        for (int i = 0; i < 10; ++i) s.insert(Long(i));
    };
    Sweep<S>("set reserve", fillSet, [](S& s) { s.reserve(200); });
    Sweep<S>(
        "set insert of a range", fillSet,
        [](S& s) {
            const std::vector<std::string> range = {Long(20), Long(3), Long(21)};
            s.insert(range.begin(), range.end());
        },
        Guarantee::kBasic);
    Sweep<S>(
        "set construction from a list", [](S&) {},
        [](S&) {
            S made{Long(1), Long(2)};
        });

    auto fillMap = [](M& m) {
        for (int i = 0; i < 10; ++i) m.try_emplace(Long(i), Long(i + 100));
    };
    Sweep<M>("map emplace", fillMap, [](M& m) { m.emplace(Long(30), Long(31)); });
    Sweep<M>("map insert of an entry", fillMap,
             [](M& m) { m.insert(std::pair<std::string, std::string>(Long(32), Long(33))); });
    Sweep<M>(
        "map insert of a range", fillMap,
        [](M& m) {
            const std::vector<std::pair<std::string, std::string>> range = {{Long(40), Long(41)}, {Long(1), Long(2)}};
            m.insert(range.begin(), range.end());
        },
        Guarantee::kBasic);
    Sweep<M>("map copy of an entry", fillMap, [](M& m) {
        auto entry = *m.begin();
        static_cast<void>(entry);
    });
    Sweep<M>("map reserve", fillMap, [](M& m) { m.reserve(300); });

    auto fillMulti = [](MM& m) {
        for (int i = 0; i < 10; ++i) m.insert(Long(i % 3), Long(i));
    };
    Sweep<MM>("multimap insert of an entry", fillMulti,
              [](MM& m) { m.insert(std::pair<std::string, std::string>(Long(1), Long(50))); });
}

TEST(TypedOom, HashSurface) {
    HashSurface<XELZorTyped::Hash<std::string>, XELZorTyped::HashMap<std::string, std::string>,
                XELZorTyped::HashMultiMap<std::string, std::string>>();
}

}  // namespace
