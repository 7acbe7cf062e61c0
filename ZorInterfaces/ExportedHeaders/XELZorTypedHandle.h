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
            if constexpr (LegacyViews()) {
                if (_legacy != ioOther.Legacy()) {
                    // Bodies of two kinds: the elements go across, each handle keeps its kind.
                    Derived mine(static_cast<const Derived&>(*this));
                    static_cast<Derived&>(*this) = static_cast<const Derived&>(ioOther);
                    ioOther = mine;
                    return;
                }
            }
            std::unique_ptr<Handle> spare(Derived::NewHandle());
            Derived::MoveContents(*spare, Own());
            Derived::MoveContents(Own(), ioOther.Own());
            Derived::MoveContents(ioOther.Own(), *spare);
            return;
        }
        std::swap(_h, ioOther._h);
        std::swap(_owns, ioOther._owns);
        std::swap(_legacy, ioOther._legacy);
    }
    /// Exchanges the contents of two containers.
    friend void swap(Derived& ioA, Derived& ioB) { ioA.swap(ioB); }

protected:
    /// No handle yet: nothing is allocated until the first change (see Own()).
    HandleOf() noexcept : _h(nullptr), _owns(false), _legacy(false) {}
    /// A view over @p ioHandle, which must outlive it and hold elements of the container's kind.
    /// A container whose handles are made from a descriptor (@p Derived gives
    /// `ViewedDescriptor()`, non-null) takes a handle made from the same descriptor in any
    /// module, or the view is fatal, "AssertionFailed:handleOfTheViewsElementType"; another
    /// takes a policy of the element size and placement its own would have, or the view is
    /// fatal, "AssertionFailed:handleOfTheViewsKind" (it would read the elements through the
    /// wrong layout). A container that takes handles of the 1.x constructors too (@p Derived
    /// gives `TakesLegacy(const Handle&)`, true for such a handle it can read) takes one without
    /// a descriptor that it accepts, and acts on it through the members of 1.x (Legacy()).
    explicit HandleOf(Handle& ioHandle) : _h(&ioHandle), _owns(false), _legacy(false) {
        if constexpr (!std::is_same<decltype(ViewedDescriptorOf<Derived>(0)), std::nullptr_t>::value) {
            if (const XELZorDescriptor* const mine = ViewedDescriptorOf<Derived>(0)) {
                const XELZorDescriptor* const held = ioHandle.Descriptor();
                bool handleOfTheViewsElementType = held && XELZorSameDescriptor(*held, *mine);
                if constexpr (LegacyViews()) {
                    if (!held) handleOfTheViewsElementType = _legacy = Derived::TakesLegacy(ioHandle);
                }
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
    /// A copy of a 1.x handle is one too (its policy and compare go with it).
    HandleOf(const HandleOf& iOther)
        : _h(iOther._h ? new Handle(*iOther._h) : nullptr), _owns(iOther._h != nullptr), _legacy(iOther._legacy) {}
    /// Takes @p ioOther's handle; @p ioOther is left without one.
    HandleOf(HandleOf&& ioOther) noexcept : _h(ioOther._h), _owns(ioOther._owns), _legacy(ioOther._legacy) {
        ioOther._h = nullptr;
        ioOther._owns = false;
        ioOther._legacy = false;
    }
    /// Copy assignment through a copy: an element's copy that throws, or std::bad_alloc while
    /// copying, leaves this container as it was. A view's handle then takes the copy's contents
    /// (an untyped assignment into the viewed handle would stop half-way through its elements).
    HandleOf& operator=(const HandleOf& iOther) {
        if (this == &iOther) return *this;
        Derived copy(static_cast<const Derived&>(iOther));
        if (IsView()) {
            if constexpr (LegacyViews()) {
                if (_legacy != copy.Legacy()) {
                    // The viewed handle keeps its kind of body: it takes the elements instead.
                    Derived& self = static_cast<Derived&>(*this);
                    self.clear();
                    for (const auto& element : copy) self.insert(element);
                    return *this;
                }
            }
            Derived::MoveContents(*_h, copy.Own());
            return *this;
        }
        std::swap(_h, copy._h);
        std::swap(_owns, copy._owns);
        std::swap(_legacy, copy._legacy);
        return *this;
    }
    /// Takes @p ioOther's handle; this container's contents go (with @p ioOther's old handle).
    /// A view's handle takes @p ioOther's contents instead, without copying an element.
    HandleOf& operator=(HandleOf&& ioOther) {
        if (this == &ioOther) return *this;
        if (IsView()) {
            if constexpr (LegacyViews()) {
                if (_legacy != ioOther.Legacy()) {
                    *this = static_cast<const HandleOf&>(ioOther);
                    static_cast<Derived&>(ioOther).clear();
                    return *this;
                }
            }
            Derived::MoveContents(*_h, ioOther.Own());
            return *this;
        }
        Drop();
        std::swap(_h, ioOther._h);
        std::swap(_owns, ioOther._owns);
        std::swap(_legacy, ioOther._legacy);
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
    /// Whether the handle is one of the 1.x constructors (no descriptor), which the container
    /// reaches through the members of 1.x.
    bool Legacy() const { return _legacy; }

    /// Moves the contents of @p ioFrom into @p ioTo, which drops its own; @p ioFrom is left
    /// empty. Two Assign calls: @p ioTo shares @p ioFrom's body, @p ioFrom takes a new one; each
    /// keeps its content handling. No element is copied.
    static void MoveContents(Handle& ioTo, Handle& ioFrom) {
        std::unique_ptr<Handle> fresh(NewLike(ioFrom));
        ioFrom.Assign(ioTo, ioTo.Mutable());
        fresh->Assign(ioFrom, ioFrom.Mutable());
    }

private:
    // Whether @p D takes handles of the 1.x constructors (it gives TakesLegacy).
    template <class D>
    static constexpr auto HasLegacyViews(int) -> decltype(D::TakesLegacy(std::declval<const Handle&>()), true) {
        return true;
    }
    template <class D>
    static constexpr bool HasLegacyViews(long) {
        return false;
    }
    static constexpr bool LegacyViews() { return HasLegacyViews<Derived>(0); }

    // An empty handle of @p iLike's kind: a default 1.x handle for a 1.x one.
    static Handle* NewLike(const Handle& iLike) {
        if constexpr (LegacyViews()) {
            if (!iLike.Descriptor()) return new Handle();
        }
        static_cast<void>(iLike);
        return Derived::NewHandle();
    }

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
        _legacy = false;
    }

    Handle* _h;
    bool _owns;
    bool _legacy;
};

}  // namespace detail
}  // namespace XELZorTyped

#endif
