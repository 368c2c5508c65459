// Many callers at once on the stand-in, while further package files load, some of them by
// several threads at the same time, and the dictionary's table grows.
#include "StandInDictionary.h"
#include "TempFile.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string kData = ZELDIC_TEST_DATA;

constexpr int kCallers = 8;
constexpr int kRounds = 1500;
constexpr int kLoaders = 4;
constexpr int kFiles = 12;
constexpr int kElementsPerFile = 10;
// Packages that only make the dictionary grow while the callers look up.
constexpr int kFillersPerFile = 200;
constexpr int kOwners = 8;
constexpr int kPackagesPerOwner = 4;

std::string RacePackage(int file)
{
    return "Race" + std::to_string(file);
}
std::string TwinPackage(int file)
{
    return "Race twin " + std::to_string(file);
}
std::string RaceElement(int element)
{
    return "E" + std::to_string(element);
}
std::string OwnPackage(int owner, int package)
{
    return "Own " + std::to_string(owner) + "." + std::to_string(package);
}

// Each kind of failure that the threads count, reported by name.
enum Failure
{
    kFailedLoad,
    kPreloadedMissing,
    kAbsentFound,
    kLoadingPackageMissing,
    kLoadingElementMissing,
    kHalfAFile,
    kOwnMissing,
    kFailureKinds
};

class Failures
{
public:
    void Count(Failure failure) { mCounts[failure].fetch_add(1, std::memory_order_relaxed); }

    void ExpectNone() const
    {
        static const char* const kNames[kFailureKinds] = {
            "failed loads",
            "preloaded package or element missing",
            "element that no file defines found",
            "package of a loading file missing after GetPackage loaded it",
            "element of a loaded package missing",
            "package found while the other package of its file was missing",
            "thread's own package or element missing",
        };
        for (int kind = 0; kind < kFailureKinds; ++kind)
            EXPECT_EQ(mCounts[kind].load(), 0) << kNames[kind];
    }

private:
    std::array<std::atomic<int>, kFailureKinds> mCounts{};
};

// References of a package and of one of its elements, each also held by the caller.
struct Counts
{
    ULONG package = 0;
    ULONG element = 0;
};

Counts CountsOf(const std::string& packageName, const std::string& elementName)
{
    ComPtr<QTXIDicMgr> manager;
    EXPECT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    EXPECT_EQ(manager->FindPackage(WYMString(packageName.c_str()), package.put()), S_OK) << packageName;
    if (!package)
        return {};
    ComPtr<QTXIDicElement> element;
    EXPECT_EQ(package->FindElement(WYMString(elementName.c_str()), element.put()), S_OK) << elementName;
    return {References(package.get()), element ? References(element.get()) : 0};
}

// Holds every thread back until all of them have started.
class StartGate
{
public:
    void Open() { mOpen = true; }
    void Wait() const
    {
        while (!mOpen)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> mOpen{false};
};

// One caller's rounds: the preloaded package and its elements, then a package of a file
// that may still be loading, and the twin that the same file defines.
void Call(int caller, const std::string& mechanical, const std::vector<std::unique_ptr<TempFile>>& files,
          const StartGate& gate, Failures& failures)
{
    gate.Wait();
    for (int round = 0; round < kRounds; ++round)
    {
        ComPtr<QTXIDicPackage> package;
        package.attach(ZelDicMacroServices::GetPackage("Mechanical", mechanical.c_str()));
        ComPtr<QTXIDicElement> mass;
        mass.attach(ZelDicMacroServices::GetElement(package.get(), "Mass"));
        ComPtr<QTXIDicElement> torque;
        torque.attach(ZelDicMacroServices::GetElement(package.get(), "Torque"));
        if (!package || !mass)
            failures.Count(kPreloadedMissing);
        if (torque)
            failures.Count(kAbsentFound);

        const int file = (caller + round) % kFiles;
        ComPtr<QTXIDicPackage> race;
        race.attach(ZelDicMacroServices::GetPackage(RacePackage(file).c_str(), files[file]->Path().c_str()));
        ComPtr<QTXIDicElement> element;
        element.attach(ZelDicMacroServices::GetElement(race.get(), RaceElement(round % kElementsPerFile).c_str()));
        // A file is published whole: once one of its packages is found, so is the other.
        ComPtr<QTXIDicPackage> twin;
        twin.attach(ZelDicMacroServices::GetPackage(TwinPackage(file).c_str(), nullptr));
        if (!race)
            failures.Count(kLoadingPackageMissing);
        else if (!element)
            failures.Count(kLoadingElementMissing);
        if (race && !twin)
            failures.Count(kHalfAFile);
    }
}

// One thread's rounds on packages that no other thread looks up, all loaded beforehand.
void Own(int owner, const std::string& file, const StartGate& gate, Failures& failures)
{
    gate.Wait();
    for (int round = 0; round < kRounds; ++round)
    {
        ComPtr<QTXIDicPackage> package;
        package.attach(
            ZelDicMacroServices::GetPackage(OwnPackage(owner, round % kPackagesPerOwner).c_str(), file.c_str()));
        ComPtr<QTXIDicElement> element;
        element.attach(ZelDicMacroServices::GetElement(package.get(), RaceElement(0).c_str()));
        if (!package || !element)
            failures.Count(kOwnMissing);
    }
}

// Loads every file, each loader in its own order and spelling of the paths.
void Load(int loader, const std::vector<std::unique_ptr<TempFile>>& files, const StartGate& gate, Failures& failures)
{
    gate.Wait();
    ComPtr<QTXIDicMgr> manager;
    if (FAILED(GetQTXIDicMgr(manager.put())))
    {
        failures.Count(kFailedLoad);
        return;
    }
    for (int i = 0; i < kFiles; ++i)
    {
        const std::string& path = files[(i * (loader + 1)) % kFiles]->Path();
        const std::size_t slash = path.find_last_of("/\\");
        const std::string spelled = loader % 2 ? path : path.substr(0, slash) + "/." + path.substr(slash);
        if (FAILED(manager->LoadPackage(WYMString(spelled.c_str()), QTXIDicMgr::kLoadMode)))
            failures.Count(kFailedLoad);
    }
}

TEST(StandInRaceTest, CallsWhileLoadingFindEverythingAndBalanceReferences)
{
    const std::string mechanical = kData + "mechanical.pkg";
    ASSERT_EQ(LoadFile(mechanical), S_OK);
    const Counts mass = CountsOf("Mechanical", "Mass");
    const Counts temperature = CountsOf("Thermal", "Temperature");
    std::string owned;
    for (int owner = 0; owner < kOwners; ++owner)
        for (int package = 0; package < kPackagesPerOwner; ++package)
            owned += "package " + OwnPackage(owner, package) + "\nelement " + RaceElement(0) + "\n";
    const TempFile ownFile("own", owned);
    ASSERT_EQ(LoadFile(ownFile.Path()), S_OK);
    // What a package and its element hold when no caller holds them: the measure for the
    // packages loaded during the race and for the threads' own packages afterwards.
    const TempFile control("control", "package Race control\nelement " + RaceElement(0) + "\n");
    ASSERT_EQ(LoadFile(control.Path()), S_OK);
    const Counts unheld = CountsOf("Race control", RaceElement(0));

    std::vector<std::unique_ptr<TempFile>> files;
    for (int file = 0; file < kFiles; ++file)
    {
        std::string content = "package " + RacePackage(file) + "\n";
        for (int element = 0; element < kElementsPerFile; ++element)
            content += "element " + RaceElement(element) + "\n";
        content += "package " + TwinPackage(file) + "\nelement " + RaceElement(0) + "\n";
        for (int filler = 0; filler < kFillersPerFile; ++filler)
            content += "package Race filler " + std::to_string(file) + "." + std::to_string(filler) + "\n";
        files.push_back(std::make_unique<TempFile>(std::to_string(file), content));
    }

    StartGate gate;
    Failures failures;
    testing::internal::CaptureStdout();
    {
        std::vector<std::thread> threads;
        threads.reserve(kLoaders + kCallers + kOwners);
        for (int loader = 0; loader < kLoaders; ++loader)
            threads.emplace_back(Load, loader, std::cref(files), std::cref(gate), std::ref(failures));
        for (int caller = 0; caller < kCallers; ++caller)
            threads.emplace_back(Call, caller, std::cref(mechanical), std::cref(files), std::cref(gate),
                                 std::ref(failures));
        for (int owner = 0; owner < kOwners; ++owner)
            threads.emplace_back(Own, owner, std::cref(ownFile.Path()), std::cref(gate), std::ref(failures));
        gate.Open();
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no call reported";
    failures.ExpectNone();

    const Counts massAfter = CountsOf("Mechanical", "Mass");
    EXPECT_EQ(massAfter.package, mass.package);
    EXPECT_EQ(massAfter.element, mass.element);
    const Counts temperatureAfter = CountsOf("Thermal", "Temperature");
    EXPECT_EQ(temperatureAfter.package, temperature.package);
    EXPECT_EQ(temperatureAfter.element, temperature.element);
    // Once no caller holds them, the threads' own packages, and the packages and elements
    // loaded meanwhile, hold no more than the control: the dictionary's reference and their
    // package's.
    const auto expectUnheld = [&](const std::string& packageName, const std::string& elementName) {
        const Counts counts = CountsOf(packageName, elementName);
        EXPECT_EQ(counts.package, unheld.package) << packageName;
        EXPECT_EQ(counts.element, unheld.element) << packageName << ' ' << elementName;
    };
    for (int owner = 0; owner < kOwners; ++owner)
        for (int package = 0; package < kPackagesPerOwner; ++package)
            expectUnheld(OwnPackage(owner, package), RaceElement(0));
    for (int file = 0; file < kFiles; ++file)
    {
        for (int element = 0; element < kElementsPerFile; ++element)
            expectUnheld(RacePackage(file), RaceElement(element));
        expectUnheld(TwinPackage(file), RaceElement(0));
    }
}
} // namespace
