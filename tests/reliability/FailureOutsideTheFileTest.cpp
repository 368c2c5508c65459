// Failures that are not the file's own: a lack of descriptors, another process's lease, a user
// without the right to read. Each passes while the file stays as it is, so none may be
// remembered as a broken file: the next load reads the file and succeeds.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <functional>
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

TEST(StandInFailureOutsideTheFileTest, ALackOfDescriptorsIsNotRemembered)
{
    const TempFile file("file", "package Short of descriptors\n");
    const TempFile other("other", "package Opened before\n");
    const ChildRun run = InChild([&] {
        // Whatever a first load opens once is open before the limit.
        if (LoadFile(other.Path()) != S_OK)
            return 3;
        rlimit limit = {};
        getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit before = limit;
        const int lowest = dup(STDIN_FILENO);
        close(lowest);
        // One descriptor left: the file is found, but not opened for reading.
        limit.rlim_cur = static_cast<rlim_t>(lowest) + 1;
        return FailThenLoad(
            file.Path(), "Short of descriptors", [&] { setrlimit(RLIMIT_NOFILE, &limit); },
            [&] { setrlimit(RLIMIT_NOFILE, &before); });
    });
    EXPECT_EQ(run.status, kLoadedAfterward);
    EXPECT_EQ(run.diagnostics, file.Path() + ": cannot read the file: Too many open files\n");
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
