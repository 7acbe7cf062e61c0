// XELZorEnv: the interface of the debug object that another module provides (class
// "XELZorEnvDebug" of module "ZorEnv") and from which the library decides its debug switches.
#ifndef XELZORENV_H
#define XELZORENV_H

#include "XELZor.h"

// Abstract, no data. The virtual table holds exactly the three operations below, in this order,
// and is shared with the modules that implement it, so it never changes: in particular there is
// no virtual destructor. The library releases the object it was given through an XELZorEnv*, so
// an implementation adds no data member and keeps a trivial destructor.
class ZORINTERFACES_API XELZorEnv {
public:
    XELZorEnv();
    XELZorEnv(const XELZorEnv& iOther);
    XELZorEnv(XELZorEnv&& iOther);
    XELZorEnv& operator=(const XELZorEnv& iOther);
    XELZorEnv& operator=(XELZorEnv&& iOther);

    virtual int getDebug() = 0;                   // debug level; 0 is off
    virtual int getRig() = 0;                     // test-harness level; 0 is off
    virtual int IsActive(const char* iName) = 0;  // non-zero when feature iName is active
};

#endif
