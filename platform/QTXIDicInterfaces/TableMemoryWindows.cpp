// Memory for the directory's tables: large pages on Windows need a privilege that a host
// rarely holds, so the tables take the heap's.
#include "TableMemory.h"

#include "CacheLine.h"

#include <new>

namespace qtxidic_stand_in
{
void* AllocateTableMemory(std::size_t bytes)
{
    return ::operator new (bytes, std::align_val_t{kCacheLine});
}

void FreeTableMemory(void* memory) noexcept
{
    ::operator delete (memory, std::align_val_t{kCacheLine});
}
} // namespace qtxidic_stand_in
