// A test's body run in a child process of its own, for what holds for a whole process and
// cannot be undone: limits, users, filters of calls, handlers of signals.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// What a child process ended with, and what it wrote to standard error.
struct ChildRun
{
    int status = -1;
    std::string diagnostics;
};

// Runs body in a child; body's result is the child's exit status, 128 and the signal's number
// where a signal ended it.
inline ChildRun InChild(const std::function<int()>& body)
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
