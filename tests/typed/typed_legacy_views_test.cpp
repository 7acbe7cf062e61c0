// Typed views of borrowed pointers over the default untyped hash handles that untyped code
// makes and fills: every typed operation answers as the untyped members do (elements compared
// by address, insertion order), and the untyped side sees every change.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "XELZorTyped.h"
#include "ZorTestSupport.h"

namespace {

// The first three tests fill an untyped handle with addresses of local objects, build a typed view
// on that same handle, then alternate between the two: a change made through the view is checked
// with the handle's Lookup and Size, and the view's order with KeyIds. The later tests cover a
// read-only handle, copies, assignments and swaps, and the handles on which building a view must
// abort. Objects is declared before the containers in each test that uses it, so the addresses
// they hold stay valid until they are destroyed.
struct Widget {
    int _id;
};
struct Gadget {
    int _id;
};

// Four widgets and four gadgets, and what untyped code would hand over.
struct Objects {
    // An id is the index, plus 10 for a gadget, so an expected list of ids also names the array
    // slots.
    Widget w[4] = {{0}, {1}, {2}, {3}};
    Gadget g[4] = {{10}, {11}, {12}, {13}};
};

// Flattens a container in iteration order, so comparing the result checks order as well as
// content. A pair becomes widget id * 100 + gadget id: w[1] with g[1] gives 1 * 100 + 11 = 111,
// and w[0] with g[0] gives 10.
template <class Container>
std::vector<int> KeyIds(const Container& iContainer) {
    std::vector<int> ids;
    for (const auto& element : iContainer) {
        // The decay is needed because decltype gives a const reference, which is_pointer rejects.
        // The branch not taken is discarded at compile time, as a pointer has no first and a pair
        // no _id.
        if constexpr (std::is_pointer<std::decay_t<decltype(element)>>::value)
            ids.push_back(element->_id);
        else
            ids.push_back(element.first->_id * 100 + element.second->_id);
    }
    return ids;
}

TEST(TypedLegacyViews, SetOfPointersOverADefaultHandle) {
    Objects o;
    XELZorHash s;
    // Out of id order on purpose, so that insertion order can be told from sorted order.
    for (int i : {2, 0, 3}) s.Insert(&o.w[i]);
    XELZorTyped::Hash<Widget*> view(s);

    EXPECT_EQ(view.size(), 3u);
    EXPECT_EQ(KeyIds(view), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(*view.find(&o.w[3]), &o.w[3]);
    EXPECT_EQ(view.find(&o.w[1]), view.end());
    EXPECT_TRUE(view.contains(&o.w[0]));
    EXPECT_EQ(view.count(&o.w[1]), 0u);

    // A duplicate yields the position of the stored element and false, and leaves the order as it
    // was.
    const auto stored = view.insert(&o.w[0]);
    EXPECT_FALSE(stored.second);
    EXPECT_EQ(*stored.first, &o.w[0]);
    const auto added = view.emplace(&o.w[1]);
    EXPECT_TRUE(added.second);
    EXPECT_EQ(*added.first, &o.w[1]);
    EXPECT_EQ(s.Lookup(&o.w[1]), &o.w[1]);
    EXPECT_EQ(KeyIds(view), (std::vector<int>{2, 0, 3, 1}));
    auto last = view.end();
    EXPECT_EQ(*--last, &o.w[1]);

    EXPECT_EQ(view.erase(&o.w[2]), 1u);
    EXPECT_EQ(view.erase(&o.w[2]), 0u);
    // With w[2] gone the order is 0, 3, 1, so erasing w[0] returns the position of w[3].
    EXPECT_EQ(*view.erase(view.find(&o.w[0])), &o.w[3]);
    EXPECT_EQ(s.Size(), 2u);
    EXPECT_EQ(s.Lookup(&o.w[0]), nullptr);
    view.erase(view.begin(), view.end());
    EXPECT_EQ(s.Size(), 0u);
}

TEST(TypedLegacyViews, MapOfPointersOverADefaultHandle) {
    Objects o;
    XELZorHashMap m;
    m.Insert(&o.w[1], &o.g[1]);
    m.Insert(&o.w[0], &o.g[0]);
    XELZorTyped::HashMap<Widget*, Gadget*> view(m);

    EXPECT_EQ(KeyIds(view), (std::vector<int>{111, 10}));
    EXPECT_EQ(view.at(&o.w[0]), &o.g[0]);
    EXPECT_EQ(view.find(&o.w[1])->second, &o.g[1]);
    EXPECT_EQ(view.find(&o.w[2]), view.end());
    EXPECT_EQ(view.count(&o.w[1]), 1u);

    EXPECT_FALSE(view.insert(&o.w[0], &o.g[3]).second);  // a stored key keeps its value
    EXPECT_EQ(m.Lookup(&o.w[0]), &o.g[0]);
    EXPECT_TRUE(view.emplace(&o.w[2], &o.g[2]).second);
    EXPECT_EQ(m.Lookup(&o.w[2]), &o.g[2]);
    view[&o.w[3]] = &o.g[3];  // inserted null, then written through the pair block
    EXPECT_EQ(m.Lookup(&o.w[3]), &o.g[3]);
    view.find(&o.w[1])->second = &o.g[0];
    EXPECT_EQ(m.Lookup(&o.w[1]), &o.g[0]);
    // Unlike insert, this overwrites the value of a stored key. The key keeps its place, so 111
    // still comes first below.
    view.insert_or_assign(&o.w[1], &o.g[1]);
    EXPECT_EQ(m.Lookup(&o.w[1]), &o.g[1]);
    EXPECT_EQ(KeyIds(view), (std::vector<int>{111, 10, 212, 313}));
    EXPECT_EQ((--view.end())->first, &o.w[3]);

    EXPECT_EQ(view.erase(&o.w[0]), 1u);
    EXPECT_EQ(view.erase(view.find(&o.w[1]))->first, &o.w[2]);
    EXPECT_EQ(m.Size(), 2u);
    EXPECT_EQ(m.Lookup(&o.w[1]), nullptr);
    EXPECT_EQ(view.erase(view.begin(), view.end()), view.end());
    EXPECT_EQ(m.Size(), 0u);
}

TEST(TypedLegacyViews, MultimapOfPointersOverADefaultHandle) {
    Objects o;
    XELZorHashMultiMap mm;
    mm.Insert(&o.w[0], &o.g[0]);
    mm.Insert(&o.w[1], &o.g[1]);
    // The second entry for w[0] stays behind w[1]: iteration follows insertion and does not group
    // equal keys.
    mm.Insert(&o.w[0], &o.g[2]);
    XELZorTyped::HashMultiMap<Widget*, Gadget*> view(mm);

    EXPECT_EQ(KeyIds(view), (std::vector<int>{10, 111, 12}));
    EXPECT_EQ(view.count(&o.w[0]), 2u);
    EXPECT_EQ(view.find(&o.w[0])->second, &o.g[0]);
    EXPECT_EQ(view.count(&o.w[3]), 0u);
    EXPECT_TRUE(view.equal_range(&o.w[3]).empty());

    // The multimap's insert returns a bare position, with end() meaning that nothing was added.
    EXPECT_NE(view.insert(&o.w[0], &o.g[3]), view.end());
    EXPECT_NE(mm.Lookup(&o.w[0], &o.g[3]), nullptr);
    EXPECT_EQ(view.insert(&o.w[0], &o.g[3]), view.end());  // the default compare refuses an equal pair
    std::vector<int> values;
    for (const auto& entry : view.equal_range(&o.w[0])) values.push_back(entry.second->_id);
    EXPECT_EQ(values, (std::vector<int>{10, 12, 13}));

    // position() turns the key range's iterator into one of the container, which erase takes. The
    // result is the next entry in container order, w[1], not the next entry of w[0].
    EXPECT_EQ(view.erase(view.equal_range(&o.w[0]).begin().position())->first, &o.w[1]);
    EXPECT_EQ(mm.Lookup(&o.w[0], &o.g[0]), nullptr);
    EXPECT_EQ(view.erase(&o.w[0]), 2u);
    EXPECT_EQ(mm.Size(), 1u);
    EXPECT_EQ(KeyIds(view), (std::vector<int>{111}));
}

// Through a ReadOnly 1.x handle the changes are refused quietly, ranges included.
TEST(TypedLegacyViews, ReadOnlyHandlesRefuseChanges) {
    Objects o;
    XELZorHashMap m;
    m.Insert(&o.w[0], &o.g[0]);
    XELZorHashMap readOnly;
    m.Assign(readOnly, XELZorCollec::ReadOnly);
    XELZorTyped::HashMap<Widget*, Gadget*> view(readOnly);
    EXPECT_EQ(view.at(&o.w[0]), &o.g[0]);
    // A refusal shows only in the results: end() with insert, a count of 0, and the range's
    // unchanged start.
    EXPECT_EQ(view.insert(&o.w[1], &o.g[1]).first, view.end());
    EXPECT_EQ(view.erase(&o.w[0]), 0u);
    EXPECT_EQ(view.erase(view.begin(), view.end()), view.begin());
    EXPECT_EQ(m.Size(), 1u);
}

// Copies, assignments and swaps keep each handle's kind: a copy of a 1.x handle is one, and a
// viewed 1.x handle takes the elements of a container of descriptor handles.
TEST(TypedLegacyViews, CopiesAndAssignmentsKeepEachHandlesKind) {
    Objects o;
    XELZorHashMap m;
    m.Insert(&o.w[0], &o.g[0]);
    XELZorTyped::HashMap<Widget*, Gadget*> view(m);
    // The copy has its own elements: adding w[1] to it leaves m at one entry.
    XELZorTyped::HashMap<Widget*, Gadget*> copy(view);
    copy[&o.w[1]] = &o.g[1];
    EXPECT_EQ(copy.handle().Descriptor(), nullptr);
    EXPECT_EQ(KeyIds(copy), (std::vector<int>{10, 111}));
    EXPECT_EQ(m.Size(), 1u);

    XELZorTyped::HashMap<Widget*, Gadget*> owned{{&o.w[2], &o.g[2]}, {&o.w[3], &o.g[3]}};
    // Replaces the elements behind m, which keeps its null Descriptor although the source was
    // built by the typed container.
    view = owned;
    EXPECT_EQ(m.Descriptor(), nullptr);
    EXPECT_EQ(m.Lookup(&o.w[2]), &o.g[2]);
    EXPECT_EQ(KeyIds(view), (std::vector<int>{212, 313}));
    // Elements change sides while view stays on m, so m now finds w[1], which was added through
    // copy.
    view.swap(copy);
    EXPECT_EQ(KeyIds(view), (std::vector<int>{10, 111}));
    EXPECT_EQ(m.Lookup(&o.w[1]), &o.g[1]);
    EXPECT_EQ(KeyIds(copy), (std::vector<int>{212, 313}));
    view = std::move(owned);
    EXPECT_EQ(KeyIds(view), (std::vector<int>{212, 313}));
    EXPECT_EQ(m.Size(), 2u);

    XELZorHash s;
    s.Insert(&o.w[0]);
    XELZorTyped::Hash<Widget*> set(s);
    XELZorTyped::Hash<Widget*> other{&o.w[1]};
    set.swap(other);
    EXPECT_EQ(s.Lookup(&o.w[1]), &o.w[1]);
    EXPECT_EQ(s.Lookup(&o.w[0]), nullptr);
    EXPECT_EQ(KeyIds(other), (std::vector<int>{0}));
}

// A handle whose elements are not pointer words in place, or a view of owned elements, stays
// fatal.
TEST(TypedLegacyViewsDeathTest, OtherHandlesStayFatal) {
    XELZorHash blocks(XELZorCarvingAllocator(XELZorMemStore, XELZorMemNothing, 32, 8),
                      XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
    ZOR_EXPECT_FATAL(XELZorTyped::Hash<Widget*> view(blocks), "AssertionFailed:handleOfTheViewsElementType",
                     "XELZorTypedHandle.h");
    // Only the key allocator differs from the pointer one here, and that alone is enough for the
    // view to be refused.
    XELZorHashMap keysInBlocks(XELZorCarvingAllocator(XELZorMemStore, XELZorMemNothing, 32, 8),
                               XELZorPointerAllocator(), XELZorHashCompare{XELZorPairHash, XELZorPairKeyEqual});
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    ZOR_EXPECT_FATAL((XELZorTyped::HashMap<Widget*, Gadget*>(keysInBlocks)),
                     "AssertionFailed:handleOfTheViewsElementType", "XELZorTypedHandle.h");
    XELZorHashMultiMap mm;
    // Here the handle is a default one, and the mismatch comes from the view's long values.
    ZOR_EXPECT_FATAL((XELZorTyped::HashMultiMap<Widget*, long>(mm)), "AssertionFailed:handleOfTheViewsElementType",
                     "XELZorTypedHandle.h");
}

}  // namespace
