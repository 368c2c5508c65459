// A child forked while a load is in progress has none of the threads of that load: it reads
// the file afresh, and no lock of theirs holds it up.
#include "BlockedIn.h"
#include "StalledStandardError.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const std::string kData = ZELDIC_TEST_DATA;

constexpr unsigned kChildSeconds = 20;

// What the child finds, as its exit status: no gtest in a forked process.
enum ChildResult
{
    kAllLoaded = 0,
    kClashNotRefused = 1,
    kOtherNotLoaded = 2
};

int InChild(const std::string& inProgress, const std::string& other)
{
    // Killed, not left waiting, should a load never end.
    alarm(kChildSeconds);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    // Read afresh, it clashes as it did in the parent.
    if (LoadFile(inProgress) >= 0)
        return kClashNotRefused;
    if (LoadFile(other) != S_OK || !HasPackage("Forked other"))
        return kOtherNotLoaded;
    return kAllLoaded;
}

TEST(StandInForkTest, AChildLoadsTheFileWhoseLoadWasInProgressAndAnyOther)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    const TempFile clashing("clashing", "package Mechanical\n");
    const TempFile other("other", "package Forked other\n");

    StalledStandardError stalled;
    // One thread reads the file, whose diagnostic then waits, and another waits for that load.
    std::promise<pid_t> loaderId;
    std::thread loader([&] {
        loaderId.set_value(gettid());
        LoadFile(clashing.Path());
    });
    EXPECT_TRUE(WaitUntilBlockedIn(loaderId.get_future().get(), "the diagnostic's write", WriteTo(STDERR_FILENO)));
    std::promise<pid_t> waiterId;
    std::thread waiter([&] {
        waiterId.set_value(gettid());
        LoadFile(clashing.Path());
    });
    EXPECT_TRUE(WaitUntilBlockedIn(waiterId.get_future().get(), "the wait for the load", ConditionWait));

    const pid_t child = fork();
    if (child == 0)
        _exit(InChild(clashing.Path(), other.Path()));
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    stalled.Drain();
    loader.join();
    waiter.join();

    ASSERT_TRUE(waited);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the child did not finish within " << kChildSeconds << " s";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kAllLoaded);
}
} // namespace
