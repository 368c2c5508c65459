// GetElement against a scripted package and base library: reports, calls, strings, results and
// references.
#include "FakeComponent.h"
#include "ReportLines.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

namespace
{
// One row pairs the arguments and the scripted look-up answer with what must come out: the text on
// standard output, whether the element is returned, and the calls logged between the name string's
// construction and destruction.
struct GetElementCase
{
    const char* name;
    bool hasPackage;
    const char* elementName;
    // The result and the hand-back are set apart, so a row can pair a failure with a pointer or a
    // success without one. NullName and EmptyName script a find that would succeed, so a skipped
    // name check would show up as a returned element.
    Answer findElement;
    std::string output;
    bool returnsElement;
    CallLog calls;
};

// Between the name string's construction and its destruction, which every row's call begins
// and ends with.
const CallLog kFindsMass = {"GetLengthInChar(Mass)", "FindElement(Mass)"};

// Only a success that comes with a pointer counts as found. A plain miss prints nothing, while a
// failure with a pointer is reported, the element released and null returned. The null package
// rows expect no calls at all, not even for the name's length.
const GetElementCase kCases[] = {
    {"Found", true, "Mass", {S_OK, true}, "", true, kFindsMass},
    {"FoundWithPositiveResult", true, "Mass", {S_FALSE, true}, "", true, kFindsMass},
    {"BlankNameIsLookedUp", true, " ", {S_OK, true}, "", true, {"GetLengthInChar( )", "FindElement( )"}},
    {"MissingWithFailureIsSilent", true, "Mass", {E_FAIL, false}, "", false, kFindsMass},
    {"MissingWithSuccessIsSilent", true, "Mass", {S_OK, false}, "", false, kFindsMass},
    {"Bizarre",
     true,
     "Mass",
     {E_FAIL, true},
     ReportLines(kGetElementPrefix, {"*** BIZARRE ***"}),
     false,
     {"GetLengthInChar(Mass)", "FindElement(Mass)", "Release(element)"}},
    {"NullPackage",
     false,
     "Mass",
     {},
     ReportLines(kGetElementPrefix, {"*** ERROR *** Input argument (Package) is NULL !"}),
     false,
     {}},
    {"NullPackageIsTestedBeforeNullName",
     false,
     nullptr,
     {},
     ReportLines(kGetElementPrefix, {"*** ERROR *** Input argument (Package) is NULL !"}),
     false,
     {}},
    {"NullPackageIsTestedBeforeEmptyName",
     false,
     "",
     {},
     ReportLines(kGetElementPrefix, {"*** ERROR *** Input argument (Package) is NULL !"}),
     false,
     {}},
    {"NullName",
     true,
     nullptr,
     {S_OK, true},
     ReportLines(kGetElementPrefix, {"*** ERROR *** Invalid Element Name !"}),
     false,
     {"GetLengthInChar()"}},
    {"EmptyName",
     true,
     "",
     {S_OK, true},
     ReportLines(kGetElementPrefix, {"*** ERROR *** Invalid Element Name !"}),
     false,
     {"GetLengthInChar()"}},
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of the row
// type; failures then show the row's name.
void PrintTo(const GetElementCase& row, std::ostream* out)
{
    *out << row.name;
}

class GetElementTest : public testing::TestWithParam<GetElementCase>
{
protected:
    void SetUp() override { LogStringsIn(log); }
    // The log is a member and dies with the fixture, so recording into it has to end here.
    void TearDown() override { RecordWYMStrings(nullptr); }

    // Every call wraps its name first, a null one as the empty string, and destroys it last.
    static CallLog Road(const GetElementCase& row)
    {
        const char* const name = row.elementName ? row.elementName : "";
        CallLog road = {StringCall("WYMString", name)};
        road.insert(road.end(), row.calls.begin(), row.calls.end());
        road.push_back(StringCall("~WYMString", name));
        return road;
    }

    // Must stay above the package, which is constructed with it: members are initialised in the
    // order of declaration.
    CallLog log;
    FakePackage package{log, "package"};
};

TEST_P(GetElementTest, ReportsCallsAndBalancesReferences)
{
    const GetElementCase& row = GetParam();
    package.findElement = row.findElement;
    const QTXIDicPackage* const argument = row.hasPackage ? &package : nullptr;

    testing::internal::CaptureStdout();
    QTXIDicElement* const result = ZelDicMacroServices::GetElement(argument, row.elementName);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.output);

    EXPECT_EQ(result, row.returnsElement ? &package.element : nullptr);
    // Comparing whole logs makes an extra, missing or reordered call fail the row.
    EXPECT_EQ(log, Road(row));
    // Both counts must be zero, so even a balanced AddRef and Release on the package fails.
    EXPECT_EQ(package.addRefs, 0) << "the package is borrowed";
    EXPECT_EQ(package.releases, 0) << "the package is borrowed";
    // A returned element leaves one reference for the caller to release; in the Bizarre row the
    // reference handed back is released again, leaving 0.
    EXPECT_EQ(package.element.Outstanding(), row.returnsElement ? 1 : 0);
}

// The row names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Script, GetElementTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GetElementCase>& info) { return info.param.name; });
} // namespace
