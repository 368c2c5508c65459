// The library on the stand-in dictionary, from a caller's point of view.
#include "ReportLines.h"
#include "StandInDictionary.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The value must end in one separator character: file names are appended to it directly, and the
// directory case in BadFileNamesReportAFailedLoad cuts off exactly the last character.
const std::string kData = ZELDIC_TEST_DATA;
// No package file of the tests defines it.
constexpr char kUndefined[] = "Acoustic";

TEST(IdentificationTest, ReturnsOneEveryTime)
{
    // Asked twice so that a result depending on the first call would show.
    EXPECT_EQ(HALVERN_KIP2_INTERNAL_ZELDicMacro(), 1);
    EXPECT_EQ(HALVERN_KIP2_INTERNAL_ZELDicMacro(), 1);
}

TEST(EndToEndTest, TypicalRoadLoadsOnceAndLeavesNothingReferenced)
{
    const std::string file = kData + "mechanical.pkg";
    // Capture starts before the load, so the empty output checked below covers the load, the
    // repeated look-up and the element look-up together.
    testing::internal::CaptureStdout();
    QTXIDicPackage* package = ZelDicMacroServices::GetPackage("Mechanical", file.c_str());
    ASSERT_NE(package, nullptr);
    // Found at the first look-up: no file name is needed, so nothing is loaded.
    QTXIDicPackage* again = ZelDicMacroServices::GetPackage("Mechanical", nullptr);
    EXPECT_EQ(again, package);
    QTXIDicElement* element = ZelDicMacroServices::GetElement(package, "Mass");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Read after GetElement, so the count also shows that the element look-up left no reference on
    // the package. The releases then step it down from 3 to 2 and, once the element is given back,
    // from 2 to 1.
    EXPECT_EQ(References(package), 3u) << "the caller's, the second caller's and the dictionary's";
    EXPECT_EQ(again->Release(), 2u);
    EXPECT_EQ(References(element), 2u) << "the caller's and the package's own";
    EXPECT_EQ(element->Release(), 1u);
    EXPECT_EQ(package->Release(), 1u) << "only the dictionary's reference is left";
    EXPECT_TRUE(HasElement("Thermal", "Temperature")) << "the whole file was loaded";
}

TEST(EndToEndTest, MissingElementIsNullAndSilent)
{
    const std::string file = kData + "mechanical.pkg";
    // The holder takes over the caller's reference and gives it back even when the assertion below
    // leaves the test early.
    ComPtr<QTXIDicPackage> package;
    package.attach(ZelDicMacroServices::GetPackage("Mechanical", file.c_str()));
    ASSERT_TRUE(package);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZelDicMacroServices::GetElement(package.get(), "Torque"), nullptr);
    // Differs from the "Mass" found in the test above only in case, so names are compared
    // case-sensitively.
    EXPECT_EQ(ZelDicMacroServices::GetElement(package.get(), "mass"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(EndToEndTest, MalformedFileReportsAndLoadsNothing)
{
    const std::string file = kData + "malformed.pkg";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZelDicMacroServices::GetPackage("Hydraulic", file.c_str()), nullptr);
    // The file's own diagnostic, with name and line number, goes to standard error, while the
    // failed load is reported on standard output; hence the two captures.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), file + ":5: unknown keyword \"quantity\"\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ReportLines(kGetPackagePrefix, {"*** ERROR *** QTXIDicMgr::LoadPackage failed !"}));
    // Loading is all or nothing, so nothing read from the file may stay behind in the dictionary.
    EXPECT_FALSE(HasPackage("Hydraulic"));
    EXPECT_FALSE(HasPackage("Pneumatic"));
}

TEST(EndToEndTest, FileDefiningOtherPackagesGivesNullSilently)
{
    testing::internal::CaptureStdout();
    // The load succeeds and only the look-up after it fails, which is an ordinary null answer and
    // not an error to report.
    EXPECT_EQ(ZelDicMacroServices::GetPackage(kUndefined, (kData + "other.pkg").c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(HasPackage("Optical")) << "the file stays loaded";
}

TEST(EndToEndTest, NamesKeepInnerBlanksAndLoseLineEnds)
{
    struct Lookup
    {
        const char* file;
        const char* package;
        const char* element;
    };
    for (const Lookup& row : {Lookup{"crlf.pkg", "Electrical", "Voltage"}, Lookup{"crlf.pkg", "Electrical", "Current"},
                              Lookup{"blanks.pkg", "Dimensions and tolerances", "Outer diameter"},
                              Lookup{"blanks.pkg", "Dimensions and tolerances", "Fit H7/g6"}})
    {
        SCOPED_TRACE(row.element);
        ComPtr<QTXIDicPackage> package;
        package.attach(ZelDicMacroServices::GetPackage(row.package, (kData + row.file).c_str()));
        ASSERT_TRUE(package);
        ComPtr<QTXIDicElement> element;
        element.attach(ZelDicMacroServices::GetElement(package.get(), row.element));
        EXPECT_TRUE(element);
    }
    // Had the carriage return of a CRLF line end been kept, the package would be known under this
    // name.
    EXPECT_FALSE(HasPackage("Electrical\r"));
}

TEST(EndToEndTest, BadFileNamesReportAFailedLoad)
{
    struct BadFile
    {
        std::string name;
        std::string diagnostic; // its start: the system's reason follows "cannot open the file: "
    };
    const std::string missing = kData + "no-such-file.pkg";
    const std::string directory = kData.substr(0, kData.size() - 1);
    const std::string huge(1 << 20, 'f');
    // In the last row the control byte 0x01 is expected as the four characters \x01, while 0xFF
    // and the backslash come through unchanged. The huge name is cut to its first 512 characters
    // plus "...".
    for (const BadFile& row : {BadFile{missing, missing + ": cannot open the file: "},
                               BadFile{directory, directory + ": is a directory, not a package file\n"},
                               // File names in diagnostics are cut short as names are.
                               BadFile{huge, huge.substr(0, 512) + "...: cannot open the file: "},
                               BadFile{"\x01\xFF/\\?*", "\\x01\xFF/\\?*: cannot open the file: "}})
    {
        // Shortened so that a failure in the huge row does not print a megabyte of text.
        SCOPED_TRACE(row.name.substr(0, 80));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZelDicMacroServices::GetPackage(kUndefined, row.name.c_str()), nullptr);
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  ReportLines(kGetPackagePrefix, {"*** ERROR *** QTXIDicMgr::LoadPackage failed !"}));
        EXPECT_EQ(diagnostic.substr(0, row.diagnostic.size()), row.diagnostic);
        // An empty diagnostic would pass this check too, since npos equals 0 - 1; the comparison
        // of the start above rules that out.
        EXPECT_EQ(diagnostic.find('\n'), diagnostic.size() - 1) << "one line: " << diagnostic.substr(0, 1000);
        EXPECT_LT(diagnostic.size(), row.diagnostic.size() + 100) << "a reason of a few words";
    }
}

TEST(EndToEndTest, HugeAndOddNamesAreLookedUpAsTheyAre)
{
    const std::string huge(1 << 20, 'p');
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZelDicMacroServices::GetPackage(huge.c_str(), (kData + "other.pkg").c_str()), nullptr);
    // This name is missing as well, so other.pkg is loaded a second time, and that repeat must be
    // just as silent.
    EXPECT_EQ(ZelDicMacroServices::GetPackage("\xC3\xA9\x7F\t", (kData + "other.pkg").c_str()), nullptr);
    ComPtr<QTXIDicPackage> package;
    package.attach(ZelDicMacroServices::GetPackage("Optical", nullptr));
    ASSERT_TRUE(package);
    EXPECT_EQ(ZelDicMacroServices::GetElement(package.get(), huge.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
} // namespace
