// Storage for objects that threads write apart from each other, each on a cache line of its own.
#pragma once

#include <cstddef>

// Lines are carved from large blocks, so that an object costs one line and no heap header,
// and a freed line is reused. A block whose lines are all freed goes back to the heap, but
// for one kept for the next lines: a load that fails gives its lines back.
namespace qtxidic_stand_in::LinePool
{
// A line, aligned to it; throws std::bad_alloc when no block can be had.
void* Allocate();
// Gives back a line that Allocate gave.
void Free(void* line) noexcept;
} // namespace qtxidic_stand_in::LinePool
