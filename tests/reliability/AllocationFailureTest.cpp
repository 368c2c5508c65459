// Allocation failure at each allocation of a load in turn: the load fails, leaks nothing and
// adds nothing, and a later load of the same file succeeds.
#include "FailingAllocator.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace
{
struct Failure
{
    const char* name;
    bool persists; // all later allocations of the load fail too, as when memory is exhausted
};

void PrintTo(const Failure& row, std::ostream* out)
{
    *out << row.name;
}

class AllocationFailureTest : public testing::TestWithParam<Failure>
{
};

TEST_P(AllocationFailureTest, EachFailedAllocationFailsTheLoadCleanly)
{
    // Whatever lives as long as the process, the manager and the elements' first block of lines
    // first, exists before counting starts. Package names of the row's own, since both rows may
    // run in one process.
    const std::string first = std::string(GetParam().name) + " first";
    const std::string second = std::string(GetParam().name) + " second";
    const TempFile warmUp("warm-up", "package " + std::string(GetParam().name) + " warm-up\nelement W\n");
    ASSERT_EQ(LoadFile(warmUp.Path()), S_OK);

    const TempFile file("file", "package " + first + "\nelement A\nelement B\npackage " + second + "\nelement C\n");
    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    const WYMString fileName(file.Path().c_str());

    for (long failing = 1;; ++failing)
    {
        SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
        testing::internal::CaptureStderr();
        const long live = LiveAllocations();
        ArmAllocationFailures(failing, GetParam().persists ? LONG_MAX : failing);
        HRESULT loaded = S_OK;
        bool threw = false;
        // Nothing here may allocate, or report, before the failures are disarmed.
        try
        {
            loaded = manager->LoadPackage(fileName, QTXIDicMgr::kLoadMode);
        }
        catch (...)
        {
            threw = true;
        }
        const long allocations = DisarmAllocationFailures();
        const long leaked = LiveAllocations() - live;
        const std::string diagnostic = testing::internal::GetCapturedStderr();

        EXPECT_FALSE(threw);
        if (allocations < failing)
        {
            EXPECT_EQ(loaded, S_OK) << "no allocation failed";
            break;
        }
        EXPECT_LT(loaded, 0);
        EXPECT_EQ(leaked, 0);
        EXPECT_EQ(diagnostic, file.Path() + ": out of memory while loading\n");
        EXPECT_FALSE(HasPackage(first));
        EXPECT_FALSE(HasPackage(second));
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(HasElement(first, "A"));
    EXPECT_TRUE(HasElement(first, "B"));
    EXPECT_TRUE(HasElement(second, "C"));
}

INSTANTIATE_TEST_SUITE_P(Load, AllocationFailureTest,
                         testing::Values(Failure{"OneAllocationFails", false}, Failure{"MemoryRunsOut", true}),
                         [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });
} // namespace
