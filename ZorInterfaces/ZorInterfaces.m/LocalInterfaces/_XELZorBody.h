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

// The busy word of a body whose loops call the caller's functions (a hash body, a vector body).
// A change from inside those functions would pull the nodes or slots from under the loop. The
// invariants it keeps:
//  - _mark is 1 while one of the body's changes runs (XELZOR_BODY_CHANGE, below), and counts
//    the reads under way that call the caller's functions otherwise (_XELZorReadMark: several
//    threads may read one body at once, and a read from inside a change's callback stays
//    allowed); a change begins only while it is 0, so one from those functions is fatal;
//  - _changes advances as each change begins. A lookup, which marks nothing
//    (the reads that many threads run at once write no shared word), reads it before its
//    first callback and compares it after each callback that is followed by a read of what a
//    change could free: a change from the lookup's hash or equality is fatal there, before the
//    freed chain or node is read.
// Only changes write _changes, and a change never runs beside another thread's read of the
// same body, so it needs no atomic access; _mark is atomic for the counts of concurrent reads.
struct _XELZorBusy {
    explicit _XELZorBusy(std::uint32_t iMark = 0) : _mark(iMark) {}
    // Whether no change and no marked read is under way.
    bool operator!() const { return _mark.load(std::memory_order_relaxed) == 0; }

    std::atomic<std::uint32_t> _mark;
    std::uint32_t _changes = 0;
};

// Counts a change of a body and marks the body as changing for the change's length. Only
// XELZOR_BODY_CHANGE makes one, just after its check.
class _XELZorChangeMark {
public:
    explicit _XELZorChangeMark(_XELZorBusy& ioBusy) : _busy(ioBusy) {
        _busy._mark.store(1, std::memory_order_relaxed);
        ++_busy._changes;
    }
    ~_XELZorChangeMark() { _busy._mark.store(0, std::memory_order_relaxed); }
    _XELZorChangeMark(const _XELZorChangeMark&) = delete;
    _XELZorChangeMark& operator=(const _XELZorChangeMark&) = delete;

private:
    _XELZorBusy& _busy;
};

// Begins a change of the body whose busy word is iBusy (written _busy at every site), for the
// rest of the enclosing block: fatal, "AssertionFailed:!_busy" with the file and line of the
// site, while the body is busy; then the change is counted and the body marked until the block
// ends. A statement of its own in a block, not the body of an if. On one line: the fatal-message
// list is read from the sources, and a check on the line of a #define is the macro's own.
// clang-format off
#define XELZOR_BODY_CHANGE(iBusy) XELZOR_CHECK(!iBusy); _XELZorChangeMark _xelzorChange(iBusy)
// clang-format on

// Marks a body as read for the length of one read: counted, so that reads on several threads,
// and a read from inside a change, leave the mark as they found it.
class _XELZorReadMark {
public:
    explicit _XELZorReadMark(_XELZorBusy& ioBusy) : _busy(ioBusy) {
        _busy._mark.fetch_add(1, std::memory_order_relaxed);
    }
    ~_XELZorReadMark() { _busy._mark.fetch_sub(1, std::memory_order_relaxed); }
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
    // the first position not copied. Returns how many it copied. Each body kind walks its own
    // nodes (the ring its nodes, the vector its slots).
    virtual std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const = 0;

    // The body of a handle or iterator: every body is of a kind derived from this class.
    static const _XELZorBody* _Of(const _XELZorCollec* iBody) { return static_cast<const _XELZorBody*>(iBody); }
};

#endif
