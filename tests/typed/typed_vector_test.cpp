// The typed vector on its element type's descriptor: what the descriptor says of each kind of
// type, std's order of a push into full storage, data(), views over handles made elsewhere, and
// the misuse that is fatal.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "XELZorTyped.h"
#include "ZorTestSupport.h"

namespace {

using XELZorTyped::detail::DescriptorOf;
typedef XELZorDescriptor D;

enum class Color { kRed, kBlue };

struct Plain {
    int v;
};

// Counts its copies and moves; a move that may throw (so growth copies it) unless kNoexcept.
template <bool kNoexcept>
struct Counting {
    static int copies, moves;
    int v;
    explicit Counting(int iV) : v(iV) {}
    Counting(const Counting& iOther) : v(iOther.v) { ++copies; }
    Counting(Counting&& iOther) noexcept(kNoexcept) : v(iOther.v) { ++moves; }
    Counting& operator=(const Counting&) = default;
};
template <bool kNoexcept>
int Counting<kNoexcept>::copies = 0;
template <bool kNoexcept>
int Counting<kNoexcept>::moves = 0;

// Throws from its copy while armed.
struct CopyThrows {
    static bool armed;
    std::string s;
    explicit CopyThrows(std::string iS) : s(std::move(iS)) {}
    CopyThrows(const CopyThrows& iOther) : s(iOther.s) {
        if (armed) throw std::runtime_error("copy");
    }
    CopyThrows(CopyThrows&& iOther) noexcept : s(std::move(iOther.s)) {}
};
bool CopyThrows::armed = false;

struct Flags {
    const D* d;
    std::uint32_t flags;
    bool make, copy, relocate, destroy, hash, equal;
};

TEST(TypedDescriptor, FlagsAndFunctionsFollowTheTypesTraits) {
    const std::uint32_t kBytes = D::TriviallyCopyable | D::TriviallyRelocatable | D::TriviallyDestructible;
    const Flags cases[] = {
        {&DescriptorOf<int>(), kBytes | D::ByteKey | D::InSlot, false, false, false, false, true, false},
        {&DescriptorOf<Color>(), kBytes | D::ByteKey | D::InSlot, false, false, false, false, true, false},
        {&DescriptorOf<double>(), kBytes | D::InSlot, false, false, false, false, true, true},
        {&DescriptorOf<Plain>(), kBytes | D::InSlot, false, false, false, false, false, true},
        {&DescriptorOf<std::string>(), 0, true, true, true, true, true, true},
        {&DescriptorOf<std::unique_ptr<int>>(), D::InSlot, true, false, true, true, true, true},
    };
    for (const Flags& c : cases) {
        SCOPED_TRACE(c.d->_name);
        EXPECT_EQ(c.d->_flags, c.flags);
        EXPECT_EQ(c.d->_Make != nullptr, c.make);
        EXPECT_EQ(c.d->_Copy != nullptr, c.copy);
        EXPECT_EQ(c.d->_Relocate != nullptr, c.relocate);
        EXPECT_EQ(c.d->_Destroy != nullptr, c.destroy);
        EXPECT_EQ(c.d->_Hash != nullptr, c.hash);
        EXPECT_EQ(c.d->_Equal != nullptr, c.equal);
    }
    EXPECT_EQ(DescriptorOf<std::string>()._elemSize, sizeof(std::string));
    EXPECT_EQ(DescriptorOf<std::string>()._elemAlign, alignof(std::string));
}

TEST(TypedDescriptor, OnePerTypeAndTheSameInEveryModule) {
    EXPECT_EQ(&DescriptorOf<int>(), &DescriptorOf<int>());
    EXPECT_FALSE(XELZorSameDescriptor(DescriptorOf<int>(), DescriptorOf<unsigned>()));
    EXPECT_FALSE(XELZorSameDescriptor(DescriptorOf<std::string>(),
                                      DescriptorOf<std::string, std::hash<std::string>, std::equal_to<>>()));
    // Another module's: its own name string and functions of its own.
    const D& mine = DescriptorOf<std::string>();
    std::string name(mine._name);
    D theirs = mine;
    theirs._name = name.c_str();
    theirs._Copy = [](void* iWhere, const void* iElem) {
        ::new (iWhere) std::string(*static_cast<const std::string*>(iElem));
    };
    EXPECT_TRUE(XELZorSameDescriptor(mine, theirs));
    XELZorVector handle(theirs);
    XELZorTyped::Vector<std::string> view(handle);
    view.push_back("ada");
    view.emplace_back(std::size_t{3}, 'z');
    ASSERT_EQ(handle.Size(), 2u);
    EXPECT_EQ(*static_cast<std::string*>(handle.Get(1)), "zzz");
}

TEST(TypedVector, GrowthMovesWhatMovesWithoutThrowingAndCopiesTheRest) {
    typedef Counting<true> Moves;
    typedef Counting<false> Copies;
    XELZorTyped::Vector<Moves> moves;
    XELZorTyped::Vector<Copies> copies;
    for (int i = 0; i < 9; ++i) {  // grows at 1, 2, 4 and 8 elements
        moves.emplace_back(i);
        copies.emplace_back(i);
    }
    EXPECT_EQ(Moves::copies, 0);
    EXPECT_EQ(Moves::moves, 1 + 2 + 4 + 8);
    EXPECT_EQ(Copies::copies, 1 + 2 + 4 + 8);
    EXPECT_EQ(Copies::moves, 0);
    EXPECT_EQ(moves.back().v, 8);
    EXPECT_EQ(copies[4].v, 4);
}

// std's order: the new element is made in the new storage before the old ones move.
TEST(TypedVector, APushIntoFullStorageMakesTheNewElementFirst) {
    XELZorTyped::Vector<CopyThrows> v;
    for (const char* s : {"a", "b", "c", "d"}) v.emplace_back(s);
    ASSERT_EQ(v.size(), v.capacity());
    const CopyThrows* const before = v.data();
    CopyThrows extra("e");
    CopyThrows::armed = true;
    EXPECT_THROW(v.push_back(extra), std::runtime_error);
    CopyThrows::armed = false;
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(v.capacity(), 4u);
    EXPECT_EQ(v.data(), before);  // nothing moved
    EXPECT_EQ(v[3].s, "d");
    // An element of the vector itself, pushed into full storage: copied before the others move.
    XELZorTyped::Vector<std::string> words{"a long enough string to allocate", "b"};
    words.push_back(words[0]);
    XELZorTyped::Vector<int> ints{7, 8};
    ints.push_back(ints[0]);
    EXPECT_EQ(words.back(), "a long enough string to allocate");
    EXPECT_EQ(ints.back(), 7);
}

TEST(TypedVector, DataIsTheElementsInOneBlock) {
    XELZorTyped::Vector<long> v{1, 2, 3};
    const XELZorTyped::Vector<long>& c = v;
    ASSERT_EQ(c.data(), &v[0]);
    EXPECT_EQ(v.data() + 2, &v.back());
    EXPECT_EQ(v.data(), v.handle().Data());
    XELZorTyped::Vector<long> moved(std::move(v));
    EXPECT_EQ(v.data(), nullptr);  // NOLINT: moved from, no handle
    EXPECT_EQ(moved.data()[1], 2);
}

// The 1.2 way to make a handle a view accepts still compiles (deprecated) and makes one.
TEST(TypedVector, TheDeprecatedPolicyStillMakesAViewableHandle) {
#if defined(__GNUC__)
#    pragma GCC diagnostic push
#    pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    XELZorVector untyped(XELZorTyped::Vector<std::string>::Policy());
#if defined(__GNUC__)
#    pragma GCC diagnostic pop
#endif
    XELZorTyped::Vector<std::string> view(untyped);
    view.push_back("kept");
    EXPECT_EQ(untyped.Size(), 1u);
    EXPECT_EQ(XELZorTyped::Vector<std::string>(view).front(), "kept");
}

TEST(TypedVectorDeathTest, MisuseIsFatalWithTheLayersMessage) {
    XELZorTyped::Vector<std::string> v{"a"};
    XELZorTyped::Vector<std::string> other{"b", "c"};
    ZOR_EXPECT_FATAL(v.erase(other.begin()), "AssertionFailed:sameVector", "XELZorTypedVector.h");
    ZOR_EXPECT_FATAL(v.insert(other.end(), "x"), "AssertionFailed:sameVector", "XELZorTypedVector.h");
    // A constant vector moved from is empty: reading past its end is fatal, never a null read.
    XELZorTyped::Vector<std::string> taken(std::move(v));
    const XELZorTyped::Vector<std::string>& movedFrom = v;  // NOLINT: moved from
    ZOR_EXPECT_FATAL((void)movedFrom[0].size(), "AssertionFailed:element", "XELZorTypedVector.h");
    XELZorTyped::Vector<int*> pointers{nullptr};
    XELZorTyped::Vector<int*> pointersTaken(std::move(pointers));
    const XELZorTyped::Vector<int*>& pointersMovedFrom = pointers;  // NOLINT: moved from
    EXPECT_EQ(pointersMovedFrom[0], nullptr);
    EXPECT_EQ(taken.size(), 1u);
}

TEST(TypedDescriptorDeathTest, AnElementWithoutEqualityComparesFatally) {
    XELZorHash set(DescriptorOf<Plain>());
    Plain p{1};
    set.InsertHashed(7, &p, &p, nullptr);
    ZOR_EXPECT_FATAL(set.InsertHashed(7, &p, &p, nullptr), "AssertionFailed:elementTypeHasEquality",
                     "XELZorTypedElement.h");
}

}  // namespace
