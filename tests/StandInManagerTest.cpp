// The stand-in dictionary's manager: its one object, its look-ups and the references it hands out.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace std::string_literals;

// Asks the process-wide manager for packages and elements through its interfaces, and checks
// results, identity and reference counts. What one test loads stays for later tests in the same
// process, so loading mechanical.pkg again must give S_OK, and tests that need an unseen package
// or counts of their own write a temporary file. Look-ups go from manager to package to element,
// and each success hands the caller one reference to give back.
const std::string kData = ZELDIC_TEST_DATA;

// Releases one pointer a thousand times, then asks again and expects the same address with its
// packages still loaded.
TEST(StandInManagerTest, IsOneProcessWideObjectThatNoNumberOfReleasesEnds)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    QTXIDicMgr* first = nullptr;
    ASSERT_EQ(GetQTXIDicMgr(&first), S_OK);
    // Far more releases than references taken: a manager that counted would be gone.
    for (int i = 0; i < 1000; ++i)
        first->Release();
    QTXIDicMgr* second = nullptr;
    ASSERT_EQ(GetQTXIDicMgr(&second), S_OK);
    EXPECT_EQ(first, second);
    // A further Init on the manager in use must succeed and, as the next check shows, keep what
    // was loaded.
    EXPECT_EQ(first->Init(QTXIDicMgr::kInitMode), S_OK);
    EXPECT_TRUE(HasPackage("Mechanical"));
    second->Release();
    // With no place to put the manager, the call must report the bad pointer.
    EXPECT_EQ(GetQTXIDicMgr(nullptr), E_POINTER);
}

// Repeated Init calls with the right mode succeed; 0 and the load mode are refused even after
// them.
TEST(StandInManagerTest, InitAcceptsModeOneEveryTime)
{
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    EXPECT_EQ(manager->Init(QTXIDicMgr::kInitMode), S_OK);
    EXPECT_EQ(manager->Init(QTXIDicMgr::kInitMode), S_OK);
    EXPECT_EQ(manager->Init(0), E_INVALIDARG);
    EXPECT_EQ(manager->Init(QTXIDicMgr::kLoadMode), E_INVALIDARG);
}

TEST(StandInManagerTest, LoadAcceptsTheLoadModeOnly)
{
    // A file of its own, which no other test loads first.
    const TempFile file("file", "package Loaded in load mode\n");
    const WYMString fileName(file.Path().c_str());
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    // Tries Init's mode, zero and the value just above the load mode, so neither a mix-up of the
    // two modes nor a range check would pass.
    for (const int mode : {QTXIDicMgr::kInitMode, 0, QTXIDicMgr::kLoadMode + 1})
    {
        EXPECT_EQ(manager->LoadPackage(fileName, mode), E_INVALIDARG) << mode;
        EXPECT_FALSE(HasPackage("Loaded in load mode")) << mode;
    }
    // The same file as in the refused calls: they must not have marked it as loaded.
    EXPECT_EQ(manager->LoadPackage(fileName, QTXIDicMgr::kLoadMode), S_OK);
    EXPECT_TRUE(HasPackage("Loaded in load mode"));
}

TEST(StandInManagerTest, FindsEveryPackageAndElementOfALoadedFile)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    EXPECT_TRUE(HasElement("Mechanical", "Length"));
    EXPECT_TRUE(HasElement("Mechanical", "Mass"));
    EXPECT_TRUE(HasElement("Thermal", "Temperature"));
    // Mass belongs to Mechanical, so an element look-up must stay within its own package.
    EXPECT_FALSE(HasElement("Thermal", "Mass"));
}

TEST(StandInManagerTest, ComparesNamesByExactBytes)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    // Varies the case, adds a blank at either end, cuts the last letter and tries the empty name.
    // Blanks are cut when a file is read, but not when a name is looked up.
    for (const char* name : {"mechanical", "MECHANICAL", "Mechanical ", " Mechanical", "Mechanica", ""})
        EXPECT_FALSE(HasPackage(name)) << '"' << name << '"';
    EXPECT_FALSE(HasElement("Mechanical", "mass"));
}

TEST(StandInManagerTest, MissGivesNullAndNegativeResult)
{
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    EXPECT_LT(manager->FindPackage(WYMString("Nowhere"), package.put()), 0);
    EXPECT_EQ(package.get(), nullptr);
    // The missing output pointer decides the result here, although the name is unknown too.
    EXPECT_EQ(manager->FindPackage(WYMString("Nowhere"), nullptr), E_POINTER);
}

TEST(StandInManagerTest, PackageAndElementOutliveTheirFinders)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    // Declared outside the block, so that it is still held when the manager's pointer has gone.
    ComPtr<QTXIDicPackage> package;
    {
        ComPtr<QTXIDicMgr> manager;
        ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
        ASSERT_EQ(manager->FindPackage(WYMString("Mechanical"), package.put()), S_OK);
    }
    ComPtr<QTXIDicElement> element;
    ASSERT_EQ(package->FindElement(WYMString("Mass"), element.put()), S_OK);
    // The dictionary, the package's table and each finder hold one reference each.
    EXPECT_EQ(package->AddRef(), 3u);
    // The dictionary and this test hold one reference each, so AddRef goes from 2 to 3 and Release
    // brings it back to 2.
    EXPECT_EQ(package->Release(), 2u);
    EXPECT_EQ(element->AddRef(), 3u);
    EXPECT_EQ(element->Release(), 2u);
    package.reset();
    // Still 3, although the test has let go of the package: the dictionary keeps that alive, and
    // its table keeps its reference to the element.
    EXPECT_EQ(element->AddRef(), 3u);
    EXPECT_EQ(element->Release(), 2u);
}

// A caller's references are its own: one that releases once too often, or many times over,
// takes nothing from the dictionary, and every later caller finds and counts as before.
TEST(StandInManagerTest, ReleasesOnceTooOftenHarmNoLaterLookUp)
{
    // A package of its own keeps the surplus releases away from the counts that other tests take
    // on Mechanical.
    const TempFile file("file", "package Over-released\nelement Kept\n");
    ASSERT_EQ(LoadFile(file.Path()), S_OK);
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    // Finds both objects afresh at each call, so the counts are those a later caller would see.
    const auto held = [&manager] { return References(*manager.get(), "Over-released", "Kept"); };
    const std::pair<ULONG, ULONG> before = held();
    EXPECT_EQ(before, (std::pair<ULONG, ULONG>(2, 2))) << "the dictionary's reference and the caller's";

    // One reference is taken per object in each round, so 2 releases are one too many, 3 are two
    // too many, and 1000 stand for a runaway caller.
    for (const int releases : {2, 3, 1000})
    {
        SCOPED_TRACE(releases);
        // Raw pointers, because the loop below gives the references back itself; a ComPtr would
        // release once more at the end of the round.
        QTXIDicPackage* package = nullptr;
        ASSERT_EQ(manager->FindPackage(WYMString("Over-released"), &package), S_OK);
        QTXIDicElement* element = nullptr;
        ASSERT_EQ(package->FindElement(WYMString("Kept"), &element), S_OK);
        for (int i = 0; i < releases; ++i)
        {
            // The count goes from 2 to 1 at the first release and must stay at 1 or above from
            // then on, so the objects remain valid for the rest of the loop.
            EXPECT_GE(element->Release(), 1u);
            EXPECT_GE(package->Release(), 1u);
        }
        EXPECT_EQ(held(), before);
    }
}

TEST(StandInManagerTest, PackagesOfManyFilesAreAllFound)
{
    // Enough packages for the dictionary's table to grow many times over, some with names
    // longer than a cache line.
    constexpr int kFiles = 40;
    // With 40 files this makes 2000 packages.
    constexpr int kPackagesPerFile = 50;
    // Every tenth package gets 100 more letters: name(0, 1) is "Many0.1", while name(0, 0) is
    // "Many0.0" followed by 100 times 'l'.
    const auto name = [](int file, int package) {
        return "Many" + std::to_string(file) + "." + std::to_string(package) +
               (package % 10 == 0 ? std::string(100, 'l') : "");
    };
    // Keeps each temporary file object until the test ends, at a fixed address while the vector
    // grows.
    std::vector<std::unique_ptr<TempFile>> files;
    for (int file = 0; file < kFiles; ++file)
    {
        std::string content;
        for (int package = 0; package < kPackagesPerFile; ++package)
            content += "package " + name(file, package) + "\n";
        files.push_back(std::make_unique<TempFile>(std::to_string(file), content));
        ASSERT_EQ(LoadFile(files.back()->Path()), S_OK);
    }
    // Misses are summed, so a broken table gives one failure instead of up to 2000.
    int missing = 0;
    for (int file = 0; file < kFiles; ++file)
        for (int package = 0; package < kPackagesPerFile; ++package)
            missing += HasPackage(name(file, package)) ? 0 : 1;
    EXPECT_EQ(missing, 0);
    // Near misses: "Many0.0" exists only with its long tail, "Many40.1" is one file past the last,
    // and the final name is one letter too long.
    for (const std::string& other : {"Many0"s, "Many0."s, "Many0.0"s, "Many40.1"s, "many0.1"s, name(0, 0) + "l"})
        EXPECT_FALSE(HasPackage(other)) << other;
}

// Asks three objects for each of three interfaces, so that exactly one answer in each row of three
// may succeed, then asks each for IUnknown.
TEST(StandInInterfaceTest, QueryInterfaceAnswersIUnknownAndOwnInterfaceOnly)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    ASSERT_EQ(manager->FindPackage(WYMString("Mechanical"), package.put()), S_OK);
    ComPtr<QTXIDicElement> element;
    ASSERT_EQ(package->FindElement(WYMString("Mass"), element.put()), S_OK);

    struct Object
    {
        const char* name;
        IUnknown* object;
        const IID& own;
    };
    const IID* const kInterfaces[] = {&IID_QTXIDicMgr, &IID_QTXIDicPackage, &IID_QTXIDicElement};
    for (const Object& row :
         {Object{"manager", manager.get(), IID_QTXIDicMgr}, Object{"package", package.get(), IID_QTXIDicPackage},
          Object{"element", element.get(), IID_QTXIDicElement}})
    {
        SCOPED_TRACE(row.name);
        // Taken while the ComPtr above holds its reference; the count must be back here after
        // every query.
        const ULONG held = References(row.object);
        for (const IID* iid : kInterfaces)
        {
            // Starts as a non-null value, so a null after a refusal proves that QueryInterface
            // cleared it.
            void* answer = &answer;
            const bool own = *iid == row.own;
            EXPECT_EQ(row.object->QueryInterface(*iid, &answer), own ? S_OK : E_NOINTERFACE);
            EXPECT_EQ(answer, own ? static_cast<void*>(row.object) : nullptr);
            // A successful query adds a reference. Keeping it would put the count checked below
            // off by one.
            if (answer)
                static_cast<IUnknown*>(answer)->Release();
        }
        void* unknown = nullptr;
        ASSERT_EQ(row.object->QueryInterface(IID_IUnknown, &unknown), S_OK);
        EXPECT_EQ(unknown, static_cast<void*>(row.object));
        // Getting back to the first count shows that the query took exactly one reference and that
        // the refused ones took none.
        EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), held);
        EXPECT_EQ(row.object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    }
}
} // namespace
