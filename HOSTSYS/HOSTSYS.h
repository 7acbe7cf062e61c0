/** @file
 * HOSTSYS: the host application's system library, as the ZorInterfaces library
 * sees it. On this platform it is a small library of our own:
 *   - fatal errors print one line to standard error and abort;
 *   - the environment is the process environment;
 *   - a development stage is `XEL_DEVELOPMENT_STAGE` set to a non-empty value other than "0";
 *   - modules are shared libraries `lib<module>.so` (Windows: `<module>.dll`) found by the
 *     system loader, first beside HOSTSYS itself, never in the current directory;
 *   - external objects are made by a module's C entry point `XELCreateObject(className)`;
 *   - abend logs are appended to the file named by `XEL_ABEND_LOG`, else to standard error.
 */
#ifndef HOSTSYS_H
#define HOSTSYS_H

/// Marks a function or class exported by the host library.
/// Neither dllexport nor dllimport for the static library and its users (HOSTSYS_STATIC).
#if defined(_WIN32)
#    if defined(HOSTSYS_STATIC)
#        define HOSTSYS_API
#    elif defined(HOSTSYS_BUILDING)
#        define HOSTSYS_API __declspec(dllexport)
#    else
#        define HOSTSYS_API __declspec(dllimport)
#    endif
#else
#    define HOSTSYS_API __attribute__((visibility("default")))
#endif

/// The host's collection class; only its memory-handling enumeration is used here.
class HOSTSYS_API XELCollec {
public:
    /// What the containers' Clear takes; they do not read it.
    enum MemoryHandling { KeepMemory = 0, FreeMemory = 1 };
    /// @var KeepMemory
    /// Keep the storage (not read by the containers).
    /// @var FreeMemory
    /// Free the storage (not read by the containers).
};

/// What XELGetFunctionAddress gives: the function's address (null when the module or the
/// function is missing), then the module handle it was found in.
struct LibraryHandler {
    /// The function's address, or null.
    void* _function;
    /// The module the function was looked up in (stays loaded), or null.
    void* _module;
};

/// Reports a fatal error and ends the process: writes `XELFatalError: <msg> (<file>:<line>)`
/// to standard error (a null text as `(null)`), then flushes standard output (a broken pipe
/// there does not end the process first), then aborts. The three texts between the message and the file are not used.
/// Never returns.
[[noreturn]] HOSTSYS_API void XELFatalError(const char* iMsg, const char* iText1, const char* iText2,
                                            const char* iText3, const char* iFile, int iLine);

/// Finds function @p iFunction in module @p iModule (`lib<module>.so` beside HOSTSYS, else by
/// the system loader's search, never the current directory). The path, flags, load and
/// reserved arguments are accepted for the host's signature and not used. A module name that
/// is empty or holds a path separator is refused (null function).
HOSTSYS_API LibraryHandler XELGetFunctionAddress(const char* iModule, const char* iFunction, const char* iPath,
                                                 int iFlags, int iLoad, int iReserved);

/// Makes a new object of class @p iClassName through the C entry point XELCreateObject of
/// module @p iModule, found as XELGetFunctionAddress finds modules; null when the module, the
/// entry point or the class is missing. The caller owns the object.
HOSTSYS_API void* XELCreateExternalObject(const char* iClassName, const char* iPath, const char* iModule,
                                          void* iReserved);

/// Appends `XELSysLogAbend: <text>` and a line end to the file named by `XEL_ABEND_LOG`, else
/// (unset, empty or not openable) to standard error; a null text is written as `(null)`. The
/// log never blocks and a pipe without a reader is a failed write, never SIGPIPE. A record
/// that the log does not take whole goes to standard error; a pipe or FIFO then holds none of
/// it, or, for a record longer than PIPE_BUF, its first PIPE_BUF bytes ending with `[...]` and
/// a line end.
HOSTSYS_API void XELSysLogAbend(const char* iText);

/// The entry point that a module providing external objects exports with C linkage: a new
/// object of the named class, or null.
typedef void* (*XELCreateObjectFunc)(const char* iClassName);
/// The name under which that entry point is exported.
#define XEL_CREATE_OBJECT_ENTRY "XELCreateObject"

extern "C" {
/// The value of environment variable @p iName, or null when unset; the caller does not free it.
HOSTSYS_API const char* XELGetEnv(const char* iName);
/// 0 and a malloc'ed copy of the value in `*oValue` when @p iName is set; non-zero, `*oValue`
/// untouched, when unset. The caller frees a non-null copy with free().
HOSTSYS_API int XELGetEnvValue(const char* iName, char** oValue);
/// Non-zero during a development stage: `XEL_DEVELOPMENT_STAGE` set, not empty and not "0".
/// The argument is not used.
HOSTSYS_API int XELDevelopmentStage(int iReserved);
}

#endif
