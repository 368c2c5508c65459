// A change that no time of the file shows, made without root: through a shared mapping whose
// page was written to once already, so that a later write to it faults no more, and stamps no
// time. A file changed moments before is read twice, and only the two reads can tell.
#include "CallListener.h"
#include "ChildProcess.h"
#include "SettledFile.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
// From now on each lseek of the process waits until the descriptor returned answers it: the
// second read of a file starts with one. -1 where the filter cannot be set.
int HoldEachSeek()
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_lseek, 2, 0),
#ifdef SYS__llseek
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS__llseek, 1, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_lseek, 1, 0),
#endif
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
    };
    return ListenToCalls(program);
}

// Lets each seek held by listener go on, and before the first, calls first.
template <class First>
void AnswerSeeks(int listener, First first)
{
    for (bool firstSeek = true;; firstSeek = false)
    {
        seccomp_notif asked = {};
        if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &asked) != 0)
            return;
        if (firstSeek)
            first();
        seccomp_notif_resp answer = {};
        answer.id = asked.id;
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }
}

constexpr int kNoFilter = 3;
constexpr int kTooSlow = 4;

// Rewritten between the two reads, at the same size and with the same times, the file fails as
// changed: read once, or with the two reads not compared, it would load as its second version.
TEST(StandInUnseenChangeTest, AChangeBetweenTheTwoReadsOfARecentFileFailsTheLoad)
{
    const std::string first = "package Unseen A\n";
    const std::string second = "package Unseen B\n";
    const TempFile file("file", first);
    const ChildRun run = InChild([&] {
        const int opened = open(file.Path().c_str(), O_RDWR | O_CLOEXEC);
        void* const mapped = mmap(nullptr, first.size(), PROT_READ | PROT_WRITE, MAP_SHARED, opened, 0);
        if (mapped == MAP_FAILED)
            return 1;
        auto* const bytes = static_cast<char*>(mapped);
        // The page's one fault for writing, which stamps the file's times: it is recent now.
        bytes[0] = first[0];
        const int listener = HoldEachSeek();
        if (listener < 0)
            return kNoFilter;
        std::thread([&] { AnswerSeeks(listener, [&] { std::copy(second.begin(), second.end(), bytes); }); }).detach();
        const HRESULT loaded = LoadFile(file.Path());
        if (!StillRecent(file.Path()))
            return kTooSlow;
        return loaded == E_FAIL && !HasPackage("Unseen A") && !HasPackage("Unseen B") ? 0 : 1;
    });
    if (run.status == kNoFilter)
        GTEST_SKIP() << "no filter of calls can be set here";
    if (run.status == kTooSlow)
        GTEST_SKIP() << "the load took longer than the file stays recent";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.diagnostics, file.Path() + ": changed while it was read\n");
}
} // namespace
