// Standard error as a full pipe that nobody reads, so that a diagnostic waits at its write.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Standard error turned into a full pipe, so that the next write to it waits until Drain.
class StalledStandardError
{
public:
    StalledStandardError()
    {
        std::fflush(stderr);
        EXPECT_EQ(::pipe(mPipe), 0);
        mSaved = ::dup(STDERR_FILENO);
        ::dup2(mPipe[1], STDERR_FILENO);
        const int flags = ::fcntl(mPipe[1], F_GETFL);
        ::fcntl(mPipe[1], F_SETFL, flags | O_NONBLOCK);
        const char filler = '.';
        while (::write(mPipe[1], &filler, 1) == 1)
        {
        }
        ::fcntl(mPipe[1], F_SETFL, flags);
    }

    ~StalledStandardError() { Drain(); }

    StalledStandardError(const StalledStandardError&) = delete;
    StalledStandardError& operator=(const StalledStandardError&) = delete;

    // Gives standard error back and returns what was written to it meanwhile, once every
    // write begun on the pipe has ended.
    std::string Drain()
    {
        if (mSaved < 0)
            return {};
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
        ::close(mPipe[1]);
        mSaved = -1;
        std::string written;
        char block[4096];
        for (ssize_t got; (got = ::read(mPipe[0], block, sizeof block)) > 0;)
            written.append(block, static_cast<std::size_t>(got));
        ::close(mPipe[0]);
        const std::size_t filled = written.find_first_not_of('.');
        return filled == std::string::npos ? std::string() : written.substr(filled);
    }

private:
    int mPipe[2] = {-1, -1};
    int mSaved = -1;
};
