// Cache lines carved from blocks, with a list of the lines freed.
#include "LinePool.h"

#include "CacheLine.h"

#include <mutex>
#include <new>
#include <vector>

// Under AddressSanitizer a line is poisoned while no object has it, so that a use after free, a
// second free or a write past an object is reported as the heap's would be.
#if defined(__SANITIZE_ADDRESS__)
#define ZELDIC_POISONS_LINES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELDIC_POISONS_LINES 1
#endif
#endif
#ifdef ZELDIC_POISONS_LINES
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) static_cast<void>(0)
#define ASAN_UNPOISON_MEMORY_REGION(address, size) static_cast<void>(0)
#endif

namespace
{
constexpr std::size_t kLinesPerBlock = 1024;

struct FreeLine
{
    FreeLine* next;
};

struct Pool
{
    std::mutex mutex;
    FreeLine* freed = nullptr;
    // Every block, so that one whose lines are all freed stays reachable too.
    std::vector<unsigned char*> blocks;
    std::size_t used = kLinesPerBlock; // lines of the last block given out; none yet
};

// Never destroyed: objects may be freed while the process exits.
Pool& ThePool()
{
    static Pool& pool = *new Pool;
    return pool;
}
} // namespace

void* LinePool::Allocate()
{
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.freed)
    {
        FreeLine* const line = pool.freed;
        ASAN_UNPOISON_MEMORY_REGION(line, kCacheLine);
        pool.freed = line->next;
        return line;
    }
    if (pool.used == kLinesPerBlock)
    {
        constexpr std::size_t kBlockBytes = kLinesPerBlock * kCacheLine;
        pool.blocks.reserve(pool.blocks.size() + 1); // the new block is then kept without a throw
        pool.blocks.push_back(static_cast<unsigned char*>(::operator new (kBlockBytes, std::align_val_t{kCacheLine})));
        ASAN_POISON_MEMORY_REGION(pool.blocks.back(), kBlockBytes);
        pool.used = 0;
    }
    void* const line = pool.blocks.back() + kCacheLine * pool.used++;
    ASAN_UNPOISON_MEMORY_REGION(line, kCacheLine);
    return line;
}

void LinePool::Free(void* line) noexcept
{
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    pool.freed = new (line) FreeLine{pool.freed}; // a line freed twice is poisoned here already
    ASAN_POISON_MEMORY_REGION(line, kCacheLine);
}
