// The one way the library reports: a line on standard output.
#include "ReportLine.h"

#include <initializer_list>

namespace
{
// Room for the longest prefix and message and the end of line; a longer text is cut.
constexpr std::size_t kLineCapacity = 128;

std::size_t ComposeLine(const char* prefix, const char* message, char (&line)[kLineCapacity])
{
    std::size_t length = 0;
    for (const char* text : {prefix, message})
        for (; *text && length < kLineCapacity - 1; ++text)
            line[length++] = *text;
    line[length++] = '\n';
    return length;
}
} // namespace

namespace zeldic
{
void WriteReportLine(const char* prefix, const char* message)
{
    char line[kLineCapacity];
    WriteWholeLine(line, ComposeLine(prefix, message, line));
}
} // namespace zeldic
