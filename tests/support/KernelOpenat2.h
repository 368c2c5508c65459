// What the tests ask of Linux's openat2: whether the kernel opens regular files only through
// it, a process whose kernel seems to have no openat2 at all, and a thread whose calls of it wait
// for the test.
#pragma once

#include "CallListener.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Whether openat2 takes the flag of Linux 7.2 that opens a regular file only: a kernel checks
// the flags before the directory, so one that knows them all fails on the bad one.
inline bool KernelOpensRegularFilesOnly()
{
    open_how how = {};
    how.flags = O_RDONLY | O_CLOEXEC | std::uint64_t{1} << 32;
    return syscall(SYS_openat2, -1, "probe", &how, sizeof how) == -1 && errno == EBADF;
}

// From now on every openat2 of this process and its children fails with ENOSYS, as on a kernel
// before it or under a container's filter of calls; false if the filter could not be set. It
// cannot be undone: for a child process of the test's own.
inline bool HideOpenat2()
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {sizeof program / sizeof program[0], program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// From now on each openat2 of the calling thread, and of the threads and processes it starts,
// waits in the kernel until the returned listener answers it; -1 if the filter could not be set.
// It cannot be undone: for a thread that ends with the test.
inline int ListenToOpenat2OfThisThread()
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return ListenToCalls(program);
}
