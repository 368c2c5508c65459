// A text's length on Windows, where the C runtime's strlen is a call through the import table:
// the bytes of a text short enough to stay inline are counted here, as Microsoft's compiler
// counts them inline (strlen is one of its intrinsics), and only a longer text calls it for the
// rest. Under Wine a GetPackage hit, whose two strings count one each, took a tenth longer with
// the call. bench/hit-times.sh --windows: GetPackage.
#pragma once

#include <cstddef>
#include <cstring>

inline std::size_t TextLength(const char* text) noexcept
{
    // The string's inline text and its NUL.
    constexpr std::size_t kCountedHere = 16;
    for (std::size_t length = 0; length < kCountedHere; ++length)
        if (text[length] == '\0')
            return length;
    return kCountedHere + std::strlen(text + kCountedHere);
}
