// GetPackage against a scripted component and base library: reports, calls, strings, results
// and references.
#include "FakeComponent.h"
#include "ReportLines.h"
#include "ScriptedGetQTXIDicMgr.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

namespace
{
// A success code other than S_OK: rows that use it would fail if GetPackage compared results with
// S_OK instead of testing for failure.
constexpr HRESULT kPositive = S_FALSE;

// Rows name the expected package by its role because the table is built before any fixture, and so
// before the packages whose addresses are compared; Expected turns the role into an address.
enum class Returned
{
    Null,
    FirstPackage,
    SecondPackage
};

// One row of script and expectations, written as a chain of setters that state only what differs
// from the defaults. By default both names are valid, the manager, Init and the load succeed, and
// neither look-up finds anything. A bare row therefore goes through every step and expects null
// and no output, as StillMissingAfterLoadIsSilent does.
struct GetPackageCase
{
    const char* name;
    const char* packageName = "Mechanical";
    const char* fileName = "parts.pkg";
    Answer getMgr{S_OK, true};
    HRESULT init = S_OK;
    Answer firstFind;
    HRESULT load = S_OK;
    Answer secondFind;
    std::string output;
    Returned returned = Returned::Null;
    CallLog calls;

    GetPackageCase& Names(const char* package, const char* file)
    {
        packageName = package;
        fileName = file;
        return *this;
    }
    // The braced pair takes no part in template deduction, so Field comes from the member alone
    // and the braces then build an Answer.
    GetPackageCase& GetMgr(HRESULT result, bool handsBack) { return With(getMgr, {result, handsBack}); }
    GetPackageCase& Init(HRESULT result) { return With(init, result); }
    GetPackageCase& FirstFind(HRESULT result, bool handsBack) { return With(firstFind, {result, handsBack}); }
    GetPackageCase& Load(HRESULT result) { return With(load, result); }
    GetPackageCase& SecondFind(HRESULT result, bool handsBack) { return With(secondFind, {result, handsBack}); }
    // Takes the messages in the order they must appear. A row that leaves this out expects nothing
    // on standard output.
    GetPackageCase& Writes(std::initializer_list<const char*> messages)
    {
        return With(output, ReportLines(kGetPackagePrefix, messages));
    }
    GetPackageCase& Returns(Returned which) { return With(returned, which); }
    // Takes the calls between the strings' construction and destruction; Road adds the string
    // calls around them.
    GetPackageCase& Calls(CallLog log) { return With(calls, std::move(log)); }

private:
    // Each setter sets one field and hands the row back for the next.
    template <class Field>
    GetPackageCase& With(Field& field, Field value)
    {
        field = std::move(value);
        return *this;
    }
};

// Starts a chain. The setters return references to this temporary, which lives until the end of
// the full expression, long enough to be copied into the table.
GetPackageCase Row(const char* name)
{
    GetPackageCase row;
    row.name = name;
    return row;
}

const char kGet[] = "GetQTXIDicMgr";
// Built from the manager's own constant, so the expectation follows a change of mode. This string
// and kLoad are initialised at run time, in order of definition, so they must stay above the logs
// that copy them, and the logs above kCases.
const std::string kInit = "Init(" + std::to_string(QTXIDicMgr::kInitMode) + ")";
const char kPackageLength[] = "GetLengthInChar(Mechanical)";
const char kFileLength[] = "GetLengthInChar(parts.pkg)";
// Serves for either name, null or empty, since a null one is wrapped as the empty string; its
// place in the log tells which name was asked.
const char kEmptyLength[] = "GetLengthInChar()";
const char kFind[] = "FindPackage(Mechanical)";
const std::string kLoad = "LoadPackage(parts.pkg, " + std::to_string(QTXIDicMgr::kLoadMode) + ")";
const char kReleaseManager[] = "Release(manager)";
const char kReleaseFirst[] = "Release(first package)";
const char kReleaseSecond[] = "Release(second package)";

// Between the strings' construction and their destruction, which every row's call begins and
// ends with.
const CallLog kUpToFirstFind = {kGet, kInit, kPackageLength, kFind, kReleaseManager};
// The file name's length is asked only after the first look-up has missed, which is why
// FoundNeedsNoFileName may pass a null file name.
const CallLog kUpToLoad = {kGet, kInit, kPackageLength, kFind, kFileLength, kLoad, kReleaseManager};
// The same look-up appears twice, before and after the load, and the manager is released only
// after the second.
const CallLog kAllCalls = {kGet, kInit, kPackageLength, kFind, kFileLength, kLoad, kFind, kReleaseManager};
// No length is asked here: Init comes before the check of the package name, so its failure is the
// one reported even when both names are empty.
const CallLog kUpToInit = {kGet, kInit, kReleaseManager};
const CallLog kUpToNameCheck = {kGet, kInit, kEmptyLength, kReleaseManager};
const CallLog kUpToEmptyFileName = {kGet, kInit, kPackageLength, kFind, kEmptyLength, kReleaseManager};

// A failing look-up that still hands back a package is reported, the package released and the
// look-up treated as a miss. After the first look-up the road goes on to the load; after the
// second it ends in null. BizarreBothLookUps does both: it prints two messages, releases each
// package right after its look-up and the manager last. A manager handed back with a failure is
// likewise released, but nothing else is called on it.
const GetPackageCase kCases[] = {
    Row("FoundAtFirstLookUp").FirstFind(S_OK, true).Returns(Returned::FirstPackage).Calls(kUpToFirstFind),
    Row("FoundWithPositiveResult").FirstFind(kPositive, true).Returns(Returned::FirstPackage).Calls(kUpToFirstFind),
    Row("FoundNeedsNoFileName")
        .Names("Mechanical", nullptr)
        .FirstFind(S_OK, true)
        .Returns(Returned::FirstPackage)
        .Calls(kUpToFirstFind),
    Row("MissLoadsThenFinds").SecondFind(S_OK, true).Returns(Returned::SecondPackage).Calls(kAllCalls),
    Row("MissWithSuccessAndNoPointerLoads")
        .FirstFind(S_OK, false)
        .SecondFind(S_OK, true)
        .Returns(Returned::SecondPackage)
        .Calls(kAllCalls),
    Row("BlankNameIsLookedUp")
        .Names("  ", "parts.pkg")
        .FirstFind(S_OK, true)
        .Returns(Returned::FirstPackage)
        .Calls({kGet, kInit, "GetLengthInChar(  )", "FindPackage(  )", kReleaseManager}),
    Row("StillMissingAfterLoadIsSilent").Calls(kAllCalls),
    Row("SecondLookUpSuccessWithoutPointerIsSilent").SecondFind(S_OK, false).Calls(kAllCalls),
    Row("PositiveResultsAreSuccess")
        .GetMgr(kPositive, true)
        .Init(kPositive)
        .Load(kPositive)
        .SecondFind(kPositive, true)
        .Returns(Returned::SecondPackage)
        .Calls(kAllCalls),
    Row("ManagerFailsAndHandsBackOne")
        .GetMgr(E_FAIL, true)
        .Writes({"*** ERROR *** GetQTXIDicMgr failed !"})
        .Calls({kGet, kReleaseManager}),
    Row("ManagerFailsWithoutOne").GetMgr(E_FAIL, false).Writes({"*** ERROR *** GetQTXIDicMgr failed !"}).Calls({kGet}),
    Row("ManagerSucceedsWithoutOne").GetMgr(S_OK, false).Writes({"*** ERROR *** GetQTXIDicMgr failed !"}).Calls({kGet}),
    Row("ManagerFailureComesBeforeNameCheck")
        .Names(nullptr, nullptr)
        .GetMgr(E_FAIL, false)
        .Writes({"*** ERROR *** GetQTXIDicMgr failed !"})
        .Calls({kGet}),
    Row("InitFails").Init(E_FAIL).Writes({"*** ERROR *** QTXIDicMgr::Init failed !"}).Calls(kUpToInit),
    Row("InitFailureComesBeforeNameCheck")
        .Names("", "")
        .Init(E_FAIL)
        .Writes({"*** ERROR *** QTXIDicMgr::Init failed !"})
        .Calls(kUpToInit),
    Row("NullPackageName")
        .Names(nullptr, "parts.pkg")
        .Writes({"*** ERROR *** Invalid Package Name !"})
        .Calls(kUpToNameCheck),
    Row("EmptyPackageName")
        .Names("", "parts.pkg")
        .Writes({"*** ERROR *** Invalid Package Name !"})
        .Calls(kUpToNameCheck),
    Row("BothNamesNull").Names(nullptr, nullptr).Writes({"*** ERROR *** Invalid Package Name !"}).Calls(kUpToNameCheck),
    Row("MissWithNullFileName")
        .Names("Mechanical", nullptr)
        .Writes({"*** ERROR *** Invalid File Name !"})
        .Calls(kUpToEmptyFileName),
    Row("MissWithEmptyFileName")
        .Names("Mechanical", "")
        .Writes({"*** ERROR *** Invalid File Name !"})
        .Calls(kUpToEmptyFileName),
    Row("LoadFails").Load(E_FAIL).Writes({"*** ERROR *** QTXIDicMgr::LoadPackage failed !"}).Calls(kUpToLoad),
    Row("BizarreFirstLookUpStillLoadsAndFinds")
        .FirstFind(E_FAIL, true)
        .SecondFind(S_OK, true)
        .Writes({"*** BIZARRE ***"})
        .Returns(Returned::SecondPackage)
        .Calls({kGet, kInit, kPackageLength, kFind, kReleaseFirst, kFileLength, kLoad, kFind, kReleaseManager}),
    Row("BizarreFirstLookUpThenNoFileName")
        .Names("Mechanical", nullptr)
        .FirstFind(E_FAIL, true)
        .Writes({"*** BIZARRE ***", "*** ERROR *** Invalid File Name !"})
        .Calls({kGet, kInit, kPackageLength, kFind, kReleaseFirst, kEmptyLength, kReleaseManager}),
    Row("BizarreFirstLookUpThenLoadFails")
        .FirstFind(E_FAIL, true)
        .Load(E_FAIL)
        .Writes({"*** BIZARRE ***", "*** ERROR *** QTXIDicMgr::LoadPackage failed !"})
        .Calls({kGet, kInit, kPackageLength, kFind, kReleaseFirst, kFileLength, kLoad, kReleaseManager}),
    Row("BizarreSecondLookUp")
        .SecondFind(E_FAIL, true)
        .Writes({"*** BIZARRE 2 ***"})
        .Calls({kGet, kInit, kPackageLength, kFind, kFileLength, kLoad, kFind, kReleaseSecond, kReleaseManager}),
    Row("BizarreBothLookUps")
        .FirstFind(E_FAIL, true)
        .SecondFind(E_FAIL, true)
        .Writes({"*** BIZARRE ***", "*** BIZARRE 2 ***"})
        .Calls({kGet, kInit, kPackageLength, kFind, kReleaseFirst, kFileLength, kLoad, kFind, kReleaseSecond,
                kReleaseManager}),
};

void PrintTo(const GetPackageCase& row, std::ostream* out)
{
    *out << row.name;
}

// Plays a row's script through a fake manager and the replaced GetQTXIDicMgr, with their calls and
// the string calls going into one log, so that their order relative to each other is checked too.
class GetPackageTest : public testing::TestWithParam<GetPackageCase>
{
protected:
    void SetUp() override
    {
        const GetPackageCase& row = GetParam();
        mgr.init = row.init;
        mgr.load = row.load;
        mgr.firstFind = row.firstFind;
        mgr.secondFind = row.secondFind;
        // The row is captured by copy but the manager and log through this, so the script must not
        // outlive the fixture; TearDown removes it.
        ScriptGetQTXIDicMgr([this, row](QTXIDicMgr** oMgr) {
            log.push_back("GetQTXIDicMgr");
            return HandBack(row.getMgr, mgr, oMgr, log);
        });
        LogStringsIn(log);
    }
    void TearDown() override
    {
        RecordWYMStrings(nullptr);
        ScriptGetQTXIDicMgr(nullptr);
    }

    // Every call wraps both names first, a null one as the empty string, and destroys both last.
    static CallLog Road(const GetPackageCase& row)
    {
        const char* const package = row.packageName ? row.packageName : "";
        const char* const file = row.fileName ? row.fileName : "";
        CallLog road = {StringCall("WYMString", package), StringCall("WYMString", file)};
        road.insert(road.end(), row.calls.begin(), row.calls.end());
        // The strings are destroyed in the reverse order of their construction, so the file name
        // goes first.
        road.push_back(StringCall("~WYMString", file));
        road.push_back(StringCall("~WYMString", package));
        return road;
    }

    QTXIDicPackage* Expected(Returned which)
    {
        // There is no default label, so a compiler that checks switches over enumerations can
        // point out an enumerator added later without a case.
        switch (which)
        {
        case Returned::FirstPackage:
            return &mgr.firstPackage;
        case Returned::SecondPackage:
            return &mgr.secondPackage;
        case Returned::Null:
            break;
        }
        return nullptr;
    }

    // Must stay above the manager, which is constructed with it.
    CallLog log;
    FakeMgr mgr{log};
};

TEST_P(GetPackageTest, ReportsCallsAndBalancesReferences)
{
    const GetPackageCase& row = GetParam();

    // Capture spans only the call under test, so the text compared is what GetPackage and the code
    // it calls print.
    testing::internal::CaptureStdout();
    QTXIDicPackage* const result = ZelDicMacroServices::GetPackage(row.packageName, row.fileName);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.output);

    EXPECT_EQ(result, Expected(row.returned));
    EXPECT_EQ(log, Road(row));
    // Holds for every row, found or not: GetPackage keeps no reference to the manager, and where
    // none was handed back there is none to release.
    EXPECT_EQ(mgr.Outstanding(), 0) << "the manager's references must be as before the call";
    // Compared with the actual result, not the row's expectation, so the balance is still judged
    // properly when the wrong package comes back. In BizarreFirstLookUpStillLoadsAndFinds the
    // first package must end at 0 and the second at 1, the reference that passes to the caller.
    EXPECT_EQ(mgr.firstPackage.Outstanding(), result == &mgr.firstPackage ? 1 : 0);
    EXPECT_EQ(mgr.secondPackage.Outstanding(), result == &mgr.secondPackage ? 1 : 0);
}

// Each row runs as a test of its own with a new fixture, so no log or reference count carries over
// from one row to the next.
INSTANTIATE_TEST_SUITE_P(Script, GetPackageTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GetPackageCase>& info) { return info.param.name; });
} // namespace
