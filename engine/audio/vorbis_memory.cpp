/*
 * Keeps the decoder's heap blocks on a per-thread linked list with a byte budget. A scope opens
 * the pool, the C functions allocate and release against it, and the scope's end frees what is
 * still linked. A block must be freed on its own thread and within its scope, since `Unlink` edits
 * that thread's pool.
 */
#include "engine/audio/vorbis_memory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

// Each block starts with this header; the payload follows at the largest alignment.
struct alignas(alignof(std::max_align_t)) Block {
    Block* prev;
    Block* next;
    size_t size;
};

struct Pool {
    Block* live = nullptr;
    size_t bytes = 0;
    size_t limit = 0;
    bool active = false;
};

thread_local Pool pool;

void Unlink(Block* b) {
    if (b->prev) b->prev->next = b->next;
    if (b->next) b->next->prev = b->prev;
    if (pool.live == b) pool.live = b->next;
    pool.bytes -= b->size;
}

}  // namespace

VorbisMemoryScope::VorbisMemoryScope(size_t limitBytes) {
    assert(!pool.active && "one decode at a time per thread");
    pool = Pool{nullptr, 0, limitBytes, true};
}

VorbisMemoryScope::~VorbisMemoryScope() {
    while (pool.live) {
        Block* b = pool.live;
        Unlink(b);
        std::free(b);
    }
    pool = Pool{};
}

// `bytes` stays at or below `limit`, so the subtraction cannot wrap: with 900 of 1000 in use, a
// request for 101 fails. Headers are not counted.
extern "C" void* LaVorbisMalloc(size_t size) {
    // Outside a scope (never in our code) the decoder gets nothing rather than untracked memory.
    if (!pool.active || size == 0 || size > pool.limit - pool.bytes) return nullptr;
    auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (!b) return nullptr;
    b->prev = nullptr;
    b->next = pool.live;
    b->size = size;
    if (pool.live) pool.live->prev = b;
    pool.live = b;
    pool.bytes += size;
    return b + 1;
}

extern "C" void LaVorbisFree(void* p) {
    if (!p) return;
    Block* b = static_cast<Block*>(p) - 1;
    Unlink(b);
    std::free(b);
}

// Both blocks count during the copy, so growing 400 bytes to 600 needs 600 free; on failure the
// old block stays valid.
extern "C" void* LaVorbisRealloc(void* p, size_t size) {
    if (!p) return LaVorbisMalloc(size);
    Block* old = static_cast<Block*>(p) - 1;
    void* fresh = LaVorbisMalloc(size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, p, old->size < size ? old->size : size);
    LaVorbisFree(p);
    return fresh;
}
