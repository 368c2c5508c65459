// Cache lines carved from blocks, with a list of the lines freed.
#include "LinePool.h"

#include "CacheLine.h"

#include <mutex>
#include <new>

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
    unsigned char* block = nullptr;
    std::size_t used = kLinesPerBlock; // lines of the current block given out; none yet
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
        pool.freed = line->next;
        return line;
    }
    if (pool.used == kLinesPerBlock)
    {
        pool.block =
            static_cast<unsigned char*>(::operator new (kLinesPerBlock* kCacheLine, std::align_val_t{kCacheLine}));
        pool.used = 0;
    }
    return pool.block + kCacheLine * pool.used++;
}

void LinePool::Free(void* line) noexcept
{
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    pool.freed = new (line) FreeLine{pool.freed};
}
