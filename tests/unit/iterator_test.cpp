// The iterator, shown through vector bodies and handles: the empty iterator, constant
// iterators, stepping, comparison and distance, copies and every iterator check.
#include <gtest/gtest.h>

#include <cstdint>

#include "XELZorVector.h"
#include "ZorTestSupport.h"
#include "_XELZorVector.h"
#include "_XELZorVectorAccess.h"

namespace {

// The checks sit in two places: comparing and making iterators asserts in the header, while
// stepping, writing and measuring distance assert in the source file. Each death test therefore
// names the file it expects along with the message.
const char* const kIteratorHeader = "ZorInterfaces/ProtectedInterfaces/XELZorIterator.h";
const char* const kIteratorSource = "ZorInterfaces/ZorInterfaces.m/src/XELZorIterator.cpp";
const char* const kCollecMessage = "Assertion failed: this->_collec == iIt._collec";

// A body whose store gives back a node other than the one it was given, and whose operations
// are installed only on request.
class OddBody : public _XELZorBody {
public:
    // The end is the second node, so a walk that starts there reads nothing.
    const void* _WalkEnd() const override { return &_nodes[1]; }
    // The bulk read through the installed operations.
    std::uint64_t _ReadOn(void*& ioNode, std::uint64_t iCount, void** oValues) const override {
        // Step returns the node it was given, so a read from _nodes[0] never reaches the end and
        // stops only at iCount. With iCount 3 it stores &_nodes[0] three times and returns 3.
        std::uint64_t count = 0;
        for (; count < iCount && ioNode != _WalkEnd(); ioNode = (this->*_NextOperation())(ioNode))
            oValues[count++] = (this->*_ValOperation())(ioNode);
        return count;
    }
    void Install() {
        // Step fills the first three slots, so their order cannot matter here. The casts turn
        // OddBody members into the base's pointer types, which is valid because they are called
        // only on an OddBody. Static storage keeps the table alive longer than any body.
        static constexpr _XELZorOperations kOperations = {
            static_cast<XELZorStepOp>(&OddBody::Step), static_cast<XELZorStepOp>(&OddBody::Step),
            static_cast<XELZorStepOp>(&OddBody::Step), static_cast<XELZorAssignOp>(&OddBody::Store),
            static_cast<XELZorDiffOp>(&OddBody::Diff)};
        _SetOperations(kOperations);
    }
    void* Step(void* iNode) const { return iNode; }
    // Given &_nodes[0], this returns &_nodes[1]: still inside the array, but not the node passed
    // in.
    void* Store(void* iNode, void*) { return static_cast<char*>(iNode) + 1; }
    std::uint64_t Diff(void*, void*) const { return 0; }
    char _nodes[2] = {0, 0};
};

TEST(Iterator, EmptyIterator) {
    XELZorIterator it;
    EXPECT_EQ(nullptr, it._collec);
    EXPECT_EQ(nullptr, it._node);
    EXPECT_EQ(nullptr, *it);
    // Both sides have a null _collec, so they count as the same collection and the comparison is
    // allowed.
    EXPECT_EQ(1, it == XELZorIterator());
    EXPECT_EQ(0, it != XELZorIterator());
    EXPECT_EQ(0u, it - XELZorIterator());
    _XELZorVector body(2);
    // A null node gives an empty iterator that does not even remember the body it was asked from.
    EXPECT_EQ(nullptr, body.MakeIterator(nullptr)._collec);
    EXPECT_EQ(nullptr, body.MakeConstIterator(nullptr)._collec);
}

TEST(IteratorDeathTest, EmptyIteratorChecks) {
    XELZorIterator it;
    ZOR_EXPECT_FATAL(++it, "Assertion failed: (0 != this->_collec) && (0 != this->_Next)", kIteratorSource);
    ZOR_EXPECT_FATAL(it++, "Assertion failed: (0 != this->_collec) && (0 != this->_Next)", kIteratorSource);
    ZOR_EXPECT_FATAL(--it, "Assertion failed: (0 != this->_collec) && (0 != this->_Prev)", kIteratorSource);
    ZOR_EXPECT_FATAL(it--, "Assertion failed: (0 != this->_collec) && (0 != this->_Prev)", kIteratorSource);
    // Writing checks only _collec, not _Assign, because a null _Assign is legal and marks a
    // constant iterator.
    ZOR_EXPECT_FATAL(it = V(1), "Assertion failed: 0 != this->_collec", kIteratorSource);
}

TEST(Iterator, ConstantIteratorIgnoresWrites) {
    _XELZorVector body;
    body._Fill(2, V(1));
    XELZorIterator it = body.MakeConstIterator(_XELZorVectorAccess::First(body));
    EXPECT_EQ(nullptr, it._Assign);
    it = V(5);
    EXPECT_EQ(V(1), *it);
    XELZorIterator end = body._End();
    end = V(5);  // the used end of a full vector, through a constant iterator: still nothing
    EXPECT_EQ(V(1), *body._At(1));
    XELZorIterator writable = body.MakeIterator(_XELZorVectorAccess::First(body));
    writable = V(5);
    // The constant iterator holds a position, not a copy of the value, so it sees a write made
    // through another iterator.
    EXPECT_EQ(V(5), *it);
}

TEST(Iterator, PostStepsReturnTheOldPosition) {
    XELZorVector v(3u);
    v[0] = V(1);
    v[1] = V(2);
    v[2] = V(3);
    XELZorIterator it = v.Begin();
    XELZorIterator old = it++;
    EXPECT_EQ(V(1), *old);
    EXPECT_EQ(V(2), *it);
    // At this point it stands on the second element, so old takes that position before it moves
    // back to the first.
    old = it--;
    EXPECT_EQ(V(2), *old);
    EXPECT_EQ(V(1), *it);
    EXPECT_EQ(V(2), *++it);
    EXPECT_EQ(V(1), *--it);
}

TEST(Iterator, ComparisonAndDistanceWithinOneBody) {
    XELZorVector v(4u, V(1));
    XELZorIterator a = v.Begin();
    XELZorIterator b = v[2];
    EXPECT_EQ(0, a == b);
    EXPECT_EQ(1, a != b);
    // The distance runs from the left operand to the right one, the reverse of pointer
    // subtraction: positions 0 and 2 give 2.
    EXPECT_EQ(2u, a - b);  // from a to b
    EXPECT_EQ(4u, v.Begin() - v.End());
    // Copies are the same position with the same operations.
    XELZorIterator c(b);
    EXPECT_EQ(1, c == b);
    XELZorIterator d;
    d = c;
    // The reference names d itself, so the next line is a self-assignment, which must leave the
    // position and operations intact.
    const XELZorIterator& same = d;
    d = same;
    EXPECT_EQ(1, d == b);
    EXPECT_EQ(b._Assign, d._Assign);
    // Assigning a value writes into the element, whereas assigning an iterator, as above, moves d.
    d = V(9);
    EXPECT_EQ(V(9), *v[2]);
}

// The two vectors have equal contents, so only the identity of the body can trip the check.
TEST(IteratorDeathTest, IteratorsOfTwoBodies) {
    XELZorVector a(2u, V(1));
    XELZorVector b(2u, V(1));
    ZOR_EXPECT_FATAL((void)(a.End() == b.End()), kCollecMessage, kIteratorHeader);
    ZOR_EXPECT_FATAL((void)(a.Begin() != b.Begin()), kCollecMessage, kIteratorHeader);
    // An empty iterator matches only another empty one; against a real body its null _collec
    // differs.
    ZOR_EXPECT_FATAL((void)(a.Begin() == XELZorIterator()), kCollecMessage, kIteratorHeader);
    ZOR_EXPECT_FATAL((void)(a.Begin() - b.End()), kCollecMessage, kIteratorSource);
}

TEST(IteratorDeathTest, StoreThatMovesTheNode) {
    OddBody body;
    // The operations must be installed first, or MakeIterator would stop at its own check before
    // the write is reached.
    body.Install();
    XELZorIterator it = body.MakeIterator(&body._nodes[0]);
    ZOR_EXPECT_FATAL(it = V(1), "Assertion failed: _node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue)",
                     kIteratorSource);
}

TEST(IteratorDeathTest, MakerOnABodyWithoutOperations) {
    OddBody body;
    // The node is not null, so the empty-iterator path is not taken and the unset operations trip
    // the check. _Assign is absent from the condition, which lets both makers share it.
    ZOR_EXPECT_FATAL(body.MakeIterator(&body._nodes[0]),
                     "Assertion failed: _collec && _node && _Prev && _Next && _Val && _Diff", kIteratorHeader);
    ZOR_EXPECT_FATAL(body.MakeConstIterator(&body._nodes[0]),
                     "Assertion failed: _collec && _node && _Prev && _Next && _Val && _Diff", kIteratorHeader);
}

}  // namespace
