// A process forks while another of its threads makes the manager, the first call of all, stopped
// inside the manager's allocation: the child makes a manager of its own and loads, and the
// parent keeps the one manager. A program of its own, so that nothing has made the manager
// before; the aligned operator new, which the manager comes from, is replaced here to stop there.
#include "AlignedBlock.h"
#include "Event.h"
#include "Manager.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using qtxidic_stand_in::Manager;

// A child that waits for good is ended, and the test fails.
constexpr unsigned kChildSeconds = 10;

std::atomic<bool> gStopNextManager{false};
Event gStopped;
Event gGoOn;
} // namespace

// Stops the first allocation of a manager once asked, before the heap is entered.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (size == sizeof(Manager) && gStopNextManager.exchange(false))
    {
        gStopped.Set();
        gGoOn.Wait();
    }
    return TakeAlignedBlock(size, alignment);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    GiveAlignedBlock(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    GiveAlignedBlock(block);
}

namespace
{
TEST(ForkAtFirstMakingTest, TheChildMakesAManagerOfItsOwnAndLoads)
{
    ASSERT_EQ(Manager::Made(), nullptr) << "the manager was made before the test";
    const TempFile file("first", "package Made in the child\nelement Child\n");

    gStopNextManager = true;
    Manager* madeByThread = nullptr;
    std::thread maker([&] { madeByThread = &Manager::Instance(); });
    gStopped.Wait();

    const pid_t child = fork();
    if (child == 0)
    {
        alarm(kChildSeconds);
        QTXIDicMgr& manager = Manager::Instance();
        _exit(LoadFile(manager, file.Path()) == S_OK && HasPackage(manager, "Made in the child") ? 0 : 1);
    }
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    gGoOn.Set();
    maker.join();

    ASSERT_TRUE(waited);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the child waited for good (ended after " << kChildSeconds << " s)";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not load its file";
    EXPECT_EQ(madeByThread, Manager::Made());
    EXPECT_EQ(&Manager::Instance(), Manager::Made());
}
} // namespace
