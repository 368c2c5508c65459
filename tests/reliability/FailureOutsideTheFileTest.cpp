// Failures that are not the file's own: a lack of descriptors, another process's lease, a user
// without the right to read. Each passes while the file stays as it is, so none may be
// remembered as a broken file: the next load reads the file and succeeds. Each file is old
// enough for a failure of its own to be remembered, so that only the rule for failed calls keeps
// these from it. And a kernel without openat2, on which files are opened as safely.
#include "ChildProcess.h"
#include "KernelOpenat2.h"
#include "SettledFile.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <ostream>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The first load fails, the second, once the obstacle is gone, loads the file.
constexpr int kLoadedAfterward = 0;
constexpr int kFirstLoadSucceeded = 1;
constexpr int kSecondLoadFailed = 2;
constexpr int kCouldNotSwitchUser = 3;
constexpr int kRouteNotTaken = 4;

// The child's effective user, or the child ends: a run as the wrong user would prove nothing.
void BecomeUser(uid_t user)
{
    if (seteuid(user) != 0)
        _exit(kCouldNotSwitchUser);
}

int FailThenLoad(const std::string& path, const std::string& package, const std::function<void()>& obstacle,
                 const std::function<void()>& cleared)
{
    obstacle();
    const HRESULT first = LoadFile(path);
    cleared();
    if (SUCCEEDED(first))
        return kFirstLoadSucceeded;
    return LoadFile(path) == S_OK && HasPackage(package) ? kLoadedAfterward : kSecondLoadFailed;
}

// How the stand-in opens a file: at once, where the kernel opens regular files only, or found
// through a path descriptor and then opened for reading, where the kernel has no openat2.
enum class Route
{
    OpenedAtOnce,
    FoundFirst
};

void PrintTo(Route route, std::ostream* out)
{
    *out << (route == Route::OpenedAtOnce ? "opened at once" : "found first");
}

// In a child: the route taken, or the child ends, as a run on the other route proves nothing.
void Take(Route route)
{
    if (route == Route::OpenedAtOnce ? !KernelOpensRegularFilesOnly() : !HideOpenat2())
        _exit(kRouteNotTaken);
}

struct DescriptorsCase
{
    const char* name;
    Route route;
    int spare;              // descriptors left to the load
    int status;             // of the child
    const char* diagnostic; // of the first load, after the file's name; empty where it loads
};

void PrintTo(const DescriptorsCase& row, std::ostream* out)
{
    *out << row.name;
}

class DescriptorsLeftTest : public testing::TestWithParam<DescriptorsCase>
{
};

// A load fails only where too few descriptors are left, and the failure is not the file's.
TEST_P(DescriptorsLeftTest, LoadFailsOnlyWithTooFewAndIsNotRemembered)
{
    const DescriptorsCase& row = GetParam();
    const TempFile file("file", "package Short of descriptors\n");
    const TempFile other("other", "package Opened before\n");
    WaitUntilSettled(file.Path());
    const ChildRun run = InChild([&] {
        Take(row.route);
        // Whatever a first load opens once is open before the limit.
        if (LoadFile(other.Path()) != S_OK)
            return 3;
        rlimit limit = {};
        getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit before = limit;
        const int lowest = dup(STDIN_FILENO);
        close(lowest);
        limit.rlim_cur = static_cast<rlim_t>(lowest) + static_cast<rlim_t>(row.spare);
        return FailThenLoad(
            file.Path(), "Short of descriptors", [&] { setrlimit(RLIMIT_NOFILE, &limit); },
            [&] { setrlimit(RLIMIT_NOFILE, &before); });
    });
    if (run.status == kRouteNotTaken)
        GTEST_SKIP() << "this kernel cannot take the route";
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.diagnostics, *row.diagnostic ? file.Path() + ": " + row.diagnostic + "\n" : "");
}

INSTANTIATE_TEST_SUITE_P(StandInFailureOutsideTheFileTest, DescriptorsLeftTest,
                         testing::Values(DescriptorsCase{"NoneLeft", Route::OpenedAtOnce, 0, kLoadedAfterward,
                                                         "cannot open the file: Too many open files"},
                                         // Opened at once, the file takes one descriptor.
                                         DescriptorsCase{"OneLeft", Route::OpenedAtOnce, 1, kFirstLoadSucceeded, ""},
                                         // Found, but not opened for reading.
                                         DescriptorsCase{"OneLeftWithoutOpenat2", Route::FoundFirst, 1,
                                                         kLoadedAfterward,
                                                         "cannot open the file: Too many open files"}),
                         [](const testing::TestParamInfo<DescriptorsCase>& info) { return info.param.name; });

// Where the kernel has no openat2 (before Linux 5.6, or under a container's filter of calls),
// a file is found through a path descriptor: every kind is told apart as on a newer kernel,
// and a FIFO is never opened, so a load of one returns, with no writer, at once.
TEST(StandInFailureOutsideTheFileTest, WithoutOpenat2EveryKindIsToldApart)
{
    const TempFile file("file", "package Without openat2\n");
    const std::string directory = TempFile::Directory() + "without-openat2";
    const std::string fifo = TempFile::Directory() + "without-openat2.fifo";
    const std::string missing = TempFile::Directory() + "without-openat2.missing";
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A load before the fork: the child, like any process, has asked the kernel already.
    const TempFile before("before", "package Before the fork\n");
    ASSERT_EQ(LoadFile(before.Path()), S_OK);
    const ChildRun run = InChild([&] {
        Take(Route::FoundFirst);
        alarm(10); // a FIFO opened for reading would wait for a writer for good
        const bool loaded = LoadFile(file.Path()) == S_OK && HasPackage("Without openat2");
        const bool refused = LoadFile(directory) == E_FAIL && LoadFile(fifo) == E_FAIL && LoadFile(missing) == E_FAIL;
        return loaded && refused ? 0 : 1;
    });
    if (run.status == kRouteNotTaken)
        GTEST_SKIP() << "no filter of calls can be set here";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.diagnostics, directory + ": is a directory, not a package file\n" + fifo +
                                   ": is not a regular file\n" + missing +
                                   ": cannot open the file: No such file or directory\n");
    unlink(fifo.c_str());
    rmdir(directory.c_str());
}

TEST(StandInFailureOutsideTheFileTest, AUserWithoutTheRightToReadIsNotRemembered)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to read as another user and then as root";
    const passwd* const nobody = getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody";
    const TempFile file("file", "package Read by root\n");
    ASSERT_EQ(chmod(file.Path().c_str(), 0600), 0);
    WaitUntilSettled(file.Path());
    const uid_t other = nobody->pw_uid;
    const ChildRun run = InChild([&] {
        return FailThenLoad(
            file.Path(), "Read by root", [&] { BecomeUser(other); }, [] { BecomeUser(0); });
    });
    EXPECT_EQ(run.status, kLoadedAfterward);
    EXPECT_EQ(run.diagnostics, file.Path() + ": cannot open the file: Permission denied\n");
}

// The handler of the signal that interrupts a loader's wait tells the holder of the lease on
// this pipe: the wait has ended by then, as a handler runs once the call returns.
int gInterrupted = -1;

void TellInterrupted(int)
{
    const char byte = 'i';
    // Its holder learns nothing more from a failure, and a handler can do nothing about one.
    const ssize_t written = write(gInterrupted, &byte, 1);
    static_cast<void>(written);
}

// Whether the loader's thread waits for a lease on a file to break, as /proc/locks lists such a
// waiter, or false once done is closed: a state that no event tells, but the first wait's.
bool LoaderWaits(pid_t loader, int done)
{
    const std::string waiter = "-> LEASE  BREAKER   READ " + std::to_string(loader) + " ";
    for (pollfd ended = {done, POLLIN, 0}; poll(&ended, 1, 1) == 0;)
    {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
            if (line.find(waiter) != std::string::npos)
                return true;
    }
    return false;
}

// Another process that holds a write lease on a file until an open by the thread that made it
// asks it to break, and then lets it go. Before, it interrupts each of the first interruptions
// waits of that thread with SIGUSR1, whose handler the thread's process sets without SA_RESTART
// to TellInterrupted.
class LeaseHolder
{
public:
    LeaseHolder(const std::string& path, int interruptions)
    {
        int ready[2];
        int interrupted[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(interrupted), 0);
        EXPECT_EQ(pipe(mDone), 0);
        const pid_t loader = getpid();
        const pid_t thread = gettid();
        mHolder = fork();
        if (mHolder == 0)
        {
            close(mDone[1]);
            sigset_t broken;
            sigemptyset(&broken);
            sigaddset(&broken, SIGIO);
            sigprocmask(SIG_BLOCK, &broken, nullptr);
            const int leased = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const bool held = leased >= 0 && fcntl(leased, F_SETLEASE, F_WRLCK) == 0;
            const char answer = held ? 'y' : 'n';
            if (write(ready[1], &answer, 1) != 1 || !held)
                _exit(0);
            const timespec patience = {30, 0};
            const bool asked = sigtimedwait(&broken, nullptr, &patience) == SIGIO;
            char byte = 0;
            for (int sent = 0; asked && sent < interruptions; ++sent)
                if ((sent > 0 && !LoaderWaits(loader, mDone[0])) || syscall(SYS_tgkill, loader, thread, SIGUSR1) != 0 ||
                    read(interrupted[0], &byte, 1) != 1)
                    break;
            fcntl(leased, F_SETLEASE, F_UNLCK);
            _exit(asked ? 0 : 1);
        }
        close(ready[1]);
        close(interrupted[0]);
        close(mDone[0]);
        gInterrupted = interrupted[1];
        char answer = 'n';
        mHeld = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }

    ~LeaseHolder() { Released(); }

    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;

    bool Held() const { return mHeld; }

    // Once the load has returned: whether the holder was asked to break its lease.
    bool Released()
    {
        if (mHolder <= 0)
            return mAsked;
        close(mDone[1]);
        close(gInterrupted);
        int status = 0;
        waitpid(mHolder, &status, 0);
        mHolder = 0;
        mAsked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return mAsked;
    }

private:
    pid_t mHolder = 0;
    int mDone[2] = {-1, -1};
    bool mHeld = false;
    bool mAsked = false;
};

// Another process's write lease is broken by an open for reading, which waits for the holder
// to let go, as any program's open does: failing at once, the load would fail for nothing.
TEST(StandInFailureOutsideTheFileTest, AnotherProcesssLeaseIsWaitedFor)
{
    const TempFile file("file", "package Leased\n");
    WaitUntilSettled(file.Path());
    LeaseHolder holder(file.Path(), 0);
    if (!holder.Held())
        GTEST_SKIP() << "this file system grants no lease";
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(file.Path()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(holder.Released()) << "the lease was never broken";
    EXPECT_TRUE(HasPackage("Leased"));
}

class InterruptedLeaseWaitTest : public testing::TestWithParam<Route>
{
};

// A signal whose handler was set without SA_RESTART ends the open's wait for the lease with
// EINTR: the open is made again, on either route, and the load waits on. Each wait of the
// loader is interrupted, two of them: on the route of openat2, an open that gave up would take
// the other route, whose wait the second signal ends.
TEST_P(InterruptedLeaseWaitTest, TheOpenWaitsOn)
{
    const TempFile file("file", "package Leased and interrupted\n");
    WaitUntilSettled(file.Path());
    constexpr int kNoLease = 5;
    const ChildRun run = InChild([&] {
        Take(GetParam());
        struct sigaction interrupting = {};
        interrupting.sa_handler = TellInterrupted;
        sigaction(SIGUSR1, &interrupting, nullptr);
        LeaseHolder holder(file.Path(), 2);
        if (!holder.Held())
            return kNoLease;
        const bool loaded = LoadFile(file.Path()) == S_OK;
        const bool asked = holder.Released();
        return loaded && asked && HasPackage("Leased and interrupted") ? 0 : 1;
    });
    if (run.status == kRouteNotTaken)
        GTEST_SKIP() << "this kernel cannot take the route";
    if (run.status == kNoLease)
        GTEST_SKIP() << "this file system grants no lease";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.diagnostics, "");
}

INSTANTIATE_TEST_SUITE_P(StandInFailureOutsideTheFileTest, InterruptedLeaseWaitTest,
                         testing::Values(Route::OpenedAtOnce, Route::FoundFirst),
                         [](const testing::TestParamInfo<Route>& info) {
                             return info.param == Route::OpenedAtOnce ? "OpenedAtOnce" : "FoundFirst";
                         });
} // namespace
