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

}  // namespace

void XELFatalError(const char* iMsg, const char*, const char*, const char*, const char* iFile, int iLine) {
    std::fflush(stdout);
    std::fprintf(stderr, "XELFatalError: %s (%s:%d)\n", iMsg ? iMsg : "(null)", iFile ? iFile : "(null)", iLine);
    std::fflush(stderr);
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
    const char* text = iText ? iText : "(null)";
    const char* path = std::getenv("XEL_ABEND_LOG");
    if (path != nullptr && *path != '\0') {
        if (std::FILE* log = std::fopen(path, "a")) {
            std::fprintf(log, "XELSysLogAbend: %s\n", text);
            std::fclose(log);
            return;
        }
    }
    std::fprintf(stderr, "XELSysLogAbend: %s\n", text);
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
