// XELZor: the library's static diagnostics (checks, debug switches, trace, abend logging) and
// XELZorEnvInternal, the process's single holder of the debug object.
#include "XELZor.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "XELZorEnv.h"

// --- XELZorEnv: nothing to set up or copy; defined here so its virtual table is the library's.
XELZorEnv::XELZorEnv() {}
XELZorEnv::XELZorEnv(const XELZorEnv&) {}
XELZorEnv::XELZorEnv(XELZorEnv&&) {}
XELZorEnv& XELZorEnv::operator=(const XELZorEnv&) { return *this; }
XELZorEnv& XELZorEnv::operator=(XELZorEnv&&) { return *this; }

namespace {

// Size of the trace buffer; the name is the one the length check reports.
constexpr int __MAX_BUFFER_SIZE__ = 2048;

// E_FAIL, 0x80004005, as the negative 32-bit status it is, sign-extended where long is wider,
// so that "negative means failure" holds for callers on every platform.
constexpr long kLogAbendStatus = -0x7FFFBFFBL;
static_assert(kLogAbendStatus == -2147467259L, "0x80004005 as a signed 32-bit value");

// logAbend's two flags: constant data, set before any code runs.
bool gLogAbendFirstCall = true;
bool gLogAbendEnabled = true;

}  // namespace

// The debug environment: the debug object made by the host (or none) and the trace buffer.
// One instance per process, made on the first call of Instance() in static storage that is
// never released, so that it outlives every caller: exit handlers and global destructors may
// still call the diagnostics after the teardown. The teardown, registered with the C runtime
// when the instance is made, deletes the debug object and the trace buffer and marks the
// instance torn down; the instance then answers as without a debug object and traces nothing.
// Those stores are to a live object that later calls read, so no optimiser may drop them.
class XELZorEnvInternal : public XELZorEnv {
public:
    static XELZorEnvInternal& Instance() {
        static XELZorEnvInternal* const instance = Make();
        return *instance;
    }

    int getDebug() override { return _extEnv ? _extEnv->getDebug() : 0; }
    int getRig() override { return _extEnv ? _extEnv->getRig() : 0; }
    int IsActive(const char* iName) override { return _extEnv ? _extEnv->IsActive(iName) : 0; }

    // The trace buffer, made on first use; null once the instance is torn down.
    char* TraceBuffer() {
        if (!_traceBuffer && !_tornDown) _traceBuffer = new char[__MAX_BUFFER_SIZE__];
        return _traceBuffer;
    }

    XELZorEnvInternal(const XELZorEnvInternal&) = delete;
    XELZorEnvInternal& operator=(const XELZorEnvInternal&) = delete;

private:
    // Decides once whether to ask the host for the debug object: never for a RIG_LOG_NAME that
    // begins with "PerfOnly_"; otherwise in a development stage, or when the hook module is there.
    XELZorEnvInternal() {
        const char* rigLogName = XELGetEnv("RIG_LOG_NAME");
        if (rigLogName && std::strncmp(rigLogName, "PerfOnly_", 9) == 0) return;
        if (!XELDevelopmentStage(0)) {
            const LibraryHandler hook = XELGetFunctionAddress("XELMOK_STREAM", "xelmok_stream_hook", nullptr, 0, 1, 0);
            if (!hook._function) return;
        }
        _extEnv = static_cast<XELZorEnv*>(XELCreateExternalObject("XELZorEnvDebug", nullptr, "ZorEnv", nullptr));
    }
    // Never run: the instance lives to the end of the process.
    ~XELZorEnvInternal() = default;

    static XELZorEnvInternal* Make() {
        alignas(XELZorEnvInternal) static unsigned char storage[sizeof(XELZorEnvInternal)];
        XELZorEnvInternal* const instance = new (storage) XELZorEnvInternal();
        std::atexit(&Teardown);
        return instance;
    }

    static void Teardown() {
        XELZorEnvInternal& instance = Instance();
        instance._tornDown = true;
        if (instance._extEnv) {
            // XELZorEnv has no virtual destructor, so a delete-expression through it would be
            // undefined behaviour. The object's class adds no data member and has a trivial
            // destructor (the interface's contract), so ending it is releasing its storage, which
            // its module obtained from the global allocation function.
            ::operator delete(static_cast<void*>(instance._extEnv));
            instance._extEnv = nullptr;
        }
        delete[] instance._traceBuffer;
        instance._traceBuffer = nullptr;
    }

    XELZorEnv* _extEnv = nullptr;
    char* _traceBuffer = nullptr;
    bool _tornDown = false;
};

int XELZor::Assert(int iCond, const char* iMsg, const char* iFile, int iLine) {
    if (!iCond) XELFatalError(iMsg, nullptr, nullptr, nullptr, iFile, iLine);
    return 1;
}

// The cached switches: each computed once, safely against concurrent first calls.
int XELZor::getDebug() {
    static const int debug = XELZorEnvInternal::Instance().getDebug();
    return debug;
}

int XELZor::getRig() {
    static const int rig = XELZorEnvInternal::Instance().getRig();
    return rig;
}

int XELZor::getDebugOrRig() {
    static const int debugOrRig = (getDebug() != 0 || getRig() != 0) ? 1 : 0;
    return debugOrRig;
}

int XELZor::IsActive(const char* iName) {
    if (getDebug() == 0) return 0;
    return XELZorEnvInternal::Instance().IsActive(iName);
}

const char* XELZor::trace(const char* iFormat, ...) {
    if (!XELDevelopmentStage(0)) return nullptr;
    if (!getDebugOrRig()) return nullptr;
    char* const buffer = XELZorEnvInternal::Instance().TraceBuffer();
    if (!buffer) return nullptr;  // after the exit teardown

    va_list args;
    va_start(args, iFormat);
    int len = std::vsnprintf(buffer, __MAX_BUFFER_SIZE__, iFormat, args);
    va_end(args);
    if (len < 0) {  // formatting failed: the text is empty
        buffer[0] = '\0';
        len = 0;
    }
    // vsnprintf wrote at most the buffer's size; a longer text is fatal, not truncated.
    XELZOR_CHECK(len < __MAX_BUFFER_SIZE__);

    std::printf("%s", buffer);
    return buffer;
}

long XELZor::logAbend(const char* iMsg, const char* iFile, int iLine) {
    if (gLogAbendFirstCall) {
        gLogAbendFirstCall = false;
        char* value = nullptr;
        if (XELGetEnvValue("XELZorLogAbend", &value) == 0 && value &&
            (std::strcmp(value, "0") == 0 || std::strcmp(value, "no") == 0 || std::strcmp(value, "No") == 0 ||
             std::strcmp(value, "NO") == 0))
            gLogAbendEnabled = false;
        std::free(value);
    }

    if (gLogAbendEnabled) {
        const char* text;
        if (iMsg) {
            // The message may be the text of an earlier trace, which lives in the buffer this
            // trace overwrites: format from a copy.
            // The copy is owned, so that it goes also when the trace runs out of memory.
            const std::size_t size = std::strlen(iMsg) + 1;
            const std::unique_ptr<char[]> copy(new char[size]);
            std::memcpy(copy.get(), iMsg, size);
            text = trace("\n %s\n#   file: %s\n#   line: %d\n", copy.get(), iFile, iLine);
        } else {
            text = trace("\n XELZorLogAbend:\n#   file: %s\n#   line: %d\n", iFile, iLine);
        }
        XELSysLogAbend(text);
    } else {
        trace(" XELSysLogAbend deactivated with \"XELZorLogAbend\" environnement variable.\n");
    }
    return kLogAbendStatus;
}

extern "C" int MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces() { return 1; }
