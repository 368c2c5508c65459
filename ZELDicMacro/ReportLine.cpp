// The one way the library reports: a line on standard output.
#include "ReportLine.h"

#include <iostream>

namespace zeldic
{
void WriteReportLine(const char* prefix, const char* message)
{
    std::cout << prefix << message << std::endl;
}
} // namespace zeldic
