#!/usr/bin/env python3
"""The typed headers' member list of coverage_summary.py: the names it reads from a header and
from llvm-cov's demangled function names must meet, or a member is listed as never instantiated
while it is (or the other way round)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import coverage_summary as cs  # noqa: E402

HEADER = """namespace XELZorTyped {
namespace detail {
struct Owned {
    static void Hidden() {}
};
template <class Derived, class Handle>
class HandleOf {
public:
    Handle& handle() { return Own(); }
    friend void swap(Derived& ioA, Derived& ioB) { ioA.swap(ioB); }

protected:
    HandleOf() : _h(nullptr) {}
};
}  // namespace detail

/** A doc comment that names(a call) in it.
 */
template <class K, class V, class HashFn = typename detail::Kind<K>::Hash,
          class EqualFn = typename detail::Kind<K>::Equal>
class Map : public detail::HandleOf<Map<K, V, HashFn, EqualFn>, XELZorHashMap>,
            private detail::CopyGate<true> {
    void Private() {}

public:
    struct Tag {};
    static constexpr std::size_t kAlign = sizeof(void*) > 4 ? alignof(void*) : alignof(K);
    alignas(kAlign) const K first;
    Map() = default;
    explicit Map(XELZorHashMap& ioHandle) : Base(ioHandle) {}
    Map& operator=(const Map&) = default;
    Map(Map&&) = delete;
    template <class Q, class = Heterogeneous<Q>>
    std::pair<iterator, bool> insert(const Q& iKey) {
        return Insert(iKey);
    }
    explicit operator bool() const { return true; }
    V& operator[](const K& iKey) { return At(iKey); }
    class KeyIterator {
    public:
        KeyIterator& operator++() { return *this; }

    private:
        void Step() {}
    };
    ~Map() {}

private:
    void Later() {}
};

template <class K, class V>
bool operator==(const Map<K, V>& iA, const Map<K, V>& iB) {
    return iA.size() == iB.size();
}
}  // namespace XELZorTyped
"""


class PublicMembers(unittest.TestCase):
    def test_a_header_gives_its_public_members_only(self):
        with tempfile.NamedTemporaryFile("w", suffix=".h", delete=False) as f:
            f.write(HEADER)
        try:
            got = [(scope, name) for scope, name, _ in cs.public_members(f.name)]
        finally:
            os.unlink(f.name)
        self.assertEqual(got, [("HandleOf", "handle"), ("detail", "swap"), ("Map", "Map"), ("Map", "Map"),
                               ("Map", "operator="), ("Map", "insert"), ("Map", "operator bool"),
                               ("Map", "operator[]"), ("KeyIterator", "operator++"), ("Map", "~Map"),
                               ("XELZorTyped", "operator==")])


class MemberKey(unittest.TestCase):
    def test_demangled_names_meet_the_headers_names(self):
        cases = [
            ("XELZorTyped::Hash<int, XELZorTyped::DefaultHash<int>, std::equal_to<void> >::reserve(unsigned long)",
             ("Hash", "reserve")),
            ("std::pair<XELZorTyped::detail::Iterator<XELZorTyped::detail::ElementReader<int, true> >, bool> "
             "XELZorTyped::Hash<int>::insert<long>(long const&)", ("Hash", "insert")),
            ("XELZorTyped::Hash<int>::insert(int const&)::'lambda'(void*)::operator()(void*) const",
             ("Hash", "insert")),
            ("XELZorTyped::detail::Iterator<XELZorTyped::detail::ElementReader<char, false> >::operator++()",
             ("Iterator", "operator++")),
            ("XELZorTyped::detail::Iterator<R>::operator->() const", ("Iterator", "operator->")),
            ("XELZorTyped::Vector<int>::operator[](unsigned long)", ("Vector", "operator[]")),
            ("XELZorTyped::Vector<int>::operator bool() const", ("Vector", "operator bool")),
            ("XELZorTyped::detail::operator<(XELZorTyped::detail::VectorIterator<int, true> const&, "
             "XELZorTyped::detail::VectorIterator<int, true> const&)", ("detail", "operator<")),
            ("XELZorTyped::operator==(XELZorTyped::List<int> const&, XELZorTyped::List<int> const&)",
             ("XELZorTyped", "operator==")),
            ("XELZorTyped::List<int>::~List()", ("List", "~List")),
            ("XELZorTyped::HashMultiMap<int, int>::KeyIterator::operator++()", ("KeyIterator", "operator++")),
        ]
        for demangled, key in cases:
            with self.subTest(demangled=demangled):
                self.assertEqual(cs.member_key(demangled), key)


if __name__ == "__main__":
    unittest.main()
