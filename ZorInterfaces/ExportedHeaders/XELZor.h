// XELZor: the library's static diagnostics (precondition checks, debug switches, tracing,
// abend logging), the export macro and the two forms in which a check is written.
#ifndef XELZOR_H
#define XELZOR_H

#include "HOSTSYS.h"

// Windows: exported while the DLL is built, imported by its users; neither for the static
// library and its users (ZORINTERFACES_STATIC).
#if defined(_WIN32)
#    if defined(ZORINTERFACES_STATIC)
#        define ZORINTERFACES_API
#    elif defined(ZORINTERFACES_BUILDING)
#        define ZORINTERFACES_API __declspec(dllexport)
#    else
#        define ZORINTERFACES_API __declspec(dllimport)
#    endif
#else
#    define ZORINTERFACES_API __attribute__((visibility("default")))
#endif

#if defined(__GNUC__)
#    define XELZOR_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#    define XELZOR_UNLIKELY(x) (x)
#endif

// Fatal-error form: "AssertionFailed:<condition as written>", reported at the check itself.
// A holding condition costs one compare and one branch.
#define XELZOR_CHECK(iCond)                                                                          \
    do {                                                                                             \
        if (XELZOR_UNLIKELY(!(iCond)))                                                               \
            XELFatalError("AssertionFailed:" #iCond, nullptr, nullptr, nullptr, __FILE__, __LINE__); \
    } while (0)

// Assertion form: "Assertion failed: <condition as written>", reported through XELZor::Assert.
// Assert does nothing for a holding condition, so it is only called when the condition fails.
#define XELZOR_ASSERT(iCond)                                                                               \
    do {                                                                                                   \
        if (XELZOR_UNLIKELY(!(iCond))) XELZor::Assert(0, "Assertion failed: " #iCond, __FILE__, __LINE__); \
    } while (0)

// Static members only; never instantiated.
class ZORINTERFACES_API XELZor {
public:
    XELZor& operator=(const XELZor&) { return *this; }
    XELZor& operator=(XELZor&&) { return *this; }

    // Returns 1 when iCond is non-zero; otherwise hands iMsg, iFile and iLine to
    // XELFatalError, which does not return.
    static int Assert(int iCond, const char* iMsg, const char* iFile, int iLine);

    // Debug switches, decided once per process from the debug object (see XELZorEnv.h).
    static int getDebug();                   // debug level, kept from the first call
    static int getRig();                     // test-harness level, kept from the first call
    static int getDebugOrRig();              // 1 when either is on, kept from the first call
    static int IsActive(const char* iName);  // 0 while getDebug() is 0; else asked anew

    // printf-formatted text to standard output in a development stage with a switch on;
    // returns the text (valid until the next trace) or null when tracing is off.
    static const char* trace(const char* iFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    // Reports an abend to the host unless XELZorLogAbend turns it off; returns 0x80004005
    // as the negative 32-bit status it is (sign-extended where long is wider).
    static long logAbend(const char* iMsg, const char* iFile, int iLine);

private:
    XELZor();
};

// Module marker of the library; returns 1.
extern "C" ZORINTERFACES_API int MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces();

#endif
