// The typed driver's operations on Vector and List against a std::vector<int> of model values:
// every member of each. The members they share are driven by one body; those of one container
// alone (a vector's capacity, indexing and iterator arithmetic, a list's front) by its own step,
// chosen by the container kind.
#ifndef ZORTYPEDDRIVERSEQUENCE_H
#define ZORTYPEDDRIVERSEQUENCE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ZorTypedDriverContext.h"

namespace zor_typed_driver {
// --- Vector and list -------------------------------------------------------------------------

template <class C>
std::vector<int> Values(const C& iC) {
    // Kind's Of reduces an element to the int that the model keeps for it, so containers of
    // different element types can be compared with the same kind of model. An empty container
    // gives an empty vector.
    std::vector<int> out;
    for (auto it = iC.begin(); it != iC.end(); ++it) out.push_back(Kind<typename C::value_type>::Of(*it));
    return out;
}

// Pairs each container in a slot with a model vector that must hold the same ints in the same
// order. A step applies one operation to both, then has CheckAll compare them. Changes that copy
// elements run inside Faulty; a true result is taken as a failed call. The model then either stays
// as it was, which demands that the container did too, or is re-read through Failed where a
// partial change is allowed.
template <class C>
class SequencePart : public Slots<C, std::vector<int>> {
    // The base depends on C, so its members are reached through this-> or Base::; unqualified
    // names would not be looked up there.
    typedef Slots<C, std::vector<int>> Base;
    typedef typename C::value_type E;
    typedef Kind<E> K;
    // False for pointer elements. It keeps the std::unique_ptr overloads in Members from being
    // compiled for them.
    static constexpr bool kOwned = !std::is_pointer<E>::value;
    // Whatever is not this vector type is treated as a list. As a compile-time constant it can
    // discard calls to members that the other container lacks.
    static constexpr bool kIsVector = std::is_same<C, XELZorTyped::Vector<E>>::value;

public:
    explicit SequencePart(Context& ioContext) : Base(ioContext) {}
    const char* Name() const override { return kIsVector ? "vector" : "list"; }
    long TrackedHeld() const override { return this->Held(TrackedIn<E>()); }

    void Step() override {
        Context& c = this->_c;
        const unsigned slot = this->AnySlot();
        C& s = this->At(slot);
        std::vector<int>& m = this->_model[slot];
        // Keeps the containers small, since checks and list positions walk the elements: 48
        // elements stay, 49 are emptied. Both sides must be cleared together or the next
        // comparison fails.
        if (m.size() > 48) {
            s.clear();
            m.clear();
        }
        const int v = c.Value();
        // With an empty model i is 0 and names no element, so whoever uses i must first test that
        // the model is not empty.
        const std::size_t i = m.empty() ? 0 : c.Below(static_cast<unsigned>(m.size()));
        // Of the five draws, 0 goes to Surface, 1 to Members, and 2 to 4 fall through to the
        // switch below. This way out needs its own CheckAll because it returns early.
        if (const unsigned which = c.Below(5); which < 2) {
            if (which == 0)
                Surface(s, m, slot);
            else
                Members(s, m, slot);
            this->CheckAll();
            return;
        }
        // Draws 0 to 5 are the shared cases; the rest reach default. That leaves three draws (6 to
        // 8) for VectorStep's three cases and six (6 to 11) for ListStep's six, so adding a case
        // there calls for a wider range here.
        switch (c.Below(kIsVector ? 9 : 12)) {
            case 0: {  // push_back of a copy (a vector may grow)
                const E e = K::Make(v);
                // The source element is built before Faulty is entered, so only the append itself
                // can fail there. On failure the model is left alone, and CheckAll then demands
                // that the container kept its old elements.
                if (!c.Faulty(Context::kCopies, [&] { s.push_back(e); })) m.push_back(v);
                break;
            }
            case 1: {  // push_back of an rvalue
                // Here the element is built inside the call, so a failure while making it also
                // counts, and again nothing may have been appended.
                if (!c.Faulty(Context::kCopies, [&] { s.push_back(K::Make(v)); })) m.push_back(v);
                break;
            }
            case 2:  // push_back of an element of the container itself
                // The argument refers into the container's own storage. A vector that has to grow
                // must take the new copy before it gives up the old elements.
                if (!m.empty() && !c.Faulty(Context::kCopies, [&] { s.push_back(Nth(s, i)); })) m.push_back(m[i]);
                break;
            case 3:  // an element assigned, from a value or another element
                if (!m.empty()) {
                    const std::size_t j = c.Below(static_cast<unsigned>(m.size()));
                    // Some element types cannot be assigned through what Nth returns. For them the
                    // assignment is discarded at compile time and the case changes nothing.
                    if constexpr (std::is_assignable<decltype(Nth(s, i)), const E&>::value) {
                        if (c.Below(2)) {
                            const E e = K::Make(v);
                            if (!c.Faulty(Context::kCopies, [&] { Nth(s, i) = e; })) m[i] = v;
                        } else if (!c.Faulty(Context::kCopies, [&] { Nth(s, i) = Nth(s, j); })) {
                            // j may equal i, which makes this a self-assignment that must leave
                            // the value as it was.
                            m[i] = m[j];
                        }
                    }
                }
                break;
            case 4:  // front and back
                if (!m.empty()) {
                    // front() and back() need an element, so they are guarded; size() and empty()
                    // are compared for an empty container as well.
                    c.Check(K::Of(s.front()) == m.front() && K::Of(s.back()) == m.back(), "front() and back()");
                }
                c.Check(s.size() == m.size() && s.empty() == m.empty(), "size() and empty()");
                break;
            case 5: this->Transfer(); break;
            default:
                // The branch has to be chosen at compile time: VectorStep calls reserve and
                // capacity, ListStep calls push_front and pop_front, and the one not chosen is not
                // instantiated.
                if constexpr (kIsVector)
                    VectorStep(s, m, i, v);
                else
                    ListStep(s, m, i, v);
                break;
        }
        this->CheckAll();
    }

private:
    // A change of several elements that failed: std's basic guarantee (consistent, nothing
    // leaked: the Tracked count says so); the model becomes what the container holds.
    void Failed(C& s, std::vector<int>& m) { m = Values(s); }

    // The std surface: inserts and erases at positions, ranges, resize, assign, construction
    // from lists and ranges, comparison, sorting and iterator arithmetic (a vector's).
    void Surface(C& s, std::vector<int>& m, unsigned slot) {
        Context& c = this->_c;
        const int v = c.Value();
        const std::size_t n = m.size();
        // An insert position runs from 0 to n inclusive, because inserting before the end is
        // allowed. An element index, as i below, stops at n - 1.
        const std::size_t at = c.Below(static_cast<unsigned>(n + 1));
        const std::size_t i = n ? c.Below(static_cast<unsigned>(n)) : 0;
        // From 0 to 3, so inserting, assigning and constructing from nothing are covered too.
        const std::size_t count = c.Below(4);
        // The iterator is made afresh from cbegin() at each use, so none is kept across a change
        // that could invalidate it.
        const auto pos = [&] { return std::next(s.cbegin(), static_cast<std::ptrdiff_t>(at)); };
        // The iterator must belong to s in its present state, so this is called only on what an
        // operation has just returned.
        const auto offset = [&](auto iIt) { return static_cast<std::size_t>(std::distance(s.begin(), iIt)); };
        const E e = K::Make(v);
        std::vector<E> made;
        std::vector<int> madeValues;
        // The remainder keeps the values below kValues. With v equal to kValues - 1 and count 3,
        // the elements are kValues - 1, 0 and 1. Both vectors must be filled alike, since
        // madeValues is what the model receives for made.
        for (std::size_t k = 0; k < count; ++k) {
            made.push_back(K::Make((v + static_cast<int>(k)) % kValues));
            madeValues.push_back((v + static_cast<int>(k)) % kValues);
        }
        switch (c.Below(10)) {
            case 0:  // insert of a value, of an element of the container itself, of copies
            {
                // Form 1 copies an existing element, so an empty container must not draw it: 2 *
                // Below(2) gives only 0 or 2.
                const unsigned form = n ? c.Below(3) : 2 * c.Below(2);
                typename C::iterator it;
                // Read before the model changes, as the insert may shift element i. With the model
                // {4, 7}, i 1 and at 0, value is 7 and the model becomes {7, 4, 7}.
                const int value = form == 1 ? m[i] : v;
                const std::size_t copies = form == 2 ? count : 1;
                if (c.Faulty(Context::kCopies, [&] {
                        if (form == 0)
                            it = s.insert(pos(), e);
                        else if (form == 1)
                            it = s.insert(pos(), Nth(s, i));
                        else
                            it = s.insert(pos(), copies, e);
                    })) {
                    // A list that fails to insert a single element must be unchanged, so its model
                    // is kept and CheckAll tests that. A vector, or an insert of several copies,
                    // may have changed part way, and its model is read again.
                    if (copies > 1 || kIsVector) Failed(s, m);
                    break;
                }
                m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), copies, value);
                // With no copies inserted the iterator is just the given position, possibly the
                // end, so it must not be dereferenced.
                c.Check(offset(it) == at && (copies == 0 || K::Of(*it) == value), "insert gives the first inserted");
            } break;
            case 1:  // insert of a range and of an initializer list
            {
                typename C::iterator it;
                // The list form reads element i, so it needs a container that is not empty;
                // otherwise the range form is used.
                const bool list = c.Below(2) && n;
                if (c.Faulty(Context::kCopies, [&] {
                        it = list ? s.insert(pos(), {e, Nth(s, i)}) : s.insert(pos(), made.begin(), made.end());
                    })) {
                    Failed(s, m);
                    break;
                }
                // The values are gathered before the model is changed, since the insert may move
                // m[i] to another index.
                const std::vector<int> values = list ? std::vector<int>{v, m[i]} : madeValues;
                m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), values.begin(), values.end());
                c.Check(offset(it) == at, "insert of a range gives its first");
            } break;
            case 2:  // erase at a position, and of a range
            {
                if (n == 0) break;
                // Lies between i and n. When it equals i the range is empty, and erasing it must
                // remove nothing.
                const std::size_t last = i + c.Below(static_cast<unsigned>(n - i + 1));
                typename C::iterator it;
                if (c.Below(2))
                    it = s.erase(std::next(s.cbegin(), static_cast<std::ptrdiff_t>(i)));
                else
                    it = s.erase(std::next(s.cbegin(), static_cast<std::ptrdiff_t>(i)),
                                 std::next(s.cbegin(), static_cast<std::ptrdiff_t>(last)));
                // Derived from the sizes because the form drawn is not recorded. With n 5, i 1 and
                // last 3, erasing one position gives 1 and erasing the range gives 2. The model
                // then drops as many elements from i.
                const std::size_t erased = n - s.size();
                c.Check(erased == 1 || erased == last - i, "erase removes what it is given");
                m.erase(m.begin() + static_cast<std::ptrdiff_t>(i),
                        m.begin() + static_cast<std::ptrdiff_t>(i + erased));
                // Holds for the end as well: when nothing follows the erased elements, the
                // distance equals the new size, which is i.
                c.Check(offset(it) == i, "erase gives the position after");
            } break;
            case 3:  // pop_back
            {
                if (n == 0) break;
                s.pop_back();
                m.pop_back();
            } break;
            case 4:  // resize, longer or shorter
            {
                // From 0 to n + 4, so the container may be emptied, shortened, kept at its length,
                // or lengthened by up to four copies of e.
                const std::size_t want = c.Below(static_cast<unsigned>(n + 5));
                if (c.Faulty(Context::kCopies, [&] { s.resize(want, e); })) {
                    Failed(s, m);
                    break;
                }
                m.resize(want, v);
            } break;
            case 5:  // assign copies, a range, an initializer list
            {
                // The forms here must match the choice made for the model below. With count 0 the
                // first two leave the container empty, whatever it held.
                const unsigned form = c.Below(3);
                if (c.Faulty(Context::kCopies, [&] {
                        if (form == 0)
                            s.assign(count, e);
                        else if (form == 1)
                            s.assign(made.begin(), made.end());
                        else
                            s.assign({e, e});
                    })) {
                    Failed(s, m);
                    break;
                }
                m = form == 0 ? std::vector<int>(count, v) : form == 1 ? madeValues : std::vector<int>{v, v};
            } break;
            case 6:  // construction from an initializer list or a range, moved into an owned slot
            {
                // The kView slot is passed over, as the new container is only moved into slots
                // that own theirs.
                if (slot == Base::kView) break;
                // Held by pointer so that it can be built inside the lambda and outlive it. If
                // construction fails, s has not been touched and the model needs no re-reading.
                std::unique_ptr<C> made2;
                const bool list = c.Below(2);
                if (c.Faulty(Context::kCopies, [&] {
                        made2.reset(list ? new C{e, e} : new C(made.begin(), made.end()));
                    }))
                    break;
                s = std::move(*made2);
                m = list ? std::vector<int>{v, v} : madeValues;
            } break;
            case 7:  // == and != with another slot
            {
                // The other slot may be this same one; a container must then compare equal to
                // itself.
                const unsigned other = this->AnySlot();
                const bool equal = this->_model[other] == m;
                c.Check((s == this->At(other)) == equal && (s != this->At(other)) == !equal, "== and !=");
            } break;
            case 8:  // sorting, iterator arithmetic, at
                if constexpr (kIsVector) {
                    // The run-time test sends elements that cannot be assigned to the iterator
                    // checks instead. The if constexpr inside repeats the condition because
                    // std::sort would not compile for them, even in a branch that is not reached.
                    if (c.Below(2) && std::is_assignable<decltype(*s.begin()), E>::value) {
                        if constexpr (std::is_assignable<decltype(*s.begin()), E>::value) {
                            // std::sort does not keep the order of equal elements, but the model
                            // sees only their ints, so both sides still agree.
                            std::sort(s.begin(), s.end(),
                                      [](const E& iA, const E& iB) { return K::Of(iA) < K::Of(iB); });
                            std::sort(m.begin(), m.end());
                        }
                    } else if (n) {
                        auto first = s.begin();
                        c.Check(K::Of(first[static_cast<std::ptrdiff_t>(i)]) == m[i] &&
                                    K::Of(*(first + static_cast<std::ptrdiff_t>(i))) == m[i] &&
                                    static_cast<std::size_t>(s.end() - first) == n && first < s.end(),
                                "iterator arithmetic");
                        c.Check(K::Of(s.at(i)) == m[i], "at");
                    }
                }
                break;
            // Does nothing for a list, whose emplace is driven by ListStep.
            default:  // emplace at a position
                if constexpr (kIsVector) {
                    typename C::iterator it;
                    if (c.Faulty(Context::kCopies, [&] { it = s.emplace(pos(), K::Make(v)); })) {
                        Failed(s, m);
                        break;
                    }
                    m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), v);
                    c.Check(offset(it) == at && K::Of(*it) == v, "emplace gives the new element");
                }
                break;
        }
    }

    // The members the steps above leave out: value-built elements (resize(n), Vector(n)), the
    // constant and reverse accessors, the rvalue and std::unique_ptr overloads, assignment of a
    // list, the untyped handle, the iterator's arithmetic.
    void Members(C& s, std::vector<int>& m, unsigned slot) {
        Context& c = this->_c;
        const int v = c.Value();
        const std::size_t n = m.size();
        const std::size_t at = c.Below(static_cast<unsigned>(n + 1));
        const std::size_t count = c.Below(6);
        const auto pos = [&] { return std::next(s.cbegin(), static_cast<std::ptrdiff_t>(at)); };
        switch (c.Below(9)) {
            case 7:  // iterators go with the elements when an owner is moved or swapped
                // A view that holds elements matches neither branch, so nothing is done to it.
                if (slot != Base::kView && n) {
                    const auto first = s.begin();
                    auto last = s.end();
                    --last;  // (std::prev is for forward iterators: borrowed ones are input ones)
                    // Finds the end by stepping on from the last element, so it is the end of
                    // whichever container holds the elements now. It steps a copy, leaving last on
                    // its element.
                    const auto after = [&] {
                        auto it = last;
                        return ++it;
                    };
                    C taken(std::move(s));
                    c.Check(first == taken.begin() && after() == taken.end() && K::Of(*first) == m.front() &&
                                K::Of(*last) == m.back() && s.empty() && s.begin() == s.end(),
                            "iterators go with a move; the container moved from is empty");
                    // The swap hands the elements back to s, which is why this case leaves the
                    // model untouched.
                    s.swap(taken);
                    c.Check(first == s.begin() && after() == s.end() && K::Of(*last) == m.back() && taken.empty(),
                            "iterators go with a swap");
                } else if (!n) {
                    const C none;  // no handle: its ends are any container's end
                    c.Check(none.begin() == none.end() && none.end() == s.cend() && none == s, "an empty container");
                }
                break;
            case 0: {  // the constant accessors, and the reverse walks, constant and not
                // Calls through the constant reference select the const overloads, while the same
                // names on s select the others.
                const C& k = s;
                if (n) {
                    c.Check(K::Of(k.front()) == m.front() && K::Of(k.back()) == m.back(),
                            "constant front() and back()");
                    if constexpr (kIsVector) {
                        const std::size_t i = c.Below(static_cast<unsigned>(n));
                        c.Check(K::Of(k[i]) == m[i] && K::Of(k.at(i)) == m[i], "constant operator[] and at");
                    }
                }
                std::vector<int> back, constBack;
                for (auto it = s.rbegin(); it != s.rend(); ++it) back.push_back(K::Of(*it));
                for (auto it = k.rbegin(); it != k.rend(); ++it) constBack.push_back(K::Of(*it));
                c.Check(back == std::vector<int>(m.rbegin(), m.rend()) && constBack == back, "rbegin() to rend()");
                c.Check(s.empty() == (n == 0) && static_cast<std::size_t>(std::distance(s.cbegin(), s.cend())) == n,
                        "empty(), cbegin() to cend()");
                break;
            }
            case 1:  // resize(n): value-built elements appended, or the last ones erased
                if constexpr (std::is_default_constructible<E>::value) {
                    // From 0 to n + 5, which covers shrinking, no change and growing by up to five
                    // elements.
                    const std::size_t want = c.Below(static_cast<unsigned>(n + 6));
                    if (c.Faulty(Context::kCopies, [&] { s.resize(want); })) {
                        Failed(s, m);
                        break;
                    }
                    // A value-built element must read as kDefault; elements that were already
                    // there keep their values.
                    m.resize(want, kDefault);
                }
                break;
            case 2:  // Vector(n) and Vector(n, value), moved into an owned slot
                if constexpr (kIsVector) {
                    std::unique_ptr<C> made;
                    // An element type without a default constructor can only be built with a
                    // value, so for it the choice is forced.
                    const bool valued = !std::is_default_constructible<E>::value || c.Below(2);
                    if (c.Faulty(Context::kCopies, [&] {
                            // Testing valued alone would not do: new C(count) would still be
                            // compiled for an element type that has no default constructor.
                            if constexpr (std::is_default_constructible<E>::value)
                                made.reset(valued ? new C(count, K::Make(v)) : new C(count));
                            else
                                made.reset(new C(count, K::Make(v)));
                        }))
                        break;
                    // With count 3 and v 5 this is {5, 5, 5} for the form with a value, and three
                    // times kDefault for the other.
                    const std::vector<int> want(count, valued ? v : kDefault);
                    // Checked before any move, so the constructors are tested even when the slot
                    // is kView and the new container is then simply destroyed.
                    this->CheckSlot(*made, want, "Vector(n) and Vector(n, value)");
                    if (slot != Base::kView) {
                        s = std::move(*made);
                        m = want;
                    }
                }
                break;
            case 3: {  // insert of an rvalue at a position
                typename C::iterator it;
                if (c.Faulty(Context::kCopies, [&] { it = s.insert(pos(), K::Make(v)); })) {
                    // Only a vector may have been changed by the failure. A list's model is kept,
                    // so CheckAll demands that the list be as before.
                    if constexpr (kIsVector) Failed(s, m);
                    break;
                }
                m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), v);
                c.Check(K::Of(*it) == v, "insert of an rvalue gives the new element");
                break;
            }
            case 4:  // the std::unique_ptr overloads: the element moved out, the pointer emptied
                if constexpr (kOwned) {
                    auto owner = std::make_unique<E>(K::Make(v));
                    // A vector has only push_back here, form 0. For a list, 0 appends, 1 puts the
                    // element in front and 2 inserts at the drawn position; the model's insert
                    // below relies on the same numbering.
                    const unsigned form = kIsVector ? 0 : c.Below(3);
                    // Starts as v because only the insert form sets it; the two push forms then
                    // pass the check below unchanged.
                    int inserted = v;  // what the insert at a position gives
                    const bool threw = c.Faulty(Context::kCopies, [&] {
                        if constexpr (kIsVector) {
                            s.push_back(std::move(owner));
                        } else if (form == 0) {
                            s.push_back(std::move(owner));
                        } else if (form == 1) {
                            s.push_front(std::move(owner));
                        } else {
                            inserted = K::Of(*s.insert(pos(), std::move(owner)));
                        }
                    });
                    if (threw) {
                        // Ownership must pass completely or not at all: after a failure owner
                        // still holds the element with value v, and after success it must be null.
                        c.Check(owner && K::Of(*owner) == v, "a std::unique_ptr not taken keeps its element");
                        if constexpr (kIsVector) Failed(s, m);
                        break;
                    }
                    c.Check(!owner && inserted == v,
                            "a std::unique_ptr taken is emptied; insert gives the new element");
                    m.insert(form == 0   ? m.end()
                             : form == 1 ? m.begin()
                                         : m.begin() + static_cast<std::ptrdiff_t>(at),
                             v);
                }
                break;
            case 5: {  // emplace_back gives the new element; a list's push_front of a copy
                const E e = K::Make(v);
                const bool front = !kIsVector && c.Below(2);
                int emplaced = v;
                if (c.Faulty(Context::kCopies, [&] {
                        if constexpr (!kIsVector) {
                            // Returns from the lambda before emplace_back, so just one element is
                            // added. emplaced then keeps its starting value v and the check below
                            // still holds.
                            if (front) return s.push_front(e);
                        }
                        emplaced = K::Of(s.emplace_back(e));
                    })) {
                    if constexpr (kIsVector) Failed(s, m);
                    break;
                }
                c.Check(emplaced == v, "emplace_back gives the new element");
                m.insert(front ? m.begin() : m.end(), v);
                break;
            }
            case 6: {  // assignment of an initializer list; the untyped handle holds the elements
                const E e = K::Make(v);
                if (c.Below(2)) {
                    // Only reads through the handle, so container and model stay as they are.
                    c.Check(s.handle().Size() == n, "handle() is the container's handle");
                    break;
                }
                // Replaces all earlier elements by three copies. A failure can come between
                // copies, which is why the model is read again.
                if (c.Faulty(Context::kCopies, [&] { s = {e, e, e}; })) {
                    Failed(s, m);
                    break;
                }
                m = {v, v, v};
                break;
            }
            default:  // a vector's iterator arithmetic, a list's iterator steps both ways
                if (n) {
                    const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(c.Below(static_cast<unsigned>(n)));
                    auto it = s.begin();
                    auto walked = s.cbegin();
                    for (std::ptrdiff_t k = 0; k < i; ++k) walked++;
                    if constexpr (kIsVector) {
                        // The distance from element i to the end, at least 1. With n 5 and i 2 it
                        // is 3, so begin() + 2 and end() - 3 must be the same position.
                        const std::ptrdiff_t left = static_cast<std::ptrdiff_t>(n) - i;
                        it += i;
                        auto back = s.end();
                        back -= left;
                        c.Check(it == back && K::Of(*(s.end() - left)) == m[static_cast<std::size_t>(i)] &&
                                    walked - s.cbegin() == i && s.begin() <= it && !(it > s.end() - left) &&
                                    s.end() >= it,
                                "iterator arithmetic");
                        // Member access is compared by address, which needs an iterator that gives
                        // a real reference; one that gives a value has no element address to
                        // compare with.
                        if constexpr (std::is_reference<decltype(*it)>::value)
                            c.Check(it.operator->() == std::addressof(*it), "iterator member access");
                    } else {
                        // List iterators offer no jump by a number, so the position is reached
                        // step by step.
                        it = std::next(it, i);
                    }
                    // For the last element the increment lands on the end, which is not
                    // dereferenced; the decrement must come back to the same element.
                    auto was = it++;
                    it--;
                    c.Check(was == it && K::Of(*it) == m[static_cast<std::size_t>(i)] &&
                                K::Of(*walked) == m[static_cast<std::size_t>(i)],
                            "iterator steps");
                }
                break;
        }
    }

    // The i-th element, by index or by walking.
    static decltype(auto) Nth(C& ioC, std::size_t iIndex) {
        // decltype(auto) passes on exactly what the container's operator returns, so an assignment
        // to Nth(s, i) reaches the element and not a copy. The index must be below the size;
        // neither branch checks it.
        if constexpr (kIsVector)
            return ioC[iIndex];
        else
            return *std::next(ioC.begin(), static_cast<std::ptrdiff_t>(iIndex));
    }

    // Operations that only a vector has. The index i names an element only when m is not empty, so
    // the read by index tests that first.
    void VectorStep(C& s, std::vector<int>& m, std::size_t i, int v) {
        Context& c = this->_c;
        switch (c.Below(3)) {
            case 0:  // emplace_back, of an element built in place
                if (!c.Faulty(Context::kCopies, [&] { s.emplace_back(K::Make(v)); })) m.push_back(v);
                break;
            case 1: {  // reserve: the elements stay
                // From the present size to 19 above it: with 10 elements, 10 to 29. The model is
                // unchanged whether the call succeeds or fails, so CheckAll confirms that the
                // elements and their order survive.
                const std::size_t want = m.size() + c.Below(20);
                if (!c.Faulty(Context::kCopies, [&] { s.reserve(want); })) c.Check(s.capacity() >= want, "reserve");
                break;
            }
            default:  // reading by index, and the iterators backwards
                if (!m.empty()) c.Check(K::Of(s[i]) == m[i], "operator[]");
                {
                    std::vector<int> backwards;
                    // Steps back before reading, because the end has no element; an empty vector
                    // ends the loop at once.
                    for (auto it = s.end(); it != s.begin();) backwards.push_back(K::Of(*--it));
                    // A model of {1, 2, 3} is read as {3, 2, 1} and turned round again for the
                    // comparison. Giving both ends of both ranges makes a difference in length
                    // fail too.
                    c.Check(std::equal(backwards.rbegin(), backwards.rend(), m.begin(), m.end()), "reverse walk");
                }
                break;
        }
    }

    // Operations on a list beyond the shared ones. A failed insert or push leaves the model alone,
    // so the list must then be unchanged; erases and pops run outside Faulty and the model always
    // follows them.
    void ListStep(C& s, std::vector<int>& m, std::size_t i, int v) {
        Context& c = this->_c;
        const std::size_t at = c.Below(static_cast<unsigned>(m.size() + 1));
        const bool viaConst = c.Below(2);
        // Both ways lead to the same place, but the second goes through the conversion from
        // iterator to const_iterator. It is written out so that both branches of the conditional
        // have the same type.
        auto position = [&] {
            return viaConst ? std::next(s.cbegin(), static_cast<std::ptrdiff_t>(at))
                            : typename C::const_iterator(std::next(s.begin(), static_cast<std::ptrdiff_t>(at)));
        };
        switch (c.Below(6)) {
            case 0: {  // insert before a position, from a value or an element of the list
                // Inserting a list's own element needs one to copy, so an empty list takes the
                // form with a new value.
                const bool own = !m.empty() && c.Below(2);
                const E e = K::Make(v);
                typename C::iterator it;
                if (!c.Faulty(Context::kCopies,
                              [&] { it = own ? s.insert(position(), Nth(s, i)) : s.insert(position(), e); })) {
                    // Taken before the model's insert, which may shift element i to the next
                    // index.
                    const int value = own ? m[i] : v;
                    m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), value);
                    c.Check(K::Of(*it) == value, "insert gives the new element");
                }
                break;
            }
            case 1:  // push_front
                if (!c.Faulty(Context::kCopies, [&] { s.push_front(K::Make(v)); })) m.insert(m.begin(), v);
                break;
            case 2: {  // emplace in place
                const bool front = c.Below(2) == 0;
                if (!c.Faulty(Context::kCopies, [&] {
                        if (front)
                            s.emplace_front(K::Make(v));
                        else
                            s.emplace(position(), K::Make(v));
                    })) {
                    // The drawn position counts only for emplace; emplace_front puts the element
                    // at index 0 whatever at is.
                    m.insert(m.begin() + static_cast<std::ptrdiff_t>(front ? 0 : at), v);
                }
                break;
            }
            case 3:  // erase at a position: the position after it
                if (!m.empty()) {
                    auto next = s.erase(std::next(s.cbegin(), static_cast<std::ptrdiff_t>(i)));
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
                    // The model is already one shorter here, so i equals its size just when the
                    // last element was erased. From {4, 7, 9}, erasing index 2 must give the end,
                    // while erasing index 0 must give the element 7.
                    c.Check((next == s.end()) == (i == m.size()), "erase gives the position after");
                    if (i < m.size()) c.Check(K::Of(*next) == m[i], "erase gives the element after");
                }
                break;
            case 4:  // pop_front, pop_back
                if (!m.empty()) {
                    if (c.Below(2)) {
                        s.pop_front();
                        m.erase(m.begin());
                    } else {
                        s.pop_back();
                        m.pop_back();
                    }
                }
                break;
            default: {  // the iterators backwards
                std::vector<int> backwards;
                // The decrement comes before each read, so the walk starts at the last element and
                // does nothing for an empty list.
                for (auto it = s.end(); it != s.begin();) backwards.push_back(K::Of(*--it));
                c.Check(std::equal(backwards.rbegin(), backwards.rend(), m.begin(), m.end()), "reverse walk");
                break;
            }
        }
    }

    // Uses the same reading as Failed, so a model taken over after a failure matches what this
    // gives for the same contents.
    std::vector<int> Read(const C& iC) override { return Values(iC); }
};

}  // namespace zor_typed_driver

#endif
