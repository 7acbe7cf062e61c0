// _XELZorRingAccess: the one way past the ring's walls, for the white-box tests (the unit tests
// and the allocation-failure sweep). Nothing in the library uses it: bodies change their ring
// only through the ring's own members, and the checked build asks the ring itself
// (_IsLivePosition).
#ifndef _XELZORRINGACCESS_H
#define _XELZORRINGACCESS_H

#include <cstdint>

#include "_XELZorRing.h"

class _XELZorRingAccess {
public:
    static _XELZorListNode* Head(const _XELZorRing& iRing) { return iRing._head; }
    static std::uint32_t Size(const _XELZorRing& iRing) { return iRing._Size; }
    // The count itself, to be written.
    static std::uint32_t& Size(_XELZorRing& ioRing) { return ioRing._Size; }
    static std::uint64_t NodeSize(const _XELZorRing& iRing) { return iRing._nodeSize; }
    // Creates the sentinel again: fatal on a ring that has one.
    static void Init(_XELZorRing& ioRing) { ioRing._Init(); }
    static _XELZorListNode* Insert(_XELZorRing& ioRing, void* iNode, void* iValue) {
        return ioRing._InsertNode(iNode, iValue);
    }
    static void Erase(_XELZorRing& ioRing, void* iNode) { ioRing._EraseNode(iNode); }
};

#endif
