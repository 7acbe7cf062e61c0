/** @file
 * XELZor: the library's static diagnostics (precondition checks, debug switches, tracing,
 * abend logging), the export macro and the two forms in which a check is written.
 */
#ifndef XELZOR_H
#define XELZOR_H

#include "HOSTSYS.h"

/// Marks a class or function exported by the shared library (visible symbol; dllexport while
/// building it on Windows, dllimport when using it).
/// Neither for the static library and its users (ZORINTERFACES_STATIC).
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

/// Tells the compiler that @p x is rarely true: a failed check is the cold path.
#if defined(__GNUC__)
#    define XELZOR_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#    define XELZOR_UNLIKELY(x) (x)
#endif

/** Fatal-error form of a check: when @p iCond is false, ends the process through
 * XELFatalError with the message "AssertionFailed:" followed at once by the condition as
 * written (no blank), and the file and line of the check. Every check of the library except
 * the iterator's uses this form. In a header compiled into your module, the file is the
 * header's path as your compiler saw it (for an installed header, the installed path). A
 * holding condition costs one compare and one branch; checks are never compiled out.
 */
#define XELZOR_CHECK(iCond)                                                                          \
    do {                                                                                             \
        if (XELZOR_UNLIKELY(!(iCond)))                                                               \
            XELFatalError("AssertionFailed:" #iCond, nullptr, nullptr, nullptr, __FILE__, __LINE__); \
    } while (0)

/** Assertion form of a check, used by the iterator: when @p iCond is false, ends the process
 * through XELZor::Assert with the message "Assertion failed: " (one blank after the colon)
 * followed by the condition as written, and the file and line of the check. Assert does
 * nothing for a holding condition, so it is only called when the condition fails.
 */
#define XELZOR_ASSERT(iCond)                                                                               \
    do {                                                                                                   \
        if (XELZOR_UNLIKELY(!(iCond))) XELZor::Assert(0, "Assertion failed: " #iCond, __FILE__, __LINE__); \
    } while (0)

/** The library's static diagnostics: precondition checks, debug switches, tracing and abend
 * logging. Static members only; never instantiated (the constructor is private).
 *
 * The switches are decided once per process from the debug object (see XELZorEnv) and cached;
 * their first computation is safe against concurrent first calls, later reads take no lock.
 * trace() writes one process-wide buffer without a lock: callers that trace from several
 * threads serialise their calls.
 */
class ZORINTERFACES_API XELZor {
public:
    /// Copy assignment: does nothing (the class has no data); returns this object.
    XELZor& operator=(const XELZor&) { return *this; }
    /// Move assignment: does nothing (the class has no data); returns this object.
    XELZor& operator=(XELZor&&) { return *this; }

    /** Returns 1 when @p iCond is non-zero, touching nothing else; otherwise hands @p iMsg,
     * three nulls, @p iFile and @p iLine, unchanged, to XELFatalError, which does not return.
     * Safe from any thread.
     */
    static int Assert(int iCond, const char* iMsg, const char* iFile, int iLine);

    /** @name Debug switches */
    /**@{*/
    /** The switches, decided from the debug object (see XELZorEnv), which is made once per
     * process: never for a `RIG_LOG_NAME` beginning with "PerfOnly_"; otherwise in a
     * development stage, or when the module "XELMOK_STREAM" exports "xelmok_stream_hook".
     * Without a debug object every switch is 0.
     * - getDebug(): the debug level (0 is off), asked on the first call and kept.
     * - getRig(): the test-harness level (0 is off), asked on the first call and kept.
     * - getDebugOrRig(): 1 when getDebug() is non-zero, else when getRig() is; 0 otherwise;
     *   kept from the first call.
     * - IsActive(): whether the named feature is active: 0 while getDebug() is 0 (the debug
     *   object is not asked); otherwise the debug object's answer, asked anew on every call.
     */
    static int getDebug();                   // debug level, kept from the first call
    static int getRig();                     // test-harness level, kept from the first call
    static int getDebugOrRig();              // 1 when either is on, kept from the first call
    static int IsActive(const char* iName);  // 0 while getDebug() is 0; else asked anew
    /**@}*/

    /** Formats @p iFormat as printf does and writes the text unchanged to standard output, in a
     * development stage (XELDevelopmentStage()) with getDebugOrRig() on; otherwise prints
     * nothing. Returns the text, in the one 2048-byte trace buffer shared by every trace
     * (valid until the next trace), or null when tracing is off.
     *
     * Fatal: a text of 2048 characters or more (@ref fatal_messages)
     * (nothing is written past the buffer). A formatting failure gives the empty text.
     */
    static const char* trace(const char* iFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    /** Reports an abend: traces `"\n %s\n#   file: %s\n#   line: %d\n"` with @p iMsg, @p iFile
     * and @p iLine (a null @p iMsg is replaced by `XELZorLogAbend:`) and hands what trace() returned (null when
     * tracing is off) to XELSysLogAbend. When the environment variable `XELZorLogAbend` is
     * "0", "no", "No" or "NO" at the first call, abend logging is off for the life of the
     * process and only a notice is traced. Returns 0x80004005 as the negative 32-bit status
     * it is (sign-extended where long is wider).
     */
    static long logAbend(const char* iMsg, const char* iFile, int iLine);

private:
    XELZor();
};

/// Module marker of the library; returns 1. Nothing in the library calls it.
extern "C" ZORINTERFACES_API int MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces();

#endif
