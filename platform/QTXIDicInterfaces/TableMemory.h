// Memory for the directory's tables of slots, which grow to tens of megabytes.
#pragma once

#include <cstddef>

namespace qtxidic_stand_in
{
// At least bytes, aligned to a cache line; throws std::bad_alloc. Where the system has large
// pages, a table of one or more is asked to lie in them: a look-up over a big table would
// otherwise miss the address cache as well as the data cache.
// bench: GetPackage_hit_shuffled/1000000, with and without them.
void* AllocateTableMemory(std::size_t bytes);
void FreeTableMemory(void* memory) noexcept;
} // namespace qtxidic_stand_in
