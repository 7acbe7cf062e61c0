// _XELZorChecked: the pointer set, the registry of live bodies and the iterator check of the
// checked build. An empty unit in the normal build.
#include "_XELZorChecked.h"

#if defined(XELZOR_CHECKED)

#    include <atomic>
#    include <cstdlib>
#    include <mutex>
#    include <new>

#    if !defined(_WIN32)
#        include <pthread.h>
#    endif

#    include "_XELZorCollec.h"
#    include "_XELZorRing.h"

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

// The registry's life. It is made on first use and released at library unload (or process
// exit) by a teardown registered when it is first made; bodies that are destroyed after the
// teardown (another module's globals, the library's own statics) must still find it, so it is
// released only once no body is registered: at the teardown if none is, else by the last body
// unregistered after it. Bodies made after that find a new registry, released likewise.
// A body is counted before it touches the registry and uncounted after, and the counts are
// sequentially consistent with the closing flag, so the releaser (which holds gLifetime) never
// frees a registry that a counted body may use.
std::mutex gLifetime;
std::atomic<Registry*> gRegistry{nullptr};
std::atomic<std::uint64_t> gRegistered{0};
std::atomic<bool> gClosing{false};
bool gTeardownRegistered = false;  // under gLifetime

void ReleaseRegistryIfUnused() {
    std::lock_guard<std::mutex> hold(gLifetime);
    Registry* const registry = gRegistry.load(std::memory_order_relaxed);
    if (!registry || gRegistered.load() != 0) return;
    gRegistry.store(nullptr, std::memory_order_relaxed);
    registry->~Registry();
    std::free(registry);
}

void Teardown() {
    gClosing.store(true);
    ReleaseRegistryIfUnused();
}

#    if !defined(_WIN32)
// A child of fork() has only the forking thread: a shard lock held by another thread at the
// fork would never be released in the child. The forking thread takes every lock of the
// registry before the fork and releases them after, in the parent and in the child alike.
void LockAllForFork() {
    gLifetime.lock();
    if (Registry* const registry = gRegistry.load(std::memory_order_relaxed))
        for (Shard& shard : registry->_shards) shard._lock.lock();
}

void UnlockAllAfterFork() {
    if (Registry* const registry = gRegistry.load(std::memory_order_relaxed))
        for (std::size_t i = kShards; i-- > 0;) registry->_shards[i]._lock.unlock();
    gLifetime.unlock();
}
#    endif

Registry& MakeRegistry() {
    std::lock_guard<std::mutex> hold(gLifetime);
    if (Registry* const registry = gRegistry.load(std::memory_order_relaxed)) return *registry;
    void* const checkedRegistry = std::malloc(sizeof(Registry));
    XELZOR_CHECK(checkedRegistry);
    Registry* const registry = new (checkedRegistry) Registry();
    gRegistry.store(registry, std::memory_order_release);
    if (!gTeardownRegistered) {
        gTeardownRegistered = true;
        std::atexit(&Teardown);  // in a shared library: at its unload, or at process exit
#    if !defined(_WIN32)
        pthread_atfork(&LockAllForFork, &UnlockAllAfterFork, &UnlockAllAfterFork);
#    endif
    }
    return *registry;
}

// The registry, for a caller that is counted in gRegistered (or that asks about a body that
// should be registered). Once the teardown has run, taken under gLifetime.
Registry& TheRegistry() {
    Registry* const registry = gRegistry.load(std::memory_order_acquire);
    if (registry && !gClosing.load()) return *registry;
    return MakeRegistry();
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
    gRegistered.fetch_add(1);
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
    if (gRegistered.fetch_sub(1) == 1 && gClosing.load()) ReleaseRegistryIfUnused();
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

// A position's node is found by arithmetic alone, and only the ring's own set of nodes is read:
// a foreign or stale position is never dereferenced.
void _XELZorRing::_CheckPosition(const void* iAt, const char* iFile, int iLine) const {
    if (!iAt) return;
    const void* const node = _NodeAt(iAt);
    if (XELZOR_UNLIKELY(node == _head || !_checkedNodes.Contains(node)))
        XELFatalError("AssertionFailed:position not in the collection", nullptr, nullptr, nullptr, iFile, iLine);
}

#endif
