// Two modules sharing typed containers: the peer module fills typed containers of its own
// instantiations; this program views their handles as typed containers of its own (the
// descriptors of one type agree across modules), reads, looks up with its own inline hashes,
// inserts and erases; the peer checks what they then hold, and views handles made here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "XELZorTyped.h"
#include "zor_typed_peer.h"

namespace {

struct TypedPeerFree {
    void operator()(ZorTypedPeer* iPeer) const { ZorTypedPeerFree(iPeer); }
};

std::string Why(const char* iWhy) { return iWhy ? iWhy : ""; }

TEST(TwoModulesTyped, ViewsOfThePeersContainersReadAndChangeThem) {
    const std::unique_ptr<ZorTypedPeer, TypedPeerFree> peer(ZorTypedPeerMake());
    ASSERT_EQ(Why(ZorTypedPeerCheck(*peer, false)), "");

    XELZorTyped::Vector<std::string> vector(ZorTypedPeerVector(*peer));
    XELZorTyped::List<std::string> list(ZorTypedPeerList(*peer));
    XELZorTyped::Hash<std::string> set(ZorTypedPeerSet(*peer));
    XELZorTyped::HashMap<std::string, int> map(ZorTypedPeerMap(*peer));
    XELZorTyped::HashMultiMap<int, std::string> multi(ZorTypedPeerMulti(*peer));

    EXPECT_EQ(std::vector<std::string>(vector.begin(), vector.end()),
              std::vector<std::string>(list.begin(), list.end()));
    EXPECT_EQ(vector[kTypedTexts - 1], "t9");
    EXPECT_TRUE(set.contains("t5"));
    EXPECT_FALSE(set.contains("t10"));
    EXPECT_EQ(map.at("k42"), 42);
    EXPECT_TRUE(map.find("k51") == map.end());
    EXPECT_EQ(multi.count(4), kTypedChainLength);

    vector.push_back("program");
    list.push_front("program");
    set.insert("program");
    EXPECT_EQ(set.erase("t0"), 1u);
    for (auto& e : map) ++e.second;
    map["program"] = -1;
    EXPECT_EQ(multi.erase(3), kTypedChainLength);
    multi.emplace(11, "program");
    EXPECT_EQ(Why(ZorTypedPeerCheck(*peer, true)), "");
}

TEST(TwoModulesTyped, ThePeerViewsContainersMadeHere) {
    XELZorTyped::Vector<std::string> vector{"here"};
    XELZorTyped::HashMap<std::string, int> map{{"here", 1}};
    ZorTypedPeerAddTo(vector.handle(), map.handle());
    EXPECT_EQ(std::vector<std::string>(vector.begin(), vector.end()), (std::vector<std::string>{"here", "peer"}));
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("peer"), 7);
    EXPECT_EQ(map.at("here"), 1);
}

}  // namespace
