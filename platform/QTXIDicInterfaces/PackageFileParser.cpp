// Package files parsed block by block.
#include "PackageFileParser.h"

#include <algorithm>

namespace qtxidic_stand_in
{
namespace
{
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kPackage = "package";
constexpr std::string_view kElement = "element";
// A file whose lines end in CR alone would be one line, and load as nonsense.
constexpr std::string_view kCrInsideTheLine = "CR inside the line (lines end in LF or CR LF)";

// Scanned by hand: over sets of two or three bytes the standard's searches call memchr once a
// byte, which cost a load a third of its instructions.
// bench/load-costs.sh: instructions per element line.
bool IsBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

bool IsTrailing(char byte)
{
    return IsBlank(byte) || byte == '\r';
}

// The first byte from from on for which test holds, or npos.
template <class Test>
std::size_t FirstWhere(std::string_view text, std::size_t from, Test test)
{
    for (; from < text.size(); ++from)
        if (test(text[from]))
            return from;
    return std::string_view::npos;
}

bool IsNotBlank(char byte)
{
    return !IsBlank(byte);
}

bool IsNotTrailing(char byte)
{
    return !IsTrailing(byte);
}

std::string_view TrimTrailing(std::string_view line)
{
    std::size_t end = line.size();
    while (end != 0 && IsTrailing(line[end - 1]))
        --end;
    return line.substr(0, end);
}

std::string_view SkipBlanks(std::string_view text)
{
    const std::size_t begin = FirstWhere(text, 0, IsNotBlank);
    return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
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

// Where the keyword of a line's content begins: after the blanks that lead it, and on the
// first line a byte order mark; skipped bytes are known to be such already.
std::size_t KeywordBegin(std::string_view content, bool firstLine, std::size_t skipped)
{
    if (firstLine && content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        skipped = std::max(skipped, kByteOrderMark.size());
    const std::size_t begin = FirstWhere(content, skipped, IsNotBlank);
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
    const std::size_t end = FirstWhere(head, 0, IsBlank);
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
    // Searched from where the last block ended, or afresh once the first bytes are in.
    const std::size_t from = WaitsForTheFirstBytes() ? 0 : mPartial.size();
    mPartial.append(lineStart);
    if (WaitsForTheFirstBytes())
        return true;

    const std::string_view line = mPartial;
    if (mStart.cr == std::string_view::npos)
        mStart.cr = line.find('\r', from);
    const std::string_view content = line.substr(0, mStart.cr);
    const bool complete = mStart.cr != std::string_view::npos;
    // A keyword once found fine is judged no more: the rest of the line may still hold a NUL.
    Keyword keyword{};
    if (!mStart.fine)
    {
        mStart.blanks = KeywordBegin(content, mLineNumber == 0, mStart.blanks);
        keyword = JudgeKeyword(content, mStart.blanks, complete);
        mStart.fine = keyword.start == Keyword::Fine;
    }
    if (!FaultInContent(line, line.find('\0', from), keyword, content.size(), error))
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
    const std::size_t wrong = FirstWhere(rest, 0, IsNotTrailing);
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

    const std::size_t keywordEnd = FirstWhere(line, 0, IsBlank);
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
    else if (!mCurrent->AddElement(name, mLines))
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
} // namespace qtxidic_stand_in
