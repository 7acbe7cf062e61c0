// The typed driver's frame: the element kinds and how a model value becomes an element and back,
// the hash containers of each key kind, the context (choices, checks, fault runs), and the
// three slots of a container kind with the copies, moves and swaps among them. The operations
// of each container are in ZorTypedDriverSequence.h, ZorTypedDriverSet.h and ZorTypedDriverMap.h.
#ifndef ZORTYPEDDRIVERCONTEXT_H
#define ZORTYPEDDRIVERCONTEXT_H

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
#include "ZorFaultRun.h"
#include "ZorFaults.h"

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

// How the driver makes an element of kind E for a model value, and reads one back. A
// value-built element (E(), which resize and Vector(n) make) reads as kDefault, which Make
// never gives.
constexpr int kDefault = -1;
template <class E>
struct Kind;
template <>
struct Kind<int*> {
    static int* Pool() {
        static int pool[kValues];
        return pool;
    }
    static int* Make(int iValue) { return Pool() + iValue; }
    static int Of(const int* iPtr) { return iPtr ? static_cast<int>(iPtr - Pool()) : kDefault; }
};
template <>
struct Kind<std::string> {
    static std::string Make(int iValue) {
        return iValue % 3 == 0 ? "an element long enough to allocate " + std::to_string(iValue)
                               : "s" + std::to_string(iValue);
    }
    static int Of(const std::string& iText) {
        if (iText.empty()) return kDefault;
        const std::size_t digits = iText.find_last_not_of("0123456789") + 1;
        return std::stoi(iText.substr(digits));
    }
};
template <>
struct Kind<long> {
    static long Make(int iValue) { return 1000003L * iValue - 7; }
    static int Of(long iValue) { return iValue ? static_cast<int>((iValue + 7) / 1000003L) : kDefault; }
};
template <>
struct Kind<int> {
    static int Make(int iValue) { return 7 * iValue + 1; }
    static int Of(int iValue) { return iValue ? (iValue - 1) / 7 : kDefault; }
};
template <>
struct Kind<char> {
    static char Make(int iValue) { return static_cast<char>('A' + iValue); }
    static int Of(char iValue) { return iValue ? iValue - 'A' : kDefault; }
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

// The untyped handle a view of typed container C is made over, with C's policies (an owned
// vector's: its descriptor).
template <class E>
XELZorVector* HandleFor(const XELZorTyped::Vector<E>*) {
    if constexpr (std::is_pointer<E>::value)
        return new XELZorVector(XELZorTyped::Vector<E>::Policy());
    else
        return new XELZorVector(XELZorTyped::Vector<E>::Descriptor());
}
template <class E>
XELZorList* HandleFor(const XELZorTyped::List<E>*) {
    if constexpr (std::is_pointer<E>::value)
        return new XELZorList(XELZorTyped::List<E>::Policy());
    else
        return new XELZorList(XELZorTyped::List<E>::Descriptor());
}
template <class E, class H, class Q>
XELZorHash* HandleFor(const XELZorTyped::Hash<E, H, Q>*) {
    return new XELZorHash(XELZorTyped::Hash<E, H, Q>::Descriptor());
}
// A map's handle: from its entry descriptor.
template <class C, class Handle>
Handle* NewMapHandle() {
    return new Handle(C::Descriptor());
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

    // Runs iOp, now and then with one failure armed from iHooks (a mask of ZorHookBit(hook));
    // whether it threw (std::bad_alloc, or Tracked's own error). It must throw exactly when the
    // failure was due.
    template <class Op>
    bool Faulty(unsigned iHooks, Op&& iOp) {
        static constexpr ZorFaultOdds kOdds = {4, 4, 0, 0};
        return ZorRunFaulty<std::bad_alloc, Tracked::Error>(
            _in, kOdds, iHooks, iOp, [this](bool iCond, const char* iWhat) { Check(iCond, iWhat); });
    }

    static constexpr unsigned kCopies = ZorHookBit(ZorHook::Store) | ZorHookBit(ZorHook::Alloc);
    static constexpr unsigned kAll = kCopies | ZorHookBit(ZorHook::Compare);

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
    // The Tracked instances the models stand for, iPerElement for each element of every slot.
    long Held(long iPerElement) const {
        long n = 0;
        for (const M& m : _model) n += static_cast<long>(m.size());
        return n * iPerElement;
    }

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

}  // namespace zor_typed_driver

#endif
