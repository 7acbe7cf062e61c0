// _XELZorVectorAccess: the one way past the vector body's walls, for the white-box tests: its
// three slot addresses. Nothing in the library uses it.
#ifndef _XELZORVECTORACCESS_H
#define _XELZORVECTORACCESS_H

#include "_XELZorVector.h"

class _XELZorVectorAccess {
public:
    static void* First(const _XELZorVector& iBody) { return iBody._first; }
    static void* Last(const _XELZorVector& iBody) { return iBody._last; }
    static void* End(const _XELZorVector& iBody) { return iBody._end; }
};

#endif
