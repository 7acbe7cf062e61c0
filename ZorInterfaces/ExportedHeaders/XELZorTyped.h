/** @file
 * XELZorTyped: the typed containers, in one include.
 *
 * XELZorTyped::Vector, List, Hash, HashMap and HashMultiMap are thin templates over the five
 * exported handles: each operation is a call of the export it wraps plus a little glue, so the
 * library's code, its checks and its ABI are those of the untyped containers.
 */
#ifndef XELZORTYPED_H
#define XELZORTYPED_H

#include "XELZorTypedHash.h"
#include "XELZorTypedHashMap.h"
#include "XELZorTypedHashMultiMap.h"
#include "XELZorTypedList.h"
#include "XELZorTypedVector.h"

#endif
