// An ordinary program, built against the normal library, that the checked library's folder
// on the library path turns into a checked run without rebuilding it.
//   checked_dropin correct   walks and changes a list, a set and a vector correctly and
//                            prints what it reads: the same under both libraries
//   checked_dropin stale     reads an element through an iterator whose element another
//                            iterator erased: a silent read of freed memory with the normal
//                            library, a fatal message with the checked one
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "XELZorHash.h"
#include "XELZorList.h"
#include "XELZorVector.h"

namespace {

void* P(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }
unsigned long N(void* iPtr) { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(iPtr) / 8); }

int Correct() {
    XELZorList list;
    for (int i = 1; i <= 5; ++i) list.Insert(list.End(), P(i));
    list.Erase(++list.Begin());
    for (XELZorIterator it = list.Begin(); it != list.End(); ++it) std::printf("list %lu\n", N(*it));

    XELZorHash set;
    for (int i = 1; i <= 40; ++i) set.Insert(P(i));  // grows the table
    set.Erase(set.Find(P(7)));
    unsigned long sum = 0;
    for (XELZorIterator it = set.Begin(); it != set.End(); ++it) sum += N(*it);
    std::printf("set %u %lu\n", set.Size(), sum);

    XELZorVector vector(3u);
    for (int i = 1; i <= 3; ++i) vector.End() = P(10 * i);
    XELZorIterator last = --vector.End();
    std::printf("vector %lu %lu %llu\n", static_cast<unsigned long>(vector.Size()), N(*last),
                static_cast<unsigned long long>(vector.Begin() - vector.End()));
    return 0;
}

int Stale() {
    XELZorList list;
    for (int i = 1; i <= 3; ++i) list.Insert(list.End(), P(i));
    XELZorIterator first = list.Begin();
    list.Erase(list.Begin());
    volatile void* read = *first;  // the element is gone
    (void)read;
    std::printf("stale read done\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "correct") == 0) return Correct();
    if (argc == 2 && std::strcmp(argv[1], "stale") == 0) return Stale();
    std::fprintf(stderr, "usage: %s correct|stale\n", argv[0]);
    return 2;
}
