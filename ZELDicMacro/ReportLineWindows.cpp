// The report line's write on Windows: the C runtime's stdout.
#include "ReportLine.h"
#include "StreamText/StreamText.h"

#include <cstdio>

namespace zeldic
{
void WriteWholeLine(const char* line, std::size_t length)
{
    // This DLL's C++ runtime is its own, not the caller's, and its std::cout would only write to
    // the C runtime's stdout, as here. Leaving out that runtime's streams and exceptions leaves
    // out its per-load thread-local storage, which is never given back when the DLL is unloaded.
    // A file in a text mode takes wide characters (_O_U16TEXT and the like take nothing else);
    // one in binary mode takes the bytes.
    if (stream_text::TakesWide(stdout))
        stream_text::WriteWide(stdout, line, length);
    else
        std::fwrite(line, 1, length, stdout);
    std::fflush(stdout);
}
} // namespace zeldic
