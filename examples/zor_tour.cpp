// A short tour of ZorInterfaces: the five containers, sharing, a policy and a compare of
// your own, and the diagnostics.
//
// Run it plain, then with the diagnostics on:
//   XEL_DEVELOPMENT_STAGE=1 ZORENV_DEBUG=1 ./zor_tour
#include <cstdio>
#include <cstring>

#include "XELZor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"

namespace {

// A policy of our own: each element is a C string copied into a 32-byte block of its own
// (no get entry, so the container asks the policy for one block per element).
void StoreString(void* iAdr, void* iPtr) {
    std::strncpy(static_cast<char*>(iAdr), static_cast<const char*>(iPtr), 31);
    static_cast<char*>(iAdr)[31] = '\0';
}
XELZorAllocator StringPolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, StoreString, XELZorMemNothing, nullptr, nullptr, 32);
}

// A compare of our own: strings by content.
unsigned int StringHash(void* iPtr) {
    unsigned int h = 2166136261u;
    for (const char* s = static_cast<const char*>(iPtr); *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h;
}
bool StringEqual(void* iStored, void* iProbe) {
    return std::strcmp(static_cast<const char*>(iStored), static_cast<const char*>(iProbe)) == 0;
}

char* Text(const char* iText) { return const_cast<char*>(iText); }
const char* Str(void* iPtr) { return iPtr ? static_cast<const char*>(iPtr) : "(none)"; }

}  // namespace

int main() {
    const char* names[] = {"ada", "brian", "grace", "ken"};

    // Vector: capacity fixed up front; storing at index Size() appends.
    XELZorVector vector(4);
    for (unsigned int i = 0; i < 4; ++i) vector[i] = Text(names[i]);
    std::printf("vector (%llu of %llu):", static_cast<unsigned long long>(vector.Size()),
                static_cast<unsigned long long>(vector.Capacity()));
    for (XELZorIterator it = vector.Begin(); it != vector.End(); ++it) std::printf(" %s", Str(*it));
    std::printf("\n");

    // List with our string policy: every element is a copy in a block of its own.
    XELZorList list(StringPolicy());
    char buffer[32] = "linus";
    list.Insert(list.End(), buffer);
    std::strcpy(buffer, "barbara");  // the list holds its own copy of "linus"
    list.Insert(list.Begin(), buffer);
    std::printf("list (%u):", list.Size());
    for (XELZorIterator it = list.Begin(); it != list.End(); ++it) std::printf(" %s", Str(*it));
    std::printf("\n");

    // Share the list read-only: the second handle sees the body but cannot change it.
    XELZorList reader;
    list.Assign(reader, XELZorCollec::ReadOnly);
    const bool refused = reader.Insert(reader.End(), Text("nobody")) == XELZorIterator();
    std::printf("shared read-only: %u other handle, insert through it %s, size still %u\n", list.Shared(),
                refused ? "refused" : "accepted", reader.Size());

    // Hash set of strings by content, each stored as a copy.
    XELZorHash set(StringPolicy(), XELZorHashCompare{StringHash, StringEqual});
    for (const char* n : names) set.Insert(Text(n));
    const bool again = set.Insert(Text("grace")) != XELZorIterator();
    std::printf("set (%u): find \"ken\" -> %s, second \"grace\" %s, find \"bjarne\" -> %s\n", set.Size(),
                Str(*set.Find(Text("ken"))), again ? "inserted" : "refused", Str(*set.Find(Text("bjarne"))));
    std::printf("set in insertion order:");
    for (XELZorIterator it = set.Begin(); it != set.End(); ++it) std::printf(" %s", Str(*it));
    std::printf("\n");

    // Hash map: keys and values are pointers; one pair per key, the first value stays.
    XELZorHashMap map;
    map.Insert(Text(names[0]), Text("analytical engine"));
    map.Insert(Text(names[2]), Text("cobol"));
    map.Insert(Text(names[2]), Text("ignored"));
    std::printf("map (%u): %s -> %s, %s -> %s\n", map.Size(), names[0], Str(map[Text(names[0])]), names[2],
                Str(map[Text(names[2])]));

    // Multimap: any number of values per key, kept in insertion order.
    XELZorHashMultiMap multi;
    multi.Insert(Text(names[3]), Text("unix"));
    multi.Insert(Text(names[3]), Text("go"));
    multi.Insert(Text(names[1]), Text("awk"));
    std::printf("multimap (%u):", multi.Size());
    for (XELZorIterator it = multi.Begin(); it != multi.End(); ++it)
        std::printf(" %s=%s", Str(multi.Key(it)), Str(multi.Val(it)));
    std::printf("\n");

    // Diagnostics: silent unless a development stage and a debug switch are on.
    const char* traced =
        XELZor::trace("trace: %u strings in the set, debug level %d\n", set.Size(), XELZor::getDebug());
    if (!traced) {
        // Outside a development stage the abend log would only record "(null)": nothing to show.
        std::printf("tracing is off: XEL_DEVELOPMENT_STAGE=1 ZORENV_DEBUG=1 turns it on, and the abend log with it\n");
        return 0;
    }
    std::printf("tracing is on: the abend log follows, on standard error\n");
    XELZor::logAbend("the tour met a pretend abend", __FILE__, __LINE__);
    return 0;
}
