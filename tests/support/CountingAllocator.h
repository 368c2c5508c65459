// Counts the heap allocations of the whole process, also those made inside the shared
// libraries it loads. Linking CountingAllocator.cpp into an executable replaces its
// operator new and, on glibc, malloc, calloc, realloc and free.
#pragma once

#include <cstddef>

// Allocations since the process started. Exact in one thread; allocations of threads that
// run at the same time may be lost.
std::size_t AllocationCount();

// The largest single allocation since ForgetLargestAllocation, of the same allocations.
std::size_t LargestAllocation();
void ForgetLargestAllocation();

// Whether malloc is counted too, and not only operator new: not without glibc, nor under
// a sanitizer, whose own malloc must stay in place.
bool CountsMalloc();
