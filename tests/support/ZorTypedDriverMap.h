// The typed driver's operations on HashMap and HashMultiMap against a vector of (key, value)
// model pairs in insertion order: every member of each, checked against the model.
#ifndef ZORTYPEDDRIVERMAP_H
#define ZORTYPEDDRIVERMAP_H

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
// --- Map and multimap --------------------------------------------------------------------------

typedef std::vector<std::pair<int, int>> Entries;

template <class C>
Entries EntriesOf(const C& iC) {
    Entries out;
    for (auto it = iC.begin(); it != iC.end(); ++it)
        out.emplace_back(Kind<typename C::key_type>::Of((*it).first), Kind<typename C::mapped_type>::Of((*it).second));
    return out;
}

// The first entry of each key of iEntries, in order: what a map keeps of them.
inline Entries FirstOfEachKey(const Entries& iEntries) {
    Entries out;
    for (const std::pair<int, int>& e : iEntries)
        if (std::find_if(out.begin(), out.end(), [&](const std::pair<int, int>& o) { return o.first == e.first; }) ==
            out.end())
            out.push_back(e);
    return out;
}

// What a hash map or multimap C says of itself: equal keys hash alike and compare equal (for
// borrowed pointers the function objects are a tag that names identity, not called), the
// handle holds the map's descriptor, the load factor is the size over the buckets, handle() is the
// map's, cbegin() to cend() walks iSize entries. The function objects may throw (Tracked
// keys): run inside a fault run.
template <class C, class Key>
bool SaysOfItself(C& iC, const Key& iKey, const Key& iOther, std::size_t iSize) {
    const typename C::hasher hash = iC.hash_function();
    const typename C::key_equal equal = iC.key_eq();
    bool agree = true;
    if constexpr (!std::is_pointer<Key>::value)
        agree = hash(iKey) == hash(Key(iKey)) && equal(iKey, Key(iKey)) && !equal(iKey, iOther);
    else
        static_cast<void>(hash), static_cast<void>(equal), static_cast<void>(iOther);
    const XELZorDescriptor* const held = iC.handle().Descriptor();
    return agree && held && XELZorSameDescriptor(*held, C::Descriptor()) && iC.empty() == (iSize == 0) &&
           iC.load_factor() == static_cast<float>(iSize) / static_cast<float>(iC.bucket_count()) &&
           iC.handle().Size() == iSize && static_cast<std::size_t>(std::distance(iC.cbegin(), iC.cend())) == iSize;
}

// Erases at a constant position of iC, or a range from one, chosen along the order, from iC
// and its model: the position erase gives is that of the model's next entry.
template <class C>
void EraseInOrder(Context& ioC, C& iC, Entries& ioModel) {
    const std::size_t n = ioModel.size();
    const std::size_t first = ioC.Below(static_cast<unsigned>(n + 1));
    const std::size_t last = first == n     ? n
                             : ioC.Below(2) ? first + 1
                                            : first + ioC.Below(static_cast<unsigned>(n - first + 1));
    const typename C::const_iterator from = std::next(iC.cbegin(), static_cast<std::ptrdiff_t>(first));
    typename C::iterator it;
    if (last == first + 1 && ioC.Below(2))
        it = iC.erase(from);
    else
        it = iC.erase(from, std::next(iC.cbegin(), static_cast<std::ptrdiff_t>(last)));
    ioModel.erase(ioModel.begin() + static_cast<std::ptrdiff_t>(first),
                  ioModel.begin() + static_cast<std::ptrdiff_t>(last));
    ioC.Check((it == iC.end()) == (first == ioModel.size()) &&
                  (first == ioModel.size() || Kind<typename C::key_type>::Of(it->first) == ioModel[first].first),
              "erase gives the position after");
}

template <class KE, class VE>
class MapPart : public Slots<typename Hashed<KE>::template Map<VE>, Entries> {
    typedef typename Hashed<KE>::template Map<VE> C;
    typedef Slots<C, Entries> Base;
    typedef Kind<KE> KK;
    typedef Kind<VE> VK;
    static constexpr bool kOwnedValue = !std::is_pointer<VE>::value;
    static constexpr bool kIndexable = kOwnedValue && std::is_default_constructible<VE>::value;

public:
    explicit MapPart(Context& ioContext) : Base(ioContext) {}
    const char* Name() const override { return "map"; }
    long TrackedHeld() const override { return this->Held(TrackedIn<KE>() + TrackedIn<VE>()); }

    void Step() override {
        Context& c = this->_c;
        const unsigned slot = this->AnySlot();
        C& s = this->At(slot);
        Entries& m = this->_model[slot];
        const int k = c.Value();
        const int v = c.Value();
        auto pos = std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; });
        const bool present = pos != m.end();
        if (const unsigned which = c.Below(6); which < 2) {
            if (which == 0)
                Surface(s, m, slot, k, v);
            else
                Members(s, m, slot, k, v);
            this->CheckAll();
            return;
        }
        switch (c.Below(11)) {
            case 0:
            case 1: {  // insert and try_emplace: refused for a stored key, nothing built then
                const KE key = KK::Make(k);
                const VE value = VK::Make(v);
                const bool tryEmplace = c.Below(2);
                std::pair<typename C::iterator, bool> r;
                if (!c.Faulty(Context::kAll,
                              [&] { r = tryEmplace ? s.try_emplace(key, value) : s.insert(key, value); })) {
                    c.Check(r.second == !present, "insert tells whether the key is new");
                    if (!present) pos = m.insert(m.end(), {k, v});
                    c.Check(KK::Of((*r.first).first) == k && VK::Of((*r.first).second) == pos->second,
                            "insert gives the entry of the key");
                }
                break;
            }
            case 2: {  // insert_or_assign
                const VE value = VK::Make(v);
                std::pair<typename C::iterator, bool> r;
                if (!c.Faulty(Context::kAll, [&] { r = s.insert_or_assign(KK::Make(k), value); })) {
                    c.Check(r.second == !present, "insert_or_assign tells whether the key is new");
                    if (present)
                        pos->second = v;
                    else
                        m.emplace_back(k, v);
                    c.Check(VK::Of((*r.first).second) == v, "insert_or_assign gives the entry");
                }
                break;
            }
            case 3:  // operator[]: a new key gets a default value, then the value is assigned
                if constexpr (kIndexable) {
                    s[KK::Make(k)] = VK::Make(v);
                    if (present)
                        pos->second = v;
                    else
                        m.emplace_back(k, v);
                }
                break;
            case 4: {  // at, find, contains and count of a key (strings: by a view too)
                bool has = false;
                typename C::const_iterator it;
                if (!c.Faulty(Context::kAll, [&] {
                        const KE key = KK::Make(k);
                        has = s.contains(key) && s.count(key) == 1;
                        if constexpr (std::is_same<KE, std::string>::value)
                            has = has && s.contains(std::string_view(key));
                        it = static_cast<const C&>(s).find(key);
                    })) {
                    c.Check(has == present && (it != s.cend()) == present, "find, contains and count");
                    if (present) {
                        c.Check(VK::Of(s.at(KK::Make(k))) == pos->second && VK::Of((*it).second) == pos->second,
                                "at and find give the value");
                    }
                }
                break;
            }
            case 5: {  // erase by key, or at the position found
                if (c.Below(2)) {
                    std::size_t n = 0;
                    if (!c.Faulty(Context::kAll, [&] { n = s.erase(KK::Make(k)); })) {
                        c.Check(n == (present ? 1u : 0u), "erase(key) gives the number erased");
                        if (present) m.erase(pos);
                    }
                } else if (present) {
                    const std::size_t at = static_cast<std::size_t>(pos - m.begin());
                    auto next = s.erase(s.find(KK::Make(k)));
                    m.erase(pos);
                    c.Check((next == s.end()) == (at == m.size()) &&
                                (at == m.size() || KK::Of((*next).first) == m[at].first),
                            "erase gives the position after");
                }
                break;
            }
            case 6:
            case 7:
                if (!m.empty()) Aliased(s, m, v);
                break;
            default: this->Transfer(); break;
        }
        this->CheckAll();
    }

private:
    // Calls whose arguments are the key or the value of a stored entry.
    void Aliased(C& s, Entries& m, int v) {
        Context& c = this->_c;
        const std::size_t j = c.Below(static_cast<unsigned>(m.size()));
        auto entry = std::next(s.begin(), static_cast<std::ptrdiff_t>(j));
        switch (c.Below(5)) {
            case 0: {  // insert_or_assign of the stored key
                const VE value = VK::Make(v);
                std::pair<typename C::iterator, bool> r;
                if (!c.Faulty(Context::kAll, [&] { r = s.insert_or_assign((*entry).first, value); })) {
                    c.Check(!r.second && VK::Of((*r.first).second) == v, "insert_or_assign of a stored key assigns");
                    m[j].second = v;
                }
                break;
            }
            case 1: {  // try_emplace and insert of the stored key and value: refused
                std::pair<typename C::iterator, bool> r;
                if (!c.Faulty(Context::kAll, [&] {
                        r = c.Below(2) ? s.try_emplace((*entry).first, (*entry).second)
                                       : s.insert((*entry).first, (*entry).second);
                    })) {
                    c.Check(!r.second && KK::Of((*r.first).first) == m[j].first, "insert of a stored key is refused");
                }
                break;
            }
            case 2: {  // erase by the stored key
                std::size_t n = 0;
                if (!c.Faulty(Context::kAll, [&] { n = s.erase((*entry).first); })) {
                    c.Check(n == 1, "erase of a stored key by itself");
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(j));
                }
                break;
            }
            case 3:  // operator[] of the stored key
                if constexpr (kIndexable)
                    c.Check(VK::Of(s[(*entry).first]) == m[j].second, "operator[] of a stored key");
                break;
            default: {  // another key gets the stored value
                const int k = c.Value();
                auto pos = std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; });
                const int value = m[j].second;
                if (!c.Faulty(Context::kAll, [&] { s.insert_or_assign(KK::Make(k), (*entry).second); })) {
                    if (pos != m.end())
                        pos->second = value;
                    else
                        m.emplace_back(k, value);
                }
                break;
            }
        }
    }

    Entries Read(const C& iC) override { return EntriesOf(iC); }

    // The members the steps above leave out: construction from a range, the initializer-list
    // forms, insert of an entry (copied and moved), what the map says of itself, the constant
    // and view lookups, equal_range, erase at a constant position and of a range, !=.
    void Members(C& s, Entries& m, unsigned slot, int k, int v) {
        Context& c = this->_c;
        typedef typename C::value_type Entry;
        const int k2 = (k + 1) % kValues;
        const KE key = KK::Make(k);
        const KE key2 = KK::Make(k2);
        const VE value = VK::Make(v);
        const auto found = [&](int iKey) {
            return std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == iKey; });
        };
        const bool present = found(k) != m.end();
        switch (c.Below(8)) {
            case 0: {  // construction from a range: the first entry of a key kept
                const std::vector<std::pair<KE, VE>> range = {{key, value}, {key2, value}, {key, VK::Make(k2)}};
                std::unique_ptr<C> made;
                if (c.Faulty(Context::kAll, [&] { made.reset(new C(range.begin(), range.end())); })) break;
                const Entries want = k == k2 ? Entries{{k, v}} : Entries{{k, v}, {k2, v}};
                this->CheckSlot(*made, want, "construction from a range");
                if (slot != Base::kView) {
                    s = std::move(*made);
                    m = want;
                }
                break;
            }
            case 1: {  // operator= of a list, insert of a list
                const bool assign = c.Below(2);
                if (c.Faulty(Context::kAll, [&] {
                        if (assign)
                            s = {{key, value}, {key2, value}};
                        else
                            s.insert({{key2, value}, {key, value}});
                    })) {
                    m = EntriesOf(s);  // std's basic guarantee
                    break;
                }
                if (assign) m.clear();
                Entries added = assign ? Entries{{k, v}, {k2, v}} : Entries{{k2, v}, {k, v}};
                m.insert(m.end(), added.begin(), added.end());
                m = FirstOfEachKey(m);
                break;
            }
            case 2: {  // insert of an entry, copied or moved, and emplace of one: refused for a stored key
                std::pair<typename C::iterator, bool> r;
                const unsigned form = c.Below(3);
                if (c.Faulty(Context::kAll, [&] {
                        const Entry entry(key, value);
                        r = form == 0 ? s.insert(Entry(key, value)) : form == 1 ? s.insert(entry) : s.emplace(entry);
                    }))
                    break;
                c.Check(r.second == !present, "insert of an entry tells whether the key is new");
                if (!present) m.emplace_back(k, v);
                c.Check(KK::Of(r.first->first) == k && VK::Of(r.first->second) == found(k)->second,
                        "insert of an entry gives the key's entry");
                break;
            }
            case 3: {  // what the map says of itself
                bool says = false;
                if (!c.Faulty(Context::kAll, [&] { says = SaysOfItself(s, key, key2, m.size()); }))
                    c.Check(says, "hash_function(), key_eq(), Descriptor(), load_factor(), empty(), handle()");
                break;
            }
            case 4: {  // at and find of a constant map, and find, at, count and erase by a view of a
                       // string key: each gives the key's value (-2: not found, -3: they differ)
                const C& constant = s;
                int constValue = -2, viewValue = -2;
                std::size_t viewCount = 0, erased = 0;
                const bool erase = c.Below(3) == 0;
                if (c.Faulty(Context::kAll, [&] {
                        const auto it = constant.find(key);
                        if (it != constant.end())
                            constValue = VK::Of(constant.at(key)) == VK::Of(it->second) ? VK::Of(it->second) : -3;
                        if constexpr (std::is_same<KE, std::string>::value) {
                            const std::string_view view(key);
                            viewCount = s.count(view);
                            const auto w = s.find(view);
                            const auto cw = constant.find(view);
                            if (w != s.end() && cw != constant.end())
                                viewValue = VK::Of(s.at(view)) == VK::Of(constant.at(view)) &&
                                                    VK::Of(w->second) == VK::Of(cw->second)
                                                ? VK::Of(w->second)
                                                : -3;
                            else if (w != s.end() || cw != constant.end())
                                viewValue = -3;
                            if (erase) erased = s.erase(view);
                        }
                    }))
                    break;
                const int want = present ? found(k)->second : -2;
                c.Check(constValue == want, "constant find and at");
                if constexpr (std::is_same<KE, std::string>::value) {
                    c.Check(
                        viewValue == want && viewCount == (present ? 1u : 0u) && erased == (erase && present ? 1u : 0u),
                        "find, at, count and erase by a view");
                    if (erase && present) m.erase(found(k));
                }
                break;
            }
            case 5: {  // equal_range, writable and constant: the entry as a range of one, or none
                std::ptrdiff_t n = -1, constN = -1;
                int value = -2;
                if (c.Faulty(Context::kAll, [&] {
                        const auto r = s.equal_range(key);
                        const auto constR = static_cast<const C&>(s).equal_range(key);
                        n = std::distance(r.first, r.second);
                        constN = std::distance(constR.first, constR.second);
                        if (n == 1) value = VK::Of(r.first->second);
                    }))
                    break;
                c.Check(n == (present ? 1 : 0) && constN == n && (!present || value == found(k)->second),
                        "equal_range");
                break;
            }
            case 6: {  // erase at a constant position and of a range of the order: the position after
                EraseInOrder(c, s, m);
                break;
            }
            default: {  // != with another slot: the same entries in any order
                const unsigned to = this->AnySlot();
                Entries a = m, b = this->_model[to];
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                bool differ = false;
                if (!c.Faulty(Context::kAll, [&] { differ = s != this->At(to); }))
                    c.Check(differ == (a != b), "!= of maps is order-free");
                break;
            }
        }
    }

    // The std surface: emplace, insert of an entry and of a range, reserve, order-free ==,
    // copies of entries and writes through bindings, construction from a list (an entry type
    // made from std::pair: the layer's std entries).
    void Surface(C& s, Entries& m, unsigned slot, int k, int v) {
        Context& c = this->_c;
        typedef typename C::value_type Entry;
        auto pos = std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; });
        const bool present = pos != m.end();
        const KE key = KK::Make(k);
        const VE value = VK::Make(v);
        switch (c.Below(8)) {
            case 0:  // emplace and insert of an entry: refused for a stored key
            {
                std::pair<typename C::iterator, bool> r;
                const bool emplace = c.Below(2);
                if (c.Faulty(Context::kAll,
                             [&] { r = emplace ? s.emplace(key, value) : s.insert(std::pair<KE, VE>(key, value)); }))
                    break;
                c.Check(r.second == !present, "emplace and insert tell whether the key is new");
                if (!present) pos = m.insert(m.end(), {k, v});
                c.Check(KK::Of(r.first->first) == k && VK::Of(r.first->second) == pos->second, "the key's entry");
            } break;
            case 1:  // insert of a range: each entry of a key not stored, in order
            {
                const std::vector<std::pair<KE, VE>> range = {
                    {key, value}, {KK::Make((k + 1) % kValues), value}, {key, value}};
                if (c.Faulty(Context::kAll, [&] { s.insert(range.begin(), range.end()); })) {
                    m = EntriesOf(s);  // std's basic guarantee
                    break;
                }
                for (int key2 : {k, (k + 1) % kValues})
                    if (std::find_if(m.begin(), m.end(),
                                     [&](const std::pair<int, int>& e) { return e.first == key2; }) == m.end())
                        m.emplace_back(key2, v);
            } break;
            case 2:  // reserve: the entries stay, in their order
            {
                const std::size_t want = m.size() + c.Below(100);
                if (!c.Faulty(Context::kCopies, [&] { s.reserve(want); }))
                    c.Check(s.bucket_count() > 0, "bucket_count after reserve");
            } break;
            case 3:  // == and != with another slot: the same entries in any order
            {
                const unsigned to = this->AnySlot();
                Entries a = m, b = this->_model[to];
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                bool equal = false;
                if (!c.Faulty(Context::kAll, [&] { equal = s == this->At(to); }))
                    c.Check(equal == (a == b), "== of maps is order-free");
            } break;
            case 4:  // a copy of an entry outlives the entry
            {
                if (!present) break;
                std::unique_ptr<Entry> copy;
                if (c.Faulty(Context::kCopies, [&] { copy.reset(new Entry(*s.find(key))); })) break;
                auto e = *s.find(key);
                s.erase(key);
                c.Check(KK::Of(e.first) == k && VK::Of(e.second) == pos->second && KK::Of(copy->first) == k &&
                            VK::Of(copy->second) == pos->second,
                        "a copy of an entry keeps its key and value");
                m.erase(pos);
            } break;
            case 5:  // every value written through a structured binding
                if constexpr (std::is_assignable<VE&, const VE&>::value) {
                    for (auto& [entryKey, entryValue] : s) {
                        static_cast<void>(entryKey);
                        entryValue = value;
                    }
                    for (std::pair<int, int>& e : m) e.second = v;
                }
                break;
            default:  // construction from an initializer list: the first entry of a key wins
            {
                if (slot == Base::kView) break;
                const VE second = VK::Make((v + 1) % kValues);
                std::unique_ptr<C> made;
                if (c.Faulty(Context::kAll, [&] { made.reset(new C{{key, value}, {key, second}}); })) break;
                s = std::move(*made);
                m = {{k, v}};
            } break;
        }
    }
};

template <class KE, class VE>
class MultiPart : public Slots<typename Hashed<KE>::template Multi<VE>, Entries> {
    typedef typename Hashed<KE>::template Multi<VE> C;
    typedef Slots<C, Entries> Base;
    typedef Kind<KE> KK;
    typedef Kind<VE> VK;

public:
    explicit MultiPart(Context& ioContext) : Base(ioContext) {}
    const char* Name() const override { return "multimap"; }
    long TrackedHeld() const override { return this->Held(TrackedIn<KE>() + TrackedIn<VE>()); }

    void Step() override {
        Context& c = this->_c;
        const unsigned slot = this->AnySlot();
        C& s = this->At(slot);
        Entries& m = this->_model[slot];
        if (m.size() > 64) {
            s.clear();
            m.clear();
        }
        // Fewer keys than elsewhere: keys with several values.
        const int k = c.Value() % 12;
        const int v = c.Value();
        if (const unsigned which = c.Below(6); which < 2) {
            if (which == 0)
                Surface(s, m, k, v);
            else
                Members(s, m, slot, k, v);
            this->CheckAll();
            return;
        }
        switch (c.Below(9)) {
            case 0:
            case 1: {  // insert and emplace: never refused, at the end of the order
                typename C::iterator it;
                const KE key = KK::Make(k);
                const VE value = VK::Make(v);
                if (!c.Faulty(Context::kAll, [&] { it = c.Below(2) ? s.insert(key, value) : s.emplace(key, value); })) {
                    m.emplace_back(k, v);
                    c.Check(KK::Of((*it).first) == k && VK::Of((*it).second) == v, "insert gives the new entry");
                }
                break;
            }
            case 2: {  // count, equal_range and find of a key
                std::vector<int> values;
                std::size_t n = 0;
                int oldest = -1;
                if (c.Faulty(Context::kAll, [&] {
                        const KE key = KK::Make(k);
                        n = s.count(key);
                        ForEachOfKey(s, key, [&](const VE& iValue) { values.push_back(VK::Of(iValue)); });
                        auto it = s.find(key);
                        if (it != s.end()) oldest = VK::Of((*it).second);
                    }))
                    break;
                const std::vector<int> want = ValuesOf(m, k);
                c.Check(n == want.size() && values == want,
                        "count and equal_range give the key's values, oldest first");
                c.Check(oldest == (want.empty() ? -1 : want.front()), "find gives the oldest entry of the key");
                break;
            }
            case 3:  // erase by key
                EraseKey(s, m, k, false);
                break;
            case 4: {  // erase at the position found: the oldest entry of the key
                auto pos = std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; });
                if (pos == m.end()) break;
                const std::size_t at = static_cast<std::size_t>(pos - m.begin());
                auto next = s.erase(s.find(KK::Make(k)));
                m.erase(pos);
                c.Check(
                    (next == s.end()) == (at == m.size()) && (at == m.size() || KK::Of((*next).first) == m[at].first),
                    "erase gives the position after");
                break;
            }
            case 5:
            case 6:  // the stored key and value as arguments
                if (!m.empty()) {
                    const std::size_t j = c.Below(static_cast<unsigned>(m.size()));
                    auto entry = std::next(s.begin(), static_cast<std::ptrdiff_t>(j));
                    if (c.Below(2)) {
                        if (!c.Faulty(Context::kAll, [&] { s.insert((*entry).first, (*entry).second); }))
                            m.push_back(m[j]);
                    } else if (c.Below(2)) {
                        EraseKey(s, m, m[j].first, true, (*entry).first);
                    } else {
                        c.Check(s.count((*entry).first) == ValuesOf(m, m[j].first).size(), "count of a stored key");
                    }
                }
                break;
            default: this->Transfer(); break;
        }
        this->CheckAll();
    }

private:
    static std::vector<int> ValuesOf(const Entries& iModel, int iKey) {
        std::vector<int> out;
        for (const std::pair<int, int>& e : iModel)
            if (e.first == iKey) out.push_back(e.second);
        return out;
    }

    // Calls iEach with every value of iKey, oldest first, through equal_range.
    template <class Each>
    static void ForEachOfKey(const C& iC, const KE& iKey, Each&& iEach) {
        auto [first, last] = iC.equal_range(iKey);
        for (; first != last; ++first) iEach(first->second);
    }

    // erase(key), of a made key or of the stored one; a failure may have erased some of the
    // key's oldest entries, none of the others.
    template <class Key = KE>
    void EraseKey(C& s, Entries& m, int k, bool iStored, const Key& iKey = Key(KK::Make(0))) {
        Context& c = this->_c;
        std::size_t n = 0;
        const std::size_t want = ValuesOf(m, k).size();
        const bool threw = c.Faulty(Context::kAll, [&] { n = iStored ? s.erase(iKey) : s.erase(KK::Make(k)); });
        if (!threw) {
            c.Check(n == want, "erase(key) gives the number erased");
            m.erase(std::remove_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; }),
                    m.end());
            return;
        }
        Entries left = m;
        const Entries got = EntriesOf(s);
        for (std::size_t erased = 0; erased <= want && left != got; ++erased) {
            if (erased == want) break;
            left.erase(
                std::find_if(left.begin(), left.end(), [&](const std::pair<int, int>& e) { return e.first == k; }));
        }
        c.Check(left == got, "a failed erase(key) erased only some of the key's oldest entries");
        m = got;
    }

    Entries Read(const C& iC) override { return EntriesOf(iC); }

    // The members the steps above leave out: construction from a range and a list, the
    // initializer-list forms, insert of a range and of an entry (copied and moved), reserve and
    // what the multimap says of itself, the constant and view lookups, contains, a key's range
    // walked, erase at a constant position and of a range, !=.
    void Members(C& s, Entries& m, unsigned slot, int k, int v) {
        Context& c = this->_c;
        typedef typename C::value_type Entry;
        const int k2 = (k + 1) % 12;
        const KE key = KK::Make(k);
        const KE key2 = KK::Make(k2);
        const VE value = VK::Make(v);
        const VE value2 = VK::Make((v + 1) % kValues);
        const std::vector<int> values = ValuesOf(m, k);
        switch (c.Below(9)) {
            case 0: {  // construction from a range or a list: every entry kept, in order
                const std::vector<std::pair<KE, VE>> range = {{key, value}, {key2, value}, {key, value2}};
                const bool list = c.Below(2);
                std::unique_ptr<C> made;
                if (c.Faulty(Context::kAll, [&] {
                        made.reset(list ? new C{{key, value}, {key2, value}, {key, value2}}
                                        : new C(range.begin(), range.end()));
                    }))
                    break;
                const Entries want = {{k, v}, {k2, v}, {k, (v + 1) % kValues}};
                this->CheckSlot(*made, want, "construction from a range or a list");
                if (slot != Base::kView) {
                    s = std::move(*made);
                    m = want;
                }
                break;
            }
            case 1: {  // operator= of a list, insert of a list and of a range
                const unsigned form = c.Below(3);
                const std::vector<std::pair<KE, VE>> range = {{key2, value}, {key, value2}};
                if (c.Faulty(Context::kAll, [&] {
                        if (form == 0)
                            s = {{key2, value}, {key, value2}};
                        else if (form == 1)
                            s.insert({{key2, value}, {key, value2}});
                        else
                            s.insert(range.begin(), range.end());
                    })) {
                    m = EntriesOf(s);  // std's basic guarantee
                    break;
                }
                if (form == 0) m.clear();
                m.emplace_back(k2, v);
                m.emplace_back(k, (v + 1) % kValues);
                break;
            }
            case 2: {  // insert of an entry, copied or moved, and emplace of one: at the end of the order
                typename C::iterator it;
                const unsigned form = c.Below(3);
                if (c.Faulty(Context::kAll, [&] {
                        const Entry entry(key, value);
                        it = form == 0 ? s.insert(Entry(key, value)) : form == 1 ? s.insert(entry) : s.emplace(entry);
                    }))
                    break;
                m.emplace_back(k, v);
                c.Check(KK::Of(it->first) == k && VK::Of(it->second) == v, "insert of an entry gives the new entry");
                break;
            }
            case 3: {  // reserve, and what the multimap says of itself
                const std::size_t want = m.size() + c.Below(100);
                bool says = false;
                if (!c.Faulty(Context::kAll, [&] {
                        s.reserve(want);
                        says = s.bucket_count() > 0 && SaysOfItself(s, key, key2, m.size());
                    }))
                    c.Check(says,
                            "reserve, bucket_count(), hash_function(), key_eq(), Descriptor(), load_factor(), empty(), "
                            "handle()");
                break;
            }
            case 4: {  // find of a constant multimap, contains; by a view of a string key too
                const C& constant = s;
                int oldest = -2;
                bool has = false;
                const bool erase = c.Below(3) == 0;
                bool viewsAgree = true;
                if (c.Faulty(Context::kAll, [&] {
                        const auto it = constant.find(key);
                        if (it != constant.end()) oldest = VK::Of(it->second);
                        has = s.contains(key);
                        if constexpr (std::is_same<KE, std::string>::value) {
                            const std::string_view view(key);
                            const auto viewed = constant.find(view);
                            viewsAgree = s.contains(view) == has &&
                                         (viewed == constant.end() ? oldest == -2 : VK::Of(viewed->second) == oldest);
                        }
                    }))
                    break;
                c.Check(oldest == (values.empty() ? -2 : values.front()) && has == !values.empty() && viewsAgree,
                        "constant find, contains, and by a view");
                if constexpr (std::is_same<KE, std::string>::value) {
                    if (erase) {
                        const std::string_view view(key);
                        EraseKey(s, m, k, true, view);
                    }
                }
                break;
            }
            case 5: {  // a key's range walked: begin, end, empty, ->, post-increment, position()
                std::vector<int> walked;
                bool empty = false, positioned = true;
                if (c.Faulty(Context::kAll, [&] {
                        const typename C::KeyRange range = s.equal_range(key);
                        empty = range.empty();
                        for (auto it = range.begin(); it != range.end();) {
                            positioned = positioned && KK::Of(it.position()->first) == k;
                            walked.push_back(VK::Of((it++)->second));
                        }
                    }))
                    break;
                c.Check(walked == values && empty == values.empty() && positioned, "a key's range walked");
                break;
            }
            case 6: {  // erase at the position of a key's range: the key's oldest entry
                if (values.empty()) break;
                const auto at =
                    std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; });
                typename C::const_iterator position;
                if (c.Faulty(Context::kAll, [&] { position = s.equal_range(key).begin().position(); })) break;
                s.erase(position);
                m.erase(at);
                break;
            }
            case 7: {  // erase at a constant position and of a range of the order: the position after
                EraseInOrder(c, s, m);
                break;
            }
            default: {  // != with another slot: the same entries, each key's values in order
                const unsigned to = this->AnySlot();
                bool differ = false;
                if (!c.Faulty(Context::kAll, [&] { differ = s != this->At(to); }))
                    c.Check(differ == !SameByKey(m, this->_model[to]), "!= of multimaps");
                break;
            }
        }
    }

    // Whether two multimap models hold the same entries, each key's values in the same order.
    static bool SameByKey(const Entries& iA, const Entries& iB) {
        if (iA.size() != iB.size()) return false;
        for (const std::pair<int, int>& e : iA)
            if (ValuesOf(iA, e.first) != ValuesOf(iB, e.first)) return false;
        return true;
    }

    // The std surface: lookups by a view of a string key, order-free ==, insert of an entry,
    // copies of entries.
    void Surface(C& s, Entries& m, int k, int v) {
        Context& c = this->_c;
        const KE key = KK::Make(k);
        switch (c.Below(4)) {
            case 0:  // count and find by a std::string_view of a string key
                if constexpr (std::is_same<KE, std::string>::value) {
                    std::size_t n = 0;
                    bool found = false;
                    if (c.Faulty(Context::kAll, [&] {
                            n = s.count(std::string_view(key));
                            found = s.find(std::string_view(key)) != s.end();
                        }))
                        break;
                    const std::size_t want = ValuesOf(m, k).size();
                    c.Check(n == want && found == (want != 0), "count and find by a view");
                }
                break;
            case 1:  // == and != with another slot: the same entries in any order
            {
                const unsigned to = this->AnySlot();
                Entries a = m, b = this->_model[to];
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                bool equal = false;
                if (!c.Faulty(Context::kAll, [&] { equal = s == this->At(to); }))
                    c.Check(equal == (a == b), "== of multimaps is order-free");
            } break;
            case 2:  // insert of an entry
            {
                typename C::iterator it;
                if (c.Faulty(Context::kAll, [&] { it = s.insert(std::pair<KE, VE>(key, VK::Make(v))); })) break;
                m.emplace_back(k, v);
                c.Check(KK::Of(it->first) == k && VK::Of(it->second) == v, "insert gives the new entry");
            } break;
            default:  // a copy of an entry outlives the entry
            {
                if (m.empty()) break;
                const std::size_t j = c.Below(static_cast<unsigned>(m.size()));
                auto it = std::next(s.begin(), static_cast<std::ptrdiff_t>(j));
                auto e = *it;
                s.erase(it);
                c.Check(KK::Of(e.first) == m[j].first && VK::Of(e.second) == m[j].second,
                        "a copy of an entry keeps its key and value");
                m.erase(m.begin() + static_cast<std::ptrdiff_t>(j));
            } break;
        }
    }
};

}  // namespace zor_typed_driver

#endif
