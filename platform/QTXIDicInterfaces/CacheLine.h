// The unit in which cores share memory: objects that different threads write sit on lines of
// their own, apart from what look-ups read.
#pragma once

#include <cstddef>

namespace qtxidic_stand_in
{
inline constexpr std::size_t kCacheLine = 64;
} // namespace qtxidic_stand_in
