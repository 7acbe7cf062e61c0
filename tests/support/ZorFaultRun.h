// One operation of a driver run with a failure armed now and then through ZorFaults: the arming
// is drawn from the driver's choices (so a seeded run repeats), the injected failure's
// exception is caught, and the run checks that the operation threw exactly when an armed
// failure fired. Both differential drivers run their operations through ZorRunFaulty; what
// differs between them is given: the exceptions that count as the injected failure, and the
// odds (how often a failure is armed, how far into the calls, whether a second one may be).
#ifndef ZORFAULTRUN_H
#define ZORFAULTRUN_H

#include <cstdio>

#include "ZorChoices.h"
#include "ZorFaults.h"

// The hooks a run arms, in the order the choices name them, and their bits in a mask.
constexpr ZorHook kZorRunHooks[] = {ZorHook::Compare, ZorHook::Store, ZorHook::Release, ZorHook::Alloc};
constexpr unsigned kZorRunHookCount = 4;
constexpr unsigned ZorHookBit(ZorHook iHook) { return 1u << static_cast<unsigned>(iHook); }
constexpr unsigned kZorRunRelease = 2;  // Release's place in kZorRunHooks
static_assert(kZorRunHooks[kZorRunRelease] == ZorHook::Release, "Release's place");

// How often and where a run arms failures.
struct ZorFaultOdds {
    unsigned _oneIn;     // a failure is armed in one run of _oneIn
    unsigned _furthest;  // the failing call is one of the hook's first _furthest calls
    // When the failure armed is a hash or equality call's and iHooks has Release: in one such run
    // of _releaseTooOneIn (0: never) a Release among the first _releaseFurthest calls fails too,
    // so that a change a hash or equality function breaks is undone through a throwing Release.
    unsigned _releaseTooOneIn;
    unsigned _releaseFurthest;
};

// Runs iOp, catching the exceptions Caught... (the first listed innermost).
template <class... Caught>
struct ZorCatching;
template <>
struct ZorCatching<> {
    template <class Op>
    static bool Threw(Op& iOp) {
        iOp();
        return false;
    }
};
template <class First, class... Rest>
struct ZorCatching<First, Rest...> {
    template <class Op>
    static bool Threw(Op& iOp) {
        try {
            return ZorCatching<Rest...>::Threw(iOp);
        } catch (const First&) {
            return true;
        }
    }
};

// Runs iOp, now and then with failures armed from iHooks (a mask of ZorHookBit) as iOdds say;
// whether it threw one of Caught... . iCheck(bool, const char*) is told whether it threw exactly
// when an armed failure fired; the hooks are disarmed before it is called, so that what it
// allocates meets no failure. Failures that the operation cannot meet at a fatal place are the
// caller's to leave out of iHooks. iOp checks nothing itself: a check's message allocates, and
// would meet the armed failure.
template <class... Caught, class Op, class Check>
bool ZorRunFaulty(ZorChoices& ioChoices, const ZorFaultOdds& iOdds, unsigned iHooks, Op&& iOp, Check&& iCheck) {
    ZorFaults::Reset();
    long armed[kZorRunHookCount] = {0, 0, 0, 0};  // the n-th call of kZorRunHooks[i] fails; 0: none
    if (iHooks && ioChoices.Below(iOdds._oneIn) == 0) {
        const unsigned which = ioChoices.Below(kZorRunHookCount);
        const ZorHook hook = kZorRunHooks[which];
        if (iHooks & ZorHookBit(hook)) {
            armed[which] = 1 + ioChoices.Below(iOdds._furthest);
            if (hook == ZorHook::Compare && iOdds._releaseTooOneIn && (iHooks & ZorHookBit(ZorHook::Release)) &&
                ioChoices.Below(iOdds._releaseTooOneIn) == 0)
                armed[kZorRunRelease] = 1 + ioChoices.Below(iOdds._releaseFurthest);
        }
    }
    for (unsigned i = 0; i < kZorRunHookCount; ++i)
        if (armed[i]) ZorFaults::FailAt(kZorRunHooks[i], armed[i]);
    const long injected = ZorFaults::Injected();
    const bool threw = ZorCatching<Caught...>::Threw(iOp);
    const bool fired = ZorFaults::Injected() != injected;
    ZorFaults::Reset();
#if defined(ZOR_DRIVER_TRACE) || defined(ZOR_TYPED_DRIVER_TRACE)
    if (threw) std::printf("  threw (armed %ld %ld %ld %ld)\n", armed[0], armed[1], armed[2], armed[3]);
#endif
    iCheck(threw == fired, "an operation throws exactly when a failure was due");
    return threw;
}

#endif
