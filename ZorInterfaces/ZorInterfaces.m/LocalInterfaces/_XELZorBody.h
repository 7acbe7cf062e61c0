// _XELZorBody: the base of every body kind (the vector, and the ring that the list and the
// hash stand on): what a body answers about its elements to code that knows only the base.
//
// It stands between _XELZorCollec and the kinds, rather than in _XELZorCollec, because the
// iterator's layout reaches _XELZorCollec: that class stays as callers' builds know it.
#ifndef _XELZORBODY_H
#define _XELZORBODY_H

#include "_XELZorCollec.h"

class _XELZorBody : public _XELZorCollec {
public:
    using _XELZorCollec::_XELZorCollec;

    // Where every walk over this body's elements ends: the position no walk passes (a ring's
    // sentinel, a vector's used end).
    virtual const void* _WalkEnd() const = 0;

    // The body of a handle or iterator: every body is of a kind derived from this class.
    static const _XELZorBody* _Of(const _XELZorCollec* iBody) { return static_cast<const _XELZorBody*>(iBody); }
};

#endif
