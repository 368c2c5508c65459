// Storage for objects that threads write apart from each other, each on a cache line of its own.
#pragma once

#include <cstddef>

// Lines are carved from large aligned blocks, so that an object costs one line and no heap
// header, and a freed line is reused. Blocks are kept for the life of the process.
namespace LinePool
{
// A line, aligned to it; throws std::bad_alloc when no block can be had.
void* Allocate();
// Gives back a line that Allocate gave.
void Free(void* line) noexcept;
} // namespace LinePool
