// The one way the library reports: a line on standard output.
#pragma once

namespace zeldic
{
// Writes prefix, message and the end of line as one piece, then flushes. Nothing is allocated
// and no lock is taken; write failures are ignored and nothing is thrown. A thread cancelled
// at the write unwinds from it.
void WriteReportLine(const char* prefix, const char* message);
} // namespace zeldic
