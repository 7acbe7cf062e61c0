/** @file
 * XELZorTyped: the typed containers, in one include.
 *
 * XELZorTyped::Vector, List, Hash, HashMap and HashMultiMap are header-only templates over the
 * five exported handles: the elements live in a handle and are reached through its exports, so
 * the library's code, its checks and its ABI are those of the untyped containers. Most
 * operations are one call of the export they wrap plus a little glue; others are inline loops
 * of such calls, one or more per element: a vector's insert, emplace and erase in the middle
 * (the elements after the position move), erasing or inserting a range, resize, assign, and
 * operator== (element by element; a hash container or map looks each one up in the other).
 */
#ifndef XELZORTYPED_H
#define XELZORTYPED_H

#include "XELZorTypedHash.h"
#include "XELZorTypedHashMap.h"
#include "XELZorTypedHashMultiMap.h"
#include "XELZorTypedList.h"
#include "XELZorTypedVector.h"

#endif
