// The program the debugger test inspects: one container of each kind, a list kept in blocks, a
// map whose values are kept in blocks, a shared ReadOnly view, iterators at both ends of a
// vector and of a list, and typed containers of values, of strings and of borrowed pointers,
// a typed view and a typed container moved from. It stops in ZorGdbStop with all of them
// alive in main's frame.
#include <cstdint>
#include <string>
#include <utility>

#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorTyped.h"
#include "XELZorVector.h"

namespace {

void* Word(std::uintptr_t iValue) { return reinterpret_cast<void*>(iValue); }

// Each element in a pointer-sized block of its own: no _Get, so containers keep it out of line.
XELZorAllocator BlockPolicy() {
    return XELZorAllocator(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, nullptr, nullptr,
                           sizeof(void*));
}

}  // namespace

// Where the debugger stops.
extern "C" __attribute__((noinline)) void ZorGdbStop() { __asm__ volatile(""); }

int main() {
    XELZorVector vector(4);
    vector[0] = Word(0x10);
    vector[1] = Word(0x20);
    vector[2] = Word(0x30);
    XELZorVector unreserved;

    XELZorList list;
    list.Insert(list.End(), Word(0x1));
    list.Insert(list.End(), Word(0x2));
    list.Insert(list.End(), Word(0x3));
    XELZorList view;
    list.Assign(view, XELZorCollec::ReadOnly);
    XELZorList blocks(BlockPolicy());
    blocks.Insert(blocks.End(), Word(0x7));

    XELZorHash set;
    set.Insert(Word(0x100));
    set.Insert(Word(0x200));
    XELZorHashMap map;
    map.Insert(Word(0x1), Word(0xa));
    map.Insert(Word(0x2), Word(0xb));
    XELZorHashMultiMap multi;
    multi.Insert(Word(0x1), Word(0xa));
    multi.Insert(Word(0x1), Word(0xb));
    XELZorHashMap valueBlocks(XELZorPointerAllocator(), BlockPolicy(),
                              XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    valueBlocks.Insert(Word(0x5), Word(0x50));

    XELZorIterator vectorBegin = vector.Begin();
    XELZorIterator vectorEnd = vector.End();
    XELZorIterator listBegin = list.Begin();
    XELZorIterator listEnd = list.End();
    XELZorIterator viewBegin = view.Begin();
    XELZorIterator mapBegin = map.Begin();
    XELZorIterator empty;

    static int pool[2] = {4, 5};
    XELZorTyped::Vector<int> tvector;
    for (int i = 1; i <= 3; ++i) tvector.push_back(i * 10);
    XELZorTyped::Vector<std::string> tstrings;
    tstrings.push_back("ada");
    tstrings.push_back("a string too long to be kept inside the object");
    XELZorTyped::Vector<int*> tpointers;
    tpointers.push_back(&pool[0]);
    XELZorTyped::List<std::string> tlist;
    tlist.push_back("wake");
    tlist.push_back("code");
    XELZorTyped::List<short> tshorts{7, -7};  // in the nodes' slots
    XELZorTyped::List<int*> tborrowed;
    tborrowed.push_back(&pool[1]);
    XELZorTyped::Hash<long> tset;
    tset.insert(7L);
    tset.insert(-2L);
    XELZorTyped::HashMap<long, long> tmap;
    tmap.insert(1L, 100L);
    tmap.insert(2L, 200L);
    XELZorTyped::HashMap<std::string, int> tnames;
    tnames.insert(std::string("ada"), 36);
    XELZorTyped::HashMultiMap<std::string, double> tmulti;
    tmulti.insert(std::string("pi"), 3.5);
    tmulti.insert(std::string("pi"), 3.25);
    XELZorList typedHandle(XELZorTyped::List<std::string>::Descriptor());
    XELZorTyped::List<std::string> tview(typedHandle);
    tview.push_back("seen");
    XELZorTyped::Vector<int> tmoved;
    tmoved.push_back(1);
    XELZorTyped::Vector<int> ttaken(std::move(tmoved));

    ZorGdbStop();
    return 0;
}
