// XELZor: the library's static diagnostics (checks, debug switches, trace, abend logging) and
// XELZorEnvInternal, the process's single holder of the debug object.
#include "XELZor.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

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

// What an abend report that does not fit the trace buffer ends its cut text with.
constexpr char kCutMarker[] = "[...]";
constexpr std::size_t kCutMarkerLength = sizeof(kCutMarker) - 1;

// printf-formatted text as a string ("" when the formatting fails).
std::string Formatted(const char* iFormat, ...) {
    va_list args;
    va_start(args, iFormat);
    va_list again;
    va_copy(again, args);
    const int len = std::vsnprintf(nullptr, 0, iFormat, args);
    va_end(args);
    std::string text;
    if (len > 0) {
        text.resize(static_cast<std::size_t>(len));
        std::vsnprintf(&text[0], text.size() + 1, iFormat, again);
    }
    va_end(again);
    return text;
}

// The text of an abend report: the message line (iHead, iMsg), then the file and the line.
// A report longer than the trace buffer holds is cut so that it fits and ends with the cut
// marker: the message is cut where that keeps the file and the line, else the report's end.
// (Built with append only: an operator+ of strings would be a template instance exported
// from the library.)
std::string AbendReport(const char* iHead, const char* iMsg, const char* iFile, int iLine) {
    std::string text = iHead;
    if (iMsg) text.append(iMsg);
    const std::string tail = Formatted("\n#   file: %s\n#   line: %d\n", iFile, iLine);
    const std::size_t room = __MAX_BUFFER_SIZE__ - 1;
    if (text.size() + tail.size() <= room) return text.append(tail);
    if (tail.size() + kCutMarkerLength + std::strlen(iHead) <= room) {
        text.resize(room - tail.size() - kCutMarkerLength);
        return text.append(kCutMarker).append(tail);
    }
    text.append(tail).resize(room - kCutMarkerLength - 1);
    return text.append(kCutMarker).append("\n");
}

}  // namespace

// The debug environment: the debug object made by the host (or none) and the trace buffer.
// One instance per process, made on the first call of Instance() in static storage that is
// never released, so that it outlives every caller: exit handlers and global destructors may
// still call the diagnostics after the teardown. The teardown, registered with the C runtime
// when the instance is made, marks the instance torn down; the instance then answers as without
// a debug object and traces nothing. It frees nothing: at process exit other threads are still
// running and may be inside a call of the debug object or writing the trace buffer. The buffer
// is static storage of the library, so nothing is left behind when the library is unloaded;
// the debug object belongs to the host's module, which stays loaded.
class XELZorEnvInternal : public XELZorEnv {
public:
    static XELZorEnvInternal& Instance() {
        static XELZorEnvInternal* const instance = Make();
        return *instance;
    }

    int getDebug() override { return _Env() ? _extEnv->getDebug() : 0; }
    int getRig() override { return _Env() ? _extEnv->getRig() : 0; }
    int IsActive(const char* iName) override { return _Env() ? _extEnv->IsActive(iName) : 0; }

    // The trace buffer, taken on first use; null once the instance is torn down.
    char* TraceBuffer() {
        if (_tornDown.load(std::memory_order_relaxed)) return nullptr;
        if (!_traceBuffer) _traceBuffer = _traceStorage;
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

    static void Teardown() { Instance()._tornDown.store(true, std::memory_order_relaxed); }

    bool _Env() const { return _extEnv && !_tornDown.load(std::memory_order_relaxed); }

    // The 2048 bytes every trace writes into.
    static char _traceStorage[__MAX_BUFFER_SIZE__];

    XELZorEnv* _extEnv = nullptr;
    char* _traceBuffer = nullptr;
    std::atomic<bool> _tornDown{false};
};

char XELZorEnvInternal::_traceStorage[__MAX_BUFFER_SIZE__];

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
        // The message may be the text of an earlier trace, which lives in the buffer this
        // trace overwrites: the report is made from a copy, owned so that it goes also when
        // the trace runs out of memory.
        const std::string report = AbendReport(iMsg ? "\n " : "\n XELZorLogAbend:", iMsg, iFile, iLine);
        const char* const text = trace("%s", report.c_str());
        XELSysLogAbend(text);
    } else {
        trace(" XELSysLogAbend deactivated with \"XELZorLogAbend\" environnement variable.\n");
    }
    return kLogAbendStatus;
}

extern "C" int MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces() { return 1; }
