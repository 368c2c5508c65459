// Storage for objects that threads write apart from each other, each on a cache line of its own.
#pragma once

#include <cstddef>

// Lines are carved from large blocks, so that an object costs one line and no heap header,
// and a freed line is reused. A block whose lines are all freed goes back to the heap, but
// for one kept for the next lines: a load that fails gives its lines back.
// bench/ElementLines.cpp (zeldic_element_lines): neighbours, 4 threads.
namespace qtxidic_stand_in::LinePool
{
// A line, aligned to it; throws std::bad_alloc when no block can be had.
void* Allocate();
// Gives back a line that Allocate or a Batch gave; as a Windows process exits with the pool's
// lock left taken, keeps it.
void Free(void* line) noexcept;

// The fork handlers' hold of the pool's lock, and its release in parent and child.
void HoldForFork();
void ReleaseAfterFork();
// Whether no thread holds the pool's lock; for a process that is exiting, where none can take it.
bool IsFree();

// The lines of one run of allocations on one thread, a load's: taken from the pool in runs
// that grow to kLongestRun, under one lock each, and handed out without one. A lock per
// element cost a load of many elements a tenth of its time. The lines not handed out go back
// as the batch ends, so that their block can too (but as Free keeps them). bench/load-costs.sh: instructions per
// element line.
class Batch
{
public:
    Batch() = default;
    ~Batch();

    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // A line, aligned to it; throws std::bad_alloc when no block can be had.
    void* Allocate();

private:
    static constexpr std::size_t kLongestRun = 64;

    void* mLines[kLongestRun] = {};
    std::size_t mLeft = 0; // lines taken and not handed out, the last first
    std::size_t mRun = 1;  // the length of the next run: short for a file of one element
};
} // namespace qtxidic_stand_in::LinePool
