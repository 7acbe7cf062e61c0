// XELZorCollec: the public base of every container handle.
//
// A handle is a content-handling flag plus one pointer to a reference-counted body that owns
// the elements. The pointer is read through two views of one union: _const for reading and
// _non_const for changing; both always hold the same address.
#ifndef XELZORCOLLEC_H
#define XELZORCOLLEC_H

#include "XELZor.h"

class ZORINTERFACES_API XELZorCollec {
public:
    enum ContentHandling { ReadOnly = 0, ReadWrite = 1 };

    // Whether this handle may change the contents it holds.
    ContentHandling Mutable() const;

protected:
    XELZorCollec(ContentHandling iHandling = ReadWrite);
    XELZorCollec(const XELZorCollec& iOther);
    void _Assign(ContentHandling iHandling);

    ContentHandling _content;
};

// The body pointer of a handle, seen as constant or as modifiable.
template <class Body>
union XELZorBodyPtr {
    const Body* _const;
    Body* _non_const;
};

#endif
