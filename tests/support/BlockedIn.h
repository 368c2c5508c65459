// Waits until a thread of this process is blocked in a given system call, as Linux shows it in
// /proc: the event that a test which stops, cancels or forks around that thread waits on.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// The system call that a thread is blocked in; number -1 while it runs or is between calls.
struct BlockedCall
{
    long number = -1;
    unsigned long long arguments[6] = {};
};

// What /proc/self/task/TID/syscall shows: "running", or the number and arguments in hex. Read
// without allocating, so that the thread watched never waits for an allocator's lock held here.
inline BlockedCall CallOf(pid_t tid)
{
    BlockedCall call;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(tid));
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return call;
    char text[256];
    const ssize_t got = ::read(file, text, sizeof text - 1);
    ::close(file);
    text[got > 0 ? got : 0] = '\0';
    unsigned long long* const a = call.arguments;
    if (std::sscanf(text, "%ld %llx %llx %llx %llx %llx %llx", &call.number, a, a + 1, a + 2, a + 3, a + 4, a + 5) != 7)
        call.number = -1;
    return call;
}

// A write to the descriptor, such as one that waits on a full pipe.
inline auto WriteTo(int descriptor)
{
    return [descriptor](const BlockedCall& call) {
        return call.number == SYS_write && call.arguments[0] == static_cast<unsigned long long>(descriptor);
    };
}

// A wait on a condition variable. The C library waits on one with FUTEX_WAIT_BITSET, and on a
// mutex with FUTEX_WAIT: a thread that only waits for a lock on its way is not there yet.
inline bool ConditionWait(const BlockedCall& call)
{
    const unsigned long long operation = call.arguments[1] & FUTEX_CMD_MASK;
#ifdef SYS_futex_time64
    const bool futex = call.number == SYS_futex || call.number == SYS_futex_time64;
#else
    const bool futex = call.number == SYS_futex;
#endif
    return futex && operation == FUTEX_WAIT_BITSET;
}

// An open of the path, by this very pointer: the caller's own call, not one made on its way.
inline auto OpenOf(const char* path)
{
    return [path](const BlockedCall& call) {
        return call.number == SYS_openat && call.arguments[1] == reinterpret_cast<std::uintptr_t>(path);
    };
}

// Waits until thread tid is blocked in a call that `is` accepts, and fails, saying where it was
// last seen, should it not get there by a deadline that only a thread that never will meets.
template <class Call>
testing::AssertionResult WaitUntilBlockedIn(pid_t tid, const char* what, Call is)
{
    constexpr std::chrono::seconds kDeadline(60);
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (BlockedCall call;; std::this_thread::yield())
    {
        call = CallOf(tid);
        if (is(call))
            return testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline)
            return testing::AssertionFailure() << "thread " << tid << " not blocked in " << what << " within "
                                               << kDeadline.count() << " s; last in call " << call.number;
    }
}
