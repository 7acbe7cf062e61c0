// The typed driver's operations on Hash against a std::vector<int> of model values in
// insertion order: every member of the set, checked against the model.
#ifndef ZORTYPEDDRIVERSET_H
#define ZORTYPEDDRIVERSET_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ZorTypedDriverContext.h"

namespace zor_typed_driver {
// --- Set ------------------------------------------------------------------------------------

template <class E>
class SetPart : public Slots<typename Hashed<E>::Set, std::vector<int>> {
    typedef typename Hashed<E>::Set C;
    typedef Slots<C, std::vector<int>> Base;
    typedef Kind<E> K;
    static constexpr bool kOwned = !std::is_pointer<E>::value;

public:
    explicit SetPart(Context& ioContext) : Base(ioContext) {}
    const char* Name() const override { return "set"; }
    long TrackedHeld() const override {
        long n = 0;
        for (const std::vector<int>& m : this->_model) n += static_cast<long>(m.size());
        return n * TrackedIn<E>();
    }

    void Step() override {
        Context& c = this->_c;
        const unsigned slot = this->AnySlot();
        C& s = this->At(slot);
        std::vector<int>& m = this->_model[slot];
        const int v = c.Value();
        const auto pos = std::find(m.begin(), m.end(), v);
        const bool present = pos != m.end();
        const std::size_t i = m.empty() ? 0 : c.Below(static_cast<unsigned>(m.size()));
        if (c.Below(6) == 0) {
            Surface(s, m, slot, v);
            this->CheckAll();
            return;
        }
        switch (c.Below(10)) {
            case 0:
            case 1: {  // insert of a copy or an rvalue, or emplace: refused for a stored value
                const E e = K::Make(v);
                const unsigned form = c.Below(3);
                std::pair<typename C::iterator, bool> r;
                if (!c.Faulty(Context::kAll, [&] {
                        if (form == 0)
                            r = s.insert(e);
                        else if (form == 1)
                            r = s.insert(K::Make(v));
                        else if constexpr (kOwned)
                            r = s.emplace(K::Make(v));
                        else
                            r = s.insert(e);
                    })) {
                    c.Check(r.second == !present && K::Of(*r.first) == v,
                            "insert gives the element and whether it is new");
                    if (!present) m.push_back(v);
                }
                break;
            }
            case 2:  // insert of a stored element: refused
                if (!m.empty()) {
                    std::pair<typename C::iterator, bool> r;
                    if (!c.Faulty(Context::kAll,
                                  [&] { r = s.insert(*std::next(s.begin(), static_cast<std::ptrdiff_t>(i))); }))
                        c.Check(!r.second && K::Of(*r.first) == m[i], "insert of a stored element is refused");
                }
                break;
            case 3: {  // erase by key
                std::size_t n = 0;
                if (!c.Faulty(Context::kAll, [&] { n = s.erase(K::Make(v)); })) {
                    c.Check(n == (present ? 1u : 0u), "erase(key) gives the number erased");
                    if (present) m.erase(pos);
                }
                break;
            }
            case 4:  // erase by key, the key being the stored element itself
                if (!m.empty()) {
                    std::size_t n = 0;
                    if (!c.Faulty(Context::kAll,
                                  [&] { n = s.erase(*std::next(s.begin(), static_cast<std::ptrdiff_t>(i))); })) {
                        c.Check(n == 1, "erase of a stored element by itself");
                        m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
                    }
                }
                break;
            case 5: {  // find, then erase at the position found: the position after it
                typename C::const_iterator it;
                if (c.Faulty(Context::kAll, [&] { it = s.find(K::Make(v)); })) break;
                c.Check((it != s.end()) == present, "find tells whether the element is stored");
                if (present) {
                    auto next = s.erase(it);
                    const std::size_t at = static_cast<std::size_t>(pos - m.begin());
                    m.erase(pos);
                    c.Check((next == s.end()) == (at == m.size()) && (at == m.size() || K::Of(*next) == m[at]),
                            "erase gives the position after");
                }
                break;
            }
            case 6: {  // contains and count, by the key type and (strings) by a view
                bool has = false;
                std::size_t n = 0;
                if (!c.Faulty(Context::kAll, [&] {
                        const E e = K::Make(v);
                        has = s.contains(e);
                        n = s.count(e);
                        if constexpr (std::is_same<E, std::string>::value) has = has && s.contains(std::string_view(e));
                    })) {
                    c.Check(has == present && n == (present ? 1u : 0u), "contains and count");
                }
                break;
            }
            default: this->Transfer(); break;
        }
        this->CheckAll();
    }

private:
    std::vector<int> Read(const C& iC) override { return Values(iC); }

    static void Add(std::vector<int>& ioModel, int iValue) {
        if (std::find(ioModel.begin(), ioModel.end(), iValue) == ioModel.end()) ioModel.push_back(iValue);
    }

    // The std surface: reserve, ranges, lists, order-free comparison, where C has them.
    void Surface(C& s, std::vector<int>& m, unsigned slot, int v) {
        Context& c = this->_c;
        const E e = K::Make(v);
        const E other = K::Make((v + 1) % kValues);
        switch (c.Below(4)) {
            case 0:  // reserve: the elements stay, in their order
            {
                const std::size_t want = m.size() + c.Below(100);
                if (!c.Faulty(Context::kCopies, [&] { s.reserve(want); }))
                    c.Check(s.bucket_count() > 0, "bucket_count after reserve");
            } break;
            case 1:  // insert of a range: each element not stored, in order
            {
                const E range[] = {e, other, e};
                if (c.Faulty(Context::kAll, [&] { s.insert(std::begin(range), std::end(range)); })) {
                    m = Values(s);  // std's basic guarantee: some of the range inserted
                    break;
                }
                Add(m, v);
                Add(m, (v + 1) % kValues);
            } break;
            case 2:  // construction from an initializer list (duplicates refused)
            {
                if (slot == Base::kView) break;
                std::unique_ptr<C> made;
                if (c.Faulty(Context::kAll, [&] { made.reset(new C{e, other, e}); })) break;
                s = std::move(*made);
                m.clear();
                Add(m, v);
                Add(m, (v + 1) % kValues);
            } break;
            default:  // == and != with another slot: the same elements in any order
            {
                const unsigned to = this->AnySlot();
                std::vector<int> a = m, b = this->_model[to];
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                bool equal = false;
                if (!c.Faulty(Context::kAll, [&] { equal = s == this->At(to); }))
                    c.Check(equal == (a == b), "== of sets is order-free");
            } break;
        }
    }
};

}  // namespace zor_typed_driver

#endif
