// Files as Linux holds them: opened at once where the kernel opens regular files only, else
// found through a path descriptor and read through a second one.
#include "OpenedFile.h"

#include "UniqueHandle.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <linux/openat2.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>

// On a 32-bit system stat fails on a file of 2 GiB or more, or dated after 2038, unless both
// types are of 64 bits: CMake defines the macros for every build, and a build by other means
// stops here.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
static_assert(sizeof(time_t) == 8, "build with -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64");
#endif

namespace qtxidic_stand_in
{
namespace
{
struct DescriptorTraits
{
    using Handle = int;
    static constexpr int Invalid() { return -1; }
    // close acts on a pending cancellation of the thread, which may not unwind out of a
    // destructor; the descriptor is closed either way.
    static void Close(int fd)
    {
        int state = 0;
        ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
        ::close(fd);
        ::pthread_setcancelstate(state, nullptr);
    }
};

using Descriptor = UniqueHandle<DescriptorTraits>;

template <class Seconds, class Fraction>
std::uint64_t Nanoseconds(Seconds seconds, Fraction nanoseconds)
{
    return static_cast<std::uint64_t>(seconds) * 1000000000 + static_cast<std::uint64_t>(nanoseconds);
}

// The error of the call that just failed.
std::error_code LastCallsError()
{
    return {errno, std::generic_category()};
}

// A call of the system's, made again for as long as a signal whose handler was set without
// SA_RESTART interrupts it: an open waits for another process's lease on the file to break.
template <class Call>
auto Retried(Call call)
{
    for (;;)
    {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// openat2's flag, from Linux 7.2, that opens a regular file only: a file of any other kind
// fails before it is opened. The system's headers may be older than its kernel.
constexpr std::uint64_t kRegularOnly = std::uint64_t{1} << 32;

long OpenAt2(int directory, const char* name, std::uint64_t flags)
{
    open_how how = {};
    how.flags = flags;
    return ::syscall(SYS_openat2, directory, name, &how, sizeof how);
}

// The kernel checks the flags before the directory, so one that knows them all fails on the bad
// directory; one without openat2, or a filter of the process's calls that forbids it, otherwise.
bool KernelOpensRegularFilesOnly()
{
    return OpenAt2(-1, "probe", O_RDONLY | O_CLOEXEC | kRegularOnly) == -1 && errno == EBADF;
}

// The file of that name opened for reading if it is a regular file, in one call, as any program
// opens it (another's lease is broken and waited for): a small file's load then takes 5 system
// calls, and spares the dearest of the 7 of the path descriptor's way, the reopening through
// /proc/self/fd (bench/load-costs.sh). -1 for any other kind, for no file, on any failure, and
// where the kernel cannot. O_LARGEFILE, which open adds by itself, opens a file of 2 GiB or more
// on a 32-bit kernel.
int OpenIfRegular(const char* name)
{
    // Asked by the first opens without a lock: threads that open at once each ask, and a child
    // forked while another thread asked asks again, where a function-local static's guard would
    // hold it for good.
    enum : int
    {
        kNotAsked,
        kOffered,
        kNotOffered
    };
    static std::atomic<int> offered{kNotAsked};
    int answer = offered.load(std::memory_order_relaxed);
    if (answer == kNotAsked)
    {
        answer = KernelOpensRegularFilesOnly() ? kOffered : kNotOffered;
        offered.store(answer, std::memory_order_relaxed);
    }
    if (answer == kNotOffered)
        return -1;
    return static_cast<int>(
        Retried([&] { return OpenAt2(AT_FDCWD, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_LARGEFILE | kRegularOnly); }));
}

class PosixFile final : public OpenedFile
{
public:
    // A regular file opened for reading at once where the kernel can. Otherwise, and whenever
    // that fails, as the one call does not tell why, the file is only found: a path descriptor
    // reads nothing and opens no FIFO or device, and the kind and errors are told from it.
    explicit PosixFile(const char* name) : mRead(OpenIfRegular(name)), mUnread(mRead.IsValid())
    {
        if (mUnread)
            return;
        mPath.Reset(Retried([&] { return ::open(name, O_PATH | O_CLOEXEC); }));
        if (!mPath.IsValid())
            mOpenError = LastCallsError();
    }

    const std::error_code& OpenError() const { return mOpenError; }

    // One call tells all: each call costs a load of a small file a tenth of its time.
    // bench/load-costs.sh: system calls per small file.
    std::error_code Describe(FileKind& kind, FileIdentity& identity, FileState& state) const override
    {
        struct statx info = {};
        if (const std::error_code failed = Stat(info))
            return failed;
        identity.volume = static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor));
        identity.index = info.stx_ino;
        if (info.stx_mask & STATX_BTIME)
            identity.born = Nanoseconds(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
        kind = S_ISDIR(info.stx_mode)   ? FileKind::Directory
               : S_ISREG(info.stx_mode) ? FileKind::Regular
                                        : FileKind::Other;
        StateOf(info, state);
        return {};
    }

    std::error_code State(FileState& state) const override
    {
        struct statx info = {};
        if (const std::error_code failed = Stat(info))
            return failed;
        StateOf(info, state);
        return {};
    }

    // Through its path descriptor, so that no other file put under its name meanwhile is
    // opened.
    std::error_code OpenForReading() override
    {
        if (mRead.IsValid())
            return {};
        const std::string found = "/proc/self/fd/" + std::to_string(mPath.Get());
        const int opened = Retried([&] { return ::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
        if (opened == -1)
            return LastCallsError();
        mRead.Reset(opened);
        mUnread = true;
        return {};
    }

    // Again, it starts over.
    std::error_code BeginReading() override
    {
        if (mUnread)
        {
            mUnread = false;
            return {};
        }
        return ::lseek(mRead.Get(), 0, SEEK_SET) == 0 ? std::error_code() : LastCallsError();
    }

    std::error_code ReadSome(char* buffer, std::size_t size, std::size_t& got) override
    {
        const ssize_t read = Retried([&] { return ::read(mRead.Get(), buffer, size); });
        if (read == -1)
            return LastCallsError();
        got = static_cast<std::size_t>(read);
        return {};
    }

private:
    std::error_code Stat(struct statx& info) const
    {
        const int file = mRead.IsValid() ? mRead.Get() : mPath.Get();
        return ::statx(file, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) == 0 ? std::error_code()
                                                                                             : LastCallsError();
    }

    static void StateOf(const struct statx& info, FileState& state)
    {
        state.size = info.stx_size;
        state.modified = Nanoseconds(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
        state.changed = Nanoseconds(info.stx_ctime.tv_sec, info.stx_ctime.tv_nsec);
    }

    Descriptor mRead;
    bool mUnread = false; // opened for reading at its first byte, and not yet read
    Descriptor mPath;     // where the file was only found
    std::error_code mOpenError;
};
} // namespace

std::unique_ptr<OpenedFile> OpenedFile::Open(const char* name, std::error_code& error)
{
    auto file = std::make_unique<PosixFile>(name);
    error = file->OpenError();
    if (error)
        file.reset();
    return file;
}

std::uint64_t OpenedFile::Now()
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now.tv_sec, now.tv_nsec);
}
} // namespace qtxidic_stand_in
