// The list body (ring, iterator operations, element placement, copies, out of memory) and the
// list handle (members, checks, content handling).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "XELZorHashMap.h"
#include "XELZorList.h"
#include "XELZorVector.h"
#include "ZorContainerKinds.h"
#include "ZorFaults.h"
#include "ZorTestSupport.h"
#include "_XELZorCollecAccess.h"
#include "_XELZorList.h"
#include "_XELZorRingAccess.h"

namespace {

// Tests a circular list at two levels. The body tests place elements with _InsertNode, Insert or a
// copy, then walk the raw links with Ring, which checks the structure as it collects the values;
// the handle tests go through the public calls and read back with Walk. Death tests match the text
// of the failing check and the path of the source file it sits in, using the constants here.
// PolicyLog, ZorFaults and ReleaseOrder keep static state that outlives a test, so the tests that
// use them reset them before relying on their contents.
const char* const kRingHeader = "ZorInterfaces/ZorInterfaces.m/LocalInterfaces/_XELZorRing.h";
const char* const kRingSource = "ZorInterfaces/ZorInterfaces.m/src/_XELZorRing.cpp";
const char* const kBodySource = "ZorInterfaces/ZorInterfaces.m/src/_XELZorList.cpp";
const char* const kHandleSource = "ZorInterfaces/ZorInterfaces.m/src/XELZorList.cpp";
const char* const kIteratorHeader = "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h";
const char* const kIteratorSource = "ZorInterfaces/ZorInterfaces.m/src/XELZorIterator.cpp";
const char* const kCollecMessage = "Assertion failed: this->_collec == iIt._collec";

// The values met walking a body from the first node to the sentinel, after checking that
// every link is mirrored, the sentinel is 0 and _Size counts the nodes.
std::vector<void*> Ring(const _XELZorList& iList) {
    std::vector<void*> out;
    const _XELZorListNode* head = _XELZorRingAccess::Head(iList);
    EXPECT_EQ(nullptr, head->_Value());
    const _XELZorListNode* n = head;
    // The do-while checks the sentinel's own links even when the list is empty. The size bound
    // ends the walk on a ring that fails to come back to the head: with a size of 2 it stops after
    // a third value, and the count comparison below then reports the mismatch.
    do {
        EXPECT_EQ(n, n->_Next()->_Prev());
        EXPECT_EQ(n, n->_Prev()->_Next());
        n = n->_Next();
        if (n != head) out.push_back(n->_Value());
    } while (n != head && out.size() <= _XELZorRingAccess::Size(iList));
    EXPECT_EQ(_XELZorRingAccess::Size(iList), out.size());
    return out;
}

// The values met walking a handle with its iterator.
std::vector<void*> Walk(const XELZorList& iList) {
    std::vector<void*> out;
    // The list is const here, so both calls pick the const overloads and the walk goes through
    // iterators that cannot write.
    for (XELZorIterator it = iList.Begin(); it != iList.End(); ++it) out.push_back(*it);
    return out;
}

// The head is the sentinel and its predecessor is the last element, so inserting before it appends
// and the values end up in the order given. An exception from an insertion passes through, with
// the earlier values already in the list.
void Append(_XELZorList& ioList, std::initializer_list<std::uintptr_t> iValues) {
    for (std::uintptr_t v : iValues) ioList._InsertNode(_XELZorRingAccess::Head(ioList), V(v));
}

// Inline policy whose Release records the element it lets go of, to pin erase order.
struct ReleaseOrder {
    // The record is shared by the tests that use this policy. They clear it before use, since a
    // list destroyed elsewhere may have added to it, and again at the end.
    static std::vector<void*>& Released() {
        static std::vector<void*> released;
        return released;
    }
    // Release receives the address of the slot, not the element, so the element has to be read
    // through it while it is still there.
    static void Release(void* iAdr) { Released().push_back(*static_cast<void**>(iAdr)); }
    // Without an allocation and a free function the element lives in the node's own slot, one
    // pointer wide, which is what lets Release read it back as a void*.
    static XELZorAllocator Policy() {
        return XELZorAllocator(nullptr, nullptr, XELZorMemStore, Release, XELZorMemGet, nullptr, sizeof(void*));
    }
};

// A minimal foreign body over an array, so range construction is shown on a collection
// that is not a list: its last slot is the end position.
class ArrayBody : public _XELZorBody {
public:
    explicit ArrayBody(std::vector<void*> iItems, const XELZorAllocator& iAllocator)
        : _XELZorBody(iAllocator), _items(std::move(iItems)) {
        // The extra null slot gives the end position a real address that can be compared and read.
        // For three items there are four slots and End() is At(3). Iterators hold raw slot
        // addresses, so the vector must reach its final size here, before At hands one out.
        _items.push_back(nullptr);
        // The members are converted to the base's pointer-to-member types. Calling them that way
        // is defined because the object they are installed on really is an ArrayBody.
        static constexpr _XELZorOperations kOperations = {
            static_cast<XELZorStepOp>(&ArrayBody::Prev), static_cast<XELZorStepOp>(&ArrayBody::Next),
            static_cast<XELZorStepOp>(&ArrayBody::Val), static_cast<XELZorAssignOp>(&ArrayBody::Set),
            static_cast<XELZorDiffOp>(&ArrayBody::Diff)};
        _SetOperations(kOperations);
    }
    XELZorIterator At(std::size_t i) { return MakeConstIterator(&_items[i]); }
    XELZorIterator End() { return At(_items.size() - 1); }
    const void* _WalkEnd() const override { return &_items.back(); }
    // The bulk read: the array's slots from ioNode up to the end slot.
    std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const override {
        std::uint64_t count = 0;
        // ioNode moves on after each copied value, so a caller can continue from it with another
        // call. From slot 1 of {1, 2, 3} with a count of 5, it copies 2 and 3, returns 2 and
        // leaves ioNode on the end slot; a further call then returns 0. A count of 0 leaves ioNode
        // alone.
        for (void** at = static_cast<void**>(ioNode); count < iCount && at != &_items.back(); ioNode = ++at)
            oValues[count++] = *at;
        return count;
    }

private:
    void* Prev(void* n) const { return static_cast<void**>(n) - 1; }
    void* Next(void* n) const { return static_cast<void**>(n) + 1; }
    void* Val(void* n) const { return *static_cast<void**>(n); }
    void* Set(void* n, void* v) {
        *static_cast<void**>(n) = v;
        // Handing back the same node reports success: the iterator's assignment checks that the
        // result equals its own _node, as the fatal message expected in the write tests shows.
        return n;
    }
    std::uint64_t Diff(void*, void*) const { return 0; }
    std::vector<void*> _items;
};

// ---------------------------------------------------------------------------------------------
// Body

TEST(ListBody, NewBodyIsTheSentinelAloneWithTheBuiltInPolicies) {
    _XELZorList list;
    EXPECT_EQ(0u, _XELZorRingAccess::Size(list));
    EXPECT_EQ(1u, list._Handles());
    // This one is an ASSERT because the lines after it dereference the head. In an empty ring the
    // sentinel is its own successor and predecessor, so Begin and End name the same node and their
    // distance is 0.
    ASSERT_NE(nullptr, _XELZorRingAccess::Head(list));
    EXPECT_EQ(_XELZorRingAccess::Head(list), _XELZorRingAccess::Head(list)->_Next());
    EXPECT_EQ(_XELZorRingAccess::Head(list), _XELZorRingAccess::Head(list)->_Prev());
    EXPECT_EQ(nullptr, _XELZorRingAccess::Head(list)->_Value());
    EXPECT_TRUE(list.Begin() == list.End());
    EXPECT_EQ(0u, list.End() - list.Begin());

    // Element policy: the pointer policy; nodes of three words.
    EXPECT_EQ(XELZorMemGet, list._Policy()._Get);
    EXPECT_EQ(XELZorMemStore, list._Policy()._Store);
    EXPECT_EQ(nullptr, list._Policy()._Alloc);
    // The three words are the two links and the value slot. An out-of-line element fits the same
    // node, since the slot then holds the address of its block.
    EXPECT_EQ(3 * sizeof(void*), sizeof(_XELZorListNode));
    EXPECT_EQ(sizeof(_XELZorListNode), _XELZorRingAccess::NodeSize(list));

    // The operations installed are the ring's.
    EXPECT_TRUE(_XELZorCollecAccess::NextOp(list) == static_cast<XELZorStepOp>(&_XELZorRing::_Next));
    EXPECT_TRUE(_XELZorCollecAccess::AssignOp(list) == static_cast<XELZorAssignOp>(&_XELZorRing::_Assign));
}

TEST(ListBody, InsertNodeLinksBeforeTheGivenNode) {
    _XELZorList list;
    void* only = list._InsertNode(_XELZorRingAccess::Head(list), V(1));
    ASSERT_NE(nullptr, only);
    auto* n = static_cast<_XELZorListNode*>(only);
    EXPECT_EQ(_XELZorRingAccess::Head(list), n->_Prev());
    EXPECT_EQ(_XELZorRingAccess::Head(list), n->_Next());
    EXPECT_EQ(only, list.Begin()._node);

    // Starting from {1}, the three insertions give {1, 3}, then {0, 1, 3}, then {0, 1, 2, 3}. The
    // last one finds node 3 through the sentinel's predecessor, so it depends on the first append
    // having updated that link.
    list._InsertNode(_XELZorRingAccess::Head(list), V(3));           // before the sentinel: append
    list._InsertNode(_XELZorRingAccess::Head(list)->_Next(), V(0));  // before the first: prepend
    list._InsertNode(_XELZorRingAccess::Head(list)->_Prev(), V(2));  // before the last
    EXPECT_EQ((std::vector<void*>{V(0), V(1), V(2), V(3)}), Ring(list));

    // A null position inserts nothing and returns null. Erasing null or the sentinel is ignored as
    // well; without the second rule the ring would lose the node that marks its end.
    EXPECT_EQ(nullptr, list._InsertNode(nullptr, V(9)));
    list._EraseNode(nullptr);
    list._EraseNode(_XELZorRingAccess::Head(list));
    EXPECT_EQ((std::vector<void*>{V(0), V(1), V(2), V(3)}), Ring(list));

    // The pointer from the first insertion still names the node of value 1, because later
    // insertions relink neighbours and do not move nodes.
    list._EraseNode(only);
    EXPECT_EQ((std::vector<void*>{V(0), V(2), V(3)}), Ring(list));
}

TEST(ListBody, SteppingWrapsAroundThroughTheSentinel) {
    _XELZorList list;
    Append(list, {1, 2, 3});
    // The end is an ordinary stop on the ring that reads as null. Stepping forward from it reaches
    // the first element, and stepping back from the first returns to it, so three elements make a
    // cycle of four positions.
    XELZorIterator it = list.End();
    EXPECT_EQ(nullptr, *it);
    ++it;
    EXPECT_EQ(V(1), *it);
    --it;
    EXPECT_TRUE(it == list.End());
    --it;
    EXPECT_EQ(V(3), *it);

    // The postfix form returns a copy of the old position, which still reads 3 while the iterator
    // itself has moved to the end.
    XELZorIterator old = it++;
    EXPECT_EQ(V(3), *old);
    EXPECT_TRUE(it == list.End());

    _XELZorList empty;
    XELZorIterator e = empty.End();
    // The lone sentinel is its own neighbour in both directions, so steps in an empty list stay
    // where they are.
    EXPECT_TRUE(++e == empty.End());
    EXPECT_TRUE(--e == empty.End());
}

TEST(ListBody, WritingThroughIterators) {
    _XELZorList list;
    Append(list, {1, 2});
    XELZorIterator it = list.Begin();
    // Assigning a pointer to an iterator writes the element it stands on; it does not move the
    // iterator. The element 1 becomes 7 and the iterator still points at the first node.
    it = V(7);
    EXPECT_EQ((std::vector<void*>{V(7), V(2)}), Ring(list));

    // Constant iterators write nothing.
    const _XELZorList& view = list;
    // Constness of the list picks the overload, and an iterator from the const one carries no
    // assign operation. The write is dropped silently instead of failing, at an element and at the
    // end alike.
    XELZorIterator c = view.Begin();
    c = V(8);
    XELZorIterator ce = view.End();
    ce = V(8);
    EXPECT_EQ((std::vector<void*>{V(7), V(2)}), Ring(list));

    // The sentinel is never written: _Assign gives 0 and the iterator's check fails.
    EXPECT_EQ(nullptr, list._Assign(_XELZorRingAccess::Head(list), V(5)));
    EXPECT_EQ(nullptr, _XELZorRingAccess::Head(list)->_Value());
    ZOR_EXPECT_FATAL(
        {
            XELZorIterator end = list.End();
            end = V(5);
        },
        "Assertion failed: _node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue)", kIteratorSource);
}

TEST(ListBody, DiffIsTheDistanceBetweenPositionNumbers) {
    _XELZorList list;
    Append(list, {10, 11, 12, 13});
    // Position k is element k; position 4 is the sentinel.
    std::vector<void*> pos;
    for (_XELZorListNode* n = _XELZorRingAccess::Head(list)->_Next(); n != _XELZorRingAccess::Head(list);
         n = n->_Next())
        pos.push_back(n);
    pos.push_back(_XELZorRingAccess::Head(list));
    // Every pair is tried in both orders, equal positions included. The distance follows the
    // position numbers and not the shortest way around: first element to sentinel is 4, although
    // the sentinel is one step back. The larger index is put first because the unsigned
    // subtraction 1 - 3 would wrap.
    for (std::size_t i = 0; i < pos.size(); ++i)
        for (std::size_t j = 0; j < pos.size(); ++j)
            EXPECT_EQ(i > j ? i - j : j - i, list._Diff(pos[i], pos[j])) << i << " " << j;
    EXPECT_EQ(4u, list.End() - list.Begin());
    EXPECT_EQ(4u, list.Begin() - list.End());

    _XELZorList empty;
    EXPECT_EQ(0u, empty.Begin() - empty.End());
    EXPECT_EQ(0u, empty._Diff(nullptr, _XELZorRingAccess::Head(empty)));  // an empty list answers before the check
    EXPECT_EQ(0u, list._Diff(nullptr, nullptr));                          // equal positions likewise
}

TEST(ListBodyDeathTest, IteratorOperationChecks) {
    _XELZorList list;
    // The list needs elements for these checks to be reached, since an empty one answers a
    // distance of 0 before looking at its arguments.
    Append(list, {1, 2});
    _XELZorList other;
    Append(other, {5});
    ZOR_EXPECT_FATAL(list._Prev(nullptr), "AssertionFailed:iNode", kRingHeader);
    ZOR_EXPECT_FATAL(list._Next(nullptr), "AssertionFailed:iNode", kRingHeader);
    ZOR_EXPECT_FATAL(list._Val(nullptr), "AssertionFailed:iNode", kRingHeader);
    ZOR_EXPECT_FATAL(list._Assign(nullptr, V(1)), "AssertionFailed:_head && node", kRingHeader);
    ZOR_EXPECT_FATAL(list._Diff(nullptr, _XELZorRingAccess::Head(list)), "AssertionFailed:_head && iStart && iEnd",
                     kRingHeader);
    // A position that is not on the ring ends the walk with a fatal check.
    ZOR_EXPECT_FATAL(list._Diff(_XELZorRingAccess::Head(list)->_Next(), _XELZorRingAccess::Head(other)->_Next()),
                     "AssertionFailed:2 == positionsFound", kRingHeader);
    // The foreign position comes first this time and is a sentinel, so the check must hold
    // whichever argument is off the ring. The walk meets just one of the two positions, and the
    // found count stays short of 2.
    ZOR_EXPECT_FATAL(list._Diff(_XELZorRingAccess::Head(other), _XELZorRingAccess::Head(list)),
                     "AssertionFailed:2 == positionsFound", kRingHeader);
}

TEST(ListBodyDeathTest, InitTwiceAndClearWithAMiscountedSize) {
    _XELZorList list;
    // The constructor has already created the sentinel, so a second Init finds the head set.
    ZOR_EXPECT_FATAL(_XELZorRingAccess::Init(list), "AssertionFailed:0 == _head", kRingSource);
    ZOR_EXPECT_FATAL(
        {
            _XELZorRingAccess::Size(list) = 2;
            list.Clear();
        },
        "AssertionFailed:0 == _Size", kRingHeader);
}

TEST(ListBody, EraseReturnsTheFollowingPosition) {
    _XELZorList list;
    Append(list, {1, 2, 3});
    XELZorIterator end = list.End();
    // Erasing at the end is a no-op that returns the end, so the size stays 3.
    EXPECT_TRUE(list.Erase(end) == end);
    EXPECT_EQ(3u, _XELZorRingAccess::Size(list));

    XELZorIterator second = list.Begin();
    ++second;
    XELZorIterator after = list.Erase(second);
    EXPECT_EQ(V(3), *after);
    EXPECT_TRUE(after._Assign != nullptr);  // keeps the operations it carried
    EXPECT_EQ((std::vector<void*>{V(1), V(3)}), Ring(list));

    XELZorIterator last = list.Begin();
    ++last;
    // The list is {1, 3} here. Erasing 3 has no following element and yields the end, and erasing
    // the remaining 1 yields the end of a now empty list.
    EXPECT_TRUE(list.Erase(last) == list.End());
    EXPECT_TRUE(list.Erase(list.Begin()) == list.End());
    EXPECT_EQ(0u, _XELZorRingAccess::Size(list));
    EXPECT_TRUE(list.Begin() == list.End());
}

TEST(ListBody, InsertAtTheEmptyIteratorDoesNothing) {
    _XELZorList list;
    // An iterator without a collection is accepted by Insert, which changes nothing and returns
    // another empty iterator. Erase treats the same iterator as fatal, as the test of foreign
    // iterators shows.
    XELZorIterator it = list.Insert(XELZorIterator(), V(1));
    EXPECT_EQ(nullptr, it._collec);
    EXPECT_EQ(nullptr, it._node);
    EXPECT_EQ(0u, _XELZorRingAccess::Size(list));

    XELZorIterator first = list.Insert(list.End(), V(2));
    EXPECT_EQ(V(2), *first);
    EXPECT_TRUE(first._Assign != nullptr);
}

TEST(ListBodyDeathTest, IteratorsOfAnotherCollection) {
    _XELZorList list;
    Append(list, {1});
    _XELZorList other;
    Append(other, {2});
    ZOR_EXPECT_FATAL(list.Erase(other.Begin()), kCollecMessage, kIteratorHeader);
    ZOR_EXPECT_FATAL(list.Erase(XELZorIterator()), kCollecMessage, kIteratorHeader);
    ZOR_EXPECT_FATAL(list.Insert(other.Begin(), V(3)), kCollecMessage, kIteratorHeader);
    ZOR_EXPECT_FATAL(list.Insert(other.End(), V(3)), kCollecMessage, kIteratorHeader);
    // Both ends of a range must belong to one collection. An empty iterator paired with a real one
    // counts as a mismatch, whereas two empty ones form a valid empty range.
    ZOR_EXPECT_FATAL(_XELZorList(list.Begin(), other.End()), kCollecMessage, kIteratorHeader);
    ZOR_EXPECT_FATAL(_XELZorList(XELZorIterator(), list.End()), kCollecMessage, kIteratorHeader);
}

TEST(ListBody, ClearReleasesFrontToBackAndLeavesAUsableList) {
    ReleaseOrder::Released().clear();
    _XELZorList list(ReleaseOrder::Policy());
    // Clearing an empty list must not call Release, not even for the sentinel.
    list.Clear();
    EXPECT_TRUE(ReleaseOrder::Released().empty());

    Append(list, {1, 2, 3});
    list.Clear();
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), ReleaseOrder::Released());
    EXPECT_EQ(0u, _XELZorRingAccess::Size(list));
    EXPECT_TRUE(list.Begin() == list.End());

    // Appending after Clear shows that the sentinel survived with its links closed on itself; a
    // sentinel still pointing at freed nodes would break this insertion.
    Append(list, {4});
    EXPECT_EQ((std::vector<void*>{V(4)}), Ring(list));
    ReleaseOrder::Released().clear();
}

TEST(ListBody, DestructionReleasesEveryElementFrontToBack) {
    ReleaseOrder::Released().clear();
    {
        // The inner scope makes the destructor run before the record is compared.
        _XELZorList list(ReleaseOrder::Policy());
        Append(list, {1, 2, 3});
    }
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), ReleaseOrder::Released());
    ReleaseOrder::Released().clear();
}

TEST(ListBody, InlineModeStoresInTheNodeSlot) {
    PolicyLog::Reset();
    {
        _XELZorList list(CountingInlinePolicy());
        void* node = list._InsertNode(_XELZorRingAccess::Head(list), V(5));
        EXPECT_EQ(V(5), static_cast<_XELZorListNode*>(node)->_Value());
        list.Begin() = V(6);
        list._EraseNode(node);
        // Overwriting releases the old element before storing the new one in the same slot, and
        // erasing releases what is there then. No alloc or free entry appears, because inline
        // elements need no block.
        EXPECT_EQ((std::vector<std::string>{"store V5", "release", "store V6", "release"}), PolicyLog::Calls());
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(ListBody, OutOfLineModeGivesEachElementABlock) {
    PolicyLog::Reset();
    {
        _XELZorList list(CountingOutOfLinePolicy(16));
        void* node = list._InsertNode(_XELZorRingAccess::Head(list), V(5));
        // One block of 16 bytes is obtained before the element is stored into it. The sentinel
        // takes no block, so a list with one element has exactly one live.
        EXPECT_EQ((std::vector<std::string>{"alloc 1x16", "store V5"}), PolicyLog::Calls());
        EXPECT_EQ(1, PolicyLog::LiveBlocks());

        // Reading gives the block's address; the block holds the element.
        void* block = *list.Begin();
        EXPECT_EQ(block, static_cast<_XELZorListNode*>(node)->_Value());
        EXPECT_EQ(V(5), *static_cast<void**>(block));

        // Assigning releases and refills that same block.
        PolicyLog::Calls().clear();
        list.Begin() = V(6);
        EXPECT_EQ((std::vector<std::string>{"release", "store V6"}), PolicyLog::Calls());
        EXPECT_EQ(block, *list.Begin());
        EXPECT_EQ(V(6), *static_cast<void**>(block));

        // Erasing releases the element, then frees its block.
        PolicyLog::Calls().clear();
        list._EraseNode(node);
        EXPECT_EQ((std::vector<std::string>{"release", "free 0"}), PolicyLog::Calls());
        EXPECT_EQ(0, PolicyLog::LiveBlocks());

        // Two elements are left in place at the end of the scope, so the count of 0 below also
        // covers the blocks freed by the destructor.
        Append(list, {1, 2});
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(ListBody, CopyHasTheSameElementsInNewNodes) {
    _XELZorList source;
    Append(source, {1, 2, 3});
    // The copy lives on the heap so that it can be deleted while the source and the second copy
    // are still in use. Had any nodes been shared, the two checks after the delete would read
    // freed memory.
    auto* copy = new _XELZorList(source);
    EXPECT_EQ(1u, copy->_Handles());
    EXPECT_NE(_XELZorRingAccess::Head(source), _XELZorRingAccess::Head(*copy));
    EXPECT_NE(_XELZorRingAccess::Head(source)->_Next(), _XELZorRingAccess::Head(*copy)->_Next());
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), Ring(*copy));

    _XELZorList copyOfCopy(*copy);
    delete copy;
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), Ring(copyOfCopy));
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), Ring(source));
}

TEST(ListBody, CopyOutOfLineFillsNewBlocksFromTheSourceBlocks) {
    PolicyLog::Reset();
    {
        _XELZorList source(CountingOutOfLinePolicy());
        Append(source, {1, 2});
        // The block addresses are noted first because they are what reading an element yields in
        // this mode, and so what the copy passes on to Store. Two source blocks and two new ones
        // make the four live blocks.
        void* b1 = *source.Begin();
        void* b2 = _XELZorRingAccess::Head(source)->_Prev()->_Value();
        PolicyLog::Calls().clear();
        _XELZorList copy(source);
        // Each Store receives the source element's block address as the value.
        EXPECT_EQ((std::vector<std::string>{"alloc 1x8", "store " + ZorWordName(b1), "alloc 1x8",
                                            "store " + ZorWordName(b2)}),
                  PolicyLog::Calls());
        EXPECT_EQ(4, PolicyLog::LiveBlocks());
        EXPECT_NE(b1, *copy.Begin());
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(ListBody, RangeFromAListTakesItsPolicyAndElements) {
    PolicyLog::Reset();
    {
        _XELZorList source(CountingInlinePolicy());
        Append(source, {1, 2, 3, 4});
        _XELZorList all(source.Begin(), source.End());
        EXPECT_EQ(PolicyLog::Store, all._Policy()._Store);
        EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3), V(4)}), Ring(all));

        XELZorIterator from = source.Begin();
        ++from;
        XELZorIterator to = source.End();
        --to;
        // The last position is excluded. From stands on 2 and to on 4, so the copy is {2, 3}.
        _XELZorList middle(from, to);
        EXPECT_EQ((std::vector<void*>{V(2), V(3)}), Ring(middle));
        // The caller's iterators are copies and stay where they were.
        EXPECT_EQ(V(2), *from);
    }
}

TEST(ListBody, RangeFromAnotherCollectionStepsItsIterators) {
    ArrayBody array({V(1), V(2), V(3)}, CountingInlinePolicy());
    _XELZorList list(array.At(0), array.End());
    EXPECT_EQ(PolicyLog::Store, list._Policy()._Store);
    EXPECT_EQ((std::vector<void*>{V(1), V(2), V(3)}), Ring(list));
    // The range has to stop at its own last position, here after the single value 2, although the
    // array's bulk read knows nothing but a count and the end slot.
    _XELZorList part(array.At(1), array.At(2));
    EXPECT_EQ((std::vector<void*>{V(2)}), Ring(part));
}

TEST(ListBody, RangeFromTwoEmptyIteratorsIsEmptyWithThePointerPolicy) {
    // The extra parentheses keep this a variable; without them the line would declare a function.
    // With no source collection to take a policy from, the list gets the built-in pointer policy.
    _XELZorList list((XELZorIterator()), XELZorIterator());
    EXPECT_EQ(0u, _XELZorRingAccess::Size(list));
    EXPECT_EQ(XELZorMemStore, list._Policy()._Store);
    EXPECT_EQ(XELZorMemGet, list._Policy()._Get);
}

// Out of memory.

TEST(ListBody, InsertWhoseBlockCannotBeHadChangesNothing) {
    PolicyLog::Reset();
    {
        ZorFaults::Reset();
        // The first element's block is granted and the second is refused, so the failing insertion
        // meets a list that already holds something to preserve.
        ZorFaults::FailFrom(ZorHook::Alloc, 2);
        _XELZorList list(ZorFaults::OutOfLinePolicy());
        Append(list, {1});
        EXPECT_THROW(list._InsertNode(_XELZorRingAccess::Head(list), V(2)), std::bad_alloc);
        // In out-of-line mode a value is its block's address, which the test cannot know
        // beforehand, so the surviving element is compared with what the iterator reads.
        EXPECT_EQ((std::vector<void*>{*list.Begin()}), Ring(list));
        EXPECT_EQ(1u, _XELZorRingAccess::Size(list));
        EXPECT_EQ(1, PolicyLog::LiveBlocks());

        // A failing Store frees the block it was given.
        ZorFaults::Disarm(ZorHook::Alloc);
        ZorFaults::FailFrom(ZorHook::Store, 1);
        EXPECT_THROW(list.Insert(list.Begin(), V(3)), std::bad_alloc);
        EXPECT_EQ(1u, _XELZorRingAccess::Size(list));
        EXPECT_EQ(1u, Ring(list).size());
        EXPECT_EQ(1, PolicyLog::LiveBlocks());
        ZorFaults::Reset();
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

TEST(ListBody, CopyAndRangeThatFailHalfWayFreeWhatTheyMade) {
    PolicyLog::Reset();
    ZorFaults::Reset();
    _XELZorList source(ZorFaults::OutOfLinePolicy());
    Append(source, {1, 2, 3});
    ASSERT_EQ(3, PolicyLog::LiveBlocks());

    // Counting starts afresh when a fault is armed: the source has already used three blocks, yet
    // two more are granted before the failure. The object under construction is never completed,
    // so the constructor has to undo those two itself, which brings the live blocks back to the
    // source's three.
    ZorFaults::FailFrom(ZorHook::Alloc, 3);  // the third element's block fails
    PolicyLog::Calls().clear();
    EXPECT_THROW(_XELZorList copy(source), std::bad_alloc);
    EXPECT_EQ(3, PolicyLog::LiveBlocks());
    EXPECT_EQ(2u, PolicyLog::Count("release"));  // the two copied elements were released

    ZorFaults::FailFrom(ZorHook::Alloc, 2);
    EXPECT_THROW(_XELZorList range(source.Begin(), source.End()), std::bad_alloc);
    EXPECT_EQ(3, PolicyLog::LiveBlocks());
    EXPECT_EQ(3u, Ring(source).size());
    ZorFaults::Reset();
}

// ---------------------------------------------------------------------------------------------
// Handle

TEST(ListHandle, NewListIsEmpty) {
    XELZorList list;
    EXPECT_EQ(0u, list.Size());
    EXPECT_EQ(0u, list.Shared());
    EXPECT_EQ(XELZorCollec::ReadWrite, list.Mutable());
    EXPECT_TRUE(list.Begin() == list.End());
    const XELZorList& view = list;
    EXPECT_TRUE(view.Begin() == view.End());
    // A missing assign operation is what marks an iterator as constant, and the same list gives a
    // writable one through its non-const overload.
    EXPECT_EQ(nullptr, view.Begin()._Assign);
    EXPECT_EQ(nullptr, view.End()._Assign);
    EXPECT_NE(nullptr, list.End()._Assign);
}

TEST(ListHandle, InsertKeepsOrderAndReturnsTheNewPosition) {
    XELZorList list;
    // The elements are the addresses of these variables. The pointer policy stores the address
    // alone, so the equal contents do not matter and the order can be told from the addresses.
    int a = 0, b = 0, c = 0, d = 0;
    XELZorIterator it = list.Insert(list.End(), &a);
    EXPECT_EQ(&a, *it);
    list.Insert(list.End(), &b);
    list.Insert(list.End(), &c);
    list.Insert(list.Begin(), &d);
    EXPECT_EQ((std::vector<void*>{&d, &a, &b, &c}), Walk(list));
    EXPECT_EQ(4u, list.Size());
    EXPECT_EQ(4u, list.End() - list.Begin());

    XELZorIterator none = list.Insert(XELZorIterator(), &a);
    EXPECT_EQ(nullptr, none._collec);
    EXPECT_EQ(4u, list.Size());
}

TEST(ListHandle, EraseAndClear) {
    XELZorList list;
    for (std::uintptr_t v = 1; v <= 3; ++v) list.Insert(list.End(), V(v));
    EXPECT_TRUE(list.Erase(list.End()) == list.End());
    EXPECT_EQ(3u, list.Size());
    XELZorIterator next = list.Erase(list.Begin());
    EXPECT_EQ(V(2), *next);
    XELZorIterator last = list.Begin();
    ++last;
    EXPECT_TRUE(list.Erase(last) == list.End());
    EXPECT_EQ((std::vector<void*>{V(2)}), Walk(list));

    // Both ways of handling memory must leave the same empty, usable list. The first pass clears
    // {2, 9} and the second {9}, which also shows that inserting works after the first kind of
    // Clear.
    for (XELCollec::MemoryHandling h : {XELCollec::KeepMemory, XELCollec::FreeMemory}) {
        list.Insert(list.End(), V(9));
        list.Clear(h);
        EXPECT_EQ(0u, list.Size());
        EXPECT_TRUE(list.Begin() == list.End());
    }
    list.Insert(list.End(), V(4));
    EXPECT_EQ((std::vector<void*>{V(4)}), Walk(list));
}

TEST(ListHandle, WritingThroughTheEndIsFatalAndThroughConstIteratorsSilent) {
    XELZorList list;
    list.Insert(list.End(), V(1));
    const XELZorList& view = list;
    XELZorIterator c = view.Begin();
    c = V(2);
    EXPECT_EQ(V(1), *list.Begin());
    EXPECT_EQ(nullptr, *list.End());
    ZOR_EXPECT_FATAL(
        {
            XELZorIterator end = list.End();
            end = V(2);
        },
        "Assertion failed: _node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue)", kIteratorSource);
}

TEST(ListHandle, PolicyAndRangeConstructors) {
    PolicyLog::Reset();
    {
        XELZorList counted(CountingOutOfLinePolicy());
        counted.Insert(counted.End(), V(1));
        counted.Insert(counted.End(), V(2));
        EXPECT_EQ(2, PolicyLog::LiveBlocks());
        // Stepping back from a temporary end iterator gives the last element. Reading it yields a
        // block address, hence the second dereference to reach the value 2.
        EXPECT_EQ(V(2), *static_cast<void**>(*--counted.End()));

        XELZorList range(counted.Begin(), counted.End());
        EXPECT_EQ(2u, range.Size());
        EXPECT_EQ(4, PolicyLog::LiveBlocks());  // the range took the out-of-line policy
        // Its Store was handed the source element's block address.
        EXPECT_EQ(*counted.Begin(), *static_cast<void**>(*range.Begin()));

        XELZorList empty((XELZorIterator()), XELZorIterator());
        EXPECT_EQ(0u, empty.Size());
        EXPECT_EQ(XELZorCollec::ReadWrite, empty.Mutable());
    }
    EXPECT_EQ(0, PolicyLog::LiveBlocks());
}

// A range whose last position does not follow its first (reversed, or wrapping through the
// end) is fatal when the walk reaches the source's end, before anything there is copied.
TEST(ListHandleDeathTest, RangeThatPassesTheEndOfItsSource) {
    XELZorList list;
    for (std::uintptr_t i = 1; i <= 3; ++i) list.Insert(list.End(), V(i));
    XELZorHashMap map;
    for (std::uintptr_t i = 1; i <= 3; ++i) map.Insert(V(i), V(10 * i));
    XELZorVector vector(4u);
    // Assigning at the index equal to the current size appends, so the vector of capacity 4 ends
    // up with three elements.
    for (std::uintptr_t i = 0; i < 3; ++i) vector[static_cast<unsigned int>(i)] = V(i + 1);
    ArrayBody array({V(1), V(2), V(3)}, XELZorPointerAllocator());  // a body kind the list does not know

    // The iterator is taken by value, so the caller's stays put. A positive count steps forward
    // and a negative one back; at most one of the loops runs.
    auto at = [](XELZorIterator iIt, int iSteps) {
        for (; iSteps > 0; --iSteps) ++iIt;
        for (; iSteps < 0; ++iSteps) --iIt;
        return iIt;
    };
    // In the case through the end, the first position is on 3 and the last on 2. The walk takes 3,
    // steps onto the source's end without having met the last position, and fails there. The other
    // cases reach the end in the same way for other kinds of source.
    const struct {
        const char* name;
        XELZorIterator first, last;
    } cases[] = {
        {"list, reversed", at(list.Begin(), 1), list.Begin()},
        {"list, end to first", list.End(), list.Begin()},
        {"list, through the end", at(list.End(), -1), at(list.Begin(), 1)},
        {"map, reversed", at(map.Begin(), 1), map.Begin()},
        {"vector, reversed", vector[2], vector[0]},
        {"vector, end to first", vector.End(), vector.Begin()},
        {"another body kind, reversed", array.At(2), array.At(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZOR_EXPECT_FATAL(XELZorList copy(c.first, c.last), "AssertionFailed:node != end", kBodySource);
    }
}

TEST(ListHandleDeathTest, IteratorOfAnotherList) {
    XELZorList list;
    XELZorList other;
    other.Insert(other.End(), V(1));
    ZOR_EXPECT_FATAL(list.Erase(other.Begin()), kCollecMessage, kIteratorHeader);
    ZOR_EXPECT_FATAL(list.Insert(other.Begin(), V(2)), kCollecMessage, kIteratorHeader);
}

TEST(ListHandleDeathTest, MissingBody) {
    struct Case {
        const char* name;
        std::function<void(XELZorList&)> call;
        const char* message;
    };
    // Insert and Erase are given an empty iterator on purpose. The handle must notice its missing
    // body first; otherwise Insert would quietly return and Erase would fail with the iterator's
    // message. For the copy and the assignment the text names iList, since the body that is
    // missing belongs to the source.
    const std::vector<Case> cases = {
        {"Begin", [](XELZorList& l) { l.Begin(); }, "AssertionFailed:_list._non_const"},
        {"End", [](XELZorList& l) { l.End(); }, "AssertionFailed:_list._non_const"},
        {"Begin const", [](XELZorList& l) { static_cast<const XELZorList&>(l).Begin(); },
         "AssertionFailed:_list._const"},
        {"End const", [](XELZorList& l) { static_cast<const XELZorList&>(l).End(); }, "AssertionFailed:_list._const"},
        {"Insert", [](XELZorList& l) { l.Insert(XELZorIterator(), V(1)); }, "AssertionFailed:_list._non_const"},
        {"Erase", [](XELZorList& l) { l.Erase(XELZorIterator()); }, "AssertionFailed:_list._non_const"},
        {"Clear", [](XELZorList& l) { l.Clear(XELCollec::KeepMemory); }, "AssertionFailed:_list._non_const"},
        {"Size", [](XELZorList& l) { l.Size(); }, "AssertionFailed:_list._const"},
        {"Shared", [](XELZorList& l) { l.Shared(); }, "AssertionFailed:_list._const"},
        {"copy", [](XELZorList& l) { XELZorList copy(l); }, "AssertionFailed:iList._list._non_const"},
        {"operator=",
         [](XELZorList& l) {
             XELZorList other;
             other = l;
         },
         "AssertionFailed:iList._list._non_const"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XELZorList list;
        ZOR_EXPECT_FATAL(
            {
                ZorBodyPtrOf(list)._non_const = nullptr;
                c.call(list);
            },
            c.message, kHandleSource);
    }
}

TEST(ListHandleDeathTest, MissingBodyOfAReadOnlyHandle) {
    // Begin and End name the view that was wanted; Insert, Erase and Clear test the body first.
    const std::vector<std::pair<std::function<void(XELZorList&)>, const char*>> cases = {
        {[](XELZorList& l) { l.Begin(); }, "AssertionFailed:_list._const"},
        {[](XELZorList& l) { l.End(); }, "AssertionFailed:_list._const"},
        {[](XELZorList& l) { l.Insert(XELZorIterator(), V(1)); }, "AssertionFailed:_list._non_const"},
        {[](XELZorList& l) { l.Erase(XELZorIterator()); }, "AssertionFailed:_list._non_const"},
        {[](XELZorList& l) { l.Clear(XELCollec::FreeMemory); }, "AssertionFailed:_list._non_const"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        XELZorList owner;
        XELZorList list;
        // The list becomes a read-only handle on the owner's body. A non-const call to Begin or
        // End then wants the const view, which changes the member named in the message, while the
        // modifying calls still name _non_const.
        owner.Assign(list, XELZorCollec::ReadOnly);
        ZOR_EXPECT_FATAL(
            {
                ZorBodyPtrOf(list)._non_const = nullptr;
                c.first(list);
            },
            c.second, kHandleSource);
    }
}

}  // namespace
