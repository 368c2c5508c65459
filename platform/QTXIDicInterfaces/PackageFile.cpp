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

// Where the keyword of a line's content begins: after the blanks that lead it, and on the
// first line a byte order mark; skipped bytes are known to be such already.
std::size_t KeywordBegin(std::string_view content, bool firstLine, std::size_t skipped)
{
    if (firstLine && content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        skipped = std::max(skipped, kByteOrderMark.size());
    const std::size_t begin = content.find_first_not_of(kBlanks, skipped);
    return begin == std::string_view::npos ? content.size() : begin;
}
} // namespace

// The keyword of a line's content, the line up to its first CR: decided at the blank or the CR
// after it, at its byte beyond what a diagnostic shows, or at the end of the line. Complete
// when a CR or the end of the line has closed the content.
PackageFileParser::Keyword PackageFileParser::JudgeKeyword(std::string_view content, std::size_t begin, bool complete)
{
    if (begin == content.size())
        return {complete ? Keyword::Fine : Keyword::Undecided, 0, {}};
    if (content[begin] == '#')
        return {Keyword::Fine, 0, {}};
    const std::string_view head = content.substr(begin, kShownNameBytes + 1);
    const std::size_t end = head.find_first_of(kBlanks);
    const bool cut = end == std::string_view::npos && head.size() > kShownNameBytes;
    if (end == std::string_view::npos && !cut && !complete)
        return {Keyword::Undecided, 0, {}};
    const std::string_view typed = head.substr(0, end);
    const std::size_t at = end != std::string_view::npos ? begin + end : cut ? begin + kShownNameBytes : content.size();
    return {typed == kPackage || typed == kElement ? Keyword::Fine : Keyword::Bad, at, typed};
}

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

// A line whose start already shows a fault fails at once, before its end is found: a binary
// file may have no end of line for gigabytes. Faults are found in the order of the bytes that
// show them, as ParseLine finds them in a whole line, so that where the blocks of a file begin
// changes no diagnostic.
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

    const std::string_view line = mPartial;
    if (mStart.cr == std::string_view::npos)
        mStart.cr = line.find('\r', from);
    const std::string_view content = line.substr(0, mStart.cr);
    const bool complete = mStart.cr != std::string_view::npos;
    if (!mStart.fine)
    {
        mStart.blanks = KeywordBegin(content, mLineNumber == 0, mStart.blanks);
        const Keyword keyword = JudgeKeyword(content, mStart.blanks, complete);
        mStart.fine = keyword.start == Keyword::Fine;
        if (!FaultInContent(line, line.find('\0', from), keyword, content.size(), error))
            return false;
    }
    else if (!FaultInContent(line, line.find('\0', from), {}, content.size(), error))
        return false;
    if (!complete)
        return true;
    if (!ParseContent(content, error))
        return false;
    // Only blanks and CRs may follow the CR, so nothing more of the line is kept.
    mStart.parsed = true;
    const bool rest = EndParsed(line.substr(mStart.cr), error);
    mPartial.clear();
    return rest;
}

// The first fault before the end of a line's content, where nul and keyword show one: the
// earlier of them, a NUL byte before a keyword decided at that byte.
bool PackageFileParser::FaultInContent(std::string_view line, std::size_t nul, const Keyword& keyword,
                                       std::size_t contentEnd, PackageFileError& error) const
{
    const std::size_t bad = keyword.start == Keyword::Bad ? keyword.at : std::string_view::npos;
    const std::size_t first = std::min(nul, bad);
    if (first == std::string_view::npos || first > contentEnd)
        return true;
    if (first == nul)
        return Fail(error, mLineNumber + 1, NulByteIn(mLineNumber + 1, line));
    return Fail(error, mLineNumber + 1, "unknown keyword " + Quoted(keyword.typed));
}

// What follows the content of a line parsed at its first CR, up to the line's end at the
// latest: blanks and CRs only.
bool PackageFileParser::EndParsed(std::string_view rest, PackageFileError& error) const
{
    const std::size_t wrong = rest.find_first_not_of(kTrailing);
    if (wrong == std::string_view::npos)
        return true;
    if (rest[wrong] == '\0')
        return Fail(error, mLineNumber, NulByteIn(mLineNumber, {}));
    return Fail(error, mLineNumber, std::string(kCrInsideTheLine));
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
    const std::size_t cr = line.find('\r');
    const std::string_view content = line.substr(0, cr);
    const Keyword keyword = JudgeKeyword(content, KeywordBegin(content, mLineNumber == 0, 0), true);
    return FaultInContent(line, line.find('\0'), keyword, content.size(), error) && ParseContent(content, error) &&
           (cr == std::string_view::npos || EndParsed(line.substr(cr), error));
}

// The content of a line: the line up to its first CR, if any.
bool PackageFileParser::ParseContent(std::string_view line, PackageFileError& error)
{
    if (++mLineNumber == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    line = SkipBlanks(TrimTrailing(line));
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
