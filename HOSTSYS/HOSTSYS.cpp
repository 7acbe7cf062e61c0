// The host system library of this platform: environment, development stage, module
// loading, external objects, fatal errors and abend logging.
#include "HOSTSYS.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_WIN32)
#    include <windows.h>
#else
#    include <dlfcn.h>
#    include <fcntl.h>
#    include <limits.h>
#    include <pthread.h>
#    include <signal.h>
#    include <sys/stat.h>
#    include <unistd.h>

#    include <cerrno>
#endif

namespace {

#if defined(_WIN32)
// <module>.dll, searched in the application and system directories only (never the
// current directory).
void* LoadModule(const char* iModule) {
    std::string name = std::string(iModule) + ".dll";
    return reinterpret_cast<void*>(
        LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
}

void* FindSymbol(void* iModule, const char* iName) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(iModule), iName));
}
#else
// The directory this library was loaded from, with a trailing '/', or "" when unknown.
std::string OwnDirectory() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&XELSysLogAbend), &info) == 0 || info.dli_fname == nullptr) return {};
    const char* slash = std::strrchr(info.dli_fname, '/');
    if (slash == nullptr) return {};
    return std::string(info.dli_fname, static_cast<std::size_t>(slash - info.dli_fname) + 1);
}

// lib<module>.so, first beside HOSTSYS, then by the loader's own search (which never looks
// in the current directory for a bare name). Modules stay loaded: objects made from them
// keep their code alive until the process ends.
void* LoadModule(const char* iModule) {
    const std::string file = std::string("lib") + iModule + ".so";
    const std::string own = OwnDirectory();
    if (!own.empty()) {
        if (void* handle = dlopen((own + file).c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindSymbol(void* iModule, const char* iName) { return dlsym(iModule, iName); }
#endif

// A module name is a bare name: no path separator, not empty.
bool IsBareModuleName(const char* iModule) {
    return iModule != nullptr && *iModule != '\0' && std::strpbrk(iModule, "/\\") == nullptr;
}

void* FindFunction(const char* iModule, const char* iFunction, void** oModule) {
    *oModule = nullptr;
    if (!IsBareModuleName(iModule) || iFunction == nullptr) return nullptr;
    void* module = LoadModule(iModule);
    if (module == nullptr) return nullptr;
    *oModule = module;
    return FindSymbol(module, iFunction);
}

#if !defined(_WIN32)
// While it lives, a write to a pipe or FIFO without a reader fails with EPIPE instead of ending
// the process with SIGPIPE: the signal is blocked in this thread (a write raises it for the
// writing thread), and one that a write raised is taken off again before the old mask returns.
class SigPipeHeld {
public:
    SigPipeHeld() {
        sigemptyset(&_pipe);
        sigaddset(&_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &_pipe, &_old);
        sigset_t pending;
        sigpending(&pending);
        _wasPending = sigismember(&pending, SIGPIPE) == 1;
    }
    SigPipeHeld(const SigPipeHeld&) = delete;
    SigPipeHeld& operator=(const SigPipeHeld&) = delete;
    ~SigPipeHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (_raised && !_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            int signal = 0;
            sigwait(&_pipe, &signal);
        }
        pthread_sigmask(SIG_SETMASK, &_old, nullptr);
    }
    // Called when a write failed with EPIPE.
    void Raised() { _raised = true; }

private:
    sigset_t _pipe;
    sigset_t _old;
    bool _wasPending = false;
    bool _raised = false;
};

// Writes iSize bytes at iData to fd without blocking; the number of bytes written.
std::size_t WriteSome(int iFd, const char* iData, std::size_t iSize, SigPipeHeld& ioHeld) {
    std::size_t done = 0;
    while (done < iSize) {
        const ssize_t n = write(iFd, iData + done, iSize - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) ioHeld.Raised();
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// The fragment of a record too long for a pipe: as much of it as one write of PIPE_BUF bytes
// takes, ending with this marker and a line end.
const char kCutMarker[] = "[...]\n";
#endif

// Appends iLine (which ends with a line end) to the file at iPath; false when it could not be
// opened, written in full or closed. The log never blocks: on POSIX it is opened and written
// without blocking, so a FIFO without a reader fails to open and a full pipe fails the write.
// A pipe or FIFO is written with writes of at most PIPE_BUF bytes, which it takes whole or not
// at all: a record that fits is written whole or not at all, a longer one leaves the fragment
// that one such write holds, ending with the cut marker and a line end (false: the whole record
// goes to standard error), so no record is ever glued to the next. A pipe whose reader has
// gone fails the write.
bool AppendToLog(const char* iPath, const std::string& iLine) {
#if defined(_WIN32)
    std::FILE* log = std::fopen(iPath, "a");
    if (log == nullptr) return false;
    const bool written = std::fwrite(iLine.data(), 1, iLine.size(), log) == iLine.size();
    return (std::fclose(log) == 0) && written;
#else
    SigPipeHeld held;
    const int fd = open(iPath, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat status;
    bool written;
    if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
        if (iLine.size() <= PIPE_BUF) {
            written = WriteSome(fd, iLine.data(), iLine.size(), held) == iLine.size();
        } else {
            std::string fragment = iLine.substr(0, PIPE_BUF - (sizeof(kCutMarker) - 1));
            fragment += kCutMarker;
            WriteSome(fd, fragment.data(), fragment.size(), held);
            written = false;
        }
    } else {
        written = WriteSome(fd, iLine.data(), iLine.size(), held) == iLine.size();
    }
    return (close(fd) == 0) && written;
#endif
}

}  // namespace

// The message goes to standard error first: flushing standard output first could lose it (a
// pipe whose reader has gone raises SIGPIPE, a full one blocks). Standard output's pending text
// follows, with SIGPIPE held so that a broken pipe cannot end the process before the abort.
void XELFatalError(const char* iMsg, const char*, const char*, const char*, const char* iFile, int iLine) {
#if !defined(_WIN32)
    SigPipeHeld held;
#endif
    std::fprintf(stderr, "XELFatalError: %s (%s:%d)\n", iMsg ? iMsg : "(null)", iFile ? iFile : "(null)", iLine);
    std::fflush(stderr);
    std::fflush(stdout);
    std::abort();
}

LibraryHandler XELGetFunctionAddress(const char* iModule, const char* iFunction, const char*, int, int, int) {
    LibraryHandler handler{nullptr, nullptr};
    handler._function = FindFunction(iModule, iFunction, &handler._module);
    return handler;
}

void* XELCreateExternalObject(const char* iClassName, const char*, const char* iModule, void*) {
    if (iClassName == nullptr) return nullptr;
    void* module = nullptr;
    void* entry = FindFunction(iModule, XEL_CREATE_OBJECT_ENTRY, &module);
    if (entry == nullptr) return nullptr;
    return reinterpret_cast<XELCreateObjectFunc>(entry)(iClassName);
}

void XELSysLogAbend(const char* iText) {
    const std::string line = std::string("XELSysLogAbend: ") + (iText ? iText : "(null)") + "\n";
    const char* path = std::getenv("XEL_ABEND_LOG");
    if (path != nullptr && *path != '\0' && AppendToLog(path, line)) return;
    // No log, or one that could not take the whole text: standard error has it.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

extern "C" const char* XELGetEnv(const char* iName) { return iName ? std::getenv(iName) : nullptr; }

extern "C" int XELGetEnvValue(const char* iName, char** oValue) {
    const char* value = XELGetEnv(iName);
    if (value == nullptr || oValue == nullptr) return 1;
    const std::size_t length = std::strlen(value) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy == nullptr) return 1;
    std::memcpy(copy, value, length);
    *oValue = copy;
    return 0;
}

extern "C" int XELDevelopmentStage(int) {
    const char* stage = XELGetEnv("XEL_DEVELOPMENT_STAGE");
    return stage != nullptr && *stage != '\0' && std::strcmp(stage, "0") != 0;
}
