// The blocks of a test program's own aligned operator new, which it replaces to watch or stop
// what the dictionary allocates: the block's own address sits just before the aligned one
// handed out.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

inline void* TakeAlignedBlock(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    void* const raw = std::malloc(size + align + sizeof(void*));
    if (!raw)
        throw std::bad_alloc();
    void* aligned = static_cast<void**>(raw) + 1;
    std::size_t room = size + align;
    std::align(align, size, aligned, room);
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

inline void GiveAlignedBlock(void* block) noexcept
{
    if (block)
        std::free(static_cast<void**>(block)[-1]);
}
