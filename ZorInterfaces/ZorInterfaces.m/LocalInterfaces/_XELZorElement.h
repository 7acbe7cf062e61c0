// _XELZorElement: a body's copy of the descriptor it was made from, and the element operations
// the bodies call through it.
//
// The copy holds every field of the descriptor (those beyond the caller's _size zero) and its
// own copy of the name, so that the caller's struct and string may go once the handle is made.
// The operations are where the descriptor's flags take effect: a trivial copy or relocation is
// a memory copy, a trivial destruction nothing, a byte key a memory compare. A body holds one
// of these (_XELZorElementRef) when it was made from a descriptor, and none (null) otherwise:
// the bodies ask _Described() once and take their fast paths from the flags.
//
// The bodies share their copies: one immutable, reference-counted copy per distinct descriptor
// in the process (the same type by XELZorSameDescriptor, and the same functions: two modules'
// descriptors of one type get copies of their own). A process-wide table behind a mutex finds
// it, by the descriptor's address first; the last body to go takes it out of the table.
#ifndef _XELZORELEMENT_H
#define _XELZORELEMENT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "XELZor.h"
#include "XELZorDescriptor.h"

class _XELZorElement {
public:
    // A copy of iDescriptor, checked (fatal on a descriptor that breaks its rules); iMultimap
    // says whether NeverRefuses is allowed. May throw std::bad_alloc (the name's copy).
    _XELZorElement(const XELZorDescriptor& iDescriptor, bool iMultimap);
    // A copy of its own, in no table.
    _XELZorElement(const _XELZorElement& iOther);
    _XELZorElement& operator=(const _XELZorElement&) = delete;
    ~_XELZorElement();

    // The shared copy of iDescriptor, with one more reference: the table's when one of the same
    // type and functions is there, else a new copy, checked as the constructor checks it
    // (iMultimap is checked either way). May throw std::bad_alloc, leaving the table as it was.
    static const _XELZorElement* _Acquire(const XELZorDescriptor& iDescriptor, bool iMultimap);
    // One more reference to a shared copy that the caller holds one of.
    static void _Share(const _XELZorElement* iShared) { iShared->_refs.fetch_add(1, std::memory_order_relaxed); }
    // One reference less; the last one takes the copy out of the table and deletes it.
    static void _Release(const _XELZorElement* iShared);
    // The number of references to a shared copy (0 for a copy in no table).
    std::uint32_t _References() const { return _refs.load(std::memory_order_relaxed); }
    // The number of shared copies in the table.
    static std::size_t _Copies();

    // The copy, with the library's name; what Descriptor() answers.
    const XELZorDescriptor& _Descriptor() const { return _d; }
    bool _Has(XELZorDescriptor::Flag iFlag) const { return (_d._flags & iFlag) != 0; }
    std::uint64_t _Size() const { return _d._elemSize; }
    std::uint64_t _Align() const { return _d._elemAlign; }
    // The key's bytes (the element's when the descriptor gives 0).
    std::uint64_t _KeySize() const { return _keySize; }

    // A new element at iWhere from the caller's source word: _Make, or a copy of the element
    // at iSource without one.
    void _Make(void* iWhere, void* iSource) const {
        if (_d._Make)
            _d._Make(iWhere, iSource);
        else
            _Copy(iWhere, iSource);
    }
    // A copy at iWhere of the element at iElem: its bytes, or _Copy; fatal without either.
    void _Copy(void* iWhere, const void* iElem) const {
        if (_Has(XELZorDescriptor::TriviallyCopyable))
            std::memcpy(iWhere, iElem, _d._elemSize);
        else
            _CopyByFunction(iWhere, iElem);
    }
    // The element at iElem moved to iWhere and ended at iElem: its bytes, _Relocate, or a
    // copy then a destruction (which may throw, leaving iElem as it was).
    void _Relocate(void* iWhere, void* iElem) const {
        if (_Has(XELZorDescriptor::TriviallyRelocatable))
            std::memcpy(iWhere, iElem, _d._elemSize);
        else
            _RelocateByFunction(iWhere, iElem);
    }
    // Whether a destruction calls the caller.
    bool _DestroyCalls() const { return _d._Destroy && !_Has(XELZorDescriptor::TriviallyDestructible); }
    void _Destroy(void* iElem) const {
        if (_DestroyCalls()) _d._Destroy(iElem);
    }
    // The descriptor's hash of the key at iKey; fatal without a _Hash.
    std::uint32_t _Hash(const void* iKey) const;
    // Whether the key of the stored element at iStored equals the key at iKey: its bytes for
    // a byte key (one compare for a word), else _Equal.
    bool _Equal(const void* iStored, const void* iKey) const {
        if (_Has(XELZorDescriptor::ByteKey))
            return _keySize == 8 ? _SameWord(iStored, iKey) : std::memcmp(iStored, iKey, _keySize) == 0;
        return _d._Equal(iStored, iKey);
    }
    // Whether the 8 bytes at iA and at iB are the same: one compare, for a word key.
    static bool _SameWord(const void* iA, const void* iB) {
        std::uint64_t a, b;
        std::memcpy(&a, iA, 8);
        std::memcpy(&b, iB, 8);
        return a == b;
    }

private:
    friend struct _XELZorElementTable;

    // Fatal when a set or map's copy would let insertions never be refused.
    void _CheckKind(bool iMultimap) const;
    void _CopyByFunction(void* iWhere, const void* iElem) const;
    void _RelocateByFunction(void* iWhere, void* iElem) const;

    XELZorDescriptor _d;
    std::uint64_t _keySize;
    // The table's: the references, the descriptor address the copy was made from, the next
    // copy in its address's chain, and its neighbours in the list of every copy.
    mutable std::atomic<std::uint32_t> _refs;
    const void* _source;
    _XELZorElement* _nextAtSource;
    _XELZorElement* _prevCopy;
    _XELZorElement* _nextCopy;
};

// A body's reference to its shared element copy (null for a body of a policy): copying it
// shares the copy, destroying it releases one reference.
class _XELZorElementRef {
public:
    _XELZorElementRef() noexcept : _e(nullptr) {}
    // The shared copy of iDescriptor (_XELZorElement::_Acquire).
    _XELZorElementRef(const XELZorDescriptor& iDescriptor, bool iMultimap)
        : _e(_XELZorElement::_Acquire(iDescriptor, iMultimap)) {}
    _XELZorElementRef(const _XELZorElementRef& iOther) noexcept : _e(iOther._e) {
        if (_e) _XELZorElement::_Share(_e);
    }
    _XELZorElementRef(_XELZorElementRef&& ioOther) noexcept : _e(ioOther._e) { ioOther._e = nullptr; }
    _XELZorElementRef& operator=(_XELZorElementRef iOther) noexcept {
        const _XELZorElement* const e = _e;
        _e = iOther._e;
        iOther._e = e;
        return *this;
    }
    ~_XELZorElementRef() {
        if (_e) _XELZorElement::_Release(_e);
    }

    const _XELZorElement* get() const { return _e; }
    const _XELZorElement* operator->() const { return _e; }
    const _XELZorElement& operator*() const { return *_e; }
    explicit operator bool() const { return _e != nullptr; }
    bool operator==(std::nullptr_t) const { return _e == nullptr; }
    bool operator!=(std::nullptr_t) const { return _e != nullptr; }

private:
    const _XELZorElement* _e;
};

#endif
