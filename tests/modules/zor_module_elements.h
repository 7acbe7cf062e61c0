// The element types both modules of the two-module test store, and each module's own functions
// for them: everything here has internal linkage, so the program and the peer module each hold
// a copy of every function (at an address of its own) and a count of the texts its functions
// made. Both describe the types alike, so their descriptors are the same.
#ifndef ZOR_MODULE_ELEMENTS_H
#define ZOR_MODULE_ELEMENTS_H

#include <cstdint>
#include <cstring>

#include "XELZorDescriptor.h"
#include "ZorDescribe.h"

namespace {

// The FNV-1a hash of bytes, folded to 32 bits: what both modules compute inline.
inline std::uint32_t BytesHash(const void* iBytes, std::size_t iCount) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < iCount; ++i) h = (h ^ static_cast<const unsigned char*>(iBytes)[i]) * 16777619u;
    return h;
}

const std::uint32_t kPlain = XELZorDescriptor::TriviallyCopyable | XELZorDescriptor::TriviallyRelocatable |
                             XELZorDescriptor::TriviallyDestructible | XELZorDescriptor::ByteKey;

// --- An int, in its node's slot, compared by its bytes. The source is an int's address. ----
std::uint32_t IntHash(const void* iKey) { return BytesHash(iKey, sizeof(std::int32_t)); }
XELZorDescriptor IntDescriptor() {
    XELZorDescriptor d = ZorDescribe("zor modules: int32", kPlain | XELZorDescriptor::InSlot, 4, 4, 0);
    d._Hash = IntHash;
    return d;
}

// --- A text that owns its characters. The source is a C string. ---------------------------
struct Text {
    char* _chars;
    std::uint64_t _length;
};
// The texts this module's functions made and did not destroy yet.
long& LiveTexts() {
    static long live = 0;
    return live;
}
Text NewText(const char* iChars, std::uint64_t iLength) {
    Text t = {new char[iLength + 1], iLength};
    std::memcpy(t._chars, iChars, iLength);
    t._chars[iLength] = '\0';
    ++LiveTexts();
    return t;
}
// A key to probe with: not owned, never destroyed.
Text TextKey(const char* iChars) { return Text{const_cast<char*>(iChars), std::strlen(iChars)}; }
void TextMake(void* iWhere, void* iSource) {
    const char* chars = static_cast<const char*>(iSource);
    *static_cast<Text*>(iWhere) = NewText(chars, std::strlen(chars));
}
void TextCopy(void* iWhere, const void* iElem) {
    const Text& from = *static_cast<const Text*>(iElem);
    *static_cast<Text*>(iWhere) = NewText(from._chars, from._length);
}
void TextRelocate(void* iWhere, void* iElem) {
    std::memcpy(iWhere, iElem, sizeof(Text));
    *static_cast<Text*>(iElem) = Text{nullptr, 0};
}
void TextDestroy(void* iElem) {
    Text& t = *static_cast<Text*>(iElem);
    if (!t._chars) return;
    delete[] t._chars;
    t._chars = nullptr;
    --LiveTexts();
}
std::uint32_t TextHash(const void* iKey) {
    const Text& t = *static_cast<const Text*>(iKey);
    return BytesHash(t._chars, t._length);
}
bool TextEqual(const void* iStored, const void* iKey) {
    const Text& a = *static_cast<const Text*>(iStored);
    const Text& b = *static_cast<const Text*>(iKey);
    return a._length == b._length && std::memcmp(a._chars, b._chars, a._length) == 0;
}
XELZorDescriptor TextDescriptor() {
    XELZorDescriptor d = ZorDescribe("zor modules: text", 0, sizeof(Text), alignof(Text), 0);
    d._Make = TextMake;
    d._Copy = TextCopy;
    d._Relocate = TextRelocate;
    d._Destroy = TextDestroy;
    d._Hash = TextHash;
    d._Equal = TextEqual;
    return d;
}

// --- A map entry: a 64-bit key compared by its bytes, and a text. Relocated by its bytes. --
struct Entry {
    std::uint64_t _key;
    Text _val;
};
struct EntrySource {
    std::uint64_t _key;
    const char* _val;
};
std::uint32_t KeyHash(const void* iKey) { return BytesHash(iKey, sizeof(std::uint64_t)); }
void EntryMake(void* iWhere, void* iSource) {
    const EntrySource& s = *static_cast<const EntrySource*>(iSource);
    Entry* e = static_cast<Entry*>(iWhere);
    e->_key = s._key;
    TextMake(&e->_val, const_cast<char*>(s._val));
}
void EntryCopy(void* iWhere, const void* iElem) {
    const Entry& from = *static_cast<const Entry*>(iElem);
    Entry* e = static_cast<Entry*>(iWhere);
    e->_key = from._key;
    TextCopy(&e->_val, &from._val);
}
void EntryDestroy(void* iElem) { TextDestroy(&static_cast<Entry*>(iElem)->_val); }
XELZorDescriptor EntryDescriptor() {
    XELZorDescriptor d =
        ZorDescribe("zor modules: entry", XELZorDescriptor::TriviallyRelocatable | XELZorDescriptor::ByteKey,
                    sizeof(Entry), alignof(Entry), sizeof(std::uint64_t));
    d._Make = EntryMake;
    d._Copy = EntryCopy;
    d._Destroy = EntryDestroy;
    d._Hash = KeyHash;
    return d;
}

// --- A multimap's link: a key and a value word, appended without compares. The source is a
// link's address. ----------------------------------------------------------------------------
struct Link {
    std::uint64_t _key;
    std::uint64_t _val;
};
XELZorDescriptor LinkDescriptor() {
    XELZorDescriptor d =
        ZorDescribe("zor modules: link", kPlain | XELZorDescriptor::NeverRefuses, sizeof(Link), alignof(Link), 8);
    d._Hash = KeyHash;
    return d;
}

// The words the 1.x handles hold: the same in both modules, never read through.
inline void* Word(unsigned i) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x10000 + 8 * i)); }

}  // namespace

#endif
