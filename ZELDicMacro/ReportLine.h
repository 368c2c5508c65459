// The one way the library reports: a line on standard output.
#pragma once

namespace zeldic
{
// Writes prefix, message and the end of line, then flushes. Write failures are ignored.
void WriteReportLine(const char* prefix, const char* message);
} // namespace zeldic
