/** @file
 * XELZorTypedHandle: what every typed container is made of, a pointer to an untyped handle
 * that it owns, or that it views.
 */
#include "XELZorTypedElement.h"
#if !defined(XELZORTYPEDHANDLE_H) && defined(XELZORTYPEDELEMENT_H)
#    define XELZORTYPEDHANDLE_H

#    include <cstddef>
#    include <memory>
#    include <type_traits>
#    include <utility>

#    include "XELZorIterator.h"

namespace XELZorTyped {
namespace detail {

/// An empty base that lets a container be copied, or (for elements that cannot be copied)
/// makes its copy constructor and copy assignment deleted, so a copy is a compile error.
template <bool Copyable>
struct CopyGate {};
/// The gate of elements that cannot be copied.
template <>
struct CopyGate<false> {
    /// Nothing to set.
    CopyGate() = default;
    /// No copy construction.
    CopyGate(const CopyGate&) = delete;
    /// Move construction is allowed.
    CopyGate(CopyGate&&) = default;
    /// No copy assignment.
    CopyGate& operator=(const CopyGate&) = delete;
    /// Move assignment is allowed.
    CopyGate& operator=(CopyGate&&) = default;
};

/** The untyped handle of a typed container.
 *
 * An owning container makes its handle on the heap (with the policies and compare its
 * element kinds ask for) and deletes it; a view (made over a handle made elsewhere) only
 * points to it. Moving and swapping exchange the pointers: constant time, no allocation, no
 * library call, every iterator stays valid and goes with its elements. A container default-made
 * or moved from holds no handle and is empty: nothing is allocated until its first change makes
 * a handle, and reading it answers as an empty container without a library call. @p Derived gives `static Handle*
 * NewHandle()`.
 */
template <class Derived, class Handle>
class HandleOf {
public:
    /// The untyped handle (made now for a container moved from), for modules that take it.
    Handle& handle() { return Own(); }

    /// Exchanges the contents of two containers: between two owners their handles, constant
    /// time, no allocation; with a view, the viewed handle's contents (each stays what it is).
    void swap(Derived& ioOther) {
        if (this == &ioOther) return;
        if (IsView() || ioOther.IsView()) {
            std::unique_ptr<Handle> spare(Derived::NewHandle());
            Derived::MoveContents(*spare, Own());
            Derived::MoveContents(Own(), ioOther.Own());
            Derived::MoveContents(ioOther.Own(), *spare);
            return;
        }
        std::swap(_h, ioOther._h);
        std::swap(_owns, ioOther._owns);
    }
    /// Exchanges the contents of two containers.
    friend void swap(Derived& ioA, Derived& ioB) { ioA.swap(ioB); }

protected:
    /// No handle yet: nothing is allocated until the first change (see Own()).
    HandleOf() noexcept : _h(nullptr), _owns(false) {}
    /// A view over @p ioHandle, which must outlive it and hold elements of the container's kind.
    /// A container whose handles are made from a descriptor (@p Derived gives
    /// `ViewedDescriptor()`, non-null) takes a handle made from the same descriptor in any
    /// module, or the view is fatal, "AssertionFailed:handleOfTheViewsElementType"; another
    /// takes a policy of the element size and placement its own would have, or the view is
    /// fatal, "AssertionFailed:handleOfTheViewsKind" (it would read the elements through the
    /// wrong layout).
    explicit HandleOf(Handle& ioHandle) : _h(&ioHandle), _owns(false) {
        if constexpr (!std::is_same<decltype(ViewedDescriptorOf<Derived>(0)), std::nullptr_t>::value) {
            if (const XELZorDescriptor* const mine = ViewedDescriptorOf<Derived>(0)) {
                const XELZorDescriptor* const held = ioHandle.Descriptor();
                const bool handleOfTheViewsElementType = held && XELZorSameDescriptor(*held, *mine);
                XELZOR_CHECK(handleOfTheViewsElementType);
                return;
            }
        }
        if constexpr (HasViewedPolicy<Derived>(0)) {
            const XELZorAllocator held = ioHandle.Policy();
            const XELZorAllocator own = Derived::ViewedPolicy();
            const bool handleOfTheViewsKind =
                held.ElemSize() == own.ElemSize() && (held._Get != nullptr) == (own._Get != nullptr);
            XELZOR_CHECK(handleOfTheViewsKind);
        }
    }
    /// A handle copied from @p iOther's (a deep copy, as the untyped handles copy); none for a
    /// container that has none.
    HandleOf(const HandleOf& iOther) : _h(iOther._h ? new Handle(*iOther._h) : nullptr), _owns(iOther._h != nullptr) {}
    /// Takes @p ioOther's handle; @p ioOther is left without one.
    HandleOf(HandleOf&& ioOther) noexcept : _h(ioOther._h), _owns(ioOther._owns) {
        ioOther._h = nullptr;
        ioOther._owns = false;
    }
    /// Copy assignment through a copy: an element's copy that throws, or std::bad_alloc while
    /// copying, leaves this container as it was. A view's handle then takes the copy's contents
    /// (an untyped assignment into the viewed handle would stop half-way through its elements).
    HandleOf& operator=(const HandleOf& iOther) {
        if (this == &iOther) return *this;
        Derived copy(static_cast<const Derived&>(iOther));
        if (IsView()) {
            Derived::MoveContents(*_h, copy.Own());
            return *this;
        }
        std::swap(_h, copy._h);
        std::swap(_owns, copy._owns);
        return *this;
    }
    /// Takes @p ioOther's handle; this container's contents go (with @p ioOther's old handle).
    /// A view's handle takes @p ioOther's contents instead, without copying an element.
    HandleOf& operator=(HandleOf&& ioOther) {
        if (this == &ioOther) return *this;
        if (IsView()) {
            Derived::MoveContents(*_h, ioOther.Own());
            return *this;
        }
        Drop();
        std::swap(_h, ioOther._h);
        std::swap(_owns, ioOther._owns);
        return *this;
    }
    /// Deletes an owned handle.
    ~HandleOf() { Drop(); }

    /// The handle, made now if this container has none.
    Handle& Own() {
        if (XELZOR_UNLIKELY(!_h)) Make();
        return *_h;
    }
    /// The handle, or null for a container moved from.
    const Handle* Peek() const { return _h; }
    /// Whether this container views a handle made elsewhere.
    bool IsView() const { return _h && !_owns; }

    /// Moves the contents of @p ioFrom into @p ioTo, which drops its own; @p ioFrom is left
    /// empty. Two Assign calls: @p ioTo shares @p ioFrom's body, @p ioFrom takes a new one; each
    /// keeps its content handling. No element is copied.
    static void MoveContents(Handle& ioTo, Handle& ioFrom) {
        std::unique_ptr<Handle> fresh(Derived::NewHandle());
        ioFrom.Assign(ioTo, ioTo.Mutable());
        fresh->Assign(ioFrom, ioFrom.Mutable());
    }

private:
    // The descriptor @p D's handles are made from, when it says (else null).
    template <class D>
    static auto ViewedDescriptorOf(int) -> decltype(D::ViewedDescriptor()) {
        return D::ViewedDescriptor();
    }
    template <class D>
    static std::nullptr_t ViewedDescriptorOf(long) {
        return nullptr;
    }
    // Whether @p D gives the policy its viewed handles hold (a container of 1.x handles).
    template <class D>
    static constexpr auto HasViewedPolicy(int) -> decltype(D::ViewedPolicy(), true) {
        return true;
    }
    template <class D>
    static constexpr bool HasViewedPolicy(long) {
        return false;
    }

    // Out of the callers' code: the common path of every change is a test and a branch.
    XELZOR_TYPED_COLD void Make() {
        _h = Derived::NewHandle();
        _owns = true;
    }

    void Drop() noexcept {
        if (_owns) delete _h;
        _h = nullptr;
        _owns = false;
    }

    Handle* _h;
    bool _owns;
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
