// Replaced operator new and, on glibc, malloc: each counts, then allocates from the allocator
// that would serve it otherwise.
#include "CountingAllocator.h"

#include "Sanitizers.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__GLIBC__) && !defined(ZELDIC_SANITIZED)
#define COUNTING_ALLOCATOR_MALLOC 1
#include <dlfcn.h>
#endif

namespace
{
std::atomic<std::size_t> gAllocations{0};

// A load and a store rather than an atomic increment: no locked instruction, so counting
// costs next to nothing in the measurements it takes part in.
std::atomic<std::size_t> gLargest{0};

void Count(std::size_t size)
{
    gAllocations.store(gAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (size > gLargest.load(std::memory_order_relaxed))
        gLargest.store(size, std::memory_order_relaxed);
}

#if defined(COUNTING_ALLOCATOR_MALLOC)
// The allocator the process would have without these replacements: the next malloc after the
// executable's, which is a preloaded allocator's when there is one, else glibc's. Its free is
// the one that takes its blocks back, so free is forwarded too.
struct NextAllocator
{
    void* (*malloc)(std::size_t);
    void* (*calloc)(std::size_t, std::size_t);
    void* (*realloc)(void*, std::size_t);
    void (*free)(void*);
};

NextAllocator gNext;
std::atomic<bool> gNextFound{false};
std::atomic<bool> gFinding{false};
// The thread that looks the next allocator up: what dlsym allocates meanwhile comes from the
// bootstrap blocks below.
thread_local bool tFinding = false;

// Blocks for the look-up, never given back. Each starts with its size, for realloc.
alignas(std::max_align_t) unsigned char gBootstrap[64 * 1024];
std::atomic<std::size_t> gBootstrapUsed{0};
constexpr std::size_t kBootstrapHeader = alignof(std::max_align_t);

void* BootstrapAllocate(std::size_t size)
{
    const std::size_t rounded = (size + kBootstrapHeader - 1) / kBootstrapHeader * kBootstrapHeader;
    const std::size_t start = gBootstrapUsed.fetch_add(kBootstrapHeader + rounded);
    if (start + kBootstrapHeader + rounded > sizeof gBootstrap)
        std::abort();
    std::memcpy(gBootstrap + start, &size, sizeof size);
    return gBootstrap + start + kBootstrapHeader;
}

bool IsBootstrap(const void* block)
{
    const auto* byte = static_cast<const unsigned char*>(block);
    return byte >= gBootstrap && byte < gBootstrap + sizeof gBootstrap;
}

std::size_t BootstrapSize(const void* block)
{
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const unsigned char*>(block) - kBootstrapHeader, sizeof size);
    return size;
}

template <typename Function>
Function Find(const char* name)
{
    void* const found = dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return reinterpret_cast<Function>(found);
}

// The next allocator, or null while this thread is looking it up.
const NextAllocator* Next()
{
    if (gNextFound.load(std::memory_order_acquire))
        return &gNext;
    if (tFinding)
        return nullptr;
    if (gFinding.exchange(true, std::memory_order_acquire))
    {
        // Another thread is looking it up.
        while (!gNextFound.load(std::memory_order_acquire))
        {
        }
        return &gNext;
    }
    tFinding = true;
    gNext.malloc = Find<decltype(gNext.malloc)>("malloc");
    gNext.calloc = Find<decltype(gNext.calloc)>("calloc");
    gNext.realloc = Find<decltype(gNext.realloc)>("realloc");
    gNext.free = Find<decltype(gNext.free)>("free");
    tFinding = false;
    gNextFound.store(true, std::memory_order_release);
    return &gNext;
}

void* RawAllocate(std::size_t size)
{
    const NextAllocator* const next = Next();
    return next ? next->malloc(size) : BootstrapAllocate(size);
}

void RawFree(void* block)
{
    if (block && !IsBootstrap(block))
        Next()->free(block);
}
#else
void* RawAllocate(std::size_t size)
{
    return std::malloc(size);
}

void RawFree(void* block)
{
    std::free(block);
}
#endif
} // namespace

std::size_t AllocationCount()
{
    return gAllocations.load(std::memory_order_relaxed);
}

std::size_t LargestAllocation()
{
    return gLargest.load(std::memory_order_relaxed);
}

void ForgetLargestAllocation()
{
    gLargest.store(0, std::memory_order_relaxed);
}

bool CountsMalloc()
{
#if defined(COUNTING_ALLOCATOR_MALLOC)
    return true;
#else
    return false;
#endif
}

void* operator new(std::size_t size)
{
    Count(size);
    // malloc(0) may return null; operator new must not.
    if (void* block = RawAllocate(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    RawFree(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    RawFree(block);
}

#if defined(COUNTING_ALLOCATOR_MALLOC)
// Exported from the executable even when it is built with hidden visibility, as the project
// builds everything: the shared libraries' calls bind to these only then.
extern "C" [[gnu::visibility("default")]] void* malloc(std::size_t size) noexcept
{
    Count(size);
    return RawAllocate(size);
}

extern "C" [[gnu::visibility("default")]] void* calloc(std::size_t count, std::size_t size) noexcept
{
    Count(count * size);
    if (const NextAllocator* const next = Next())
        return next->calloc(count, size);
    // The bootstrap blocks are zero, never having been used.
    return BootstrapAllocate(count * size);
}

extern "C" [[gnu::visibility("default")]] void* realloc(void* block, std::size_t size) noexcept
{
    Count(size);
    if (!block || !IsBootstrap(block))
    {
        if (const NextAllocator* const next = Next())
            return next->realloc(block, size);
    }
    void* const moved = RawAllocate(size);
    if (moved && block)
    {
        const std::size_t kept = BootstrapSize(block);
        std::memcpy(moved, block, kept < size ? kept : size);
    }
    return moved;
}

extern "C" [[gnu::visibility("default")]] void free(void* block) noexcept
{
    RawFree(block);
}
#endif
