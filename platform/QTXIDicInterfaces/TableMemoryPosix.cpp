// Memory for the directory's tables: transparent huge pages on Linux, where the system
// offers them.
#include "TableMemory.h"

#include "CacheLine.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace qtxidic_stand_in
{
namespace
{
constexpr std::size_t kLargePage = std::size_t{2} << 20;
} // namespace

void* AllocateTableMemory(std::size_t bytes)
{
    const std::size_t alignment = bytes >= kLargePage ? kLargePage : kCacheLine;
    void* memory = nullptr;
    if (posix_memalign(&memory, alignment, bytes) != 0)
        throw std::bad_alloc();
    // Only a request: without such pages the table works the same, a little slower.
    // bench: GetPackage_hit_shuffled/1000000.
    if (alignment == kLargePage)
        madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

void FreeTableMemory(void* memory) noexcept
{
    std::free(memory);
}
} // namespace qtxidic_stand_in
