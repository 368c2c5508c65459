// Package files: parsing, and diagnostics.
#include "PackageFile.h"

#include <charconv>
#include <cstdio>
#include <new>

namespace
{
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kTrailing = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kShownNameBytes = 64;

std::string_view TrimTrailing(std::string_view line)
{
    const std::size_t end = line.find_last_not_of(kTrailing);
    return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

std::string_view SkipBlanks(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(kBlanks);
    return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

// How a diagnostic shows one byte: control bytes, and the bytes in alsoEscaped, as \xNN. A quoted
// name escapes its quotes and backslashes, while a file name keeps them, so that Windows paths
// read as typed.
std::string_view ShowByte(char c, std::string_view alsoEscaped, char (&shown)[4])
{
    static const char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    shown[0] = c;
    if (byte >= 0x20 && byte != 0x7F && alsoEscaped.find(c) == std::string_view::npos)
        return {shown, 1};
    shown[0] = '\\';
    shown[1] = 'x';
    shown[2] = kHex[byte >> 4];
    shown[3] = kHex[byte & 0xF];
    return {shown, 4};
}

std::string Printable(std::string_view text, std::size_t limit, std::string_view alsoEscaped)
{
    std::string shown;
    for (const char c : text.substr(0, limit))
    {
        char byte[4];
        shown += ShowByte(c, alsoEscaped, byte);
    }
    if (text.size() > limit)
        shown += "...";
    return shown;
}

// Writes to standard error through a buffer of its own, so that it needs no memory.
class UnallocatedWriter
{
public:
    UnallocatedWriter() = default;
    ~UnallocatedWriter() { Flush(); }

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

private:
    void Flush()
    {
        std::fwrite(mBuffer, 1, mUsed, stderr);
        mUsed = 0;
    }

    char mBuffer[256];
    std::size_t mUsed = 0;
};

// The diagnostic line when there is no memory to build it in one piece.
void WriteInPieces(std::string_view fileName, std::size_t line, std::string_view what)
{
    UnallocatedWriter out;
    for (const char c : fileName)
    {
        char byte[4];
        out.Put(ShowByte(c, "", byte));
    }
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
}

bool Fail(PackageFileError& error, std::size_t line, std::string what)
{
    error.line = line;
    error.what = std::move(what);
    return false;
}
} // namespace

bool ParsePackageFile(std::string_view content, std::string_view fileName, PackageTable& packages,
                      PackageFileError& error)
{
    packages.clear();
    PackageTable parsed;
    Package* current = nullptr;
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        content.remove_prefix(kByteOrderMark.size());

    std::size_t lineNumber = 0;
    while (!content.empty())
    {
        ++lineNumber;
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);

        if (line.find('\0') != std::string_view::npos)
            return Fail(error, lineNumber, "NUL byte in the line");
        line = SkipBlanks(TrimTrailing(line));
        if (line.empty() || line.front() == '#')
            continue;

        const std::size_t keywordEnd = line.find_first_of(kBlanks);
        const std::string_view keyword = line.substr(0, keywordEnd);
        const std::string_view name =
            keywordEnd == std::string_view::npos ? std::string_view() : SkipBlanks(line.substr(keywordEnd));
        if (keyword != "package" && keyword != "element")
            return Fail(error, lineNumber, "unknown keyword " + Quoted(keyword));
        if (name.empty())
            return Fail(error, lineNumber, std::string(keyword) + " without a name");

        if (keyword == "package")
        {
            PackageRef package(new Package(name, fileName, lineNumber));
            current = package.get();
            const std::string_view key = package->Name();
            if (!parsed.emplace(key, std::move(package)).second)
                return Fail(error, lineNumber, "package " + Quoted(name) + " is defined twice in this file");
        }
        else if (!current)
            return Fail(error, lineNumber, "element " + Quoted(name) + " comes before any package");
        else if (!current->AddElement(name))
            return Fail(error, lineNumber,
                        "element " + Quoted(name) + " is defined twice in package " + Quoted(current->Name()));
    }
    packages = std::move(parsed);
    return true;
}

std::string Quoted(std::string_view name)
{
    return '"' + Printable(name, kShownNameBytes, "\"\\") + '"';
}

std::string ShownFileName(std::string_view fileName)
{
    return Printable(fileName, std::string_view::npos, "");
}

void WriteDiagnostic(std::string_view fileName, const PackageFileError& error) noexcept
{
    WriteDiagnostic(fileName, error.line, error.what);
}

void WriteDiagnostic(std::string_view fileName, std::size_t line, std::string_view what) noexcept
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
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    catch (const std::bad_alloc&)
    {
        WriteInPieces(fileName, line, what);
    }
    std::fflush(stderr);
}
