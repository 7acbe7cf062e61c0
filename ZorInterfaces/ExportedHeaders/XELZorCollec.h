/** @file
 * XELZorCollec: the public base of every container handle.
 *
 * A handle is a content-handling flag plus one pointer to a reference-counted body that owns
 * the elements. The pointer is read through two views of one union: _const for reading and
 * _non_const for changing; both always hold the same address.
 */
#ifndef XELZORCOLLEC_H
#define XELZORCOLLEC_H

#include "XELZor.h"

/** The public base of every container handle: the handle's content handling.
 *
 * Handles share a body only through their Assign, which also sets whether the receiving handle
 * may change it. A change through a ReadWrite handle is seen by every handle of the body (no
 * copy-on-write); through a ReadOnly handle of a list, set, map or multimap, Insert, Erase and
 * Clear are refused quietly. A body and every handle and iterator sharing it are used by one
 * thread at a time: the reference count is a plain integer.
 *
 * Every member of every handle first checks that the handle holds a body, which every live
 * handle does; the check names the handle's source file (@ref fatal_messages).
 */
class ZORINTERFACES_API XELZorCollec {
public:
    /// Whether a handle may change the contents it holds.
    enum ContentHandling { ReadOnly = 0, ReadWrite = 1 };
    /// @var ReadOnly
    /// Changes through this handle are refused quietly.
    /// @var ReadWrite
    /// This handle may change the contents; every new handle is ReadWrite.

    /// Whether this handle may change the contents it holds.
    ContentHandling Mutable() const;

protected:
    /// A handle base with content handling @p iHandling.
    XELZorCollec(ContentHandling iHandling = ReadWrite);
    /// Copies the content handling.
    XELZorCollec(const XELZorCollec& iOther);
    /// Sets the content handling; the handles' Assign uses it.
    void _Assign(ContentHandling iHandling);

    /// This handle's content handling.
    ContentHandling _content;
};

/// The body pointer of a handle, seen as constant or as modifiable; both views hold one address.
template <class Body>
union XELZorBodyPtr {
    /// The body, for reading.
    const Body* _const;
    /// The body, for changing.
    Body* _non_const;
};

#endif
