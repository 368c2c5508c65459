// Package files: parsing, and diagnostics.
#include "PackageFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>

namespace
{
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kTrailing = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kShownNameBytes = 64;
// Room for any path a user types, but not for a name made by mistake of a whole file's text.
constexpr std::size_t kShownFileNameBytes = 512;
constexpr std::string_view kCut = "...";
constexpr std::string_view kPackage = "package";
constexpr std::string_view kElement = "element";
// A file whose lines end in CR alone would be one line, and load as nonsense.
constexpr std::string_view kCrInsideTheLine = "CR inside the line (lines end in LF or CR LF)";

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
        shown += kCut;
    return shown;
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
        std::fwrite(mBuffer, 1, mUsed, stderr);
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
    for (const char c : fileName.substr(0, kShownFileNameBytes))
    {
        char byte[4];
        out.Put(ShowByte(c, "", byte));
    }
    if (fileName.size() > kShownFileNameBytes)
        out.Put(kCut);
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

// Whether the first bytes of a file are those of UTF-16: a byte order mark, or a character of
// the ASCII range, which is one NUL byte and one other.
bool LooksLikeUtf16(std::string_view head)
{
    if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF")
        return true;
    return head.size() >= 2 && (head[0] == '\0') != (head[1] == '\0');
}

std::string NulByteIn(LineNumber lineNumber, std::string_view line)
{
    std::string what = "NUL byte in the line";
    if (lineNumber == 1 && LooksLikeUtf16(line))
        what += " (the file looks like UTF-16)";
    return what;
}

bool Fail(PackageFileError& error, LineNumber line, std::string what)
{
    error.line = line;
    error.what = std::move(what);
    return false;
}
} // namespace

bool PackageFileParser::Feed(std::string_view block, PackageFileError& error)
{
    if (!mPartial.empty() || mStart.parsed)
    {
        const std::size_t end = block.find('\n');
        if (end == std::string_view::npos)
            return Keep(block, error);
        if (mStart.parsed ? !EndParsed(block.substr(0, end), error)
                          : !ParseLine(mPartial.append(block.substr(0, end)), error))
            return false;
        block.remove_prefix(end + 1);
        mPartial.clear();
        mStart = {};
    }
    for (;;)
    {
        const std::size_t end = block.find('\n');
        if (end == std::string_view::npos)
            return Keep(block, error);
        if (!ParseLine(block.substr(0, end), error))
            return false;
        block.remove_prefix(end + 1);
    }
}

// A NUL byte fails the line at once, before its end is found: a binary file may have none
// for gigabytes.
bool PackageFileParser::Keep(std::string_view lineStart, PackageFileError& error)
{
    if (mStart.parsed)
        return EndParsed(lineStart, error);
    // What a NUL byte means depends on the file's first two bytes, so the first line waits
    // for them.
    const bool undecided = mLineNumber == 0 && mPartial.size() < 2;
    const std::size_t from = undecided ? 0 : mPartial.size();
    mPartial.append(lineStart);
    if (mLineNumber == 0 && mPartial.size() < 2)
        return true;
    if (mPartial.find('\0', from) != std::string::npos)
        return Fail(error, mLineNumber + 1, NulByteIn(mLineNumber + 1, mPartial));
    return CheckStart(from, error);
}

// A line whose start already breaks a rule fails at once, with the fault its end would show:
// a file of one unended line is otherwise held whole before it is refused.
bool PackageFileParser::CheckStart(std::size_t from, PackageFileError& error)
{
    // After a CR only the blanks and CRs that end a line may come, so the line is known
    // whole: it is parsed at once, and the rest of it is not kept.
    const std::size_t cr = mPartial.find('\r', from);
    if (cr != std::string::npos)
    {
        if (mPartial.find_first_not_of(kTrailing, cr) != std::string::npos)
            return Fail(error, mLineNumber + 1, std::string(kCrInsideTheLine));
        if (!ParseLine(std::string_view(mPartial).substr(0, cr), error))
            return false;
        mPartial.clear();
        mStart.parsed = true;
        return true;
    }
    if (mStart.valid)
        return true;

    std::string_view start = mPartial;
    if (mLineNumber == 0)
    {
        if (start.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, start.size()) == start)
            return true;
        if (start.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            start.remove_prefix(kByteOrderMark.size());
    }
    // Blanks are skipped once, not again with each block of a line of blanks.
    const std::size_t skipped = std::max(mStart.blanks, mPartial.size() - start.size());
    const std::size_t keywordBegin = mPartial.find_first_not_of(kBlanks, skipped);
    mStart.blanks = keywordBegin == std::string::npos ? mPartial.size() : keywordBegin;
    start = std::string_view(mPartial).substr(mStart.blanks);
    if (start.empty())
        return true;
    // Refused once the keyword is known as far as a diagnostic shows it, so that where the
    // blocks of the file begin changes no diagnostic.
    const std::string_view head = start.substr(0, kShownNameBytes + 1);
    const std::size_t keywordEnd = head.find_first_of(kBlanks);
    if (start.front() != '#' && keywordEnd == std::string_view::npos && head.size() <= kShownNameBytes)
        return true;
    // Only CRs may follow a CR, so they end the line.
    const std::string_view typed = TrimTrailing(head.substr(0, keywordEnd));
    mStart.valid = start.front() == '#' || typed == kPackage || typed == kElement;
    return mStart.valid || Fail(error, mLineNumber + 1, "unknown keyword " + Quoted(typed));
}

// More of a line parsed at its first CR, up to its end at the latest.
bool PackageFileParser::EndParsed(std::string_view rest, PackageFileError& error) const
{
    if (rest.find('\0') != std::string_view::npos)
        return Fail(error, mLineNumber, NulByteIn(mLineNumber, {}));
    return rest.find_first_not_of(kTrailing) == std::string_view::npos ||
           Fail(error, mLineNumber, std::string(kCrInsideTheLine));
}

bool PackageFileParser::Finish(PackageTable& packages, PackageFileError& error)
{
    packages.clear();
    if (!mPartial.empty() && !ParseLine(mPartial, error))
        return false;
    packages = std::move(mParsed);
    return true;
}

bool PackageFileParser::ParseLine(std::string_view line, PackageFileError& error)
{
    if (line.find('\0') != std::string_view::npos)
        return Fail(error, mLineNumber + 1, NulByteIn(mLineNumber + 1, line));
    if (++mLineNumber == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    line = SkipBlanks(TrimTrailing(line));
    if (line.find('\r') != std::string_view::npos)
        return Fail(error, mLineNumber, std::string(kCrInsideTheLine));
    if (line.empty() || line.front() == '#')
        return true;

    const std::size_t keywordEnd = line.find_first_of(kBlanks);
    const std::string_view keyword = line.substr(0, keywordEnd);
    const std::string_view name =
        keywordEnd == std::string_view::npos ? std::string_view() : SkipBlanks(line.substr(keywordEnd));
    if (keyword != kPackage && keyword != kElement)
        return Fail(error, mLineNumber, "unknown keyword " + Quoted(keyword));
    if (name.empty())
        return Fail(error, mLineNumber, std::string(keyword) + " without a name");

    if (keyword == kPackage)
    {
        PackageRef package(new Package(name, mFileName, mLineNumber));
        mCurrent = package.get();
        const std::string_view key = package->Name();
        if (!mParsed.emplace(key, std::move(package)).second)
            return Fail(error, mLineNumber, "package " + Quoted(name) + " is defined twice in this file");
    }
    else if (!mCurrent)
        return Fail(error, mLineNumber, "element " + Quoted(name) + " comes before any package");
    else if (!mCurrent->AddElement(name))
        return Fail(error, mLineNumber,
                    "element " + Quoted(name) + " is defined twice in package " + Quoted(mCurrent->Name()));
    return true;
}

bool ParsePackageFile(std::string_view content, std::string_view fileName, PackageTable& packages,
                      PackageFileError& error)
{
    packages.clear();
    PackageFileParser parser(fileName);
    return parser.Feed(content, error) && parser.Finish(packages, error);
}

std::string Quoted(std::string_view name)
{
    return '"' + Printable(name, kShownNameBytes, "\"\\") + '"';
}

std::string ShownFileName(std::string_view fileName)
{
    return Printable(fileName, kShownFileNameBytes, "");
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
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    catch (const std::bad_alloc&)
    {
        WriteInPieces(fileName, line, what);
    }
    std::fflush(stderr);
}
