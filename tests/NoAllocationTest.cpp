// The hit paths allocate nothing when every name fits a name string's inline buffer.
#include "CountingAllocator.h"
#include "StandInDictionary.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts allocations around single calls to ZelDicMacroServices and compares the totals before and
// after. The suite's setup loads the data file once, so the later look-ups find their packages
// already in place. One test first shows that the counter sees allocations made by the libraries,
// since otherwise an unchanged count would prove nothing. The other two then expect no change for
// packages, and for elements both found and missing.
const std::string kFile = std::string(ZELDIC_TEST_DATA) + "short-names.pkg";
constexpr char kPackage15[] = "FifteenByteName";
constexpr char kElement15[] = "FifteenByteElem";
// What a caller passes again on a hit; a hit never opens it.
constexpr char kFileName15[] = "short-names.pkg";
constexpr char kElement16[] = "SixteenByteNames";
// sizeof counts the terminating null too, so 15 characters give 16.
static_assert(sizeof(kPackage15) == 16 && sizeof(kElement15) == 16 && sizeof(kFileName15) == 16,
              "15 characters, the most a name string keeps inline");
static_assert(sizeof(kElement16) == 17, "one character more than a name string keeps inline");

class NoAllocationTest : public testing::Test
{
protected:
    // The first call creates the manager and loads the file, which allocates.
    static void SetUpTestSuite() { ASSERT_EQ(LoadFile(kFile), S_OK); }

    // Relies on the package being loaded already, as it passes no file. A failed look-up is
    // reported but does not stop the test, so the caller may get an empty pointer.
    static ComPtr<QTXIDicPackage> Package(const char* name)
    {
        ComPtr<QTXIDicPackage> package;
        package.attach(ZelDicMacroServices::GetPackage(name, nullptr));
        EXPECT_TRUE(package) << name;
        return package;
    }
};

TEST_F(NoAllocationTest, CountsAllocationsMadeInsideTheSharedLibraries)
{
    // Capturing starts before the first count and is read back after the second, which keeps its
    // own allocations out of the difference.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::size_t before = AllocationCount();
    QTXIDicPackage* package = ZelDicMacroServices::GetPackage("Missing", kFileName15);
    const std::size_t after = AllocationCount();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ZelDicMacroServices::GetPackage- *** ERROR *** QTXIDicMgr::LoadPackage failed !\n");
    EXPECT_EQ(package, nullptr);
    EXPECT_GT(after, before) << "the failed load builds its diagnostic with operator new";

    // The skip leaves the test here, after the checks that need only operator new.
    if (!CountsMalloc())
        GTEST_SKIP() << "malloc is not counted here";
    // Fetched before the count, so that the difference of one belongs to GetElement alone.
    const ComPtr<QTXIDicPackage> held = Package("P");
    const std::size_t beforeLongName = AllocationCount();
    ComPtr<QTXIDicElement> element;
    element.attach(ZelDicMacroServices::GetElement(held.get(), kElement16));
    EXPECT_EQ(AllocationCount(), beforeLongName + 1) << "a 16-byte name string takes its text from malloc";
    EXPECT_TRUE(element);
}

TEST_F(NoAllocationTest, GetPackageOfALoadedPackage)
{
    struct Case
    {
        const char* package;
        const char* file;
    };
    for (const Case& row : {Case{"P", nullptr}, Case{"P", ""}, Case{kPackage15, kFileName15}})
    {
        // The trace text is built with std::string, so it must come before the first count.
        SCOPED_TRACE(std::string(row.package) + " with file " + (row.file ? row.file : "(null)"));
        ComPtr<QTXIDicPackage> package;
        const std::size_t before = AllocationCount();
        package.attach(ZelDicMacroServices::GetPackage(row.package, row.file));
        EXPECT_EQ(AllocationCount(), before);
        EXPECT_TRUE(package);
    }
}

TEST_F(NoAllocationTest, GetElementFoundOrNot)
{
    struct Case
    {
        const char* package;
        const char* element;
        bool found;
    };
    // The same 15-character element is found in P but not in the other package, so a miss is
    // measured as well as hits.
    for (const Case& row : {Case{"P", "E", true}, Case{"P", kElement15, true}, Case{kPackage15, "E", true},
                            Case{kPackage15, kElement15, false}})
    {
        SCOPED_TRACE(std::string(row.package) + "." + row.element);
        const ComPtr<QTXIDicPackage> package = Package(row.package);
        ComPtr<QTXIDicElement> element;
        const std::size_t before = AllocationCount();
        element.attach(ZelDicMacroServices::GetElement(package.get(), row.element));
        EXPECT_EQ(AllocationCount(), before);
        EXPECT_EQ(element.get() != nullptr, row.found);
    }
}
} // namespace
