// The one way the library reports: a line on standard output.
#pragma once

#include <cstddef>

namespace zeldic
{
// Writes prefix, message and the end of line as one piece, then flushes. Nothing is allocated
// and no lock is taken; write failures are ignored and nothing is thrown. A thread cancelled
// at the write unwinds from it.
void WriteReportLine(const char* prefix, const char* message);

// The line's one write onto standard output, each system's own.
void WriteWholeLine(const char* line, std::size_t length);
} // namespace zeldic
