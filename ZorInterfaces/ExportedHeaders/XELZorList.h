// XELZorList: the exported doubly linked list of void* elements.
//
// A handle over a reference-counted list body. Copies (copy construction, operator=) copy the
// contents into a body of their own; handles share one body only through Assign, which also
// sets whether the receiving handle may change it. Through a ReadOnly handle Insert, Erase and
// Clear do nothing and Begin()/End() give constant iterators.
#ifndef XELZORLIST_H
#define XELZORLIST_H

#include "XELZorCollec.h"
#include "XELZorIterator.h"
#include "XELZorMemory.h"

class _XELZorList;

class ZORINTERFACES_API XELZorList : public XELZorCollec {
public:
    // An empty list with the pointer policy.
    XELZorList();
    // An empty list that keeps a copy of iAllocator.
    explicit XELZorList(XELZorAllocator iAllocator);
    // The elements from iFirst up to, not including, iLast, with the policy of iFirst's
    // collection (the pointer policy for the empty iterator).
    XELZorList(XELZorIterator iFirst, XELZorIterator iLast);
    // A copy of iList's contents; never shares iList's body.
    XELZorList(const XELZorList& iList);
    ~XELZorList();

    // Replaces the contents by a copy of iList's and makes this handle ReadWrite.
    XELZorList& operator=(const XELZorList& iList);

    // Makes ioOther share this handle's body with content handling iHandling.
    void Assign(XELZorList& ioOther, XELZorCollec::ContentHandling iHandling) const;

    XELZorIterator Begin();
    XELZorIterator Begin() const;
    XELZorIterator End();
    XELZorIterator End() const;

    // Inserts iValue before iIt; returns an iterator at it, or the empty iterator when nothing
    // was inserted (empty iterator, ReadOnly handle).
    XELZorIterator Insert(XELZorIterator iIt, void* iValue);
    // Erases the element at iIt; returns the position that followed it (End() at the end),
    // or the empty iterator through a ReadOnly handle.
    XELZorIterator Erase(XELZorIterator iIt);
    // Erases every element; iHandling is not read.
    void Clear(XELCollec::MemoryHandling iHandling);

    unsigned int Size() const;
    // The number of other handles sharing this handle's body.
    unsigned int Shared() const;

protected:
    XELZorBodyPtr<_XELZorList> _list;
};

#endif
