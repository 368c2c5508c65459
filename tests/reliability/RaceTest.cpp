// Many callers at once on the stand-in, while further package files load, some of them by
// several threads at the same time.
#include "StandInDictionary.h"
#include "TempFile.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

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
          const StartGate& gate, std::atomic<int>& wrong)
{
    gate.Wait();
    for (int round = 0; round < kRounds; ++round)
    {
        ComPtr<QTXIDicPackage> package;
        *package.put() = ZelDicMacroServices::GetPackage("Mechanical", mechanical.c_str());
        ComPtr<QTXIDicElement> mass;
        *mass.put() = ZelDicMacroServices::GetElement(package.get(), "Mass");
        ComPtr<QTXIDicElement> torque;
        *torque.put() = ZelDicMacroServices::GetElement(package.get(), "Torque");
        if (!package || !mass || torque)
            ++wrong;

        const int file = (caller + round) % kFiles;
        ComPtr<QTXIDicPackage> race;
        *race.put() = ZelDicMacroServices::GetPackage(RacePackage(file).c_str(), files[file]->Path().c_str());
        ComPtr<QTXIDicElement> element;
        *element.put() = ZelDicMacroServices::GetElement(race.get(), RaceElement(round % kElementsPerFile).c_str());
        // A file is published whole: once one of its packages is found, so is the other.
        ComPtr<QTXIDicPackage> twin;
        *twin.put() = ZelDicMacroServices::GetPackage(TwinPackage(file).c_str(), nullptr);
        if (!race || !element || !twin)
            ++wrong;
    }
}

// Loads every file, each loader in its own order and spelling of the paths.
void Load(int loader, const std::vector<std::unique_ptr<TempFile>>& files, const StartGate& gate,
          std::atomic<int>& wrong)
{
    gate.Wait();
    ComPtr<QTXIDicMgr> manager;
    if (FAILED(GetQTXIDicMgr(manager.put())))
    {
        ++wrong;
        return;
    }
    for (int i = 0; i < kFiles; ++i)
    {
        const std::string& path = files[(i * (loader + 1)) % kFiles]->Path();
        const std::size_t slash = path.find_last_of("/\\");
        const std::string spelled = loader % 2 ? path : path.substr(0, slash) + "/." + path.substr(slash);
        if (FAILED(manager->LoadPackage(WYMString(spelled.c_str()), 2)))
            ++wrong;
    }
}

TEST(StandInRaceTest, CallsWhileLoadingFindEverythingAndBalanceReferences)
{
    const std::string mechanical = kData + "mechanical.pkg";
    ASSERT_EQ(LoadFile(mechanical), S_OK);
    const Counts mass = CountsOf("Mechanical", "Mass");
    const Counts temperature = CountsOf("Thermal", "Temperature");
    // What a package and its element hold when no caller holds them: the measure for the
    // packages loaded during the race.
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
        files.push_back(std::make_unique<TempFile>(std::to_string(file), content));
    }

    StartGate gate;
    std::atomic<int> wrong{0};
    testing::internal::CaptureStdout();
    {
        std::vector<std::thread> threads;
        threads.reserve(kLoaders + kCallers);
        for (int loader = 0; loader < kLoaders; ++loader)
            threads.emplace_back(Load, loader, std::cref(files), std::cref(gate), std::ref(wrong));
        for (int caller = 0; caller < kCallers; ++caller)
            threads.emplace_back(Call, caller, std::cref(mechanical), std::cref(files), std::cref(gate),
                                 std::ref(wrong));
        gate.Open();
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no call reported";
    EXPECT_EQ(wrong.load(), 0) << "failed loads, and calls that missed what they should have found or found what "
                                  "they should not";

    const Counts massAfter = CountsOf("Mechanical", "Mass");
    EXPECT_EQ(massAfter.package, mass.package);
    EXPECT_EQ(massAfter.element, mass.element);
    const Counts temperatureAfter = CountsOf("Thermal", "Temperature");
    EXPECT_EQ(temperatureAfter.package, temperature.package);
    EXPECT_EQ(temperatureAfter.element, temperature.element);
    // Once no caller holds them, packages and elements loaded meanwhile hold no more than
    // the control: the dictionary's reference and their package's.
    for (int file = 0; file < kFiles; ++file)
        for (int element = 0; element < kElementsPerFile; ++element)
        {
            const Counts counts = CountsOf(RacePackage(file), RaceElement(element));
            EXPECT_EQ(counts.package, unheld.package) << RacePackage(file);
            EXPECT_EQ(counts.element, unheld.element) << RacePackage(file) << ' ' << RaceElement(element);
        }
    for (int file = 0; file < kFiles; ++file)
    {
        const Counts counts = CountsOf(TwinPackage(file), RaceElement(0));
        EXPECT_EQ(counts.package, unheld.package) << TwinPackage(file);
        EXPECT_EQ(counts.element, unheld.element) << TwinPackage(file);
    }
}
} // namespace
