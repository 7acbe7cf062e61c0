// A driver of random operations on the typed containers, checked step by step against models
// built on the standard containers. The choices come from a ZorChoices source, as for the
// untyped driver: a seeded generator for the unit tests, the fuzzer's input for the harness.
//
// Every container runs with every element kind: borrowed pointers, owned strings (short ones
// and ones long enough to allocate), owned small values (`long`) and an owned Tracked value
// whose copies, hash and equality throw on demand and whose instances are counted. Each
// container has three slots: two owning containers, between which copies, moves and swaps go
// (leaving moved-from containers behind, which are then used), and a view over an untyped
// handle made with the layer's policies, which is changed and read like the others and copied
// from. Arguments that refer to stored elements (`v.push_back(v[0])`,
// `m.insert_or_assign(m.begin()->first, x)`, `mm.erase(mm.begin()->first)`) are among the
// operations. An operation may run with a copy, a hash or equality call or an allocation set
// to throw; after a throw the container must be as it was (a multimap's erase of a key may have
// erased some of the key's oldest entries). After every step each slot reads as its model, and
// the Tracked instances alive are those the models hold. Built with ZOR_TYPED_DRIVER_TRACE, the
// driver prints each step's container and transfer.
//
// Each container's file calls every public member of Vector, List, Hash, HashMap and
// HashMultiMap unconditionally (conditions name element kinds, never a probe of the container),
// so a member removed or changed fails to compile here, and every member is instantiated in the
// fuzz harness. Left out, and why:
// - the fatal paths (at() past the end or of a missing key, front() of an empty container,
//   operator[] or emplace_back refused by a ReadOnly view, an iterator of another container):
//   they end the process; the death tests cover them;
// - resize(n), Vector(n) and emplace_back() for Tracked, which has no default constructor (they
//   run for every other kind);
// - the std::unique_ptr overloads for borrowed pointers, which have none (they run for every
//   owned kind);
// - calls of hash_function() and key_eq() for borrowed pointers, whose function objects are a
//   tag that names identity (they are made, not called);
// - the lookups by a std::string_view for keys other than strings, which take no views.
#ifndef ZORTYPEDDRIVER_H
#define ZORTYPEDDRIVER_H

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ZorTypedDriverContext.h"
#include "ZorTypedDriverMap.h"
#include "ZorTypedDriverSequence.h"
#include "ZorTypedDriverSet.h"

namespace zor_typed_driver {

// --- The driver ------------------------------------------------------------------------------

class Driver {
public:
    Driver(ZorChoices& ioChoices, FailFunc iFail) : _c(ioChoices, iFail) {
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<int*>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<std::string>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<long>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<Tracked>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<int*>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<std::string>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<long>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<Tracked>>(_c));
        _parts.emplace_back(new SetPart<int*>(_c));
        _parts.emplace_back(new SetPart<std::string>(_c));
        _parts.emplace_back(new SetPart<long>(_c));
        _parts.emplace_back(new SetPart<Tracked>(_c));
        _parts.emplace_back(new MapPart<int*, int*>(_c));
        _parts.emplace_back(new MapPart<std::string, int*>(_c));
        _parts.emplace_back(new MapPart<std::string, std::string>(_c));
        _parts.emplace_back(new MapPart<long, long>(_c));
        _parts.emplace_back(new MapPart<Tracked, Tracked>(_c));
        _parts.emplace_back(new MapPart<int*, Tracked>(_c));
        _parts.emplace_back(new MapPart<long, std::string>(_c));
        _parts.emplace_back(new MultiPart<int*, int*>(_c));
        _parts.emplace_back(new MultiPart<std::string, long>(_c));
        _parts.emplace_back(new MultiPart<long, std::string>(_c));
        _parts.emplace_back(new MultiPart<Tracked, Tracked>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<int>>(_c));
        _parts.emplace_back(new MapPart<int, int>(_c));
        // Elements of one byte.
        _parts.emplace_back(new SequencePart<XELZorTyped::Vector<char>>(_c));
        _parts.emplace_back(new SequencePart<XELZorTyped::List<char>>(_c));
        _parts.emplace_back(new SetPart<char>(_c));
        _parts.emplace_back(new MapPart<char, int>(_c));
        _parts.emplace_back(new MultiPart<char, std::string>(_c));
    }
    ~Driver() { ZorFaults::Reset(); }

    // Runs up to iSteps operations (fewer when the input ends); false after a mismatch.
    bool Run(unsigned iSteps) {
        const long before = Tracked::Live() - Held();
        for (unsigned step = 0; step < iSteps && !_c.Done(); ++step) {
            const unsigned which = _c.Below(static_cast<unsigned>(_parts.size()));
            Part& part = *_parts[which];
            _c.Begin(step, part.Name(), which);
            part.Step();
            _c.Check(Tracked::Live() - before == Held(),
                     "Tracked instances alive: nothing leaked, none destroyed twice");
        }
        if (_c.Ok()) {
            _parts.clear();
            _c.Check(Tracked::Live() == before, "every Tracked element destroyed when the containers go");
        }
        return _c.Ok();
    }

private:
    long Held() const {
        long n = 0;
        for (const std::unique_ptr<Part>& p : _parts) n += p->TrackedHeld();
        return n;
    }

    Context _c;
    std::vector<std::unique_ptr<Part>> _parts;
};

}  // namespace zor_typed_driver

#endif
