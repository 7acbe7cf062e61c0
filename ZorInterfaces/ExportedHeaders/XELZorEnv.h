/** @file
 * XELZorEnv: the interface of the debug object that another module provides (class
 * "XELZorEnvDebug" of module "ZorEnv") and from which the library decides its debug switches.
 */
#ifndef XELZORENV_H
#define XELZORENV_H

#include "XELZor.h"

/** The interface of the debug object, made once per process by the host library from the
 * class name "XELZorEnvDebug" in the module "ZorEnv" (see XELZor's switches).
 *
 * Abstract, no data. The virtual table holds exactly the three operations below, in this order,
 * and is shared with the modules that implement it, so it never changes: in particular there is
 * no virtual destructor. The library releases the object it was given through an XELZorEnv*, so
 * an implementation adds no data member and keeps a trivial destructor. IsActive is called
 * without a lock, so an implementation must be safe to call from several threads.
 */
class ZORINTERFACES_API XELZorEnv {
public:
    /// Nothing to set up.
    XELZorEnv();
    /// Nothing to copy.
    XELZorEnv(const XELZorEnv& iOther);
    /// Nothing to move.
    XELZorEnv(XELZorEnv&& iOther);
    /// Nothing to copy; returns this object.
    XELZorEnv& operator=(const XELZorEnv& iOther);
    /// Nothing to move; returns this object.
    XELZorEnv& operator=(XELZorEnv&& iOther);

    /** @name The three operations, in virtual-table order */
    /**@{*/
    /** getDebug(): the debug level, 0 is off; getRig(): the test-harness level, 0 is off; both
     * asked once per process by XELZor's switches. IsActive(): non-zero when the named feature
     * is active; asked by XELZor::IsActive on every call while the debug level is not 0.
     */
    virtual int getDebug() = 0;                   // debug level; 0 is off
    virtual int getRig() = 0;                     // test-harness level; 0 is off
    virtual int IsActive(const char* iName) = 0;  // non-zero when feature iName is active
    /**@}*/
};

#endif
