// Failures injected into the caller's functions: the one way tests make an allocation, a
// policy's Store or Release, or a hash or equality function fail, and the one place a
// hostile caller's action runs from inside them.
#ifndef ZORFAULTS_H
#define ZORFAULTS_H

#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>

#include "XELZorMemory.h"
#include "ZorTestSupport.h"

// The caller's functions a test can make fail. Compare: a hash or an equality function.
enum class ZorHook { Alloc, Store, Release, Compare };

// Each hook counts its calls from the last Reset or arming. An armed hook fails its k-th call
// (FailAt) or its k-th and every later one (FailFrom). Hooks are per thread: the arming, the
// counts and the actions are those of the thread that calls, so a harness's other threads (a
// fuzzer's own) never meet a failure armed for the thread under test. An action set for a hook
// runs at each of its calls, before the failure is decided. A Release fails by throwing
// std::runtime_error (a hostile caller), every other hook by throwing std::bad_alloc.
// Whoever hooks a function calls Call(hook), or Fails(hook) to fail in a way of its own (an
// operator new that returns null).
class ZorFaults {
public:
    // No hook armed, no action, every count zero; the injected total stays.
    static void Reset() {
        for (int i = 0; i < kHooks; ++i) {
            if (States()[i]._hasAction) Actions()[i] = nullptr;
            States()[i] = State();
        }
    }
    static void FailAt(ZorHook iHook, long iK) { Arm(iHook, iK, false); }
    static void FailFrom(ZorHook iHook, long iK) { Arm(iHook, iK, true); }
    // Arms no failure of iHook; its count and action stay.
    static void Disarm(ZorHook iHook) { Of(iHook)._failAt = 0; }
    static std::function<void()>& Action(ZorHook iHook) {
        Of(iHook)._hasAction = true;
        return Actions()[static_cast<int>(iHook)];
    }
    static long Calls(ZorHook iHook) { return Of(iHook)._calls; }
    // Failures injected on this thread since it started, all hooks together.
    static long& Injected() {
        static thread_local long injected = 0;
        return injected;
    }
    // Whether the program's global operator new asks the Alloc hook (set by ZorFailingNew.h):
    // then a caller's function that allocates meets the hook there and need not ask it.
    static bool& NewHooked() {
        static bool hooked = false;
        return hooked;
    }

    // Counts a call of iHook and runs its action; true when this call is to fail.
    static bool Fails(ZorHook iHook) {
        State& s = Of(iHook);
        ++s._calls;
        if (s._hasAction && Actions()[static_cast<int>(iHook)]) {
            const std::function<void()> action = Actions()[static_cast<int>(iHook)];  // it may replace itself
            action();
        }
        const bool fails = s._failAt != 0 && (s._calls == s._failAt || (s._repeat && s._calls > s._failAt));
        if (fails) ++Injected();
        return fails;
    }
    static void Call(ZorHook iHook) {
        if (!Fails(iHook)) return;
        if (iHook == ZorHook::Release) throw std::runtime_error("injected release failure");
        throw std::bad_alloc();
    }

    // PolicyLog's entries, hooked.
    static void* Alloc(std::size_t iCount, std::size_t iSize) {
        Call(ZorHook::Alloc);
        return PolicyLog::Alloc(iCount, iSize);
    }
    static void Store(void* iAdr, void* iPtr) {
        Call(ZorHook::Store);
        PolicyLog::Store(iAdr, iPtr);
    }
    static void Release(void* iAdr) {
        Call(ZorHook::Release);
        PolicyLog::Release(iAdr);
    }
    // The hooked policy, elements held in place.
    static XELZorAllocator InlinePolicy() {
        return XELZorAllocator(Alloc, PolicyLog::Free, Store, Release, XELZorMemGet, nullptr, sizeof(void*));
    }
    // The hooked policy, each element in a block of its own of iElemSize bytes.
    static XELZorAllocator OutOfLinePolicy(std::uint64_t iElemSize = sizeof(void*)) {
        return XELZorAllocator(Alloc, PolicyLog::Free, Store, Release, nullptr, nullptr, iElemSize);
    }

private:
    static constexpr int kHooks = 4;
    // Plain data, so that an operator new hooked here works before and after static
    // construction and destruction; the actions are apart and reached only when set.
    struct State {
        long _calls = 0;
        long _failAt = 0;  // 0: none
        bool _repeat = false;
        bool _hasAction = false;
    };
    static State* States() {
        static thread_local State states[kHooks];
        return states;
    }
    static std::function<void()>* Actions() {
        static thread_local std::function<void()> actions[kHooks];
        return actions;
    }
    static State& Of(ZorHook iHook) { return States()[static_cast<int>(iHook)]; }
    static void Arm(ZorHook iHook, long iK, bool iRepeat) {
        State& s = Of(iHook);
        s._calls = 0;
        s._failAt = iK;
        s._repeat = iRepeat;
    }
};

#endif
