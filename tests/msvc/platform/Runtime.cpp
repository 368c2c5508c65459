// What the C runtime gives the base library, on kernel32's heap, for modules that have no runtime.
#include "Kernel32.h"

#include <cstddef>

extern "C"
{
    void* __cdecl malloc(std::size_t size)
    {
        return HeapAlloc(GetProcessHeap(), 0, size);
    }

    void __cdecl free(void* block)
    {
        if (block)
            HeapFree(GetProcessHeap(), 0, block);
    }

    std::size_t __cdecl strlen(const char* text)
    {
        std::size_t length = 0;
        while (text[length])
            ++length;
        return length;
    }

    void* __cdecl memcpy(void* target, const void* source, std::size_t size)
    {
        auto* to = static_cast<unsigned char*>(target);
        const auto* from = static_cast<const unsigned char*>(source);
        for (std::size_t i = 0; i < size; ++i)
            to[i] = from[i];
        return target;
    }

    // Called through a pure virtual slot, which no object of a complete class has.
    void __cdecl _purecall()
    {
        ExitProcess(3);
    }
}
