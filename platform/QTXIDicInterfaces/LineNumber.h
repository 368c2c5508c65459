// Lines of a package file, counted from 1.
#pragma once

#include <cstdint>

namespace qtxidic_stand_in
{
// Read as a stream, a file may hold more lines than a 32-bit count reaches.
using LineNumber = std::uint64_t;
} // namespace qtxidic_stand_in
