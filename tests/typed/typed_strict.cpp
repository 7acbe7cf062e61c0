// Instantiates every member of the typed containers that a consumer reaches, for borrowed and
// owned elements, so the strict-warnings build sees all of the headers' code.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "XELZorTyped.h"

namespace {

// Builds typed containers over borrowed elements (raw pointers) and owned ones, and runs one long
// straight function over them so the compiler instantiates the members it calls. Statements depend
// on earlier ones: a container filled near the top is erased from, swapped or read further down,
// and many results go into one running count that the function returns. Walk then iterates several
// of the containers through a const reference, which brings in their const iterators. No value is
// checked here; compiling is the test.
struct Widget {
    int id;
};

// Takes the container by const reference so begin and end resolve to the const overloads, and asks
// only != and prefix ++ of the iterator, so it fits every container kind passed to it below.
template <class C>
std::size_t Walk(const C& iC) {
    std::size_t n = 0;
    for (auto it = iC.begin(); it != iC.end(); ++it) ++n;
    return n;
}

}  // namespace

// Declared right before its definition because a non-static function with no prior declaration
// trips -Wmissing-declarations.
std::size_t ZorTypedStrict();
std::size_t ZorTypedStrict() {
    Widget w{1};
    XELZorTyped::Vector<Widget*> vb;
    vb.push_back(&w);
    vb.reserve(10);
    XELZorTyped::Vector<std::string> vo;
    vo.push_back("a");
    vo.emplace_back(std::size_t{2}, 'b');
    vo.push_back(std::make_unique<std::string>("c"));
    // vo holds a, bb, c at this point, so front plus back turns the first element into ac.
    vo[0] = vo.front() + vo.back();
    XELZorTyped::Vector<std::string> vc(vo);
    vc.clear();
    XELZorTyped::List<Widget*> lb;
    lb.push_front(&w);
    lb.insert(lb.begin(), &w);
    lb.erase(lb.begin());
    XELZorTyped::List<std::string> lo;
    lo.push_back("x");
    lo.emplace_front("y");
    lo.pop_back();
    XELZorTyped::Hash<Widget*> sb;
    sb.insert(&w);
    XELZorTyped::Hash<std::string> so;
    so.insert("k");
    so.emplace("l");
    so.erase(std::string_view("k"));
    XELZorTyped::HashMap<Widget*, Widget*> mb;
    mb.insert(&w, &w);
    mb.insert_or_assign(&w, &w);
    XELZorTyped::HashMap<std::string, int> mo;
    mo["a"] = 1;
    mo.try_emplace("b", 2);
    mo.insert_or_assign("a", 3);
    // Bound to mo itself, so it also sees the move, the swap and the insertions that follow.
    const auto& cmo = mo;
    XELZorTyped::HashMultiMap<Widget*, Widget*> mmb;
    mmb.insert(&w, &w);
    XELZorTyped::HashMultiMap<std::string, std::string> mmo;
    mmo.insert("k", "v");
    mmo.emplace("k", std::size_t{3}, 'v');
    std::size_t n = 0;
    // Both values sit under k, so the lengths 1 and 3 bring n to 4.
    for (auto e : mmo.equal_range("k")) n += e.second.size();
    mmo.erase("k");
    XELZorTyped::HashMap<std::string, int> moved(std::move(mo));
    // Hands the entries back to mo; the final cmo.at("a") needs that key and reads 3.
    swap(moved, mo);
    // The std surface.
    XELZorTyped::Vector<int> vi{3, 1, 2};
    std::sort(vi.begin(), vi.end());
    vi.insert(vi.begin() + 1, 7);
    vi.emplace(vi.end(), 8);
    vi.erase(vi.begin());
    vi.erase(vi.begin(), vi.begin() + 1);
    vi.pop_back();
    vi.resize(5);
    vi.resize(6, 1);
    vi.assign({4, 5});
    // The count is a size_t and the value an int, so the call cannot match an iterator pair of one
    // deduced type. vi becomes 9, 9 and the next line adds 9 + 9 + 1 = 19.
    vi.assign(std::size_t{2}, 9);
    n += static_cast<std::size_t>(vi.at(0) + vi[1] + (vi == XELZorTyped::Vector<int>{9, 9} ? 1 : 0));
    XELZorTyped::Vector<char> vch(std::size_t{3}, 'a');
    XELZorTyped::Vector<bool> vbool{true, false};
    n += static_cast<std::size_t>(std::count(vch.rbegin(), vch.rend(), 'a')) + (vbool.front() ? 1u : 0u);
    XELZorTyped::Vector<std::unique_ptr<int>> vu;
    vu.push_back(std::make_unique<int>(1));
    // A move-only element: inserting at the front has to shift the existing one without copying
    // it.
    vu.insert(vu.begin(), std::make_unique<int>(2));
    std::vector<std::string> words{"x", "y"};
    XELZorTyped::List<std::string> lr(words.begin(), words.end());
    lr.insert(lr.begin(), std::size_t{2}, "z");
    lr.resize(1);
    XELZorTyped::Hash<std::string> sr{"a", "b"};
    XELZorTyped::HashMap<std::string, int> mr{{"a", 1}};
    mr.emplace("b", 2);
    mr.insert({"c", 3});
    mr.insert(std::make_pair(std::string("d"), 4));
    auto [first, last] = mr.equal_range("a");
    n += static_cast<std::size_t>(std::distance(first, last)) + (mr == mr ? 1u : 0u) + (sr != sr ? 1u : 0u);
    auto entry = *mr.find("a");
    // Binds to the stored entry, while entry above is a copy of its own.
    auto& [key, value] = *mr.find("b");
    n += key.size() + static_cast<std::size_t>(value + entry.second);
    XELZorTyped::HashMap<char, int> small;
    ++small['c'];
    XELZorTyped::HashMultiMap<long, long> mml;
    mml.insert(1L, 2L);
    auto [from, to] = mml.equal_range(1);
    n += static_cast<std::size_t>(std::distance(from, to)) + mml.count(1) + mml.erase(1) +
         static_cast<std::size_t>(small.at('c'));
    XELZorTyped::HashMultiMap<std::string, int> mms{{"k", 1}};
    n += mms.count(std::string_view("k")) + (mms.contains(std::string_view("k")) ? 1u : 0u);
    // The std habits: hinted insertions, piecewise emplacement, the tuple-like entry, erase_if.
    so.insert(so.end(), std::string("m"));
    so.emplace_hint(so.cend(), "n");
    mo.insert(mo.end(), XELZorTyped::Entry<std::string, int>("c", 4));
    mo.emplace_hint(mo.cend(), "d", 5);
    mo.emplace(std::piecewise_construct, std::forward_as_tuple("e"), std::forward_as_tuple(6));
    mms.emplace_hint(mms.cend(), "k", 2);
    mms.emplace(std::piecewise_construct, std::forward_as_tuple("k"), std::forward_as_tuple(3));
    const auto& [firstKey, firstValue] = *mo.begin();
    n += firstKey.size() + static_cast<std::size_t>(firstValue);
    const auto isK = [](const auto& iE) { return iE.first == "k"; };
    // Three entries under k leave mms and one y leaves lo. The other calls remove nothing; vo has
    // no match because its first element is now ac, not a.
    n += erase_if(mms, isK) + erase_if(mo, isK) + erase_if(so, [](const std::string& iS) { return iS.empty(); }) +
         erase(vo, "a") + erase(lo, "y") + erase_if(vb, [](const Widget* iW) { return iW == nullptr; }) +
         erase_if(lb, [](Widget* iW) { return iW == nullptr; }) + erase_if(sb, [](Widget* iW) { return !iW; }) +
         erase_if(mb, [](const auto& iE) { return iE.first == nullptr; });
    return n + Walk(vb) + Walk(vo) + Walk(lb) + Walk(lo) + Walk(sb) + Walk(so) + Walk(mb) + Walk(cmo) + Walk(mmb) +
           mmo.count("k") + static_cast<std::size_t>(cmo.at("a")) + (sb.contains(&w) ? 1u : 0u) +
           (mb.find(&w) == mb.end() ? 0u : 1u);
}
