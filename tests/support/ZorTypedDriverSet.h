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
    long TrackedHeld() const override { return this->Held(TrackedIn<E>()); }

    void Step() override {
        Context& c = this->_c;
        const unsigned slot = this->AnySlot();
        C& s = this->At(slot);
        std::vector<int>& m = this->_model[slot];
        const int v = c.Value();
        const auto pos = std::find(m.begin(), m.end(), v);
        const bool present = pos != m.end();
        const std::size_t i = m.empty() ? 0 : c.Below(static_cast<unsigned>(m.size()));
        if (const unsigned which = c.Below(6); which < 2) {
            if (which == 0)
                Surface(s, m, slot, v);
            else
                Members(s, m, slot, v);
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
                        else
                            r = s.emplace(K::Make(v));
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

    // The members the steps above leave out: construction from a range, the initializer-list
    // forms, the function objects and the load factor, the std::unique_ptr insert, lookups and
    // erase by a view of a string, equal_range, erase of a range, !=, empty and handle().
    void Members(C& s, std::vector<int>& m, unsigned slot, int v) {
        Context& c = this->_c;
        const E e = K::Make(v);
        const E other = K::Make((v + 1) % kValues);
        const bool present = std::find(m.begin(), m.end(), v) != m.end();
        switch (c.Below(8)) {
            case 0: {  // construction from a range: the first of equal elements kept
                const std::vector<E> range = {e, other, e};
                std::unique_ptr<C> made;
                if (c.Faulty(Context::kAll, [&] { made.reset(new C(range.begin(), range.end())); })) break;
                const std::vector<int> want = {v, (v + 1) % kValues};
                this->CheckSlot(*made, want, "construction from a range");
                if (slot != Base::kView) {
                    s = std::move(*made);
                    m = want;
                }
                break;
            }
            case 1: {  // operator= of a list, assign of a list, insert of a list
                const unsigned form = c.Below(3);
                if (c.Faulty(Context::kAll, [&] {
                        if (form == 0)
                            s = {e, other};
                        else if (form == 1)
                            s.assign({other, e, other});
                        else
                            s.insert({e, other});
                    })) {
                    m = Values(s);  // std's basic guarantee
                    break;
                }
                if (form == 0) m = {v, (v + 1) % kValues};
                if (form == 1) m = {(v + 1) % kValues, v};
                Add(m, v);
                Add(m, (v + 1) % kValues);
                break;
            }
            case 2: {  // the function objects: equal elements hash alike and compare equal (for
                       // borrowed pointers a tag that names identity, not called)
                bool agree = true;
                if (c.Faulty(Context::kAll, [&] {
                        const typename C::hasher hash = s.hash_function();
                        const typename C::key_equal equal = s.key_eq();
                        if constexpr (kOwned)
                            agree = hash(e) == hash(K::Make(v)) && equal(e, K::Make(v)) && !equal(e, other);
                        else
                            static_cast<void>(hash), static_cast<void>(equal);
                    }))
                    break;
                c.Check(agree, "hash_function() and key_eq()");
                c.Check(s.load_factor() == static_cast<float>(s.size()) / static_cast<float>(s.bucket_count()) &&
                            s.empty() == m.empty() && s.handle().Size() == m.size(),
                        "load_factor(), empty() and handle()");
                break;
            }
            case 3:  // insert of a std::unique_ptr: emptied when inserted, kept when refused
                if constexpr (kOwned) {
                    auto owner = std::make_unique<E>(K::Make(v));
                    std::pair<typename C::iterator, bool> r;
                    if (c.Faulty(Context::kAll, [&] { r = s.insert(std::move(owner)); })) {
                        c.Check(owner && K::Of(*owner) == v, "a std::unique_ptr not taken keeps its element");
                        break;
                    }
                    c.Check(r.second == !present && !owner == !present && K::Of(*r.first) == v,
                            "insert of a std::unique_ptr");
                    if (!present) m.push_back(v);
                }
                break;
            case 4:  // find, count and erase by a std::string_view of a string
                if constexpr (std::is_same<E, std::string>::value) {
                    const std::string_view view(e);
                    bool found = false;
                    std::size_t n = 0, erased = 0;
                    const bool erase = c.Below(2);
                    if (c.Faulty(Context::kAll, [&] {
                            found = s.find(view) != s.end();
                            n = s.count(view);
                            if (erase) erased = s.erase(view);
                        }))
                        break;
                    c.Check(found == present && n == (present ? 1u : 0u) && erased == (erase && present ? 1u : 0u),
                            "find, count and erase by a view");
                    if (erase && present) m.erase(std::find(m.begin(), m.end(), v));
                }
                break;
            case 5: {  // equal_range: the element as a range of one, or none
                std::pair<typename C::const_iterator, typename C::const_iterator> r;
                if (c.Faulty(Context::kAll, [&] { r = s.equal_range(e); })) break;
                c.Check(std::distance(r.first, r.second) == (present ? 1 : 0) && (!present || K::Of(*r.first) == v),
                        "equal_range");
                break;
            }
            case 6: {  // erase of a range of the order: the position after it
                const std::size_t n = m.size();
                const std::size_t first = c.Below(static_cast<unsigned>(n + 1));
                const std::size_t last = first + c.Below(static_cast<unsigned>(n - first + 1));
                auto it = s.erase(std::next(s.cbegin(), static_cast<std::ptrdiff_t>(first)),
                                  std::next(s.cbegin(), static_cast<std::ptrdiff_t>(last)));
                m.erase(m.begin() + static_cast<std::ptrdiff_t>(first), m.begin() + static_cast<std::ptrdiff_t>(last));
                c.Check((it == s.cend()) == (first == m.size()) && (first == m.size() || K::Of(*it) == m[first]),
                        "erase of a range gives the position after");
                break;
            }
            default: {  // != with another slot
                const unsigned to = this->AnySlot();
                std::vector<int> a = m, b = this->_model[to];
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                bool differ = false;
                if (!c.Faulty(Context::kAll, [&] { differ = s != this->At(to); }))
                    c.Check(differ == (a != b), "!= of sets is order-free");
                break;
            }
        }
    }

    // The std surface: reserve, ranges, lists, order-free comparison.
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
