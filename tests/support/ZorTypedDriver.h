// A driver of random operations on the typed containers, checked step by step against models
// built on the standard containers. The choices come from a ZorChoices source, as for the
// untyped driver: a seeded generator for the unit tests, the fuzzer's input for the harness.
//
// Every container runs with every element kind: borrowed pointers, owned strings (short ones
// and ones long enough to allocate), owned small values (`long`) and an owned Tracked value
// whose copies, hash and equality throw on demand and whose instances are counted. Each
// container has three slots: two owning containers, between which copies, moves and swaps go
// (leaving moved-from containers behind, which are then used), and a view over an untyped
// handle made with the layer's policies, which is changed and read like the others and copied
// from. Arguments that refer to stored elements (`v.push_back(v[0])`,
// `m.insert_or_assign(m.begin()->first, x)`, `mm.erase(mm.begin()->first)`) are among the
// operations. An operation may run with a copy, a hash or equality call or an allocation set
// to throw; after a throw the container must be as it was (a multimap's erase of a key may have
// erased some of the key's oldest entries). After every step each slot reads as its model, and
// the Tracked instances alive are those the models hold. Built with ZOR_TYPED_DRIVER_TRACE, the
// driver prints each step's container and transfer.
#ifndef ZORTYPEDDRIVER_H
#define ZORTYPEDDRIVER_H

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

#include "XELZorTyped.h"
#include "ZorChoices.h"
#include "ZorDriverPolicies.h"  // OwnAllocation
#include "ZorFaults.h"
#include "ZorTypedSurface.h"

namespace zor_typed_driver {

// What the driver reports a mismatch to.
typedef void (*FailFunc)(const std::string& iWhat);

// The values of the models: small, so that they repeat.
constexpr int kValues = 40;

// --- Element kinds -------------------------------------------------------------------------

// An owned value whose copies (construction and assignment, each one "allocating") and whose
// hash and equality (TrackedHash, TrackedEqual) can be made to throw an exception of its own
// (not std::bad_alloc: the layer must let any exception through); every instance counted.
struct Tracked {
    struct Error {};
    explicit Tracked(int iValue) : _value(iValue) { ++Live(); }
    Tracked(const Tracked& iOther) : _value(iOther._value) {
        Copying();
        ++Live();
    }
    Tracked(Tracked&& iOther) noexcept : _value(iOther._value) { ++Live(); }
    Tracked& operator=(const Tracked& iOther) {
        Copying();
        _value = iOther._value;
        return *this;
    }
    Tracked& operator=(Tracked&& iOther) noexcept {
        _value = iOther._value;
        return *this;
    }
    ~Tracked() { --Live(); }
    friend bool operator==(const Tracked& iA, const Tracked& iB) { return iA._value == iB._value; }

    static long& Live() {
        static long live = 0;
        return live;
    }
    static void Copying() {
        if (ZorFaults::Fails(ZorHook::Store)) throw Error();
        zor_driver::OwnAllocation();
    }
    int _value;
};
// Few distinct hashes: chains, so equality runs often.
struct TrackedHash {
    std::size_t operator()(const Tracked& iT) const {
        if (ZorFaults::Fails(ZorHook::Compare)) throw Tracked::Error();
        return static_cast<std::size_t>(iT._value % 5);
    }
};
struct TrackedEqual {
    bool operator()(const Tracked& iA, const Tracked& iB) const {
        if (ZorFaults::Fails(ZorHook::Compare)) throw Tracked::Error();
        return iA._value == iB._value;
    }
};

// How the driver makes an element of kind E for a model value, and reads one back.
template <class E>
struct Kind;
template <>
struct Kind<int*> {
    static int* Pool() {
        static int pool[kValues];
        return pool;
    }
    static int* Make(int iValue) { return Pool() + iValue; }
    static int Of(const int* iPtr) { return static_cast<int>(iPtr - Pool()); }
};
template <>
struct Kind<std::string> {
    static std::string Make(int iValue) {
        return iValue % 3 == 0 ? "an element long enough to allocate " + std::to_string(iValue)
                               : "s" + std::to_string(iValue);
    }
    static int Of(const std::string& iText) {
        const std::size_t digits = iText.find_last_not_of("0123456789") + 1;
        return std::stoi(iText.substr(digits));
    }
};
template <>
struct Kind<long> {
    static long Make(int iValue) { return 1000003L * iValue - 7; }
    static int Of(long iValue) { return static_cast<int>((iValue + 7) / 1000003L); }
};
template <>
struct Kind<int> {
    static int Make(int iValue) { return 7 * iValue + 1; }
    static int Of(int iValue) { return (iValue - 1) / 7; }
};
template <>
struct Kind<char> {
    static char Make(int iValue) { return static_cast<char>('A' + iValue); }
    static int Of(char iValue) { return iValue - 'A'; }
};
template <>
struct Kind<Tracked> {
    static Tracked Make(int iValue) { return Tracked(iValue); }
    static int Of(const Tracked& iT) { return iT._value; }
};

// The hash containers of a key kind: Tracked keys hash and compare through the throwing
// function objects, the others through the layer's defaults.
template <class K>
struct Hashed {
    typedef XELZorTyped::Hash<K> Set;
    template <class V>
    using Map = XELZorTyped::HashMap<K, V>;
    template <class V>
    using Multi = XELZorTyped::HashMultiMap<K, V>;
};
template <>
struct Hashed<Tracked> {
    typedef XELZorTyped::Hash<Tracked, TrackedHash, TrackedEqual> Set;
    template <class V>
    using Map = XELZorTyped::HashMap<Tracked, V, TrackedHash, TrackedEqual>;
    template <class V>
    using Multi = XELZorTyped::HashMultiMap<Tracked, V, TrackedHash, TrackedEqual>;
};

template <class E>
constexpr long TrackedIn() {
    return std::is_same<E, Tracked>::value ? 1 : 0;
}

// The untyped handle a view of typed container C is made over, with C's policies.
template <class E>
XELZorVector* HandleFor(const XELZorTyped::Vector<E>*) {
    return new XELZorVector(XELZorTyped::Vector<E>::Policy());
}
template <class E>
XELZorList* HandleFor(const XELZorTyped::List<E>*) {
    return new XELZorList(XELZorTyped::List<E>::Policy());
}
template <class E, class H, class Q>
XELZorHash* HandleFor(const XELZorTyped::Hash<E, H, Q>*) {
    typedef XELZorTyped::Hash<E, H, Q> C;
    return new XELZorHash(C::Policy(), C::Compare());
}
// A map's handle: from its traits (the layouts of an entry in one policy), or its policies.
template <class C, class = void>
struct HasTraits : std::false_type {};
template <class C>
struct HasTraits<C, std::void_t<decltype(C::Traits())>> : std::true_type {};
template <class C, class Handle>
Handle* NewMapHandle() {
    if constexpr (HasTraits<C>::value)
        return new Handle(C::Traits());
    else
        return new Handle(C::KeyPolicy(), C::ValuePolicy(), C::Compare());
}
template <class K, class V, class H, class Q>
XELZorHashMap* HandleFor(const XELZorTyped::HashMap<K, V, H, Q>*) {
    return NewMapHandle<XELZorTyped::HashMap<K, V, H, Q>, XELZorHashMap>();
}
template <class K, class V, class H, class Q>
XELZorHashMultiMap* HandleFor(const XELZorTyped::HashMultiMap<K, V, H, Q>*) {
    return NewMapHandle<XELZorTyped::HashMultiMap<K, V, H, Q>, XELZorHashMultiMap>();
}

// --- The context: choices, checks, failures --------------------------------------------------

class Context {
public:
    Context(ZorChoices& ioChoices, FailFunc iFail) : _in(ioChoices), _fail(iFail) {}

    bool Ok() const { return _ok; }
    bool Done() const { return _in.Done() || !_ok; }
    unsigned Below(unsigned iBound) { return _in.Below(iBound); }
    int Value() { return static_cast<int>(_in.Below(kValues)); }
    void Check(bool iCond, const std::string& iWhat) {
        if (!iCond && _ok) {
            _ok = false;
            _fail("step " + std::to_string(_step) + " (" + _part + "): " + iWhat);
        }
    }
    void Begin(unsigned iStep, const char* iPart, unsigned iIndex) {
        _step = iStep;
        _part = std::string(iPart) + " " + std::to_string(iIndex);
#ifdef ZOR_TYPED_DRIVER_TRACE
        std::printf("step %u: %s\n", iStep, _part.c_str());
#endif
    }

    // Runs iOp, now and then with one failure armed from iHooks (a mask of Bit(hook)); whether
    // it threw. It must throw exactly when the failure was due.
    template <class Op>
    bool Faulty(unsigned iHooks, Op&& iOp) {
        ZorFaults::Reset();
        if (iHooks && _in.Below(4) == 0) {
            const ZorHook hook = zor_driver::kHooks[_in.Below(zor_driver::kHookCount)];
            if (iHooks & zor_driver::Bit(hook)) ZorFaults::FailAt(hook, 1 + _in.Below(4));
        }
        const long injected = ZorFaults::Injected();
        bool threw = false;
        try {
            iOp();
        } catch (const std::bad_alloc&) {
            threw = true;
        } catch (const Tracked::Error&) {
            threw = true;
        }
        const bool fired = ZorFaults::Injected() != injected;
        ZorFaults::Reset();  // disarmed before anything else allocates
#ifdef ZOR_TYPED_DRIVER_TRACE
        if (threw) std::printf("  threw\n");
#endif
        Check(threw == fired, "an operation throws exactly when a failure was due");
        return threw;
    }

    static constexpr unsigned kCopies = zor_driver::Bit(ZorHook::Store) | zor_driver::Bit(ZorHook::Alloc);
    static constexpr unsigned kAll = kCopies | zor_driver::Bit(ZorHook::Compare);

private:
    ZorChoices& _in;
    FailFunc _fail;
    bool _ok = true;
    unsigned _step = 0;
    std::string _part;
};

// One container kind with one element kind: its slots, their models and its operations.
class Part {
public:
    virtual ~Part() = default;
    virtual const char* Name() const = 0;
    virtual void Step() = 0;
    // The Tracked instances the models say the slots hold.
    virtual long TrackedHeld() const = 0;
};

// The three slots of a container kind C with models M: two owning containers and a view over
// an untyped handle; copies, moves and swaps among them.
template <class C, class M>
class Slots : public Part {
protected:
    typedef std::remove_pointer_t<decltype(HandleFor(static_cast<const C*>(nullptr)))> Handle;
    static constexpr unsigned kView = 2;

    explicit Slots(Context& ioContext)
        : _c(ioContext), _handle(HandleFor(static_cast<const C*>(nullptr))), _view(new C(*_handle)) {}
    ~Slots() override { _view.reset(); }

    C& At(unsigned iSlot) { return iSlot == kView ? *_view : _owned[iSlot]; }
    unsigned AnySlot() { return _c.Below(3); }

    // Copies, moves and swaps: one of them, with failures of the copies armed now and then.
    void Transfer() {
        const unsigned op = _c.Below(6);
        const unsigned to = AnySlot();
        const unsigned from = AnySlot();
#ifdef ZOR_TYPED_DRIVER_TRACE
        std::printf("  transfer %u from %u to %u\n", op, from, to);
#endif
        switch (op) {
            case 0: {  // copy construction, then a move into the slot
                std::unique_ptr<C> copy;
                if (!_c.Faulty(Context::kCopies, [&] { copy.reset(new C(At(from))); })) {
                    CheckSlot(*copy, _model[from], "a copy reads as its source");
                    At(to) = std::move(*copy);
                    _model[to] = _model[from];
                }
                break;
            }
            case 1:  // copy assignment, onto itself too; a failure leaves an owner as it was
                if (!_c.Faulty(Context::kCopies, [&] { At(to) = At(from); }))
                    _model[to] = M(_model[from]);
                else if (to == kView)  // the untyped assignment: consistent, nothing leaked (std's basic guarantee)
                    _model[to] = Read(At(to));
                break;
            case 2:  // move assignment: the source is left empty (moved-from, or a handle emptied)
                // A view moved from hands its handle on to an owner: not driven.
                if (from != to && from != kView) {
                    At(to) = std::move(At(from));
                    _model[to] = std::move(_model[from]);
                    _model[from] = M();
                }
                break;
            case 3:  // move construction
                if (from != kView) {
                    C taken(std::move(At(from)));
                    CheckSlot(taken, _model[from], "a container moved into reads as its source");
                    _model[from] = M();
                }
                break;
            case 4:  // swap, member and free; with a view, of the contents
                if (from != to) {
                    if (_c.Below(2))
                        At(to).swap(At(from));
                    else
                        swap(At(to), At(from));
                    std::swap(_model[to], _model[from]);
                }
                break;
            default:  // clear
                At(from).clear();
                _model[from] = M();
                break;
        }
    }

    void CheckAll() {
        for (unsigned s = 0; s < 3; ++s)
            CheckSlot(At(s), _model[s], s == kView ? "the view reads as its model" : "the slot reads as its model");
    }
    virtual M Read(const C& iC) = 0;
    void CheckSlot(const C& iC, const M& iModel, const char* iWhat) {
        _c.Check(iC.size() == iModel.size() && Read(iC) == iModel, iWhat);
    }

    Context& _c;
    C _owned[2];
    std::unique_ptr<Handle> _handle;
    std::unique_ptr<C> _view;
    M _model[3];
};

// --- Vector and list -------------------------------------------------------------------------

template <class C>
std::vector<int> Values(const C& iC) {
    std::vector<int> out;
    for (auto it = iC.begin(); it != iC.end(); ++it) out.push_back(Kind<typename C::value_type>::Of(*it));
    return out;
}

template <class C>
class SequencePart : public Slots<C, std::vector<int>> {
    typedef Slots<C, std::vector<int>> Base;
    typedef typename C::value_type E;
    typedef Kind<E> K;
    static constexpr bool kOwned = !std::is_pointer<E>::value;
    static constexpr bool kIsVector = std::is_same<C, XELZorTyped::Vector<E>>::value;

public:
    explicit SequencePart(Context& ioContext) : Base(ioContext) {}
    const char* Name() const override { return kIsVector ? "vector" : "list"; }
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
        if (m.size() > 48) {
            s.clear();
            m.clear();
        }
        const int v = c.Value();
        const std::size_t i = m.empty() ? 0 : c.Below(static_cast<unsigned>(m.size()));
        if (c.Below(5) == 0) {
            Surface(s, m, slot);
            this->CheckAll();
            return;
        }
        switch (c.Below(kIsVector ? 9 : 12)) {
            case 0: {  // push_back of a copy (a vector may grow)
                const E e = K::Make(v);
                if (!c.Faulty(Context::kCopies, [&] { s.push_back(e); })) m.push_back(v);
                break;
            }
            case 1: {  // push_back of an rvalue
                if (!c.Faulty(Context::kCopies, [&] { s.push_back(K::Make(v)); })) m.push_back(v);
                break;
            }
            case 2:  // push_back of an element of the container itself
                if (!m.empty() && !c.Faulty(Context::kCopies, [&] { s.push_back(Nth(s, i)); })) m.push_back(m[i]);
                break;
            case 3:  // an element assigned, from a value or another element
                if (!m.empty()) {
                    const std::size_t j = c.Below(static_cast<unsigned>(m.size()));
                    if constexpr (std::is_assignable<decltype(Nth(s, i)), const E&>::value) {
                        if (c.Below(2)) {
                            const E e = K::Make(v);
                            if (!c.Faulty(Context::kCopies, [&] { Nth(s, i) = e; })) m[i] = v;
                        } else if (!c.Faulty(Context::kCopies, [&] { Nth(s, i) = Nth(s, j); })) {
                            m[i] = m[j];
                        }
                    }
                }
                break;
            case 4:  // front and back
                if (!m.empty()) {
                    c.Check(K::Of(s.front()) == m.front() && K::Of(s.back()) == m.back(), "front() and back()");
                }
                c.Check(s.size() == m.size() && s.empty() == m.empty(), "size() and empty()");
                break;
            case 5: this->Transfer(); break;
            default:
                if constexpr (kIsVector)
                    VectorStep(s, m, i, v);
                else
                    ListStep(s, m, i, v);
                break;
        }
        this->CheckAll();
    }

private:
    // A change of several elements that failed: std's basic guarantee (consistent, nothing
    // leaked: the Tracked count says so); the model becomes what the container holds.
    void Failed(C& s, std::vector<int>& m) { m = Values(s); }

    // The std surface: inserts and erases at positions, ranges, resize, assign, construction
    // from lists and ranges, comparison, sorting and iterator arithmetic, where C has them.
    void Surface(C& s, std::vector<int>& m, unsigned slot) {
        Context& c = this->_c;
        const int v = c.Value();
        const std::size_t n = m.size();
        const std::size_t at = c.Below(static_cast<unsigned>(n + 1));
        const std::size_t i = n ? c.Below(static_cast<unsigned>(n)) : 0;
        const std::size_t count = c.Below(4);
        const auto pos = [&] { return std::next(s.cbegin(), static_cast<std::ptrdiff_t>(at)); };
        const auto offset = [&](auto iIt) { return static_cast<std::size_t>(std::distance(s.begin(), iIt)); };
        const E e = K::Make(v);
        std::vector<E> made;
        std::vector<int> madeValues;
        for (std::size_t k = 0; k < count; ++k) {
            made.push_back(K::Make((v + static_cast<int>(k)) % kValues));
            madeValues.push_back((v + static_cast<int>(k)) % kValues);
        }
        switch (c.Below(10)) {
            case 0:  // insert of a value, of an element of the container itself, of copies
                if constexpr (HasInsertAt<C>::value && HasInsertCount<C>::value) {
                    const unsigned form = n ? c.Below(3) : 2 * c.Below(2);
                    typename C::iterator it;
                    const int value = form == 1 ? m[i] : v;
                    const std::size_t copies = form == 2 ? count : 1;
                    if (c.Faulty(Context::kCopies, [&] {
                            if (form == 0)
                                it = s.insert(pos(), e);
                            else if (form == 1)
                                it = s.insert(pos(), Nth(s, i));
                            else
                                it = s.insert(pos(), copies, e);
                        })) {
                        if (copies > 1 || kIsVector) Failed(s, m);
                        break;
                    }
                    m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), copies, value);
                    c.Check(offset(it) == at && (copies == 0 || K::Of(*it) == value),
                            "insert gives the first inserted");
                }
                break;
            case 1:  // insert of a range and of an initializer list
                if constexpr (HasInsertRange<C>::value) {
                    typename C::iterator it;
                    const bool list = c.Below(2) && n;
                    if (c.Faulty(Context::kCopies, [&] {
                            it = list ? s.insert(pos(), {e, Nth(s, i)}) : s.insert(pos(), made.begin(), made.end());
                        })) {
                        Failed(s, m);
                        break;
                    }
                    const std::vector<int> values = list ? std::vector<int>{v, m[i]} : madeValues;
                    m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), values.begin(), values.end());
                    c.Check(offset(it) == at, "insert of a range gives its first");
                }
                break;
            case 2:  // erase at a position, and of a range
                if constexpr (HasEraseRange<C>::value) {
                    if (n == 0) break;
                    const std::size_t last = i + c.Below(static_cast<unsigned>(n - i + 1));
                    typename C::iterator it;
                    if (c.Below(2))
                        it = s.erase(std::next(s.cbegin(), static_cast<std::ptrdiff_t>(i)));
                    else
                        it = s.erase(std::next(s.cbegin(), static_cast<std::ptrdiff_t>(i)),
                                     std::next(s.cbegin(), static_cast<std::ptrdiff_t>(last)));
                    const std::size_t erased = n - s.size();
                    c.Check(erased == 1 || erased == last - i, "erase removes what it is given");
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(i),
                            m.begin() + static_cast<std::ptrdiff_t>(i + erased));
                    c.Check(offset(it) == i, "erase gives the position after");
                }
                break;
            case 3:  // pop_back
                if constexpr (HasPopBack<C>::value) {
                    if (n == 0) break;
                    s.pop_back();
                    m.pop_back();
                }
                break;
            case 4:  // resize, longer or shorter
                if constexpr (HasResize<C>::value) {
                    const std::size_t want = c.Below(static_cast<unsigned>(n + 5));
                    if (c.Faulty(Context::kCopies, [&] { s.resize(want, e); })) {
                        Failed(s, m);
                        break;
                    }
                    m.resize(want, v);
                }
                break;
            case 5:  // assign copies, a range, an initializer list
                if constexpr (HasAssign<C>::value) {
                    const unsigned form = c.Below(3);
                    if (c.Faulty(Context::kCopies, [&] {
                            if (form == 0)
                                s.assign(count, e);
                            else if (form == 1)
                                s.assign(made.begin(), made.end());
                            else
                                s.assign({e, e});
                        })) {
                        Failed(s, m);
                        break;
                    }
                    m = form == 0 ? std::vector<int>(count, v) : form == 1 ? madeValues : std::vector<int>{v, v};
                }
                break;
            case 6:  // construction from an initializer list or a range, moved into an owned slot
                if constexpr (kListConstructible<C>) {
                    if (slot == Base::kView) break;
                    std::unique_ptr<C> made2;
                    const bool list = c.Below(2);
                    if (c.Faulty(Context::kCopies, [&] {
                            made2.reset(list ? new C{e, e} : new C(made.begin(), made.end()));
                        }))
                        break;
                    s = std::move(*made2);
                    m = list ? std::vector<int>{v, v} : madeValues;
                }
                break;
            case 7:  // == and != with another slot
                if constexpr (HasEquality<C>::value) {
                    const unsigned other = this->AnySlot();
                    const bool equal = this->_model[other] == m;
                    c.Check((s == this->At(other)) == equal && (s != this->At(other)) == !equal, "== and !=");
                }
                break;
            case 8:  // sorting, iterator arithmetic, at
                if constexpr (kRandomAccess<C>) {
                    if (c.Below(2) && std::is_assignable<decltype(*s.begin()), E>::value) {
                        if constexpr (std::is_assignable<decltype(*s.begin()), E>::value) {
                            std::sort(s.begin(), s.end(),
                                      [](const E& iA, const E& iB) { return K::Of(iA) < K::Of(iB); });
                            std::sort(m.begin(), m.end());
                        }
                    } else if (n) {
                        auto first = s.begin();
                        c.Check(K::Of(first[static_cast<std::ptrdiff_t>(i)]) == m[i] &&
                                    K::Of(*(first + static_cast<std::ptrdiff_t>(i))) == m[i] &&
                                    static_cast<std::size_t>(s.end() - first) == n && first < s.end(),
                                "iterator arithmetic");
                        if constexpr (HasAt<C>::value) c.Check(K::Of(s.at(i)) == m[i], "at");
                    }
                }
                break;
            default:  // emplace at a position
                if constexpr (HasEmplaceAt<C>::value && kIsVector) {
                    typename C::iterator it;
                    if (c.Faulty(Context::kCopies, [&] { it = s.emplace(pos(), K::Make(v)); })) {
                        Failed(s, m);
                        break;
                    }
                    m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), v);
                    c.Check(offset(it) == at && K::Of(*it) == v, "emplace gives the new element");
                }
                break;
        }
    }

    // The i-th element, by index or by walking.
    static decltype(auto) Nth(C& ioC, std::size_t iIndex) {
        if constexpr (kIsVector)
            return ioC[iIndex];
        else
            return *std::next(ioC.begin(), static_cast<std::ptrdiff_t>(iIndex));
    }

    void VectorStep(C& s, std::vector<int>& m, std::size_t i, int v) {
        Context& c = this->_c;
        switch (c.Below(3)) {
            case 0:  // emplace_back, of an owned element built in place
                if constexpr (kOwned) {
                    if (!c.Faulty(Context::kCopies, [&] { s.emplace_back(K::Make(v)); })) m.push_back(v);
                }
                break;
            case 1: {  // reserve: the elements stay
                const std::size_t want = m.size() + c.Below(20);
                if (!c.Faulty(Context::kCopies, [&] { s.reserve(want); })) c.Check(s.capacity() >= want, "reserve");
                break;
            }
            default:  // reading by index, and the iterators backwards
                if (!m.empty()) c.Check(K::Of(s[i]) == m[i], "operator[]");
                {
                    std::vector<int> backwards;
                    for (auto it = s.end(); it != s.begin();) backwards.push_back(K::Of(*--it));
                    c.Check(std::equal(backwards.rbegin(), backwards.rend(), m.begin(), m.end()), "reverse walk");
                }
                break;
        }
    }

    void ListStep(C& s, std::vector<int>& m, std::size_t i, int v) {
        Context& c = this->_c;
        const std::size_t at = c.Below(static_cast<unsigned>(m.size() + 1));
        const bool viaConst = c.Below(2);
        auto position = [&] {
            return viaConst ? std::next(s.cbegin(), static_cast<std::ptrdiff_t>(at))
                            : typename C::const_iterator(std::next(s.begin(), static_cast<std::ptrdiff_t>(at)));
        };
        switch (c.Below(6)) {
            case 0: {  // insert before a position, from a value or an element of the list
                const bool own = !m.empty() && c.Below(2);
                const E e = K::Make(v);
                typename C::iterator it;
                if (!c.Faulty(Context::kCopies,
                              [&] { it = own ? s.insert(position(), Nth(s, i)) : s.insert(position(), e); })) {
                    const int value = own ? m[i] : v;
                    m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), value);
                    c.Check(K::Of(*it) == value, "insert gives the new element");
                }
                break;
            }
            case 1:  // push_front
                if (!c.Faulty(Context::kCopies, [&] { s.push_front(K::Make(v)); })) m.insert(m.begin(), v);
                break;
            case 2:  // emplace in place
                if constexpr (kOwned) {
                    const bool front = c.Below(2) == 0;
                    if (!c.Faulty(Context::kCopies, [&] {
                            if (front)
                                s.emplace_front(K::Make(v));
                            else
                                s.emplace(position(), K::Make(v));
                        })) {
                        m.insert(m.begin() + static_cast<std::ptrdiff_t>(front ? 0 : at), v);
                    }
                }
                break;
            case 3:  // erase at a position: the position after it
                if (!m.empty()) {
                    auto next = s.erase(std::next(s.cbegin(), static_cast<std::ptrdiff_t>(i)));
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
                    c.Check((next == s.end()) == (i == m.size()), "erase gives the position after");
                    if (i < m.size()) c.Check(K::Of(*next) == m[i], "erase gives the element after");
                }
                break;
            case 4:  // pop_front, pop_back
                if (!m.empty()) {
                    if (c.Below(2)) {
                        s.pop_front();
                        m.erase(m.begin());
                    } else {
                        s.pop_back();
                        m.pop_back();
                    }
                }
                break;
            default: {  // the iterators backwards
                std::vector<int> backwards;
                for (auto it = s.end(); it != s.begin();) backwards.push_back(K::Of(*--it));
                c.Check(std::equal(backwards.rbegin(), backwards.rend(), m.begin(), m.end()), "reverse walk");
                break;
            }
        }
    }

    std::vector<int> Read(const C& iC) override { return Values(iC); }
};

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
                if constexpr (HasReserve<C>::value) {
                    const std::size_t want = m.size() + c.Below(100);
                    if (!c.Faulty(Context::kCopies, [&] { s.reserve(want); }))
                        c.Check(s.bucket_count() > 0, "bucket_count after reserve");
                }
                break;
            case 1:  // insert of a range: each element not stored, in order
                if constexpr (HasRangeInsert<C>::value) {
                    const E range[] = {e, other, e};
                    if (c.Faulty(Context::kAll, [&] { s.insert(std::begin(range), std::end(range)); })) {
                        m = Values(s);  // std's basic guarantee: some of the range inserted
                        break;
                    }
                    Add(m, v);
                    Add(m, (v + 1) % kValues);
                }
                break;
            case 2:  // construction from an initializer list (duplicates refused)
                if constexpr (kListConstructible<C>) {
                    if (slot == Base::kView) break;
                    std::unique_ptr<C> made;
                    if (c.Faulty(Context::kAll, [&] { made.reset(new C{e, other, e}); })) break;
                    s = std::move(*made);
                    m.clear();
                    Add(m, v);
                    Add(m, (v + 1) % kValues);
                }
                break;
            default:  // == and != with another slot: the same elements in any order
                if constexpr (HasEquality<C>::value) {
                    const unsigned to = this->AnySlot();
                    std::vector<int> a = m, b = this->_model[to];
                    std::sort(a.begin(), a.end());
                    std::sort(b.begin(), b.end());
                    bool equal = false;
                    if (!c.Faulty(Context::kAll, [&] { equal = s == this->At(to); }))
                        c.Check(equal == (a == b), "== of sets is order-free");
                }
                break;
        }
    }
};

// --- Map and multimap --------------------------------------------------------------------------

typedef std::vector<std::pair<int, int>> Entries;

template <class C>
Entries EntriesOf(const C& iC) {
    Entries out;
    for (auto it = iC.begin(); it != iC.end(); ++it)
        out.emplace_back(Kind<typename C::key_type>::Of((*it).first), Kind<typename C::mapped_type>::Of((*it).second));
    return out;
}

inline long TrackedIn(const Entries (&iModels)[3], long iPerEntry) {
    long n = 0;
    for (const Entries& m : iModels) n += static_cast<long>(m.size());
    return n * iPerEntry;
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
    long TrackedHeld() const override { return TrackedIn(this->_model, TrackedIn<KE>() + TrackedIn<VE>()); }

    void Step() override {
        Context& c = this->_c;
        const unsigned slot = this->AnySlot();
        C& s = this->At(slot);
        Entries& m = this->_model[slot];
        const int k = c.Value();
        const int v = c.Value();
        auto pos = std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; });
        const bool present = pos != m.end();
        if (c.Below(6) == 0) {
            Surface(s, m, slot, k, v);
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

    // The std surface: emplace, insert of an entry and of a range, reserve, order-free ==,
    // copies of entries and writes through bindings, construction from a list, where C has
    // them (an entry type made from std::pair: the layer's std entries).
    void Surface(C& s, Entries& m, unsigned slot, int k, int v) {
        Context& c = this->_c;
        typedef typename C::value_type Entry;
        auto pos = std::find_if(m.begin(), m.end(), [&](const std::pair<int, int>& e) { return e.first == k; });
        const bool present = pos != m.end();
        const KE key = KK::Make(k);
        const VE value = VK::Make(v);
        switch (c.Below(8)) {
            case 0:  // emplace and insert of an entry: refused for a stored key
                if constexpr (HasMapEmplace<C>::value && HasEntryInsert<C>::value && kReferenceEntries<C>) {
                    std::pair<typename C::iterator, bool> r;
                    const bool emplace = c.Below(2);
                    if (c.Faulty(Context::kAll, [&] {
                            r = emplace ? s.emplace(key, value) : s.insert(std::pair<KE, VE>(key, value));
                        }))
                        break;
                    c.Check(r.second == !present, "emplace and insert tell whether the key is new");
                    if (!present) pos = m.insert(m.end(), {k, v});
                    c.Check(KK::Of(r.first->first) == k && VK::Of(r.first->second) == pos->second, "the key's entry");
                }
                break;
            case 1:  // insert of a range: each entry of a key not stored, in order
                if constexpr (HasRangeInsert<C>::value && kReferenceEntries<C>) {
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
                }
                break;
            case 2:  // reserve: the entries stay, in their order
                if constexpr (HasReserve<C>::value) {
                    const std::size_t want = m.size() + c.Below(100);
                    if (!c.Faulty(Context::kCopies, [&] { s.reserve(want); }))
                        c.Check(s.bucket_count() > 0, "bucket_count after reserve");
                }
                break;
            case 3:  // == and != with another slot: the same entries in any order
                if constexpr (HasEquality<C>::value) {
                    const unsigned to = this->AnySlot();
                    Entries a = m, b = this->_model[to];
                    std::sort(a.begin(), a.end());
                    std::sort(b.begin(), b.end());
                    bool equal = false;
                    if (!c.Faulty(Context::kAll, [&] { equal = s == this->At(to); }))
                        c.Check(equal == (a == b), "== of maps is order-free");
                }
                break;
            case 4:  // a copy of an entry outlives the entry
                if constexpr (kReferenceEntries<C>) {
                    if (!present) break;
                    std::unique_ptr<Entry> copy;
                    if (c.Faulty(Context::kCopies, [&] { copy.reset(new Entry(*s.find(key))); })) break;
                    auto e = *s.find(key);
                    s.erase(key);
                    c.Check(KK::Of(e.first) == k && VK::Of(e.second) == pos->second && KK::Of(copy->first) == k &&
                                VK::Of(copy->second) == pos->second,
                            "a copy of an entry keeps its key and value");
                    m.erase(pos);
                }
                break;
            case 5:  // every value written through a structured binding
                if constexpr (kReferenceEntries<C> && std::is_assignable<VE&, const VE&>::value) {
                    for (auto& [entryKey, entryValue] : s) {
                        static_cast<void>(entryKey);
                        entryValue = value;
                    }
                    for (std::pair<int, int>& e : m) e.second = v;
                }
                break;
            default:  // construction from an initializer list: the first entry of a key wins
                if constexpr (kListConstructible<C> && kReferenceEntries<C>) {
                    if (slot == Base::kView) break;
                    const VE second = VK::Make((v + 1) % kValues);
                    std::unique_ptr<C> made;
                    if (c.Faulty(Context::kAll, [&] { made.reset(new C{{key, value}, {key, second}}); })) break;
                    s = std::move(*made);
                    m = {{k, v}};
                }
                break;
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
    long TrackedHeld() const override { return TrackedIn(this->_model, TrackedIn<KE>() + TrackedIn<VE>()); }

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
        if (c.Below(6) == 0) {
            Surface(s, m, k, v);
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

    // The std surface: lookups by a view of a string key, order-free ==, insert of an entry,
    // copies of entries, where C has them.
    void Surface(C& s, Entries& m, int k, int v) {
        Context& c = this->_c;
        const KE key = KK::Make(k);
        switch (c.Below(4)) {
            case 0:  // count and find by a std::string_view of a string key
                if constexpr (std::is_same<KE, std::string>::value && HasViewLookup<C>::value) {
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
                if constexpr (HasEquality<C>::value) {
                    const unsigned to = this->AnySlot();
                    Entries a = m, b = this->_model[to];
                    std::sort(a.begin(), a.end());
                    std::sort(b.begin(), b.end());
                    bool equal = false;
                    if (!c.Faulty(Context::kAll, [&] { equal = s == this->At(to); }))
                        c.Check(equal == (a == b), "== of multimaps is order-free");
                }
                break;
            case 2:  // insert of an entry
                if constexpr (HasEntryInsert<C>::value && kReferenceEntries<C>) {
                    typename C::iterator it;
                    if (c.Faulty(Context::kAll, [&] { it = s.insert(std::pair<KE, VE>(key, VK::Make(v))); })) break;
                    m.emplace_back(k, v);
                    c.Check(KK::Of(it->first) == k && VK::Of(it->second) == v, "insert gives the new entry");
                }
                break;
            default:  // a copy of an entry outlives the entry
                if constexpr (kReferenceEntries<C>) {
                    if (m.empty()) break;
                    const std::size_t j = c.Below(static_cast<unsigned>(m.size()));
                    auto it = std::next(s.begin(), static_cast<std::ptrdiff_t>(j));
                    auto e = *it;
                    s.erase(it);
                    c.Check(KK::Of(e.first) == m[j].first && VK::Of(e.second) == m[j].second,
                            "a copy of an entry keeps its key and value");
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(j));
                }
                break;
        }
    }
};

// --- The driver ------------------------------------------------------------------------------

class Driver {
public:
    Driver(ZorChoices& ioChoices, FailFunc iFail) : _c(ioChoices, iFail) {
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<int*>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<std::string>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<long>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<Tracked>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<int*>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<std::string>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<long>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<Tracked>>(_c));
        _parts.emplace_back(new SetPart<int*>(_c));
        _parts.emplace_back(new SetPart<std::string>(_c));
        _parts.emplace_back(new SetPart<long>(_c));
        _parts.emplace_back(new SetPart<Tracked>(_c));
        _parts.emplace_back(new MapPart<int*, int*>(_c));
        _parts.emplace_back(new MapPart<std::string, int*>(_c));
        _parts.emplace_back(new MapPart<std::string, std::string>(_c));
        _parts.emplace_back(new MapPart<long, long>(_c));
        _parts.emplace_back(new MapPart<Tracked, Tracked>(_c));
        _parts.emplace_back(new MapPart<int*, Tracked>(_c));
        _parts.emplace_back(new MapPart<long, std::string>(_c));
        _parts.emplace_back(new MultiPart<int*, int*>(_c));
        _parts.emplace_back(new MultiPart<std::string, long>(_c));
        _parts.emplace_back(new MultiPart<long, std::string>(_c));
        _parts.emplace_back(new MultiPart<Tracked, Tracked>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<int>>(_c));
        _parts.emplace_back(new MapPart<int, int>(_c));
        AddSmallKinds<kListConstructible<XELZorTyped::Vector<int>>>();
    }
    ~Driver() { ZorFaults::Reset(); }

    // Runs up to iSteps operations (fewer when the input ends); false after a mismatch.
    bool Run(unsigned iSteps) {
        const long before = Tracked::Live() - Held();
        for (unsigned step = 0; step < iSteps && !_c.Done(); ++step) {
            const unsigned which = _c.Below(static_cast<unsigned>(_parts.size()));
            Part& part = *_parts[which];
            _c.Begin(step, part.Name(), which);
            part.Step();
            _c.Check(Tracked::Live() - before == Held(),
                     "Tracked instances alive: nothing leaked, none destroyed twice");
        }
        if (_c.Ok()) {
            _parts.clear();
            _c.Check(Tracked::Live() == before, "every Tracked element destroyed when the containers go");
        }
        return _c.Ok();
    }

private:
    // Elements of one byte (char), which the layer takes with its std surface.
    template <bool kTaken>
    void AddSmallKinds() {
        if constexpr (kTaken) {
            typedef std::conditional_t<kTaken, char, void> Char;
            _parts.emplace_back(new SequencePart<XELZorTyped::Vector<Char>>(_c));
            _parts.emplace_back(new SequencePart<XELZorTyped::List<Char>>(_c));
            _parts.emplace_back(new SetPart<Char>(_c));
            _parts.emplace_back(new MapPart<Char, int>(_c));
            _parts.emplace_back(new MultiPart<Char, std::string>(_c));
        }
    }

    long Held() const {
        long n = 0;
        for (const std::unique_ptr<Part>& p : _parts) n += p->TrackedHeld();
        return n;
    }

    Context _c;
    std::vector<std::unique_ptr<Part>> _parts;
};

}  // namespace zor_typed_driver

#endif
