// Filters of a thread's system calls that hold the calls they pick until a test answers them
// (seccomp's notifications): the event that a test which forks or changes a file around a
// thread's call waits on.
#pragma once

#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// From now on each call of the calling thread, and of the threads and processes it starts, for
// which program returns SECCOMP_RET_USER_NOTIF waits in the kernel until the returned listener
// answers it; -1 if the filter could not be set. It cannot be undone.
template <std::size_t length>
int ListenToCalls(sock_filter (&program)[length])
{
    const sock_fprog filter = {length, program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return static_cast<int>(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
}
