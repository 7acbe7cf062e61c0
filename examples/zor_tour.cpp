// A short tour of ZorInterfaces: element policies, built in and of your own.
#include <cstdio>
#include <cstring>

#include "XELZorMemory.h"

namespace {

// A policy of our own: each element is a C string copied into a 32-byte block of its own.
void StoreString(void* iAdr, void* iPtr) { std::strncpy(static_cast<char*>(iAdr), static_cast<char*>(iPtr), 31); }

XELZorAllocator StringPolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, StoreString, XELZorMemNothing, nullptr, nullptr, 32);
}

}  // namespace

int main() {
    // The pointer policy holds the caller's pointers in place.
    XELZorAllocator pointers = XELZorPointerAllocator();
    int answer = 42;
    void* slot = nullptr;
    pointers.Store(&slot, &answer);
    std::printf("pointer policy: slot holds %d\n", *static_cast<int*>(XELZorMemGet(&slot)));

    // A copied policy behaves as its source.
    XELZorAllocator strings(StringPolicy());
    void* block = strings.Allocate(1);
    strings.Store(block, const_cast<char*>("hello, policies"));
    std::printf("string policy: block of %llu bytes holds \"%s\"\n",
                static_cast<unsigned long long>(strings.ElemSize()), static_cast<char*>(block));
    strings.Release(block);
    strings.Free(&block, 0);
    std::printf("after Free the holder is %s\n", block ? "set" : "null");
    return 0;
}
