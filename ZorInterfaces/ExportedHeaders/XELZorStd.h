/** @file
 * XELZorStd: range-for and standard algorithms over the five containers.
 *
 * Header only and additive: free begin/end functions for each handle, found by argument-
 * dependent lookup (handles and functions are both in the global namespace), and the
 * std::iterator_traits of XELZorIterator, so that
 *
 * @code
 *     for (void* p : list) ...
 *     std::find(list.Begin(), list.End(), p);
 *     std::vector<void*> copy(map.Begin(), map.End());
 * @endcode
 *
 * work as they do on standard containers. begin/end forward to Begin/End of the same
 * constness: through a constant handle (and through a ReadOnly list handle) the iterators are
 * constant, and storing through them does nothing.
 *
 * What an iteration yields is what `*it` yields:
 * - XELZorVector, XELZorList, XELZorHash: the stored element, in index order (vector), list
 *   order (list) or insertion order (hash set). With a policy that has a _Get (the pointer and
 *   storage policies, the defaults) that is the caller's pointer; with a policy without _Get
 *   it is the address of the element's slot or block.
 * - XELZorHashMap, XELZorHashMultiMap: the address of each pair block, in insertion order.
 *   Read its words with `static_cast<XELZorPair*>(p)->_key` / `->_val`, or with the handle's
 *   operator[](it) (map) and Key(it) / Val(it) (multimap) when holding the iterator.
 *
 * A vector without storage gives the empty iterator for both Begin and End; they compare
 * equal, so the range is empty. The iterator is bidirectional: std::distance counts steps,
 * and iterators of two different containers are never compared (a fatal check). Elements are
 * read by value and written with `it = p`, not `*it = p`, so algorithms that write through
 * `*it` (std::fill, std::copy into a container) do not compile; read-only ones do.
 */
#ifndef XELZORSTD_H
#define XELZORSTD_H

#include <cstddef>
#include <iterator>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorIterator.h"
#include "XELZorList.h"
#include "XELZorVector.h"

namespace std {
/// XELZorIterator is a bidirectional iterator whose elements are read by value.
template <>
struct iterator_traits<XELZorIterator> {
    /// Steps both ways, one at a time.
    typedef std::bidirectional_iterator_tag iterator_category;
    /// What an element is.
    typedef void* value_type;
    /// What std::distance counts in.
    typedef std::ptrdiff_t difference_type;
    /// Nominal: elements have no address to hand out.
    typedef void** pointer;
    /// Elements are read by value: *it returns the void* itself.
    typedef void* reference;
};
}  // namespace std

/** @name Range of an XELZorVector */
/**@{*/
/// Begin() and End() of an XELZorVector handle, of the same constness: for range-for and the
/// standard algorithms.
inline XELZorIterator begin(XELZorVector& iVector) { return iVector.Begin(); }
inline XELZorIterator begin(const XELZorVector& iVector) { return iVector.Begin(); }
inline XELZorIterator end(XELZorVector& iVector) { return iVector.End(); }
inline XELZorIterator end(const XELZorVector& iVector) { return iVector.End(); }
/**@}*/

/** @name Range of an XELZorList */
/**@{*/
/// Begin() and End() of an XELZorList handle, of the same constness: for range-for and the
/// standard algorithms.
inline XELZorIterator begin(XELZorList& iList) { return iList.Begin(); }
inline XELZorIterator begin(const XELZorList& iList) { return iList.Begin(); }
inline XELZorIterator end(XELZorList& iList) { return iList.End(); }
inline XELZorIterator end(const XELZorList& iList) { return iList.End(); }
/**@}*/

/** @name Range of an XELZorHash */
/**@{*/
/// Begin() and End() of an XELZorHash handle, of the same constness: for range-for and the
/// standard algorithms.
inline XELZorIterator begin(XELZorHash& iHash) { return iHash.Begin(); }
inline XELZorIterator begin(const XELZorHash& iHash) { return iHash.Begin(); }
inline XELZorIterator end(XELZorHash& iHash) { return iHash.End(); }
inline XELZorIterator end(const XELZorHash& iHash) { return iHash.End(); }
/**@}*/

/** @name Range of an XELZorHashMap */
/**@{*/
/// Begin() and End() of an XELZorHashMap handle, of the same constness: for range-for and the
/// standard algorithms.
inline XELZorIterator begin(XELZorHashMap& iMap) { return iMap.Begin(); }
inline XELZorIterator begin(const XELZorHashMap& iMap) { return iMap.Begin(); }
inline XELZorIterator end(XELZorHashMap& iMap) { return iMap.End(); }
inline XELZorIterator end(const XELZorHashMap& iMap) { return iMap.End(); }
/**@}*/

/** @name Range of an XELZorHashMultiMap */
/**@{*/
/// Begin() and End() of an XELZorHashMultiMap handle, of the same constness: for range-for and the
/// standard algorithms.
inline XELZorIterator begin(XELZorHashMultiMap& iMap) { return iMap.Begin(); }
inline XELZorIterator begin(const XELZorHashMultiMap& iMap) { return iMap.Begin(); }
inline XELZorIterator end(XELZorHashMultiMap& iMap) { return iMap.End(); }
inline XELZorIterator end(const XELZorHashMultiMap& iMap) { return iMap.End(); }
/**@}*/

#endif
