// _XELZorBody: the base of every body kind (the vector, and the ring that the list and the
// hash stand on): what a body answers about its elements to code that knows only the base.
//
// It stands between _XELZorCollec and the kinds, rather than in _XELZorCollec, because the
// iterator's layout reaches _XELZorCollec: that class stays as callers' builds know it.
#ifndef _XELZORBODY_H
#define _XELZORBODY_H

#include <atomic>
#include <cstdint>

#include "_XELZorCollec.h"

// The change mark of a body whose loops call the caller's functions (a hash body, a vector
// body): non-zero while one of its changes runs, or while it is read by a loop that calls the
// caller's functions. A change from inside those functions would pull the nodes or slots from
// under the loop: each change first checks that the mark is clear (XELZOR_CHECK(!_busy), fatal
// with the message and file of its site), then marks the body for its length. Reads only count
// themselves, since several threads may read one body at once; a read from inside a change's
// callback stays allowed.
typedef std::atomic<std::uint32_t> _XELZorBusy;

// Marks a body as changing for the length of one change (checked clear just before).
class _XELZorChangeMark {
public:
    explicit _XELZorChangeMark(_XELZorBusy& ioBusy) : _busy(ioBusy) { _busy.store(1, std::memory_order_relaxed); }
    ~_XELZorChangeMark() { _busy.store(0, std::memory_order_relaxed); }
    _XELZorChangeMark(const _XELZorChangeMark&) = delete;
    _XELZorChangeMark& operator=(const _XELZorChangeMark&) = delete;

private:
    _XELZorBusy& _busy;
};

// Marks a body as read for the length of one read: counted, so that reads on several threads,
// and a read from inside a change, leave the mark as they found it.
class _XELZorReadMark {
public:
    explicit _XELZorReadMark(_XELZorBusy& ioBusy) : _busy(ioBusy) { _busy.fetch_add(1, std::memory_order_relaxed); }
    ~_XELZorReadMark() { _busy.fetch_sub(1, std::memory_order_relaxed); }
    _XELZorReadMark(const _XELZorReadMark&) = delete;
    _XELZorReadMark& operator=(const _XELZorReadMark&) = delete;

private:
    _XELZorBusy& _busy;
};

class _XELZorRing;

class _XELZorBody : public _XELZorCollec {
public:
    using _XELZorCollec::_XELZorCollec;

    // The body as a ring of nodes (a list, or the elements of a hash), whose nodes a copy may
    // walk directly; null for a body of another kind.
    virtual const _XELZorRing* _AsRing() const { return nullptr; }

    // Where every walk over this body's elements ends: the position no walk passes (a ring's
    // sentinel, a vector's used end).
    virtual const void* _WalkEnd() const = 0;

    // Bulk read of the iterator: copies what the read operation gives at each position from ioNode on into
    // oValues, for up to iCount (> 0) positions, stopping at _WalkEnd(), and leaves ioNode at
    // the first position not copied. Returns how many it copied. The ring and the vector walk
    // their own nodes; this walk through the operations serves any other body kind.
    virtual std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const {
        const void* const end = _WalkEnd();
        std::uint64_t count = 0;
        for (; count < iCount && ioNode != end; ioNode = (this->*_NextOperation())(ioNode))
            oValues[count++] = (this->*_ValOperation())(ioNode);
        return count;
    }

    // The body of a handle or iterator: every body is of a kind derived from this class.
    static const _XELZorBody* _Of(const _XELZorCollec* iBody) { return static_cast<const _XELZorBody*>(iBody); }
};

#endif
