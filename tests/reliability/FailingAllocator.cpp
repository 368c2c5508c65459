// Replaced operator new and delete that count live allocations and fail the armed ones.
#include "FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> gLive{0};         // allocations not freed yet
std::atomic<long> gAllocations{0};  // since the failures were armed
std::atomic<long> gFirstFailing{0}; // 0 while nothing is to fail
std::atomic<long> gLastFailing{0};
} // namespace

void ArmAllocationFailures(long first, long last)
{
    gAllocations = 0;
    gLastFailing = last;
    gFirstFailing = first;
}

long DisarmAllocationFailures()
{
    gFirstFailing = 0;
    return gAllocations;
}

long LiveAllocations()
{
    return gLive;
}

void* operator new(std::size_t size)
{
    if (gFirstFailing > 0)
    {
        const long allocation = ++gAllocations;
        if (allocation >= gFirstFailing && allocation <= gLastFailing)
            throw std::bad_alloc();
    }
    void* const memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    ++gLive;
    return memory;
}

void operator delete(void* memory) noexcept
{
    if (!memory)
        return;
    --gLive;
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    ::operator delete(memory);
}
