// Diagnostics on standard error, also when memory has run out.
#include "Diagnostic.h"

#include "Escaping.h"
#include "StreamText/StreamText.h"

#include <charconv>
#include <cstdio>
#include <new>

namespace qtxidic_stand_in
{
namespace
{
// Room for any path a user types, but not for a name made by mistake of a whole file's text.
constexpr std::size_t kShownFileNameBytes = 512;

// One write onto standard error, in wide characters where it takes only those.
void WriteStandardError(const char* text, std::size_t length)
{
    if (stream_text::TakesWide(stderr))
        stream_text::WriteWide(stderr, text, length);
    else
        std::fwrite(text, 1, length, stderr);
}

// Writes to standard error through a buffer of its own, so that it needs no memory. Flushed
// by its user, not on destruction: a write may act on a thread's cancellation, and a
// destructor may not unwind.
class UnallocatedWriter
{
public:
    UnallocatedWriter() = default;
    ~UnallocatedWriter() = default;

    UnallocatedWriter(const UnallocatedWriter&) = delete;
    UnallocatedWriter& operator=(const UnallocatedWriter&) = delete;

    void Put(std::string_view text)
    {
        for (const char c : text)
        {
            if (mUsed == sizeof mBuffer)
                Flush();
            mBuffer[mUsed++] = c;
        }
    }

    void Flush()
    {
        WriteStandardError(mBuffer, mUsed);
        mUsed = 0;
    }

private:
    char mBuffer[256];
    std::size_t mUsed = 0;
};

// The diagnostic line when there is no memory to build it in one piece.
void WriteInPieces(std::string_view fileName, LineNumber line, std::string_view what)
{
    UnallocatedWriter out;
    for (std::size_t at = 0; at < fileName.size() && at < kShownFileNameBytes; ++at)
    {
        char byte[4];
        out.Put(escaping::Byte(fileName, at, "", byte));
    }
    if (fileName.size() > kShownFileNameBytes)
        out.Put(escaping::kCut);
    if (line != 0)
    {
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, line);
        out.Put(":");
        out.Put(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
    }
    out.Put(": ");
    out.Put(what);
    out.Put("\n");
    out.Flush();
}
} // namespace

std::string Quoted(std::string_view name)
{
    return '"' + escaping::Text(name, "\"\\", kShownNameBytes) + '"';
}

std::string ShownFileName(std::string_view fileName)
{
    return escaping::Text(fileName, "", kShownFileNameBytes);
}

void WriteDiagnostic(std::string_view fileName, const PackageFileError& error)
{
    WriteDiagnostic(fileName, error.line, error.what);
}

void WriteDiagnostic(std::string_view fileName, LineNumber line, std::string_view what)
{
    try
    {
        std::string text = ShownFileName(fileName);
        if (line != 0)
            text += ':' + std::to_string(line);
        text += ": ";
        text += what;
        text += '\n';
        // One write, so that lines of concurrent loads do not interleave.
        WriteStandardError(text.data(), text.size());
    }
    catch (const std::bad_alloc&)
    {
        WriteInPieces(fileName, line, what);
    }
    std::fflush(stderr);
}
} // namespace qtxidic_stand_in
