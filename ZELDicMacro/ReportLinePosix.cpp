// The report line's write on Linux: the caller's std::cout.
#include "ReportLine.h"
#include "StreamText/StreamText.h"

#include <cxxabi.h>
#include <ext/stdio_sync_filebuf.h>
#include <iostream>

namespace
{
// Whether std::cout's buffer passes its writes on to stdout, which takes only wide characters
// once the caller has written wide text there (fwide, std::wcout, wprintf): narrow ones would
// be lost.
bool GoesToWideStdout(std::streambuf* buffer)
{
    auto* const synchronised = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(buffer);
    return synchronised && synchronised->file() == stdout && stream_text::TakesWide(stdout);
}
} // namespace

namespace zeldic
{
void WriteWholeLine(const char* line, std::size_t length)
{
    // The caller's std::cout: written through its buffer, so that neither its state nor its
    // exception mask is read or changed, and nothing its buffer throws goes further; only the
    // unwinding of a thread cancelled at the write does. While std::cout is synchronised with
    // C's stdio, as it is by default, its buffer passes each sputn on to stdout in one locked
    // write, which keeps the line whole; unsynchronised, it is no buffer that threads may share.
    std::streambuf* const buffer = std::cout.rdbuf();
    if (!buffer)
        return;
    if (GoesToWideStdout(buffer))
    {
        stream_text::WriteWide(stdout, line, length);
        std::fflush(stdout);
        return;
    }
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
}
} // namespace zeldic
