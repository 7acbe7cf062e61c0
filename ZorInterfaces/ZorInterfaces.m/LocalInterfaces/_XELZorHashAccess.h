// _XELZorHashAccess: the one way past the walls of the hash body and its bucket table, for the
// white-box tests: the table, its bucket count, divisor and chain heads. Nothing in the library
// uses it.
#ifndef _XELZORHASHACCESS_H
#define _XELZORHASHACCESS_H

#include <cstdint>

#include "_XELZorHash.h"

class _XELZorHashAccess {
public:
    static const _XELZorHashTable& Buckets(const _XELZorHash& iHash) { return iHash._buckets; }
    static std::uint64_t BucketCount(const _XELZorHash& iHash) { return iHash._buckets._count; }
    static std::uint64_t Divisor(const _XELZorHashTable& iTable) { return iTable._divisor; }
    static _XELZorHashTable::Head Head(const _XELZorHashTable& iTable, std::uint64_t iBucket) {
        return iTable._heads[iBucket];
    }
    // The first node of bucket iBucket.
    static _XELZorHashNode* FirstOf(const _XELZorHashTable& iTable, std::uint64_t iBucket) {
        return _XELZorHashTable::_First(iTable._heads[iBucket]);
    }
};

#endif
