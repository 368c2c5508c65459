// The stand-in dictionary's package files: what loads, and what each broken file is told.
#include "Manager.h"
#include "PlatformFacts.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace std::string_literals;

// Checks the package file format by writing small files and loading them into a dictionary
// manager. Both suites are tables of rows: one test body loads each row's content, captures
// standard error around the load and then asks the manager what it holds. Well-formed rows must
// load in silence; broken rows must fail with one exact line and leave an already loaded file's
// objects and reference counts untouched. A last test covers how file names with control bytes are
// shown. The manager is the only state a test's loads share, and it lives as long as the test
// object.
const std::string kData = ZELDIC_TEST_DATA;

// Each test on a manager of its own, into which no other test of the program has loaded. The
// process's manager is not linked in: a call that leaves the manager out does not link.
class FreshManager
{
protected:
    // GoogleTest builds a new fixture object for each test, so each row starts with an empty
    // manager and rows may reuse package names such as "Before". The const fixes the pointer only:
    // the manager itself can still be loaded into.
    const std::unique_ptr<qtxidic_stand_in::Manager, qtxidic_stand_in::Manager::Delete> mManager =
        qtxidic_stand_in::Manager::MakeFresh();
};

struct WellFormedCase
{
    // Becomes the last part of the test's name, so it has to be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string content;
    // An empty element name asks for the package alone. An empty list, as for the empty file,
    // leaves only the load's success and silence to check.
    std::vector<std::pair<std::string, std::string>> found; // package, element
};

// Found by GoogleTest through argument-dependent lookup. It keeps failure messages to the row's
// name, where the content may be a megabyte long or hold control bytes.
void PrintTo(const WellFormedCase& row, std::ostream* out)
{
    *out << row.name;
}

class WellFormedFileTest : public testing::TestWithParam<WellFormedCase>, protected FreshManager
{
};

TEST_P(WellFormedFileTest, LoadsEveryPackageAndElement)
{
    const TempFile file("file", GetParam().content);
    // The capture has to start before the load and is ended by GetCapturedStderr, which also gives
    // standard error back. Captures cannot be nested.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(*mManager, file.Path()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const auto& [package, element] : GetParam().found)
        EXPECT_TRUE(element.empty() ? HasPackage(*mManager, package) : HasElement(*mManager, package, element))
            << '"' << package << "\" \"" << element << '"';
}

// Only blanks between keyword and name, or at the line's end, are dropped: "element     Inner
// blanks  kept" gives the name "Inner blanks  kept", its inner pair of blanks intact. The long
// name is 1 << 20, so 1048576, bytes, and is looked up whole.
INSTANTIATE_TEST_SUITE_P(
    Format, WellFormedFileTest,
    testing::Values(WellFormedCase{"CommentsAndBlankLines",
                                   "# comment\n\n   \npackage Comments\n# element Hidden\nelement Shown\n",
                                   {{"Comments", "Shown"}}},
                    WellFormedCase{"ElementsGoToNearestPackageAbove",
                                   "package First\nelement A\npackage Second\nelement B\n",
                                   {{"First", "A"}, {"Second", "B"}}},
                    WellFormedCase{"CrLfLineEnds", "package CrLf\r\nelement Volt\r\n", {{"CrLf", "Volt"}}},
                    WellFormedCase{
                        "TrailingBlanksAndTabsAreCut", "package Trail \t \nelement Mass\t\t\n", {{"Trail", "Mass"}}},
                    WellFormedCase{"TabsAndRunsOfBlanksSeparate",
                                   "package\t \tTabs\nelement     Inner blanks  kept\n",
                                   {{"Tabs", "Inner blanks  kept"}}},
                    WellFormedCase{"NamesHoldAnyOtherBytes",
                                   "package Any#\xC3\xA9\x01\"\nelement \xFF\\x\n",
                                   {{"Any#\xC3\xA9\x01\"", "\xFF\\x"}}},
                    WellFormedCase{"LastLineWithoutEndOfLine", "package NoEol\nelement Last", {{"NoEol", "Last"}}},
                    WellFormedCase{"PackageWithoutElements", "package Empty\n", {{"Empty", ""}}},
                    WellFormedCase{"ByteOrderMark", "\xEF\xBB\xBFpackage Bom\n", {{"Bom", ""}}},
                    WellFormedCase{"VeryLongName",
                                   "package Long\nelement " + std::string(1 << 20, 'x') + "\n",
                                   {{"Long", std::string(1 << 20, 'x')}}},
                    WellFormedCase{"EmptyFile", "", {}}),
    [](const testing::TestParamInfo<WellFormedCase>& info) { return info.param.name; });

// What stands at the path when the load is tried.
enum class Source
{
    Content,
    MissingFile,
    Directory
};

struct BrokenCase
{
    const char* name;
    std::string content;
    // Starts with its own colon and, where a line is at fault, that line's number counted from 1.
    // The test puts the path before it and the line end after it.
    std::string diagnostic; // after the file's name
    // The default lets rows about content leave this member out.
    Source source = Source::Content;
};

void PrintTo(const BrokenCase& row, std::ostream* out)
{
    *out << row.name;
}

// References of each package and element, 0 for one that is missing.
std::vector<std::pair<ULONG, ULONG>> References(QTXIDicMgr& manager,
                                                const std::vector<std::pair<std::string, std::string>>& objects)
{
    std::vector<std::pair<ULONG, ULONG>> references;
    references.reserve(objects.size());
    // This function's name hides the overloads of the same name at global scope. The call with
    // three arguments still reaches the one in StandInDictionary.h, because the manager argument
    // brings its own namespace into the lookup.
    for (const auto& [packageName, elementName] : objects)
        references.push_back(References(manager, packageName, elementName));
    // Kept in the order of the objects asked for, so that two results can be compared with ==.
    return references;
}

// A dictionary that already holds a file, so that a broken file has something to disturb.
class BrokenFileTest : public testing::TestWithParam<BrokenCase>, protected FreshManager
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no row runs against a
    // dictionary without the held file.
    void SetUp() override { ASSERT_EQ(LoadFile(*mManager, kHeld), S_OK); }

    // Joined without a separator, so ZELDIC_TEST_DATA has to end in one. The rows about packages
    // of other files expect this same spelling in their diagnostics.
    static inline const std::string kHeld = kData + "mechanical.pkg";
    static inline const std::vector<std::pair<std::string, std::string>> kHeldObjects = {
        {"Mechanical", "Length"}, {"Mechanical", "Mass"}, {"Thermal", "Temperature"}};
};

TEST_P(BrokenFileTest, FailsWithDiagnosticAndLeavesTheDictionaryAsBefore)
{
    const BrokenCase& row = GetParam();
    const TempFile file("file", row.content);
    const std::string& path = file.Path();
    // The temporary file exists by now and has to go for both other sources: a directory cannot be
    // created where a file stands.
    if (row.source != Source::Content)
        std::filesystem::remove(path);
    if (row.source == Source::Directory)
        std::filesystem::create_directory(path);
    // Each count includes the reference taken to make it, both here and after the load, so the two
    // results differ only by what the failed load took or released.
    const std::vector<std::pair<ULONG, ULONG>> held = References(*mManager, kHeldObjects);

    testing::internal::CaptureStderr();
    // A failing HRESULT is negative, so any failure code passes.
    EXPECT_LT(LoadFile(*mManager, path), 0);
    // The whole output is compared, so a second diagnostic or a missing line end fails too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + row.diagnostic + "\n");
    // Most rows open with a valid "package Before": finding it would mean that a load keeps what
    // it parsed ahead of the error.
    EXPECT_FALSE(HasPackage(*mManager, "Before")) << "a package before the broken line";
    EXPECT_FALSE(HasPackage(*mManager, "After"));
    EXPECT_EQ(References(*mManager, kHeldObjects), held) << "the held packages and elements, with their references";
    // One row puts this element under a second "package Mechanical". It must not be merged into
    // the package already held.
    EXPECT_FALSE(HasElement(*mManager, "Mechanical", "Torque"));

    // The broken file was not taken as loaded: mended, it loads.
    const std::string mended = std::string("Mended ") + row.name;
    // Also removes the empty directory of the directory row, and is no error where the file is
    // already missing.
    std::filesystem::remove(path);
    // The unnamed stream is destroyed at the end of the statement, so the bytes are written and
    // the file closed before the load.
    std::ofstream(path, std::ios::binary) << "package " << mended << "\n";
    EXPECT_EQ(LoadFile(*mManager, path), S_OK);
    EXPECT_TRUE(HasPackage(*mManager, mended));
}

// File names keep their quotes and backslashes, so that paths read as typed, but not their
// control bytes: at the start of the line and where another file already defines a package.
class StandInDiagnosticTest : public testing::Test, protected FreshManager
{
};

TEST_F(StandInDiagnosticTest, FileNamesAreShownWithControlBytesEscaped)
{
    // Swaps the single byte 0x7f for the four characters \x7f. Only the first one is replaced, and
    // a path without one would make replace throw, so both file names below carry exactly one.
    const auto shown = [](std::string path) { return path.replace(path.find('\x7f'), 1, "\\x7f"); };
    const TempFile held("held\x7f", "package Escaped\n");
    ASSERT_EQ(LoadFile(*mManager, held.Path()), S_OK);
    const TempFile clash("clash\x7f", "# the same package\npackage Escaped\n");
    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(*mManager, clash.Path()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              shown(clash.Path()) + ":2: package \"Escaped\" is already defined by " + shown(held.Path()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Format, BrokenFileTest,
    testing::Values(
        BrokenCase{"UnknownKeyword", "package Before\nelement A\nquantity B\n", ":3: unknown keyword \"quantity\""},
        BrokenCase{"KeywordGluedToName", "package Before\nelementA\n", ":2: unknown keyword \"elementA\""},
        BrokenCase{"PackageWithoutName", "package Before\npackage \t\n", ":2: package without a name"},
        BrokenCase{"ElementWithoutName", "package Before\nelement\r\n", ":2: element without a name"},
        BrokenCase{"ElementBeforeAnyPackage", "# parts\nelement Mass\npackage After\n",
                   ":2: element \"Mass\" comes before any package"},
        BrokenCase{"ElementTwice", "package Before\nelement A\nelement B\nelement A\n",
                   ":4: element \"A\" is defined twice in package \"Before\""},
        BrokenCase{"ElementTwiceFarApart", "package Before\nelement A\n" + NumberedElements(5000) + "element A\n",
                   ":5003: element \"A\" is defined twice in package \"Before\""},
        BrokenCase{"PackageTwice", "package Before\npackage After\npackage Before\n",
                   ":3: package \"Before\" is defined twice in this file"},
        BrokenCase{"PackageAnotherFileDefines", "package Before\nelement A\npackage Mechanical\nelement Torque\n",
                   ":3: package \"Mechanical\" is already defined by " + kData + "mechanical.pkg"},
        // The first of them in the file is named, whatever order they are kept in.
        BrokenCase{"PackagesOtherFilesDefine", "package Before\npackage Thermal\npackage Mechanical\n",
                   ":2: package \"Thermal\" is already defined by " + kData + "mechanical.pkg"},
        BrokenCase{"PackagesOtherFilesDefineTheOtherWayRound", "package Before\npackage Mechanical\npackage Thermal\n",
                   ":2: package \"Mechanical\" is already defined by " + kData + "mechanical.pkg"},
        BrokenCase{"NulByte", "package Before\nelement A\0B\n"s, ":2: NUL byte in the line"},
        BrokenCase{"NulByteAfterCr", "package Before\r\nelement A\r\0\n"s, ":2: NUL byte in the line"},
        BrokenCase{"CrOnlyLineEnds", "package Before\relement A\relement B\r",
                   ":1: CR inside the line (lines end in LF or CR LF)"},
        BrokenCase{"CrInsideAName", "package Before\r\nelement A\rB\r\n",
                   ":2: CR inside the line (lines end in LF or CR LF)"},
        BrokenCase{"BrokenLastLineWithoutEndOfLine", "package Before\nelement A\nquantity B",
                   ":3: unknown keyword \"quantity\""},
        BrokenCase{"ControlBytesAreShownEscaped", "package Before\n\x1b[2J x\n", ":2: unknown keyword \"\\x1b[2J\""},
        // In UTF-8: U+009B is CSI, as ESC [ is; U+0080 and U+009F end the range.
        BrokenCase{"C1ControlsAreShownEscaped",
                   "package Before\n\xc2\x9b"
                   "2J\xc2\x80\xc2\x9f x\n",
                   ":2: unknown keyword \"\\xc2\\x9b2J\\xc2\\x80\\xc2\\x9f\""},
        // Their neighbours U+007E and U+00A0, a letter of two bytes, one of three and a byte of no
        // character.
        BrokenCase{"OtherTextIsShownAsItIs", "package Before\n~\xc2\xa0\xc3\xa9\xe2\x82\xac\x9b x\n",
                   ":2: unknown keyword \"~\xc2\xa0\xc3\xa9\xe2\x82\xac\x9b\""},
        BrokenCase{"QuotesAndBackslashesInNamesAreShownEscaped", "package Before\nelement \"a\\b\"\nelement \"a\\b\"\n",
                   ":3: element \"\\x22a\\x5cb\\x22\" is defined twice in package \"Before\""},
        BrokenCase{"QuoteInAKeywordIsShownEscaped", "package Before\n\"x\\ y\n", ":2: unknown keyword \"\\x22x\\x5c\""},
        BrokenCase{"LongNamesAreShownCut", "element " + std::string(100, 'n') + "\n",
                   ":1: element \"" + std::string(64, 'n') + "...\" comes before any package"},
        BrokenCase{"VeryLongLine", "package Before\n" + std::string(1 << 20, 'k') + " x\npackage After\n",
                   ":2: unknown keyword \"" + std::string(64, 'k') + "...\""},
        BrokenCase{"MissingFile", "", ": cannot open the file: " + kNoSuchFile, Source::MissingFile},
        BrokenCase{"Utf16WithByteOrderMark", "\xFF\xFEp\0a\0c\0k\0a\0g\0e\0 \0B\0\n\0"s,
                   ":1: NUL byte in the line (the file looks like UTF-16)"},
        BrokenCase{"Utf16BigEndianWithoutByteOrderMark", "\0p\0a\0c\0k\0a\0g\0e\0 \0B\0\n"s,
                   ":1: NUL byte in the line (the file looks like UTF-16)"},
        BrokenCase{"BinaryStart", "\0\0\0\x01\x02"s, ":1: NUL byte in the line"},
        BrokenCase{"Directory", "", ": is a directory, not a package file", Source::Directory}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });
} // namespace
