// _XELZorBody: the base of every body kind (the vector, and the ring that the list and the
// hash stand on): what a body answers about its elements to code that knows only the base.
//
// It stands between _XELZorCollec and the kinds, rather than in _XELZorCollec, because the
// iterator's layout reaches _XELZorCollec: that class stays as callers' builds know it.
#ifndef _XELZORBODY_H
#define _XELZORBODY_H

#include <cstdint>

#include "_XELZorCollec.h"

class _XELZorBody : public _XELZorCollec {
public:
    using _XELZorCollec::_XELZorCollec;

    // Where every walk over this body's elements ends: the position no walk passes (a ring's
    // sentinel, a vector's used end).
    virtual const void* _WalkEnd() const = 0;

    // Bulk read of the iterator: copies what _ValOp gives at each position from ioNode on into
    // oValues, for up to iCount (> 0) positions, stopping at _WalkEnd(), and leaves ioNode at
    // the first position not copied. Returns how many it copied. The ring and the vector walk
    // their own nodes; this walk through the operations serves any other body kind.
    virtual std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const {
        const void* const end = _WalkEnd();
        std::uint64_t count = 0;
        for (; count < iCount && ioNode != end; ioNode = (this->*_NextOp)(ioNode))
            oValues[count++] = (this->*_ValOp)(ioNode);
        return count;
    }

    // The body of a handle or iterator: every body is of a kind derived from this class.
    static const _XELZorBody* _Of(const _XELZorCollec* iBody) { return static_cast<const _XELZorBody*>(iBody); }
};

#endif
