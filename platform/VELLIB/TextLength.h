// A text's length. A 32-bit build counts the bytes of a text short enough to stay inline here,
// as Microsoft's compiler counts them inline (strlen is one of its intrinsics), and calls strlen
// only for a longer text's rest: there a call passes its argument on the stack and, in a shared
// library on Linux, first finds its GOT, and each of a GetPackage hit's two strings counts one
// (with the call a hit took 36.2 ns against 32.9 under Wine, 34.8 against 33.9 on i386). A
// 64-bit build calls strlen, which reads a word at a time: 25.2 ns a hit against 26.2 counting.
// bench/hit-times.sh: GetPackage.
#pragma once

#include <cstddef>
#include <cstring>

inline std::size_t TextLength(const char* text) noexcept
{
    if constexpr (sizeof(void*) > 4)
    {
        return std::strlen(text);
    }
    else
    {
        // The string's inline text and its NUL.
        constexpr std::size_t kCountedHere = 16;
        for (std::size_t length = 0; length < kCountedHere; ++length)
            if (text[length] == '\0')
                return length;
        return kCountedHere + std::strlen(text + kCountedHere);
    }
}
