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

// The keyword of a line's content, the line up to its first CR, from begin on: told at the
// blank or the CR after it, at its byte beyond what a diagnostic shows, or at the end of the
// line. Complete when a CR or the end of the line has closed the content.
PackageFileParser::Keyword PackageFileParser::JudgeKeyword(std::string_view content, std::size_t begin, bool complete)
{
    if (begin == content.size())
        return {complete ? Keyword::None : Keyword::Undecided, 0, {}};
    if (content[begin] == '#')
        return {Keyword::None, 0, {}};
    const std::string_view head = content.substr(begin, kShownNameBytes + 1);
    const std::size_t end = FirstWhere(head, 0, IsBlank);
    const bool cut = end == std::string_view::npos && head.size() > kShownNameBytes;
    if (end == std::string_view::npos && !cut && !complete)
        return {Keyword::Undecided, 0, {}};
    const std::string_view typed = head.substr(0, end);
    const std::size_t at = end != std::string_view::npos ? begin + end : cut ? begin + kShownNameBytes : content.size();
    if (typed == kPackage)
        return {Keyword::Package, at, {}};
    if (typed == kElement)
        return {Keyword::Element, at, {}};
    return {Keyword::Unknown, at, typed};
}

bool PackageFileParser::Feed(std::string_view block, PackageFileError& error)
{
    for (;;)
    {
        const std::size_t end = block.find('\n');
        if (end == std::string_view::npos)
            return block.empty() || ParseLineBytes(block, false, error);
        if (!ParseLineBytes(block.substr(0, end), true, error))
            return false;
        block.remove_prefix(end + 1);
    }
}

bool PackageFileParser::Finish(PackageTable& packages, PackageFileError& error)
{
    packages.clear();
    if (!mPartial.empty() && !ParseLineBytes({}, true, error))
        return false;
    packages = std::move(mParsed);
    return true;
}

// The next bytes of the line being parsed, ended when its LF or the end of the file follows
// them: the one way through a line, whether it comes whole or in pieces. A line whose start
// already shows a fault fails at once, before its end is found: a binary file may have no end
// of line for gigabytes. Faults are found in the order of the bytes that show them, so that
// where the blocks of a file begin changes no diagnostic.
bool PackageFileParser::ParseLineBytes(std::string_view bytes, bool ended, PackageFileError& error)
{
    std::string_view rest = bytes; // of the line after its content
    if (!mLine.parsed)
    {
        // A line that ends in its block is parsed where it lies; the start of one that goes on is
        // kept, and only its new bytes are searched.
        std::string_view line = bytes;
        if (!ended || !mPartial.empty())
        {
            mPartial.append(bytes);
            line = mPartial;
            if (!ended && WaitsForTheFirstBytes())
                return true;
        }
        const std::size_t cr = line.find('\r', mLine.examined);
        const std::string_view content = line.substr(0, cr);
        const bool complete = ended || cr != std::string_view::npos;
        // A keyword once told is judged no more: the rest of the content may still hold a NUL.
        Keyword keyword = mLine.keyword;
        if (keyword.kind == Keyword::Undecided)
        {
            mLine.keywordBegin = KeywordBegin(content, mLineNumber == 0, mLine.keywordBegin);
            keyword = JudgeKeyword(content, mLine.keywordBegin, complete);
        }
        if (!CheckContent(line, content, mLine.examined, keyword, error))
            return false;
        if (!complete)
        {
            mLine.examined = line.size();
            mLine.keyword = keyword;
            return true;
        }
        ++mLineNumber;
        if (!AddDefinition(content, keyword, error))
            return false;
        // Only blanks and CRs may follow the CR, so nothing more of the line is kept.
        mLine.parsed = true;
        rest = line.substr(content.size());
    }
    if (!CheckAfterContent(rest, error))
        return false;
    mPartial.clear();
    if (ended)
        mLine = {};
    return true;
}

// The first fault of a line's content in its bytes from from on, where a NUL byte or the
// keyword shows one: the earlier of them, a NUL byte before a keyword told at that byte.
bool PackageFileParser::CheckContent(std::string_view line, std::string_view content, std::size_t from,
                                     const Keyword& keyword, PackageFileError& error) const
{
    const std::size_t nul = content.find('\0', from);
    const std::size_t unknown = keyword.kind == Keyword::Unknown ? keyword.at : std::string_view::npos;
    if (nul == std::string_view::npos && unknown == std::string_view::npos)
        return true;
    if (nul <= unknown)
        return Fail(error, mLineNumber + 1, NulByteIn(mLineNumber + 1, line));
    return Fail(error, mLineNumber + 1, "unknown keyword " + Quoted(keyword.typed));
}

// What follows the content of the line last parsed, from its first CR up to the line's end at
// the latest: blanks and CRs only.
bool PackageFileParser::CheckAfterContent(std::string_view rest, PackageFileError& error) const
{
    const std::size_t wrong = FirstWhere(rest, 0, IsNotTrailing);
    if (wrong == std::string_view::npos)
        return true;
    if (rest[wrong] == '\0')
        return Fail(error, mLineNumber, NulByteIn(mLineNumber, {}));
    return Fail(error, mLineNumber, std::string(kCrInsideTheLine));
}

// What the content of the line last parsed defines, its keyword told: the name is the rest of
// the content less the blanks around it.
bool PackageFileParser::AddDefinition(std::string_view content, const Keyword& keyword, PackageFileError& error)
{
    if (keyword.kind == Keyword::None)
        return true;
    const std::string_view name = SkipBlanks(TrimTrailing(content.substr(keyword.at)));
    const std::string_view typed = keyword.kind == Keyword::Package ? kPackage : kElement;
    if (name.empty())
        return Fail(error, mLineNumber, std::string(typed) + " without a name");

    if (keyword.kind == Keyword::Package)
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
