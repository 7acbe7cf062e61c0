// Force-included into the test programs of the Windows build (tests/cmake/windows.cmake): the
// POSIX environment calls the tests use, on the Windows C runtime. The runtime's environment
// holds no empty value: setting "" removes the variable there.
#ifndef ZORWINDOWSCOMPAT_H
#define ZORWINDOWSCOMPAT_H

#if defined(_WIN32)
#    include <stdlib.h>

inline int setenv(const char* iName, const char* iValue, int iOverwrite) {
    if (!iOverwrite && getenv(iName) != nullptr) return 0;
    return _putenv_s(iName, iValue) == 0 ? 0 : -1;
}

inline int unsetenv(const char* iName) { return _putenv_s(iName, "") == 0 ? 0 : -1; }
#endif

#endif
