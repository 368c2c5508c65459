// A process forks while one of its threads holds a lock of the dictionary, stopped there by the
// dictionary's seam: the child loads a file of its own, then the file whose load was in
// progress, for no lock is held in it and what each guards is whole.
#include "Event.h"
#include "LockSeam.h"
#include "Manager.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using qtxidic_stand_in::Manager;
using qtxidic_stand_in::lock_seam::Lock;
using qtxidic_stand_in::lock_seam::Moment;

// A child that waits for a lock for good is ended, and the test fails.
constexpr unsigned kChildSeconds = 10;

// What the hook stops, and the events of one case.
Lock gLock;
Lock gFirstHeld;
std::atomic<std::thread::id> gStopped;
int gTakesLeft = 0; // of that lock by that thread, until the one it stops in
Event gParked;
Event gGoOn;

// Stops the loading thread the first time it takes the lock, until the fork handlers are about
// to take the first lock that it holds: else the fork would wait for good.
void StopInside(Lock lock, Moment moment)
{
    if (moment == Moment::kForkTakes)
    {
        if (lock == gFirstHeld)
            gGoOn.Set();
    }
    else if (lock == gLock && std::this_thread::get_id() == gStopped.load() && --gTakesLeft == 0)
    {
        gStopped.store({});
        gParked.Set();
        gGoOn.Wait();
    }
}

// What the child found, as its exit status: no gtest in a forked process.
enum ChildResult
{
    kAllLoaded = 0,
    kOwnNotLoaded = 1,
    kInProgressNotLoaded = 2
};

int InChild(const TempFile& own, const std::string& ownPackage, const TempFile& inProgress,
            const std::string& inProgressPackage)
{
    alarm(kChildSeconds);
    QTXIDicMgr& manager = Manager::Instance();
    if (LoadFile(manager, own.Path()) != S_OK || !HasPackage(manager, ownPackage))
        return kOwnNotLoaded;
    if (LoadFile(manager, inProgress.Path()) != S_OK || !HasPackage(manager, inProgressPackage))
        return kInProgressNotLoaded;
    return kAllLoaded;
}

struct Case
{
    const char* name;
    Lock lock;
    int take;       // the thread's take of the lock that it stops in
    Lock firstHeld; // of the locks that the thread holds there, the first that a fork takes
};

void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

class ForkAtEachLockTest : public testing::TestWithParam<Case>
{
};

TEST_P(ForkAtEachLockTest, TheChildLoadsItsOwnFileAndTheOneInProgress)
{
    const std::string name = GetParam().name;
    const std::string ownPackage = "Own of " + name;
    const std::string inProgressPackage = "In progress at " + name;
    const TempFile own("own", "package " + ownPackage + "\nelement Child\n");
    const TempFile inProgress("in-progress", "package " + inProgressPackage + "\nelement Parent\n");
    QTXIDicMgr& manager = Manager::Instance();

    gParked.Reset();
    gGoOn.Reset();
    gLock = GetParam().lock;
    gTakesLeft = GetParam().take;
    gFirstHeld = GetParam().firstHeld;
    qtxidic_stand_in::lock_seam::gHook.store(StopInside);
    HRESULT loaded = E_FAIL;
    // It ends only after the fork: a thread that had ended and was not yet joined, the child
    // would count as one it leaked.
    Event forked;
    std::thread loader([&] {
        gStopped = std::this_thread::get_id();
        loaded = LoadFile(manager, inProgress.Path());
        forked.Wait();
    });
    gParked.Wait();

    const pid_t child = fork();
    if (child == 0)
        _exit(InChild(own, ownPackage, inProgress, inProgressPackage));
    gGoOn.Set();
    forked.Set();
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    loader.join();
    qtxidic_stand_in::lock_seam::gHook.store(nullptr);

    EXPECT_EQ(loaded, S_OK);
    ASSERT_TRUE(waited);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the child waited for good (ended after " << kChildSeconds << " s)";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kAllLoaded);
    EXPECT_TRUE(HasPackage(manager, inProgressPackage));
}

// One row a lock, each where the thread has least left to do once it goes on, so that the fork
// meets it waiting for a lock the fork handlers hold rather than inside the heap, which a
// sanitizer's allocator does not see to at a fork: the manager's as the load ends (its third
// take: the load's start, the publishing, the end), the line pool's for the only element, the
// directory's to publish, inside the manager's.
INSTANTIATE_TEST_SUITE_P(EachLock, ForkAtEachLockTest,
                         testing::Values(Case{"Loading", Lock::kLoading, 3, Lock::kLoading},
                                         Case{"LinePool", Lock::kLinePool, 1, Lock::kLinePool},
                                         Case{"Publishing", Lock::kPublishing, 1, Lock::kLoading}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
