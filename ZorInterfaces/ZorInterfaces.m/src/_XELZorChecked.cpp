// _XELZorChecked: the pointer set, the registry of live bodies and the iterator check of the
// checked build. An empty unit in the normal build.
#include "_XELZorChecked.h"

#if defined(XELZOR_CHECKED)

#    include <atomic>
#    include <cstdlib>
#    include <mutex>
#    include <new>

#    include "_XELZorCollec.h"

namespace {

// Fibonacci hashing of an address: the top bits of the product are the well mixed ones, so a
// table of 2^k slots takes the top k (lower bits of the product cluster the addresses of
// nodes allocated one after another into long probe runs).
inline std::uint64_t Mix(const void* iPtr) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iPtr)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

_XELZorPointerSet::~_XELZorPointerSet() { std::free(_slots); }

std::size_t _XELZorPointerSet::_Home(const void* iPtr) const { return static_cast<std::size_t>(Mix(iPtr) >> _shift); }

bool _XELZorPointerSet::Contains(const void* iPtr) const {
    if (!_slots) return false;
    for (std::size_t i = _Home(iPtr);; i = (i + 1) & _mask) {
        if (_slots[i] == iPtr) return true;
        if (!_slots[i]) return false;
    }
}

void _XELZorPointerSet::Insert(const void* iPtr) {
    if (2 * (_count + 1) > _mask + 1 || !_slots) _Grow();
    std::size_t i = _Home(iPtr);
    for (; _slots[i]; i = (i + 1) & _mask)
        if (_slots[i] == iPtr) return;
    _slots[i] = iPtr;
    ++_count;
}

// Backward-shift deletion: the entries after the hole that may move into it do, so no
// tombstone is ever left and lookups stay short.
void _XELZorPointerSet::Erase(const void* iPtr) {
    if (!_slots) return;
    std::size_t hole = _Home(iPtr);
    for (; _slots[hole] != iPtr; hole = (hole + 1) & _mask)
        if (!_slots[hole]) return;
    for (std::size_t i = (hole + 1) & _mask; _slots[i]; i = (i + 1) & _mask) {
        // An entry moves into the hole unless its home lies cyclically in (hole, i].
        const std::size_t home = _Home(_slots[i]);
        if (((i - home) & _mask) >= ((i - hole) & _mask)) {
            _slots[hole] = _slots[i];
            hole = i;
        }
    }
    _slots[hole] = nullptr;
    --_count;
}

void _XELZorPointerSet::_Grow() {
    const std::size_t capacity = _slots ? 2 * (_mask + 1) : 16;
    const void** const checkedBookkeeping = static_cast<const void**>(std::calloc(capacity, sizeof(void*)));
    XELZOR_CHECK(checkedBookkeeping);
    const void** const old = _slots;
    const std::size_t oldCapacity = _slots ? _mask + 1 : 0;
    _slots = checkedBookkeeping;
    _mask = capacity - 1;
    _shift = 64 - static_cast<unsigned>(__builtin_ctzll(capacity));
    _count = 0;
    for (std::size_t i = 0; i < oldCapacity; ++i)
        if (old[i]) Insert(old[i]);
    std::free(old);
}

namespace {

// One shard of the registry: its own lock, its own set, on a cache line of its own.
struct alignas(64) Shard {
    std::mutex _lock;
    _XELZorPointerSet _bodies;
};

const std::size_t kShards = 64;

struct Registry {
    Shard _shards[kShards];
};

// Made on first use, from malloc, and never destroyed.
Registry& TheRegistry() {
    static Registry* const registry = [] {
        void* const checkedRegistry = std::malloc(sizeof(Registry));
        XELZOR_CHECK(checkedRegistry);
        return new (checkedRegistry) Registry();
    }();
    return *registry;
}

Shard& ShardOf(const void* iBody) { return TheRegistry()._shards[Mix(iBody) >> 58]; }

// Bodies unregistered so far. Each thread remembers the last body it found live and the count
// at that moment: while no body has gone since, the same body is still live and the registry
// is not asked again (an iterator walk checks the same body at every step). A body destroyed
// on another thread is seen here once that destruction happens before this check, as the
// one-thread-per-body rule requires; the count is raised after the body has left the registry.
std::atomic<std::uint64_t> gUnregistered{0};

struct LastLive {
    const _XELZorCollec* _body;
    std::uint64_t _unregistered;
};
// The default thread-local model: a host may open a module that brings this library in, and a
// library opened that way may find no room left in the static thread-local block.
thread_local LastLive tLastLive = {nullptr, 0};

// The registry's answer, remembered when it is yes.
#    if defined(__GNUC__)
__attribute__((noinline))
#    endif
bool IsRegistered(const _XELZorCollec* iBody, std::uint64_t iUnregistered) {
    Shard& shard = ShardOf(iBody);
    bool live;
    {
        std::lock_guard<std::mutex> hold(shard._lock);
        live = shard._bodies.Contains(iBody);
    }
    if (live) tLastLive = LastLive{iBody, iUnregistered};
    return live;
}

inline bool IsLiveBody(const _XELZorCollec* iBody) {
    const std::uint64_t unregistered = gUnregistered.load(std::memory_order_acquire);
    const LastLive& last = tLastLive;
    if (last._body == iBody && last._unregistered == unregistered) return true;
    return IsRegistered(iBody, unregistered);
}

}  // namespace

static_assert(std::size_t(1) << (64 - 58) == kShards, "the shard index takes the top bits of the mix");

void _XELZorCheckedRegister(const _XELZorCollec* iBody) {
    Shard& shard = ShardOf(iBody);
    std::lock_guard<std::mutex> hold(shard._lock);
    shard._bodies.Insert(iBody);
}

void _XELZorCheckedUnregister(const _XELZorCollec* iBody) {
    Shard& shard = ShardOf(iBody);
    {
        std::lock_guard<std::mutex> hold(shard._lock);
        shard._bodies.Erase(iBody);
    }
    gUnregistered.fetch_add(1, std::memory_order_release);
}

// The body is asked about the position only once it is known to be live: only then may its
// memory be read. Both failures take the library's one fatal path.
void _XELZorCheckIteratorAt(const XELZorIterator& iIt, const char* iFile, int iLine) {
    const _XELZorCollec* const body = iIt._collec;
    if (!body) return;
    if (XELZOR_UNLIKELY(!IsLiveBody(body)))
        XELFatalError("AssertionFailed:iterator of a destroyed collection", nullptr, nullptr, nullptr, iFile, iLine);
    if (XELZOR_UNLIKELY(!body->_IsLivePosition(iIt._node)))
        XELFatalError("AssertionFailed:iterator at a stale position", nullptr, nullptr, nullptr, iFile, iLine);
}

#endif
