// XELZor: the library's static diagnostics.
#include "XELZor.h"

int XELZor::Assert(int iCond, const char* iMsg, const char* iFile, int iLine) {
    if (!iCond) XELFatalError(iMsg, nullptr, nullptr, nullptr, iFile, iLine);
    return 1;
}

extern "C" int MERIDAN_WORKS_TPZ2_INTERNAL_ZorInterfaces() { return 1; }
