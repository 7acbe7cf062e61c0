// _XELZorCollecAccess: the one way past the walls of the body base, for the white-box tests: the
// five operations a body installed. Nothing in the library uses it.
#ifndef _XELZORCOLLECACCESS_H
#define _XELZORCOLLECACCESS_H

#include "_XELZorCollec.h"

class _XELZorCollecAccess {
public:
    static XELZorStepOp PrevOp(const _XELZorCollec& iBody) { return iBody._PrevOp; }
    static XELZorStepOp NextOp(const _XELZorCollec& iBody) { return iBody._NextOp; }
    static XELZorStepOp ValOp(const _XELZorCollec& iBody) { return iBody._ValOp; }
    static XELZorAssignOp AssignOp(const _XELZorCollec& iBody) { return iBody._AssignOp; }
    static XELZorDiffOp DiffOp(const _XELZorCollec& iBody) { return iBody._DiffOp; }
};

#endif
