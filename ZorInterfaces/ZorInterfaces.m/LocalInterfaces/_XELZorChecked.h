// _XELZorChecked: the bookkeeping of the checked build, in which an iterator that has gone
// stale (its body destroyed, its position no longer in the body) ends the process with a
// fatal message instead of reading freed or foreign memory.
//
// Everything here is compiled in only with XELZOR_CHECKED; otherwise the hooks are empty and
// the check macro expands to nothing, so the normal library pays nothing.
//
// The checked build keeps:
//  - a registry of the live bodies: a body enters it in its base constructor and leaves it in
//    its base destructor. Different threads make and destroy different bodies at once, so the
//    registry is split into shards with a mutex each. It is released at library unload or
//    process exit, once no body is left in it, so bodies that other globals destroy after the
//    teardown still find it; a fork() takes all its locks, so a child never inherits one held;
//  - per list body, the set of its linked nodes, changed where the body links and unlinks a
//    node and read by its own thread only (one thread per body), so it takes no lock.
// The vector needs no set: a position is live when it is a slot of its current storage.
//
// Bookkeeping memory comes from malloc, never from operator new, so the library's allocations
// are the same as in the normal build. Running out of it is fatal: a link that was made could
// not be recorded.
#ifndef _XELZORCHECKED_H
#define _XELZORCHECKED_H

#include <cstddef>
#include <cstdint>

class _XELZorCollec;
class XELZorIterator;

#if defined(XELZOR_CHECKED)

// A set of non-null addresses: open addressing with linear probing, grown by doubling, kept
// at most half full. Not thread-safe.
class _XELZorPointerSet {
public:
    _XELZorPointerSet() = default;
    _XELZorPointerSet(const _XELZorPointerSet&) = delete;
    _XELZorPointerSet& operator=(const _XELZorPointerSet&) = delete;
    ~_XELZorPointerSet();

    bool Contains(const void* iPtr) const;
    // Adds iPtr (already present: nothing).
    void Insert(const void* iPtr);
    // Removes iPtr (absent: nothing).
    void Erase(const void* iPtr);

private:
    std::size_t _Home(const void* iPtr) const;
    void _Grow();

    const void** _slots = nullptr;
    std::size_t _mask = 0;  // capacity - 1; the capacity is 0 or a power of two
    unsigned _shift = 64;   // 64 - log2(capacity): the home slot is the product's top bits
    std::size_t _count = 0;
};

// Registry of live bodies.
void _XELZorCheckedRegister(const _XELZorCollec* iBody);
void _XELZorCheckedUnregister(const _XELZorCollec* iBody);

// Ends the process, naming iFile and iLine, when iIt has a body that is not live or a position
// that is not live in it. The empty iterator passes: what it does stays as defined.
void _XELZorCheckIteratorAt(const XELZorIterator& iIt, const char* iFile, int iLine);

#    define XELZOR_CHECK_ITERATOR(iIt) _XELZorCheckIteratorAt((iIt), __FILE__, __LINE__)

#else

#    define XELZOR_CHECK_ITERATOR(iIt) ((void)0)

#endif

#endif
