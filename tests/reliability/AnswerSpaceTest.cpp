// Every answer the component can give, crossed with every kind of name: whatever it is told,
// the library balances references, writes only lines of its catalogue and throws nothing.
#include "FakeComponent.h"
#include "ReportLines.h"
#include "ScriptedGetQTXIDicMgr.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
struct NameKind
{
    // Also the suffix of the instantiated test's name, so it must hold letters and digits only.
    const char* label;
    const char* text; // null for the null pointer
};

// googletest finds this by argument-dependent lookup and prints the label, not the structure's
// bytes.
void PrintTo(const NameKind& name, std::ostream* out)
{
    *out << name.label;
}

// Must stay above kNameKinds, which keeps a pointer into this string's buffer: within one file,
// initialisation follows the order of definition. It holds 1,048,576 characters.
const std::string kHugeName(1 << 20, 'n');
const NameKind kNameKinds[] = {{"Null", nullptr},
                               {"Empty", ""},
                               {"Blanks", "   "},
                               {"Ordinary", "Mechanical"},
                               {"OneMegabyte", kHugeName.c_str()}};

// Whether call is head, then the name as the caller gave it, then tail.
bool IsCallWith(const std::string& call, const char* head, const NameKind& name, const char* tail)
{
    // A null name is expected to reach the component as empty text, as in "FindPackage()".
    const std::string_view text = name.text ? name.text : "";
    const std::string_view all = call;
    const std::size_t headSize = std::char_traits<char>::length(head);
    // The sizes are compared first, so that no substr below can start past the end and throw. For
    // "FindPackage(", "Mechanical" and ")" the call must have 12 + 10 + 1 = 23 characters.
    return all.size() == headSize + text.size() + std::char_traits<char>::length(tail) &&
           all.substr(0, headSize) == head && all.substr(headSize, text.size()) == text &&
           all.substr(headSize + text.size()) == tail;
}

// Messages without prefix or line end; they are matched whole, so one changed character in the
// library's text fails the test.
const std::set<std::string> kGetPackageMessages = {
    "*** ERROR *** GetQTXIDicMgr failed !",
    "*** ERROR *** QTXIDicMgr::Init failed !",
    "*** ERROR *** Invalid Package Name !",
    "*** BIZARRE ***",
    "*** ERROR *** Invalid File Name !",
    "*** ERROR *** QTXIDicMgr::LoadPackage failed !",
    "*** BIZARRE 2 ***",
};
const std::set<std::string> kGetElementMessages = {
    "*** BIZARRE ***",
    "*** ERROR *** Input argument (Package) is NULL !",
    "*** ERROR *** Invalid Element Name !",
};

// Each line is the prefix, one message of the catalogue and an end of line.
void ExpectReportLines(const std::string& output, const std::string& prefix, const std::set<std::string>& catalogue,
                       std::size_t maxLines)
{
    // Empty output gives zero lines and passes. A failed ASSERT leaves this function only; the
    // caller goes on, and the walk stops later through HasFailure.
    std::size_t lines = 0;
    for (std::size_t begin = 0; begin < output.size(); ++lines)
    {
        const std::size_t end = output.find('\n', begin);
        ASSERT_NE(end, std::string::npos) << "unterminated line: " << output.substr(begin);
        const std::string line = output.substr(begin, end - begin);
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        EXPECT_EQ(catalogue.count(line.substr(prefix.size())), 1u) << line;
        begin = end + 1;
    }
    EXPECT_LE(lines, maxLines) << output;
}

// S_FALSE is positive and so a success: it tells a test with SUCCEEDED from a comparison with
// S_OK.
const HRESULT kResults[] = {S_OK, S_FALSE, E_FAIL}; // zero first: the answer that leads on

std::vector<Answer> Choices(bool withPointer)
{
    std::vector<Answer> choices;
    // With a pointer this gives six answers, the three results handing back and then the three
    // that do not; without one, the first round's three suffice. Either way the front is S_OK with
    // handsBack set, which the walk takes as its starting answer.
    for (const bool handsBack : {true, false})
    {
        for (const HRESULT result : kResults)
            choices.push_back({result, handsBack});
        if (!withPointer)
            break;
    }
    return choices;
}

// The text differs for each of a step's choices, since kResults has one result of each sign;
// mHeard relies on that to tell the answers apart.
std::string Describe(const Answer& answer, bool withPointer)
{
    const std::string sign = answer.result < 0 ? "negative" : answer.result == 0 ? "zero" : "positive";
    return withPointer ? sign + (answer.handsBack ? " with pointer" : " without pointer") : sign;
}

// The component's answers to GetPackage, in the order it is asked.
enum Step
{
    // These values index Script, Asked, kStepNames and kStepHandsBack, so all must change
    // together. The order matters to Walk as well, which holds the steps before the varied one
    // fixed.
    kGetMgr,
    kInit,
    kFirstFind,
    kLoad,
    kSecondFind,
    kStepCount
};
using Script = std::array<Answer, kStepCount>;
using Asked = std::bitset<kStepCount>;

const char* const kStepNames[kStepCount] = {"GetQTXIDicMgr", "Init", "first FindPackage", "LoadPackage",
                                            "second FindPackage"};
// Init and LoadPackage answer with a result alone, so they have three choices where the others
// have six.
const bool kStepHandsBack[kStepCount] = {true, false, true, false, true};

// Walk calls RunGetPackage again and again, and each run adds the answers it heard to mHeard,
// which the parameterised test reads at the end. The GetElement test needs no walk, having one
// answer to vary.
class AnswerSpaceTest : public testing::Test
{
protected:
    // The script set by a run refers to that run's locals, which are gone by now, so it must not
    // outlive the test.
    void TearDown() override { ScriptGetQTXIDicMgr(nullptr); }

    // Runs one GetPackage on the script and checks every invariant; returns the steps the
    // library asked for, so that the walk varies only answers that were heard.
    Asked RunGetPackage(const Script& script, const NameKind& packageName, const NameKind& fileName)
    {
        std::string trace = std::string("package name ") + packageName.label + ", file name " + fileName.label;
        for (int step = 0; step < kStepCount; ++step)
            trace += std::string(", ") + kStepNames[step] + " " + Describe(script[step], kStepHandsBack[step]);
        SCOPED_TRACE(trace);

        // The fake's calls and the scripted GetQTXIDicMgr go to one log, from which the steps
        // asked for are read back below.
        CallLog log;
        FakeMgr mgr(log);
        mgr.init = script[kInit].result;
        mgr.firstFind = script[kFirstFind];
        mgr.load = script[kLoad].result;
        mgr.secondFind = script[kSecondFind];
        ScriptGetQTXIDicMgr([&](QTXIDicMgr** oMgr) {
            log.push_back("GetQTXIDicMgr");
            return HandBack(script[kGetMgr], mgr, oMgr, log);
        });

        // Stays null if the call throws, so the checks below still compare a defined value.
        QTXIDicPackage* result = nullptr;
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(result = ZelDicMacroServices::GetPackage(packageName.text, fileName.text));
        const std::string output = testing::internal::GetCapturedStdout();

        Asked asked;
        int finds = 0;
        for (const std::string& call : log)
        {
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (call == "GetQTXIDicMgr")
                asked.set(kGetMgr);
            else if (call.rfind("Init(", 0) == 0)
                asked.set(kInit);
            else if (call.rfind("LoadPackage(", 0) == 0)
            {
                asked.set(kLoad);
                const std::string mode = ", " + std::to_string(QTXIDicMgr::kLoadMode) + ")";
                EXPECT_TRUE(IsCallWith(call, "LoadPackage(", fileName, mode.c_str()))
                    << "the caller's file name, unchanged";
            }
            else if (call.rfind("FindPackage(", 0) == 0)
            {
                // The log does not tell the look-ups apart, so their order does: the first sets
                // kFirstFind, later ones kSecondFind. A third would hide there, hence the limit on
                // finds after the loop.
                asked.set(finds++ == 0 ? kFirstFind : kSecondFind);
                EXPECT_TRUE(IsCallWith(call, "FindPackage(", packageName, ")"))
                    << "the caller's package name, unchanged";
            }
            else
            {
                EXPECT_EQ(call.rfind("Release(", 0), 0u) << call;
            }
        }
        EXPECT_LE(finds, 2);

        EXPECT_EQ(mgr.Outstanding(), 0) << "the manager's references are as before the call";
        EXPECT_TRUE(result == nullptr || result == &mgr.firstPackage || result == &mgr.secondPackage);
        // The caller owns exactly one reference to the package it is given, and a package not
        // returned must have none left, even one handed back along with a failure.
        EXPECT_EQ(mgr.firstPackage.Outstanding(), result == &mgr.firstPackage ? 1 : 0);
        EXPECT_EQ(mgr.secondPackage.Outstanding(), result == &mgr.secondPackage ? 1 : 0);
        if (result == &mgr.firstPackage)
        {
            EXPECT_TRUE(SUCCEEDED(script[kFirstFind].result)) << "returned although handed back with a failure";
        }
        if (result == &mgr.secondPackage)
        {
            EXPECT_TRUE(SUCCEEDED(script[kSecondFind].result)) << "returned although handed back with a failure";
        }

        ExpectReportLines(output, kGetPackagePrefix, kGetPackageMessages, 2);
        // Success with a pointer settles the call at once, so neither a line nor another result is
        // acceptable. Success without a pointer does not come under this rule.
        if (asked[kFirstFind] && SUCCEEDED(script[kFirstFind].result) && script[kFirstFind].handsBack)
        {
            EXPECT_EQ(output, "") << "found at the first look-up";
            EXPECT_EQ(result, &mgr.firstPackage);
        }

        // Only steps asked for count as heard; a set ignores the repeats from other runs.
        for (int step = 0; step < kStepCount; ++step)
            if (asked[step])
                mHeard.emplace(step, Describe(script[step], kStepHandsBack[step]));
        return asked;
    }

    // Runs the script, then each variation of an answer the library asked for. Answers from
    // step `from` on are the first choices, so every path the library can take runs once.
    void Walk(Script script, int from, const NameKind& packageName, const NameKind& fileName)
    {
        const Asked asked = RunGetPackage(script, packageName, fileName);
        // A step not asked for cannot change the outcome, so its variations are skipped. The first
        // failure ends the walk at every depth, which keeps the report to one trace.
        for (int step = from; step < kStepCount && !HasFailure(); ++step)
        {
            if (!asked[step])
                continue;
            const std::vector<Answer> choices = Choices(kStepHandsBack[step]);
            // Choice 0 is already in the script just run, so variation starts at 1. Changing Init,
            // step 1, recurses from step 2: the new answer stays fixed while later ones vary, and
            // no script runs twice. The recursion ends because from grows at each level, up to
            // kStepCount.
            for (std::size_t i = 1; i < choices.size() && !HasFailure(); ++i)
            {
                Script varied = script;
                varied[step] = choices[i];
                Walk(varied, step + 1, packageName, fileName);
            }
        }
    }

    // Which answers the library was given at each step: a step it asked for once must have
    // heard every answer, or the walk missed paths.
    std::set<std::pair<int, std::string>> mHeard;
};

// One package name kind per instance, so that the walks run side by side.
class GetPackageAnswerSpaceTest : public AnswerSpaceTest, public testing::WithParamInterface<NameKind>
{
};

TEST_P(GetPackageAnswerSpaceTest, KeepsItsPromisesOnEveryAnswer)
{
    Script first;
    for (int step = 0; step < kStepCount; ++step)
        first[step] = Choices(kStepHandsBack[step]).front();
    for (const NameKind& fileName : kNameKinds)
        if (!HasFailure())
            Walk(first, 0, GetParam(), fileName);
    // A walk cut short has not heard every answer, and the coverage check would add misleading
    // failures.
    if (HasFailure())
        return;

    for (int step = 0; step < kStepCount; ++step)
    {
        const std::vector<Answer> choices = Choices(kStepHandsBack[step]);
        const auto heard = [&](const Answer& answer) {
            return mHeard.count({step, Describe(answer, kStepHandsBack[step])}) != 0;
        };
        // A step that no run asked for is passed over, as a name kind may keep the library from
        // reaching it. One heard answer demands the rest: six for a look-up, three for Init.
        if (std::any_of(choices.begin(), choices.end(), heard))
        {
            for (const Answer& answer : choices)
                EXPECT_TRUE(heard(answer))
                    << kStepNames[step] << " never answered " << Describe(answer, kStepHandsBack[step]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PackageName, GetPackageAnswerSpaceTest, testing::ValuesIn(kNameKinds),
                         [](const testing::TestParamInfo<NameKind>& info) { return std::string(info.param.label); });

// One GetElement on the scripted package, with every invariant checked.
void CheckGetElement(bool hasPackage, const NameKind& elementName, const Answer& answer)
{
    // Names the combination in any failure below, since all of them run inside one test.
    SCOPED_TRACE(std::string(hasPackage ? "package" : "null package") + ", element name " + elementName.label +
                 ", FindElement " + Describe(answer, true));
    CallLog log;
    FakePackage package(log, "package");
    package.findElement = answer;

    QTXIDicElement* result = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(result = ZelDicMacroServices::GetElement(hasPackage ? &package : nullptr, elementName.text));
    const std::string output = testing::internal::GetCapturedStdout();

    bool asked = false;
    for (const std::string& call : log)
    {
        if (call.rfind("FindElement(", 0) == 0)
        {
            // Unlike GetPackage, GetElement may look up only once.
            EXPECT_FALSE(asked) << "asked twice";
            asked = true;
            EXPECT_TRUE(IsCallWith(call, "FindElement(", elementName, ")")) << "the caller's element name, unchanged";
        }
        else
        {
            // Any other logged call fails here; releasing the element is allowed, as when it came
            // with a failure.
            EXPECT_EQ(call, "Release(element)");
        }
    }

    // Both counts are checked, not their difference: an AddRef paired with a Release would balance
    // and go unseen.
    EXPECT_EQ(package.addRefs, 0) << "the package is borrowed";
    EXPECT_EQ(package.releases, 0) << "the package is borrowed";
    EXPECT_TRUE(result == nullptr || result == &package.element);
    // A returned element carries one reference for the caller; otherwise whatever was handed back
    // must have been released.
    EXPECT_EQ(package.element.Outstanding(), result ? 1 : 0);
    if (result)
    {
        EXPECT_TRUE(SUCCEEDED(answer.result)) << "returned although handed back with a failure";
    }

    ExpectReportLines(output, kGetElementPrefix, kGetElementMessages, 1);
    // The asked test matters: with a null package or a refused name the scripted answer may never
    // be heard, and then it promises nothing.
    if (asked && SUCCEEDED(answer.result) && answer.handsBack)
    {
        EXPECT_EQ(output, "") << "found at the first look-up";
        EXPECT_EQ(result, &package.element);
    }
}

TEST_F(AnswerSpaceTest, GetElementKeepsItsPromisesOnEveryAnswer)
{
    // Two package states, five names and six answers make 60 calls, few enough to run them all
    // without following what was asked.
    for (const bool hasPackage : {true, false})
        for (const NameKind& elementName : kNameKinds)
            for (const Answer& answer : Choices(true))
            {
                CheckGetElement(hasPackage, elementName, answer);
                if (HasFailure())
                    return;
            }
}
} // namespace
