// A text's length, as far as the string needs it inline. A 32-bit build counts the bytes of a
// text short enough to stay inline here, as Microsoft's compiler counts them inline (strlen is
// one of its intrinsics), and leaves a longer text's rest to the string's heap copy: there a
// call passes its argument on the stack and, in a shared library on Linux, first finds its GOT,
// and each of a GetPackage hit's two strings counts one (with the call a hit took 36.2 ns
// against 32.9 under Wine, 34.8 against 33.9 on i386). A 64-bit build calls strlen, which reads
// a word at a time: 25.2 ns a hit against 26.2 counting. bench/hit-times.sh: GetPackage.
#pragma once

#include <cstddef>
#include <cstring>

// The bytes of text before its NUL, counted as far as limit: the length when it is shorter,
// else at least limit and at most the length.
template <std::size_t limit>
inline std::size_t TextLengthUpTo(const char* text) noexcept
{
    if constexpr (sizeof(void*) > 4)
    {
        return std::strlen(text);
    }
    else
    {
        for (std::size_t length = 0; length < limit; ++length)
            if (text[length] == '\0')
                return length;
        return limit;
    }
}
