// The one way the library reports: a line on standard output.
#include "ReportLine.h"

#include <cstddef>
#include <initializer_list>

#ifdef _WIN32
#include <cstdio>
#else
#include <cxxabi.h>
#include <iostream>
#endif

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

// One write of the whole line, so that lines of threads writing at once stay whole.
void WriteWhole(const char* line, std::size_t length)
{
#ifdef _WIN32
    // This DLL's C++ runtime is its own, not the caller's, and its std::cout would only write to
    // the C runtime's stdout, as here. Leaving out that runtime's streams and exceptions leaves
    // out its per-load thread-local storage, which is never given back when the DLL is unloaded.
    std::fwrite(line, 1, length, stdout);
    std::fflush(stdout);
#else
    // The caller's std::cout: written through its buffer, so that neither its state nor its
    // exception mask is read or changed, and nothing its buffer throws goes further; only the
    // unwinding of a thread cancelled at the write does. While std::cout is synchronised with
    // C's stdio, as it is by default, its buffer passes each sputn on to stdout in one locked
    // write, which keeps the line whole; unsynchronised, it is no buffer that threads may share.
    std::streambuf* const buffer = std::cout.rdbuf();
    if (!buffer)
        return;
    try
    {
        buffer->sputn(line, static_cast<std::streamsize>(length));
        buffer->pubsync();
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
    }
#endif
}
} // namespace

namespace zeldic
{
void WriteReportLine(const char* prefix, const char* message)
{
    char line[kLineCapacity];
    WriteWhole(line, ComposeLine(prefix, message, line));
}
} // namespace zeldic
