// XELZorVector: the exported vector of void* elements.
//
// A handle over a vector body of its own: one block of exactly the requested capacity. The
// vector never grows by itself; elements are read and written through the iterators, and a
// store through the iterator for index Size() appends while capacity remains. Copies and
// assignments copy the elements; a vector never shares its body.
#ifndef XELZORVECTOR_H
#define XELZORVECTOR_H

#include <cstdint>

#include "XELZorCollec.h"
#include "XELZorIterator.h"
#include "XELZorMemory.h"

class _XELZorVector;

class ZORINTERFACES_API XELZorVector : public XELZorCollec {
public:
    // No storage, storage policy.
    XELZorVector();
    // Capacity iCount, no element, storage policy.
    explicit XELZorVector(unsigned int iCount);
    // iCount copies of iValue (size and capacity iCount), storage policy.
    XELZorVector(unsigned int iCount, void* iValue);
    // Capacity iCount, no element, a copy of iAllocator.
    XELZorVector(unsigned int iCount, XELZorAllocator iAllocator);
    // iCount copies of iValue stored through a copy of iAllocator.
    XELZorVector(unsigned int iCount, XELZorAllocator iAllocator, void* iValue);
    // No storage, a copy of iAllocator.
    explicit XELZorVector(XELZorAllocator iAllocator);
    // iVector's policy and elements; the capacity is iVector's size.
    XELZorVector(const XELZorVector& iVector);
    ~XELZorVector();

    // Takes iVector's policy and elements into this vector's body; the storage is kept when
    // it can hold them.
    XELZorVector& operator=(const XELZorVector& iVector);

    // The iterator at index iIndex; iIndex == Size() is the append position. Beyond it, the
    // empty iterator.
    XELZorIterator operator[](unsigned int iIndex);
    // The constant iterator at index iIndex below Size(); otherwise the empty iterator.
    XELZorIterator operator[](unsigned int iIndex) const;

    XELZorIterator Begin();
    XELZorIterator Begin() const;
    XELZorIterator End();
    XELZorIterator End() const;

    std::uint64_t Size() const;
    std::uint64_t Capacity() const;
    // Rebuilds the storage with capacity max(iCount, Size()), keeping the elements and the
    // policy.
    void Capacity(std::uint64_t iCount);

protected:
    XELZorBodyPtr<_XELZorVector> _vector;
};

#endif
