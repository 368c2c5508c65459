// Whether two names are the same: the last test of every hit in the dictionary's tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qtxidic_stand_in
{
namespace name_equality_internal
{
template <class Word>
bool SameWords(const char* left, const char* right, std::size_t size)
{
    Word first[2];
    Word last[2];
    std::memcpy(&first[0], left, sizeof(Word));
    std::memcpy(&first[1], right, sizeof(Word));
    std::memcpy(&last[0], left + size - sizeof(Word), sizeof(Word));
    std::memcpy(&last[1], right + size - sizeof(Word), sizeof(Word));
    return ((first[0] ^ first[1]) | (last[0] ^ last[1])) == 0;
}
} // namespace name_equality_internal

// Names up to sixteen bytes, nearly all of them, are compared inline in two pairs of loads
// that may overlap: a call of memcmp would cost more than the comparison.
// bench/instructions.sh: both hits.
inline bool SameName(std::string_view left, std::string_view right) noexcept
{
    using namespace name_equality_internal;
    const std::size_t size = left.size();
    if (size != right.size())
        return false;
    if (size > 16)
        return std::memcmp(left.data(), right.data(), size) == 0;
    if (size >= 8)
        return SameWords<std::uint64_t>(left.data(), right.data(), size);
    if (size >= 4)
        return SameWords<std::uint32_t>(left.data(), right.data(), size);
    if (size >= 2)
        return SameWords<std::uint16_t>(left.data(), right.data(), size);
    return size == 0 || left[0] == right[0];
}
} // namespace qtxidic_stand_in
