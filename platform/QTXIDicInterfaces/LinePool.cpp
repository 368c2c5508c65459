// Cache lines carved from blocks, with a list of the lines freed.
#include "LinePool.h"

#include "CacheLine.h"
#include "Invariant.h"
#include "LockSeam.h"
#include "ProcessExit.h"
#include "Sanitizers.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>

// Under AddressSanitizer a line is poisoned while no object has it, so that a use after free, a
// second free or a write past an object is reported as the heap's would be.
#ifdef ZELDIC_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) static_cast<void>(0)
#define ASAN_UNPOISON_MEMORY_REGION(address, size) static_cast<void>(0)
#endif

namespace qtxidic_stand_in
{
namespace
{
constexpr std::size_t kLinesPerBlock = 1024;
constexpr std::size_t kBlockBytes = kLinesPerBlock * kCacheLine;

struct FreeLine
{
    FreeLine* next;
};

struct Block
{
    unsigned char* lines = nullptr;
    Block* previous = nullptr; // in the list of blocks with a line to give
    Block* next = nullptr;
    FreeLine* freed = nullptr;
    std::size_t carved = 0; // lines given out at least once
    std::size_t used = 0;   // lines that objects hold
#ifdef ZELDIC_INVARIANTS_CHECKED
    // Which lines objects hold, so that a line freed twice, or never handed out, is told from
    // one held: either would put the line on the list twice and hand it to two objects.
    std::bitset<kLinesPerBlock> held;
#endif
};

struct Pool
{
    // At a fork the fork handlers take it last, after the directory's. As a Windows process
    // exits with its holder ended, no load waits for it (the manager fails such a load at once)
    // and a line freed is kept.
    std::mutex mutex;
    // By the address of their lines, so that a line finds its block. Blocks aligned to their
    // size would find it at once, but the heap gives such alignment only with a gap beside.
    std::map<const unsigned char*, Block> blocks;
    Block* open = nullptr;  // blocks with a line to give, the one to take from first
    Block* spare = nullptr; // a block of no used line, kept so that one line more or less
                            // does not take and give back a block each time
};

// Never destroyed: objects may be freed while the process exits.
Pool& ThePool()
{
    static Pool& pool = *new Pool;
    return pool;
}

void Unlink(Pool& pool, Block& block)
{
    (block.previous ? block.previous->next : pool.open) = block.next;
    if (block.next)
        block.next->previous = block.previous;
    block.previous = block.next = nullptr;
}

void PushOpen(Pool& pool, Block& block)
{
    block.next = pool.open;
    if (pool.open)
        pool.open->previous = &block;
    pool.open = &block;
}

struct Lines
{
    void operator()(unsigned char* lines) const { ::operator delete (lines, std::align_val_t{kCacheLine}); }
};

Block& NewBlock(Pool& pool)
{
    std::unique_ptr<unsigned char, Lines> lines(
        static_cast<unsigned char*>(::operator new (kBlockBytes, std::align_val_t{kCacheLine})));
    Block& block = pool.blocks.emplace(lines.get(), Block{}).first->second;
    block.lines = lines.release();
    ASAN_POISON_MEMORY_REGION(block.lines, kBlockBytes);
    return block;
}

// The line's index in its block, in builds that check it.
[[maybe_unused]] std::size_t IndexOf(const Block& block, const void* line)
{
    return static_cast<std::size_t>(static_cast<const unsigned char*>(line) - block.lines) / kCacheLine;
}

// Whether line is one of the pool's lines: inside a block, on a line's boundary. As addresses,
// since a foreign line lies in no block.
[[maybe_unused]] bool IsPoolLine(const Pool& pool, const void* line)
{
    const auto above = pool.blocks.upper_bound(static_cast<const unsigned char*>(line));
    if (above == pool.blocks.begin())
        return false;
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(line) - reinterpret_cast<std::uintptr_t>(std::prev(above)->first);
    return offset < kBlockBytes && offset % kCacheLine == 0;
}

Block& BlockOf(Pool& pool, const void* line)
{
    ZELDIC_INVARIANT("a freed line is one of the pool's", IsPoolLine(pool, line));
    return std::prev(pool.blocks.upper_bound(static_cast<const unsigned char*>(line)))->second;
}

// Under the pool's lock.
void* Take(Pool& pool)
{
    if (!pool.open)
        PushOpen(pool, NewBlock(pool));
    Block& block = *pool.open;
    ZELDIC_INVARIANT("an open block has a line to give", block.used < kLinesPerBlock);
    if (&block == pool.spare)
        pool.spare = nullptr;
    void* line;
    if (block.freed)
    {
        FreeLine* const freed = block.freed;
        ASAN_UNPOISON_MEMORY_REGION(freed, kCacheLine);
        block.freed = freed->next;
        line = freed;
    }
    else
        line = block.lines + kCacheLine * block.carved++;
    ASAN_UNPOISON_MEMORY_REGION(line, kCacheLine);
#ifdef ZELDIC_INVARIANTS_CHECKED
    ZELDIC_INVARIANT("a line is handed to one object at a time", !block.held[IndexOf(block, line)]);
    block.held.set(IndexOf(block, line));
    ZELDIC_INVARIANT("a block counts the lines that objects hold", block.used + 1 == block.held.count());
#endif
    if (++block.used == kLinesPerBlock)
        Unlink(pool, block);
    return line;
}

// Under the pool's lock.
void Give(Pool& pool, void* line) noexcept
{
    Block& block = BlockOf(pool, line);
#ifdef ZELDIC_INVARIANTS_CHECKED
    // Before the line is written: under AddressSanitizer a line freed twice is poisoned.
    ZELDIC_INVARIANT("a line is freed once, by the object that held it", block.held[IndexOf(block, line)]);
    block.held.reset(IndexOf(block, line));
    ZELDIC_INVARIANT("a block counts the lines that objects hold", block.used - 1 == block.held.count());
#endif
    if (block.used-- == kLinesPerBlock)
        PushOpen(pool, block);
    block.freed = new (line) FreeLine{block.freed}; // a line freed twice is poisoned here already
    ASAN_POISON_MEMORY_REGION(line, kCacheLine);
    if (block.used != 0)
        return;
    if (!pool.spare)
    {
        pool.spare = &block;
        return;
    }
    Unlink(pool, block);
    ASAN_UNPOISON_MEMORY_REGION(block.lines, kBlockBytes);
    Lines()(block.lines);
    pool.blocks.erase(block.lines);
}
} // namespace

void* LinePool::Allocate()
{
    Pool& pool = ThePool();
    const auto lock = lock_seam::Take(pool.mutex, lock_seam::Lock::kLinePool);
    return Take(pool);
}

void LinePool::Free(void* line) noexcept
{
    Pool& pool = ThePool();
    // Named: a lock left a temporary of the condition would end before the line is given.
    const std::unique_lock<std::mutex> lock = TakeUnlessAbandoned(pool.mutex);
    if (lock.owns_lock())
        Give(pool, line);
}

void LinePool::HoldForFork()
{
    lock_seam::TakeForFork(ThePool().mutex, lock_seam::Lock::kLinePool);
}

void LinePool::ReleaseAfterFork()
{
    ThePool().mutex.unlock();
}

bool LinePool::IsFree()
{
    return HeldByNone(ThePool().mutex);
}

void* LinePool::Batch::Allocate()
{
    if (mLeft == 0)
    {
        Pool& pool = ThePool();
        const auto lock = lock_seam::Take(pool.mutex, lock_seam::Lock::kLinePool);
        // Lines taken before a block could not be had are kept, to be handed out or given back.
        for (; mLeft < mRun; ++mLeft)
        {
            mLines[mLeft] = Take(pool);
            ASAN_POISON_MEMORY_REGION(mLines[mLeft], kCacheLine);
        }
        mRun = std::min(2 * mRun, kLongestRun);
    }
    void* const line = mLines[--mLeft];
    ASAN_UNPOISON_MEMORY_REGION(line, kCacheLine);
    return line;
}

LinePool::Batch::~Batch()
{
    if (mLeft == 0)
        return;
    Pool& pool = ThePool();
    const std::unique_lock<std::mutex> lock = TakeUnlessAbandoned(pool.mutex);
    if (!lock.owns_lock())
        return;
    while (mLeft != 0)
    {
        void* const line = mLines[--mLeft];
        ASAN_UNPOISON_MEMORY_REGION(line, kCacheLine);
        Give(pool, line);
    }
}
} // namespace qtxidic_stand_in
