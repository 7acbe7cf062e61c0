// A least-recently-used cache of strings: a list of entries, most recent first, and a hash
// map from each key to its entry's place in the list. A hit moves the entry out of its place,
// erases the place and pushes the entry to the front; a miss makes the value, pushes it to the
// front and, when the cache is over capacity, drops the entry at the back.
//
// Usage: port_lru_cache_{std,typed} [requests] [capacity]   (300,000 and 10,000 by default)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "port_containers.h"

namespace {

typedef std::pair<int, std::string> Entry;  // {key, value}

class Cache {
public:
    explicit Cache(std::size_t iCapacity) : _capacity(iCapacity) {}

    // The value of iKey, made and kept when it is not cached.
    const std::string& Get(int iKey) {
        auto known = _where.find(iKey);
        if (known != _where.end()) {
            ++_hits;
            Entry entry = std::move(*known->second);
            _order.erase(known->second);
            _order.push_front(std::move(entry));
            known->second = _order.begin();
            return _order.front().second;
        }
        ++_misses;
        _order.push_front(Entry(iKey, Make(iKey)));
        _where.emplace(iKey, _order.begin());
        if (_order.size() > _capacity) {
            _where.erase(_order.back().first);
            _order.pop_back();
        }
        return _order.front().second;
    }

    std::size_t _hits = 0;
    std::size_t _misses = 0;
    port::List<Entry> _order;
    port::HashMap<int, port::List<Entry>::iterator> _where;

private:
    // A value long enough to live on the heap.
    static std::string Make(int iKey) { return "value of key " + std::to_string(iKey) + " padded"; }

    std::size_t _capacity;
};

}  // namespace

int main(int argc, char** argv) {
    const std::size_t requests = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 300000;
    const std::size_t capacity = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000;
    if (capacity == 0) {
        std::fprintf(stderr, "usage: port_lru_cache [requests] [capacity]\n");
        return 2;
    }
    // Keys of a universe four times the capacity; four requests in five go to its first fifth.
    const std::uint64_t universe = 4 * capacity;
    port::Random draw(requests ^ capacity);
    Cache cache(capacity);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < requests; ++i) {
        const std::uint64_t key = draw.Below(5) != 0 ? draw.Below(universe / 5 + 1) : draw.Below(universe);
        const std::string& value = cache.Get(static_cast<int>(key));
        sum += port::TextSum(value.data(), value.size());
    }
    std::printf("%zu requests, %zu hits, %zu misses, %zu cached (%zu keys), checksum %016llx\n", requests, cache._hits,
                cache._misses, cache._order.size(), cache._where.size(), static_cast<unsigned long long>(sum));
    // The order of the cache, most recent first: the first and the last keys.
    std::printf("most recent:");
    std::size_t shown = 0;
    for (auto it = cache._order.begin(); it != cache._order.end() && shown < 10; ++it, ++shown)
        std::printf(" %d", it->first);
    std::printf("\nleast recent:");
    shown = 0;
    for (auto it = cache._order.rbegin(); it != cache._order.rend() && shown < 10; ++it, ++shown)
        std::printf(" %d", it->first);
    std::printf("\n");
    return 0;
}
