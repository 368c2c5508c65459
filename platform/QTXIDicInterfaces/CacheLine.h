// The unit in which cores share memory: objects that different threads write sit on lines of
// their own, apart from what look-ups read.
#pragma once

#include <cstddef>

inline constexpr std::size_t kCacheLine = 64;
