// Replaced operator new and, on glibc, malloc: each counts, then allocates as before.
#include "CountingAllocator.h"

#include "Sanitizers.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__) && !defined(ZELDIC_SANITIZED)
#define COUNTING_ALLOCATOR_MALLOC 1
// glibc's own allocator under the names it keeps when malloc is replaced.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void __libc_free(void* block);
// NOLINTEND(bugprone-reserved-identifier)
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

void* RawAllocate(std::size_t size)
{
#if defined(COUNTING_ALLOCATOR_MALLOC)
    return __libc_malloc(size);
#else
    return std::malloc(size);
#endif
}

void RawFree(void* block)
{
#if defined(COUNTING_ALLOCATOR_MALLOC)
    __libc_free(block);
#else
    std::free(block);
#endif
}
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
    return __libc_malloc(size);
}

extern "C" [[gnu::visibility("default")]] void* calloc(std::size_t count, std::size_t size) noexcept
{
    Count(count * size);
    return __libc_calloc(count, size);
}

extern "C" [[gnu::visibility("default")]] void* realloc(void* block, std::size_t size) noexcept
{
    Count(size);
    return __libc_realloc(block, size);
}
#endif
