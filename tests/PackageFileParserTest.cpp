// The parser fed in blocks of any size: a file parses as it does in one block, and a line that
// can become no valid line fails in the block that shows its fault as a diagnostic names it.
#include "PackageFileParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace qtxidic_stand_in;

using namespace std::string_literals;

namespace
{
const std::string kData = ZELDIC_TEST_DATA;

struct Outcome
{
    bool parsed = false;
    std::set<std::string> packages;
    PackageFileError error;
    std::size_t fedBytes = 0; // when the fault was found
};

Outcome Parse(std::string_view content, std::size_t blockBytes)
{
    Outcome outcome;
    PackageFileParser parser("file.pkg");
    for (; outcome.fedBytes < content.size(); outcome.fedBytes += blockBytes)
        if (!parser.Feed(content.substr(outcome.fedBytes, blockBytes), outcome.error))
            return outcome;
    PackageTable packages;
    outcome.parsed = parser.Finish(packages, outcome.error);
    for (const auto& entry : packages)
        outcome.packages.emplace(entry.first.name);
    return outcome;
}

std::string Read(const std::string& fileName)
{
    std::ifstream in(kData + fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PackageFileParserTest, ParsesInBlocksOfAnySizeAsInOne)
{
    const std::vector<std::string> contents = {
        Read("mechanical.pkg"),
        Read("crlf.pkg"),
        Read("blanks.pkg"),
        Read("short-names.pkg"),
        Read("malformed.pkg"),
        "\xEF\xBB\xBFpackage Marked\r\r\n",
        "  \t package Spaced \t\r\n\telement\tTabbed\r \r\n# p\r\n",
        "package Unended\nelement Last",
        "packag Short\n",
        "elements A\n",
        "package A\rB\n",
        "package\r\r\r\n",
        "element X\r \r\npackage P\n",
        "package A\r\0\n"s,
        "package A\r\r",
        // Lines of two faults: the first in the order of the bytes is named.
        "AAA X\0\n"s,
        "AAA X\r y\n",
        "package A\r x\0\n"s,
        "package A\r \0x\n"s,
        "elemen\0t X\n"s,
        "element X\0\r\n"s,
        std::string(65, 'k') + "\0\n"s,
        // Whether the file looks like UTF-16 takes its second byte, after a NUL byte.
        "\0p\0a\0c\0k\n"s,
    };
    for (const std::string& content : contents)
    {
        const Outcome whole = Parse(content, content.size());
        for (std::size_t blockBytes = 1; blockBytes <= 9; ++blockBytes)
        {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(content) << " in blocks of " << blockBytes);
            const Outcome inBlocks = Parse(content, blockBytes);
            EXPECT_EQ(inBlocks.parsed, whole.parsed);
            EXPECT_EQ(inBlocks.packages, whole.packages);
            EXPECT_EQ(inBlocks.error.line, whole.error.line);
            EXPECT_EQ(inBlocks.error.what, whole.error.what);
        }
    }
}

struct EarlyFaultCase
{
    std::string content;
    std::size_t shownBy; // bytes
    std::string what;
};

TEST(PackageFileParserTest, ALineFailsAtTheByteThatShowsItCanBeNoValidLine)
{
    const std::string cr = "CR inside the line (lines end in LF or CR LF)";
    const std::vector<EarlyFaultCase> cases = {
        {"packagE Upper case\n", 8, "unknown keyword \"packagE\""},
        {"elementary Too long\n", 11, "unknown keyword \"elementary\""},
        {std::string(70, 'k') + "\n", 65, "unknown keyword \"" + std::string(64, 'k') + "...\""},
        {"\t X\n", 4, "unknown keyword \"X\""},
        {"\xEF\xBBX\n", 4, "unknown keyword \"\xEF\xBBX\""},
        {"package A\rB\n", 11, cr},
        {"package A\r \t\r x\n", 15, cr},
        {"# a comment\rwith a CR\n", 13, cr},
        {"package Fine\nelemenT X\n", 21, "unknown keyword \"elemenT\""},
        {"package Fine\n\xEF\xBB\xBFpackage X\n", 24, "unknown keyword \"\xEF\xBB\xBFpackage\""},
        {"\r x\n", 3, cr},
        {"package A\r \0\n"s, 12, "NUL byte in the line"},
        // The byte beyond what a diagnostic shows tells an unknown keyword, unless it is a NUL.
        {std::string(64, 'k') + "\0\n"s, 65, "NUL byte in the line"},
    };
    for (const EarlyFaultCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.content));
        const Outcome outcome = Parse(row.content, 1);
        EXPECT_FALSE(outcome.parsed);
        EXPECT_EQ(outcome.fedBytes + 1, row.shownBy) << "bytes fed when the fault was found";
        EXPECT_EQ(outcome.error.what, row.what);
    }
}

// A line that starts with any other byte is a fault, not a comment that hides its definition.
TEST(PackageFileParserTest, OnlyAHashStartsAComment)
{
    for (int byte = 0; byte < 256; ++byte)
    {
        const char first = static_cast<char>(byte);
        if (first == '#' || first == '\n' || first == ' ' || first == '\t')
            continue;
        const std::string content = "package A\n"s + first + "element B\n";
        SCOPED_TRACE(testing::PrintToString(content));
        const Outcome outcome = Parse(content, content.size());
        EXPECT_FALSE(outcome.parsed);
        EXPECT_EQ(outcome.error.line, 2u);
    }
}
} // namespace
