// A text's length where the C library's strlen reads it a word at a time: the call, through its
// GOT slot, takes less than counting the bytes here. bench/hit-times.sh: GetPackage.
#pragma once

#include <cstddef>
#include <cstring>

inline std::size_t TextLength(const char* text) noexcept
{
    return std::strlen(text);
}
