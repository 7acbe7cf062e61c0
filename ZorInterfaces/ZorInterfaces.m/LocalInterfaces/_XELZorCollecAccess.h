// _XELZorCollecAccess: the one way past the walls of the body base, for the white-box tests: the
// five operations a body installed. Nothing in the library uses it.
#ifndef _XELZORCOLLECACCESS_H
#define _XELZORCOLLECACCESS_H

#include "_XELZorCollec.h"

class _XELZorCollecAccess {
public:
    static XELZorStepOp PrevOp(const _XELZorCollec& iBody) { return iBody._ops->_prev; }
    static XELZorStepOp NextOp(const _XELZorCollec& iBody) { return iBody._ops->_next; }
    static XELZorStepOp ValOp(const _XELZorCollec& iBody) { return iBody._ops->_val; }
    static XELZorAssignOp AssignOp(const _XELZorCollec& iBody) { return iBody._ops->_assign; }
    static XELZorDiffOp DiffOp(const _XELZorCollec& iBody) { return iBody._ops->_diff; }
};

#endif
