// Instantiates every member of the typed containers that a consumer reaches, for borrowed and
// owned elements, so the strict-warnings build sees all of the headers' code.
#include <string>
#include <string_view>

#include "XELZorTyped.h"

namespace {

struct Widget {
    int id;
};

// Taking the container by const reference makes the walk go through the constant begin and end.
template <class C>
std::size_t Walk(const C& iC) {
    std::size_t n = 0;
    for (auto it = iC.begin(); it != iC.end(); ++it) ++n;
    return n;
}

}  // namespace

// Declared just before its definition so that a missing-declaration warning has nothing to report.
std::size_t ZorTypedStrict();
std::size_t ZorTypedStrict() {
    Widget w{1};
    XELZorTyped::Vector<Widget*> vb;
    vb.push_back(&w);
    vb.reserve(10);
    XELZorTyped::Vector<std::string> vo;
    vo.push_back("a");
    // The typed count selects the string's count-and-character constructor, giving "bb".
    vo.emplace_back(std::size_t{2}, 'b');
    vo.push_back(std::make_unique<std::string>("c"));
    vo[0] = vo.front() + vo.back();
    XELZorTyped::Vector<std::string> vc(vo);
    vc.clear();
    XELZorTyped::List<Widget*> lb;
    lb.push_front(&w);
    // A second entry for the same pointer, erased next, so one remains.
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
    // A reference, not a copy: it sees mo's later overwrite, move and swap.
    const auto& cmo = mo;
    XELZorTyped::HashMultiMap<Widget*, Widget*> mmb;
    mmb.insert(&w, &w);
    XELZorTyped::HashMultiMap<std::string, std::string> mmo;
    mmo.insert("k", "v");
    mmo.emplace("k", std::size_t{3}, 'v');
    std::size_t n = 0;
    // Adds 1 for "v" and 3 for "vvv", so n is 4; it must run before the erase.
    for (auto e : mmo.equal_range("k")) n += e.second.size();
    mmo.erase("k");
    XELZorTyped::HashMap<std::string, int> moved(std::move(mo));
    // Brings the entries back into mo, which cmo.at("a") below needs to find 3.
    swap(moved, mo);
    // Every container feeds the sum, which comes to 21.
    return n + Walk(vb) + Walk(vo) + Walk(lb) + Walk(lo) + Walk(sb) + Walk(so) + Walk(mb) + Walk(cmo) + Walk(mmb) +
           mmo.count("k") + static_cast<std::size_t>(cmo.at("a")) + (sb.contains(&w) ? 1u : 0u) +
           (mb.find(&w) == mb.end() ? 0u : 1u);
}
