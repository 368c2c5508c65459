// Failures that are not the file's own: a lack of descriptors, another process's lease, a user
// without the right to read. Each passes while the file stays as it is, so none may be
// remembered as a broken file: the next load reads the file and succeeds. And a kernel without
// openat2, on which files are opened as safely.
#include "KernelOpenat2.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <ostream>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

namespace
{
// What a child process ended with, and what it wrote to standard error.
struct ChildRun
{
    int status = -1;
    std::string diagnostics;
};

// Runs body in a child of its own, since what it changes (limits, users) holds for the whole
// process; body's result is the child's exit status.
ChildRun InChild(const std::function<int()>& body)
{
    int errors[2];
    EXPECT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        close(errors[1]);
        _exit(body());
    }
    close(errors[1]);
    ChildRun run;
    char buffer[512];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
        run.diagnostics.append(buffer, static_cast<std::size_t>(got));
    close(errors[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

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
                                                         "cannot read the file: Too many open files"}),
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
    const uid_t other = nobody->pw_uid;
    const ChildRun run = InChild([&] {
        return FailThenLoad(
            file.Path(), "Read by root", [&] { BecomeUser(other); }, [] { BecomeUser(0); });
    });
    EXPECT_EQ(run.status, kLoadedAfterward);
    EXPECT_EQ(run.diagnostics, file.Path() + ": cannot read the file: Permission denied\n");
}

// Another process's write lease is broken by an open for reading, which waits for the holder
// to let go, as any program's open does: failing at once, the load would fail for nothing.
TEST(StandInFailureOutsideTheFileTest, AnotherProcesssLeaseIsWaitedFor)
{
    const TempFile file("file", "package Leased\n");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0)
    {
        sigset_t broken;
        sigemptyset(&broken);
        sigaddset(&broken, SIGIO);
        sigprocmask(SIG_BLOCK, &broken, nullptr);
        const int leased = open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
        const bool held = leased >= 0 && fcntl(leased, F_SETLEASE, F_WRLCK) == 0;
        const char answer = held ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1 || !held)
            _exit(0);
        const timespec patience = {30, 0};
        const bool asked = sigtimedwait(&broken, nullptr, &patience) == SIGIO;
        fcntl(leased, F_SETLEASE, F_UNLCK);
        _exit(asked ? 0 : 1);
    }
    close(ready[1]);
    char answer = 'n';
    const bool told = read(ready[0], &answer, 1) == 1;
    close(ready[0]);
    if (!told || answer != 'y')
    {
        waitpid(holder, nullptr, 0);
        GTEST_SKIP() << "this file system grants no lease";
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(file.Path()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lease was never broken";
    EXPECT_TRUE(HasPackage("Leased"));
}
} // namespace
